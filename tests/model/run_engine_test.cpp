#include "model/run_engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "model/cycle_check.h"
#include "model/differential.h"
#include "model/fast_run.h"
#include "model/machine_fixture.h"

namespace mtsim {
namespace {

using testing::CaseFromBytes;
using testing::CycleRule;
using testing::DifferentialCase;
using testing::EngineResult;
using testing::RuleRun;
using testing::RunByTheRules;
using testing::RunRules;
using testing::StartFresh;

// Keeps the line of every step handed over, and what it changed where the stepper tells it.
struct KeptSteps {
  std::vector<std::string> descriptions;
  std::vector<StepChange> changes;
  template <typename S>
  void Applied(S& stepper, std::uint32_t counted, bool /*halting*/) {
    stepper.Publish(counted);
    descriptions.push_back(InstantaneousDescription(stepper.run(), stepper.tape()));
    if constexpr (requires { stepper.Change(); }) changes.push_back(stepper.Change());
  }
};

const char* StopName(EngineStop stop) {
  switch (stop) {
    case EngineStop::Paused: return "paused";
    case EngineStop::Halted: return "halted";
    case EngineStop::UndefinedEnd: return "undefined";
    case EngineStop::Aborted: return "aborted";
    case EngineStop::Breakpoint: return "breakpoint";
    case EngineStop::Cycle: return "cycle";
    case EngineStop::StepLimit: return "limit";
  }
  return "?";
}

// A path's run: its result as the reference gives it, and what it changed step by step.
struct PathRun {
  RuleRun run;
  std::vector<StepChange> changes;
};

// The run driven as a view drives it: calls of at most `budget()` steps each, resumed where the
// last one paused, the step limit counted over all of them, a mark looked at before the first
// step of a resumed call. Cycles: the cycle check of one call, given the run's memory.
template <typename Stepper, typename MakeCycles>
PathRun RunInCalls(const DifferentialCase& c, const RunRules& rules,
                   const std::function<std::uint32_t()>& budget, const MakeCycles& makeCycles) {
  PathRun path;
  EngineResult& r = path.run.result;
  StartFresh(c, r.tape, r.run);
  const FastMachine fast = PrecomputeMachine(c.machine);
  TableStepper::Room room;
  CycleMemory memory;
  KeptSteps kept;
  EngineRules engine;
  engine.breakpoints = &rules.breakpoints;
  EngineOutcome outcome;
  std::uint32_t counted = 0;
  for (bool first = true;; first = false) {
    engine.stepBudget = budget();
    engine.countedLimit = rules.countedLimit - counted;
    engine.firstToo = rules.firstToo || !first;
    auto cycles = makeCycles(memory);
    if constexpr (std::is_same_v<Stepper, TableStepper>) {
      TableStepper stepper(fast, r.tape, r.run, room);
      outcome = Advance(stepper, cycles, engine, kept);
    } else {
      DefinitionStepper stepper(c.machine, r.tape, r.run);
      outcome = Advance(stepper, cycles, engine, kept);
    }
    counted += outcome.counted;
    if (outcome.stop != EngineStop::Paused) break;
  }
  r.ending = StopName(outcome.stop);
  path.run.descriptions = std::move(kept.descriptions);
  path.run.repeatStep = outcome.repeatStep;
  path.run.earlierStep = outcome.earlierStep;
  path.changes = std::move(kept.changes);
  return path;
}

// Each way a run goes on by itself, by its stepper, cycle check and calls: the session's
// automatic mode (a step a call) and run to the end (whole and in slices) over Step with the
// remembered configurations, the whole run over the table with Brent's check, and the other
// pairings, which the rules must not tell apart.
struct Path {
  const char* name;
  CycleRule cycles;
  std::function<PathRun(const DifferentialCase&, const RunRules&, std::mt19937&)> run;
};

template <typename Stepper>
Path Remembered(const char* name, std::function<std::uint32_t(std::mt19937&)> budget) {
  const auto run = [budget](const DifferentialCase& c, const RunRules& rules, std::mt19937& random) {
    return RunInCalls<Stepper>(c, rules, [&] { return budget(random); },
                               [](CycleMemory& memory) { return RememberedCycles(&memory, true); });
  };
  return {name, CycleRule::FirstRepeat, run};
}

template <typename Stepper, typename Cycles>
Path WholeCall(const char* name, CycleRule rule) {
  return {name, rule, [](const DifferentialCase& c, const RunRules& rules, std::mt19937&) {
            return RunInCalls<Stepper>(c, rules, [] { return std::numeric_limits<std::uint32_t>::max(); },
                                       [](CycleMemory&) { return Cycles(); });
          }};
}

const std::uint32_t kWhole = std::numeric_limits<std::uint32_t>::max();

std::vector<Path> Paths() {
  return {
      Remembered<DefinitionStepper>("automatic mode", [](std::mt19937&) { return 1u; }),
      Remembered<DefinitionStepper>("to the end", [](std::mt19937&) { return kWhole; }),
      Remembered<DefinitionStepper>("to the end in slices", [](std::mt19937& r) { return 1 + r() % 7; }),
      WholeCall<TableStepper, BrentCycleCheck<TableStepper>>("the whole run over the table", CycleRule::Brent),
      WholeCall<TableStepper, NoCycleCheck>("the table without a cycle check", CycleRule::None),
      Remembered<TableStepper>("the table, remembered, in slices", [](std::mt19937& r) { return 1 + r() % 7; }),
      WholeCall<DefinitionStepper, BrentCycleCheck<DefinitionStepper>>("Step with Brent's check", CycleRule::Brent),
      WholeCall<DefinitionStepper, NoCycleCheck>("Step without a cycle check", CycleRule::None),
  };
}

// Empty when the path does what the rules do, step by step; otherwise what differs.
std::string Difference(const Path& path, const DifferentialCase& c, RunRules rules, std::mt19937& random) {
  rules.cycles = path.cycles;
  const RuleRun ref = RunByTheRules(c, rules);
  const PathRun got = path.run(c, rules, random);
  const EngineResult& r = got.run.result;
  if (!(r == ref.result)) {
    return r.ending + " after " + std::to_string(r.run.stepCount) + ", by the rules " + ref.result.ending +
           " after " + std::to_string(ref.result.run.stepCount);
  }
  if (got.run.repeatStep != ref.repeatStep || got.run.earlierStep != ref.earlierStep) {
    return "another cycle: " + std::to_string(got.run.repeatStep) + " as " + std::to_string(got.run.earlierStep);
  }
  if (got.run.descriptions != ref.descriptions) return "other steps handed over";
  if (got.changes.empty()) return "";
  // Every step handed over can be taken back, down to the start.
  Tape tape = r.tape;
  RunState run = r.run;
  for (auto change = got.changes.rbegin(); change != got.changes.rend(); ++change) UndoStep(tape, run, *change);
  Tape startTape;
  RunState startRun;
  StartFresh(c, startTape, startRun);
  if (tape.cells != startTape.cells || tape.head != startTape.head || run.currentState != startRun.currentState ||
      run.stepCount != startRun.stepCount) {
    return "the steps handed over do not lead back to the start";
  }
  return "";
}

TEST(RunEngine, EveryPathAgreesWithStepByTheRulesOnRandomMachinesBreakpointsAndLimits) {
  const std::vector<Path> paths = Paths();
  std::mt19937 random(20261216);
  std::map<std::string, std::map<std::string, int>> endings;
  for (int k = 0; k < 1500; ++k) {
    std::string bytes(1000, '\0');  // enough for every cell
    for (char& b : bytes) b = static_cast<char>(random());
    const DifferentialCase c = CaseFromBytes(bytes, k % 2 == 1);
    RunRules rules;
    rules.countedLimit = random() % 4 == 0 ? random() % 8 : 2000;
    rules.firstToo = random() % 2 == 0;
    if (random() % 2 == 0) {
      for (int marks = 1 + random() % 8; marks > 0; --marks) {
        rules.breakpoints[1 + random() % kMaxStates][1 + random() % kMaxSymbols] = true;
      }
    }
    for (const Path& path : paths) {
      ASSERT_EQ(Difference(path, c, rules, random), "") << path.name << ", machine " << k;
      RunRules counted = rules;
      counted.cycles = path.cycles;
      ++endings[path.name][RunByTheRules(c, counted).result.ending];
    }
  }
  // The sample reaches every ending on every path, so each rule above was compared.
  for (const Path& path : paths) {
    for (const char* ending : {"halted", "undefined", "aborted", "limit", "breakpoint"}) {
      EXPECT_GT(endings[path.name][ending], 10) << path.name << ": " << ending;
    }
    if (path.cycles != CycleRule::None) {
      EXPECT_GT(endings[path.name]["cycle"], 10) << path.name;
    }
  }
}

TEST(RunEngine, ResumedRunsFindACycleThatBeganBeforeThem) {
  // p moves right over 0 and back left over 1 for ever, from step 0.
  const MachineDefinition machine =
      testing::MakeMachine("p", "01<>b", {{'p', '0', "p, 0, D"}, {'p', '1', "p, 1, I"}});
  Tape tape = testing::TapeOf("<01>", 1);
  RunState run;
  run.currentState = 'p';
  CycleMemory memory;
  KeptSteps kept;
  EngineRules rules;
  rules.stepBudget = 1;
  std::vector<std::string> stops;
  for (int call = 0; call < 6; ++call) {
    DefinitionStepper stepper(machine, tape, run);
    RememberedCycles cycles(&memory, true);
    stops.push_back(StopName(Advance(stepper, cycles, rules, kept).stop));
  }
  // On the 0 at 1, on the 1 at 2, on the 0 at 1 again: the configuration of step 0 at step 2.
  EXPECT_EQ(stops, (std::vector<std::string>{"paused", "cycle", "cycle", "cycle", "cycle", "cycle"}));
  EXPECT_EQ(run.stepCount, 2u);
  EXPECT_EQ(kept.descriptions.size(), 2u) << "a run going round makes no step more";
}

TEST(CycleMemory, ForgetsOnlyAConfigurationFirstReachedAtTheStepTakenBack) {
  Tape tape = testing::TapeOf("<0>", 1);
  RunState run;
  run.currentState = 'p';
  const Configuration at = ConfigurationOf(tape, run);
  CycleMemory memory;
  EXPECT_EQ(memory.Visit(at, 0), std::nullopt) << "first seen, remembered at 0";
  EXPECT_EQ(memory.Visit(at, 0), std::nullopt) << "not earlier than itself";
  EXPECT_EQ(memory.Visit(at, 4), std::optional<std::uint32_t>(0));
  memory.Forget(at, 4);  // reached at 0, not at 4: kept
  EXPECT_EQ(memory.Visit(at, 4), std::optional<std::uint32_t>(0));
  memory.Forget(at, 0);
  EXPECT_EQ(memory.size(), 0u);
  EXPECT_EQ(memory.Visit(at, 4), std::nullopt) << "forgotten, remembered again at 4";
  EXPECT_EQ(memory.Visit(at, 6), std::optional<std::uint32_t>(4));
}

}  // namespace
}  // namespace mtsim
