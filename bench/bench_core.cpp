// Steps per second on machines that never halt: the window's Step alone, the run engine over Step,
// and the engine over the precomputed table (mtsim-lote's whole run) with its cycle check,
// without and with a trace, all in the same process; then mtsim-lote's own "ejecuta --traza"
// writing its trace to /dev/null.
// Usage: bench_core [steps [only]]   (100,000,000 steps by default); only one of step, engine,
// on, off, trace, texto or json measures that alone on the counter, e.g. under callgrind for
// instruction counts that do not depend on the machine's load.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "files/machine_file.h"
#include "lote/lote.h"

#include "model/fast_run.h"
#include "model/machine.h"
#include "model/run.h"
#include "model/run_engine.h"
#include "model/tape.h"

using namespace mtsim;

namespace {

struct Machine {
  const char* name;
  MachineDefinition definition;
  std::string input;
};

MachineDefinition Define(const std::string& states, const std::string& symbols,
                         const std::vector<std::pair<std::string, std::string>>& cells) {
  MachineDefinition m;
  ClearAlphabets(m);
  m.stateCount = static_cast<std::uint8_t>(states.size());
  m.symbolCount = static_cast<std::uint8_t>(symbols.size());
  for (std::size_t i = 0; i < states.size(); ++i) m.states[i + 1] = states[i];
  for (std::size_t j = 0; j < symbols.size(); ++j) m.symbols[j + 1] = symbols[j];
  m.initialState = states[0];
  m.finalState = 'f';
  for (const auto& [at, text] : cells) {  // at: state and symbol
    SetTableCell(m.transitions, static_cast<int>(states.find(at[0])) + 1,
                 static_cast<int>(symbols.find(at[1])) + 1, text);
  }
  return m;
}

// Counts in base 3 on 22 cells: its first repeated configuration is some 10^11 steps away, so
// the cycle check works all the way and never ends the run.
Machine Counter() {
  return {"ternary counter",
          Define("rcf", "012<>", {{"r0", "r, 0, D"}, {"r1", "r, 1, D"}, {"r2", "r, 2, D"},
                                  {"r>", "c, >, I"}, {"c0", "r, 1, D"}, {"c1", "r, 2, D"},
                                  {"c2", "c, 0, I"}, {"c<", "r, <, D"}}),
          "<" + std::string(22, '0') + ">"};
}

// Back and forth between '<' on cell 1 and '>' on cell 23 (cell 0, which the head never reaches,
// holds a '['): a cycle of 44 steps, so only without the cycle check.
Machine BackAndForth() {
  return {"back and forth",
          Define("pqf", "01<>", {{"p0", "p, 0, D"}, {"p1", "p, 1, D"}, {"p<", "p, <, D"}, {"p>", "q, >, I"},
                                 {"q0", "q, 0, I"}, {"q1", "q, 1, I"}, {"q<", "p, <, D"}}),
          "[<" + std::string(21, '1') + ">"};
}

void Start(const Machine& machine, Tape& tape, RunState& run) {
  ClearTape(tape);
  InputString input;
  LoadInput(tape, input, machine.input);
  StartRun(machine.definition, tape, run);
}

// The thread's CPU time: on a machine shared with other work the wall clock also counts the
// time the thread waited for a core.
double CpuSeconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// ns per step of Step over `steps` steps.
double MeasureStep(const Machine& machine, std::uint32_t steps) {
  Tape tape;
  RunState run;
  Start(machine, tape, run);
  const double begin = CpuSeconds();
  while (run.stepCount < steps) {
    if (Step(machine.definition, tape, run).result != StepResult::Stepped) {
      std::fprintf(stderr, "%s halted\n", machine.name);
      std::exit(1);
    }
  }
  return (CpuSeconds() - begin) * 1e9 / steps;
}

// ns per step of the run engine over Step up to a step limit, without a cycle check: what the
// engine's rules add to Step.
double MeasureEngineOverStep(const Machine& machine, std::uint32_t steps) {
  Tape tape;
  RunState run;
  Start(machine, tape, run);
  DefinitionStepper stepper(machine.definition, tape, run);
  NoCycleCheck cycles;
  NoSink sink;
  EngineRules rules;
  rules.countedLimit = steps;
  const double begin = CpuSeconds();
  const EngineOutcome outcome = Advance(stepper, cycles, rules, sink);
  const double ns = (CpuSeconds() - begin) * 1e9 / steps;
  if (outcome.stop != EngineStop::StepLimit || run.stepCount != steps) {
    std::fprintf(stderr, "%s ended before its limit\n", machine.name);
    std::exit(1);
  }
  return ns;
}

// ns per step of the engine over the precomputed table up to its step limit.
double MeasureFast(const Machine& machine, std::uint32_t steps, bool cycleCheck,
                   const StepTrace* trace) {
  Tape tape;
  RunState run;
  Start(machine, tape, run);
  const double begin = CpuSeconds();
  const FastMachine fast = PrecomputeMachine(machine.definition);
  const RunEnding ending = RunFast(fast, tape, run, {steps, cycleCheck, trace});
  const double ns = (CpuSeconds() - begin) * 1e9 / steps;
  if (ending != RunEnding::StepLimit || run.stepCount != steps) {
    std::fprintf(stderr, "%s ended before its limit\n", machine.name);
    std::exit(1);
  }
  return ns;
}

// ns per step of "mtsim-lote ejecuta MACHINE INPUT --traza --formato FORMAT" over `steps` steps,
// its output going to /dev/null as a shell's redirection sends it: the machine file read, the run,
// every line made, converted and written.
double MeasureTraceCommand(const Machine& machine, std::uint32_t steps, const char* format) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("bench_core-" + std::to_string(::getpid()) + ".trn");
  {
    std::ofstream out(file, std::ios::binary);
    out << EncodeBinaryMachine(machine.definition, InputString{});
  }
  const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  double ns = -1;
  {
    lote::DescriptorOutput buffer(devNull);
    std::ostream out(&buffer);
    std::ostream err(nullptr);
    const std::string limit = std::to_string(steps);
    const char* argv[] = {"mtsim-lote", "ejecuta", file.c_str(), machine.input.c_str(), "--traza",
                          "--max-pasos", limit.c_str(), "--formato", format};
    const double begin = CpuSeconds();
    const int code = lote::Main(9, argv, out, err);
    ns = (CpuSeconds() - begin) * 1e9 / steps;
    if (code != lote::kExitDone) ns = -1;
  }
  ::close(devNull);
  std::filesystem::remove(file);
  if (ns < 0) {
    std::fprintf(stderr, "ejecuta --traza failed\n");
    std::exit(1);
  }
  return ns;
}

void Report(const char* what, double ns, double stepNs) {
  std::printf("  %-44s %7.2f ns/step %8.1f M steps/s   %5.1f x Step\n", what, ns, 1e3 / ns,
              stepNs / ns);
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint32_t steps =
      argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 100'000'000u;
  std::printf("%u steps per measurement, CPU time of this thread\n", steps);

  // What ejecuta --traza does with each line, short of printing it.
  std::size_t traced = 0;
  const StepTrace trace = [&traced](const RunState& run, const Tape& tape) {
    traced += InstantaneousDescription(run, tape).size();
  };

  const Machine counter = Counter();
  if (argc > 2) {
    const std::string only = argv[2];
    const double ns = only == "step"    ? MeasureStep(counter, steps)
                      : only == "engine" ? MeasureEngineOverStep(counter, steps)
                      : only == "on"    ? MeasureFast(counter, steps, true, nullptr)
                      : only == "off"   ? MeasureFast(counter, steps, false, nullptr)
                      : only == "trace" ? MeasureFast(counter, steps, true, &trace)
                      : only == "texto" || only == "json"
                          ? MeasureTraceCommand(counter, steps, only.c_str())
                          : -1;
    if (ns < 0) {
      std::fprintf(stderr, "only one of: step, engine, on, off, trace, texto, json\n");
      return 2;
    }
    std::printf("%s: %.2f ns/step\n", only.c_str(), ns);
    return 0;
  }
  std::printf("%s\n", counter.name);
  const double counterStep = MeasureStep(counter, steps);
  Report("Step alone", counterStep, counterStep);
  Report("the engine over Step, no cycle check", MeasureEngineOverStep(counter, steps), counterStep);
  Report("precomputed, cycle check on", MeasureFast(counter, steps, true, nullptr), counterStep);
  Report("precomputed, cycle check off", MeasureFast(counter, steps, false, nullptr), counterStep);
  Report("precomputed, cycle check on, trace", MeasureFast(counter, steps, true, &trace),
         counterStep);
  Report("ejecuta --traza > /dev/null, texto", MeasureTraceCommand(counter, steps, "texto"),
         counterStep);
  Report("ejecuta --traza > /dev/null, json", MeasureTraceCommand(counter, steps, "json"),
         counterStep);

  const Machine bounce = BackAndForth();
  std::printf("%s\n", bounce.name);
  const double bounceStep = MeasureStep(bounce, steps);
  Report("Step alone", bounceStep, bounceStep);
  Report("precomputed, cycle check off", MeasureFast(bounce, steps, false, nullptr), bounceStep);
  std::printf("(%zu bytes of trace made)\n", traced);
  return 0;
}
