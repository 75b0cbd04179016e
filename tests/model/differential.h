// The run engine's paths against Step, for the differential tests and their fuzz target: a
// machine and an input made from arbitrary bytes, and the rules of a run stepped out with Step.
#pragma once

#include <cstdint>
#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/fast_run.h"
#include "model/machine.h"
#include "model/run.h"
#include "model/run_engine.h"
#include "model/tape.h"

namespace mtsim::testing {

// Bytes are read in order, zero once they run out. Alphabets draw from a few characters (so that
// cells meet them often) plus any byte now and then: repeated slots, '-', '_' and characters in
// no slot all occur; cells are often but not always executable.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
  std::uint8_t Next() { return pos_ < bytes_.size() ? static_cast<std::uint8_t>(bytes_[pos_++]) : 0; }
  char Pick(std::string_view choices) { return choices[Next() % choices.size()]; }
  char Char(std::string_view usual) { return Next() % 16 == 0 ? static_cast<char>(Next()) : Pick(usual); }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

struct DifferentialCase {
  MachineDefinition machine;
  std::string input;
};

// sound: cells in no state or symbol of the machine and halts are rare, so that runs go on
// long enough to meet cycles, limits and marks.
inline DifferentialCase CaseFromBytes(std::string_view bytes, bool sound = false) {
  ByteReader in(bytes);
  const int wildOneIn = sound ? 64 : 4;
  // A halt or an inexecutable '-' in one cell of 128 when sound.
  const auto move = [&in, sound] {
    if (!sound) return in.Char("DDDDIIIINNNP-");
    const std::uint8_t pick = in.Next();
    return pick < 2 ? "P-"[pick] : "DIN"[pick % 3];
  };
  DifferentialCase made;
  MachineDefinition& m = made.machine;
  ClearAlphabets(m);
  const std::string_view stateChoices = "pqrsf-_";
  const std::string_view symbolChoices = "01b<>x-_";
  m.stateCount = static_cast<std::uint8_t>(1 + in.Next() % kMaxStates);
  m.symbolCount = static_cast<std::uint8_t>(1 + in.Next() % kMaxSymbols);
  for (int i = 1; i <= m.stateCount; ++i) m.states[i] = in.Char(stateChoices);
  for (int j = 1; j <= m.symbolCount; ++j) m.symbols[j] = in.Char(symbolChoices);
  m.initialState = in.Char(stateChoices);
  m.finalState = in.Char(stateChoices);
  for (int row = 1; row <= kMaxStates; ++row) {
    for (int column = 1; column <= kMaxSymbols; ++column) {
      // Mostly the machine's own states and symbols, so that runs go on for a while.
      const char state =
          in.Next() % wildOneIn ? m.states[1 + in.Next() % m.stateCount] : in.Char(stateChoices);
      const char symbol =
          in.Next() % wildOneIn ? m.symbols[1 + in.Next() % m.symbolCount] : in.Char(symbolChoices);
      std::string cell = {state, ',', ' ', symbol, ',', ' ', move()};
      if (in.Next() % (8 * wildOneIn) == 0) cell.resize(in.Next() % kCellLength);  // too short to execute
      SetTableCell(m.transitions, row, column, cell);
    }
  }
  const int length = 1 + in.Next() % kTapeLength;
  for (int k = 0; k < length; ++k) made.input += in.Char(symbolChoices);
  return made;
}

struct EngineResult {
  std::string ending;  // "halted", "undefined", "aborted", "limit" or "cycle"
  Tape tape;
  RunState run;
  bool operator==(const EngineResult& other) const {
    return ending == other.ending && tape.cells == other.tape.cells &&
           tape.head == other.tape.head && run.currentState == other.run.currentState &&
           run.previousState == other.run.previousState && run.lastMove == other.run.lastMove &&
           run.stepCount == other.run.stepCount && run.runStarted == other.run.runStarted &&
           run.automatic == other.run.automatic && run.condition == other.run.condition;
  }
};

inline void StartFresh(const DifferentialCase& c, Tape& tape, RunState& run) {
  ClearTape(tape);
  InputString input;
  LoadInput(tape, input, c.input);
  run.runStarted = true;
  run.automatic = true;
  run.previousState = '?';
  run.lastMove = '?';
  StartRun(c.machine, tape, run);
}

// The rules of a run as a view sets them, and the cycle rule it follows.
enum class CycleRule {
  None,
  FirstRepeat,  // stops at the first step whose configuration was there before
  Brent,        // compares each step with one configuration, kept at the first step and again
                // 1, 3, 7, 15, ... steps after it (before each keeping, the step is compared)
};
struct RunRules {
  std::uint32_t countedLimit = std::numeric_limits<std::uint32_t>::max();
  CycleRule cycles = CycleRule::None;
  BreakpointTable breakpoints{};
  bool firstToo = true;  // a mark stops the run before its first step too
};

// What a run by the rules did: its ending ("halted", "undefined", "aborted", "limit", "cycle" or
// "breakpoint"), the line of every step that changed the tape, and a cycle's two steps.
struct RuleRun {
  EngineResult result;
  std::vector<std::string> descriptions;
  std::uint32_t repeatStep = 0, earlierStep = 0;
};

inline std::string ConfigurationKey(const Tape& tape, const RunState& run) {
  std::string key(tape.cells.begin(), tape.cells.end());
  key += static_cast<char>(tape.head);
  key += run.currentState;
  return key;
}

// The rules stepped out with Step from the start, each written out here on its own.
inline RuleRun RunByTheRules(const DifferentialCase& c, const RunRules& rules) {
  RuleRun ref;
  EngineResult& r = ref.result;
  StartFresh(c, r.tape, r.run);
  std::map<std::string, std::uint32_t> seen{{ConfigurationKey(r.tape, r.run), 0}};
  std::string kept = ConfigurationKey(r.tape, r.run);
  std::uint32_t keptAt = 0, nextKeep = 1;
  for (std::uint32_t counted = 0;;) {
    // The limit first: a step that would count one more is not made.
    Tape tape = r.tape;
    RunState run = r.run;
    const StepResult result = Step(c.machine, tape, run).result;
    if (result == StepResult::Stepped && counted >= rules.countedLimit) return r.ending = "limit", ref;
    const GridPlace next = NextTransition(c.machine, r.tape, r.run);
    const bool marked = rules.breakpoints[next.row][next.column];
    if ((rules.firstToo || counted > 0) && r.run.currentState != kUndefined && marked) {
      return r.ending = "breakpoint", ref;
    }
    r.tape = tape;
    r.run = run;
    if (result == StepResult::UndefinedEnd) return r.ending = "undefined", ref;
    if (result == StepResult::Aborted) return r.ending = "aborted", ref;
    ref.descriptions.push_back(InstantaneousDescription(r.run, r.tape));
    if (result == StepResult::Halted) return r.ending = "halted", ref;
    ++counted;
    const std::string key = ConfigurationKey(r.tape, r.run);
    const auto [place, isNew] = seen.emplace(key, counted);
    std::uint32_t earlier = 0;
    bool repeated = false;
    if (rules.cycles == CycleRule::FirstRepeat) {
      repeated = !isNew;
      earlier = place->second;
    } else if (rules.cycles == CycleRule::Brent) {
      repeated = key == kept;
      earlier = keptAt;
      if (counted == nextKeep) {
        kept = key;
        keptAt = counted;
        nextKeep = 2 * nextKeep + 1;
      }
    }
    if (repeated) {
      ref.repeatStep = counted;
      ref.earlierStep = earlier;
      return r.ending = "cycle", ref;
    }
  }
}

// A counted step as a trace sees it: the window's line and what the line does not show.
struct TracedStep {
  std::string description;
  char previousState = 0;
  char lastMove = 0;
  bool operator==(const TracedStep&) const = default;
};
inline TracedStep TracedStepOf(const RunState& run, const Tape& tape) {
  return {InstantaneousDescription(run, tape), run.previousState, run.lastMove};
}

// Step until the run ends or maxSteps steps were counted with the next one still to count;
// steps, when given, gets every counted step.
inline EngineResult RunWithStep(const DifferentialCase& c, std::uint32_t maxSteps,
                                std::vector<TracedStep>* steps = nullptr) {
  EngineResult r;
  StartFresh(c, r.tape, r.run);
  for (;;) {
    const Tape tapeBefore = r.tape;
    const RunState runBefore = r.run;
    const StepResult result = Step(c.machine, r.tape, r.run).result;
    if (result == StepResult::Halted) return r.ending = "halted", r;
    if (result == StepResult::UndefinedEnd) return r.ending = "undefined", r;
    if (result == StepResult::Aborted) return r.ending = "aborted", r;
    if (r.run.stepCount > maxSteps) {
      r.tape = tapeBefore;
      r.run = runBefore;
      return r.ending = "limit", r;
    }
    if (steps) steps->push_back(TracedStepOf(r.run, r.tape));
  }
}

inline const char* EndingName(RunEnding ending) {
  switch (ending) {
    case RunEnding::Halted: return "halted";
    case RunEnding::UndefinedEnd: return "undefined";
    case RunEnding::Aborted: return "aborted";
    case RunEnding::StepLimit: return "limit";
    case RunEnding::Cycle: return "cycle";
  }
  return "?";
}

// The whole run over the table; with steps given, traced: every counted step goes there.
inline EngineResult RunWithFastEngine(const DifferentialCase& c, std::uint32_t maxSteps,
                                      bool cycleCheck, std::vector<TracedStep>* steps = nullptr) {
  EngineResult r;
  StartFresh(c, r.tape, r.run);
  const FastMachine fast = PrecomputeMachine(c.machine);
  const StepTrace trace = [steps](const RunState& run, const Tape& tape) {
    steps->push_back(TracedStepOf(run, tape));
  };
  r.ending =
      EndingName(RunFast(fast, r.tape, r.run, {maxSteps, cycleCheck, steps ? &trace : nullptr}));
  return r;
}

// The step at which Step's run first repeats a configuration, and the step of that
// configuration's first occurrence; {0, 0} when it ends or reaches maxSteps first.
struct FirstRepeat {
  std::uint32_t start = 0, at = 0;
};
inline FirstRepeat FindFirstRepeat(const DifferentialCase& c, std::uint32_t maxSteps) {
  Tape tape;
  RunState run;
  StartFresh(c, tape, run);
  std::map<std::string, std::uint32_t> seen;
  for (;;) {
    std::string key(tape.cells.begin() + 1, tape.cells.end());
    key += run.currentState;
    key += static_cast<char>(tape.head);
    const auto [place, isNew] = seen.emplace(key, run.stepCount);
    if (!isNew) return {place->second, run.stepCount};
    if (run.stepCount >= maxSteps || Step(c.machine, tape, run).result != StepResult::Stepped) {
      return {};
    }
  }
}

// Empty when the traced run over the table ends as the untraced one does and hands over
// Step's own steps (all of them, or those before a cycle was seen); otherwise what differs.
inline std::string TracedDifference(const DifferentialCase& c, std::uint32_t maxSteps,
                                    bool cycleCheck, const EngineResult& untraced,
                                    const std::vector<TracedStep>& stepsOfStep) {
  std::vector<TracedStep> steps;
  const EngineResult traced = RunWithFastEngine(c, maxSteps, cycleCheck, &steps);
  const std::string with = cycleCheck ? "with" : "without";
  if (!(traced == untraced)) return "traced, " + with + " the cycle check: another ending or tape";
  if (steps.size() != traced.run.stepCount || steps.size() > stepsOfStep.size() ||
      !std::equal(steps.begin(), steps.end(), stepsOfStep.begin())) {
    return "traced, " + with + " the cycle check: other steps than Step's";
  }
  return "";
}

// Empty when the whole run over the table agrees with Step on c (with and without its cycle
// check, traced and not; a cycle where Brent's rule finds it, soon after it begins), otherwise
// what differs.
inline std::string DifferenceFromStep(const DifferentialCase& c, std::uint32_t maxSteps) {
  std::vector<TracedStep> stepsOfStep;
  const EngineResult reference = RunWithStep(c, maxSteps, &stepsOfStep);
  const EngineResult plain = RunWithFastEngine(c, maxSteps, false);
  if (!(plain == reference)) {
    return "without the cycle check: " + plain.ending + " after " +
           std::to_string(plain.run.stepCount) + " steps, Step: " + reference.ending + " after " +
           std::to_string(reference.run.stepCount);
  }
  const EngineResult checked = RunWithFastEngine(c, maxSteps, true);
  for (const bool cycleCheck : {false, true}) {
    const std::string traced =
        TracedDifference(c, maxSteps, cycleCheck, cycleCheck ? checked : plain, stepsOfStep);
    if (!traced.empty()) return traced;
  }
  RunRules brent;
  brent.countedLimit = maxSteps;
  brent.cycles = CycleRule::Brent;
  if (!(checked == RunByTheRules(c, brent).result)) {
    return "with the cycle check: " + checked.ending + " after " + std::to_string(checked.run.stepCount) +
           " steps, not where Brent's rule stops";
  }
  if (checked.ending != "cycle") {
    if (!(checked == reference)) return "with the cycle check: another ending or tape";
    if (reference.ending == "limit" && FindFirstRepeat(c, maxSteps).at != 0 &&
        FindFirstRepeat(c, maxSteps).at * 3 < maxSteps) {
      return "a cycle well within the limit was not found";
    }
    return "";
  }
  // A cycle may be reported only for a run that never ends, and soon after it begins.
  if (reference.ending != "limit") return "cycle reported for a run that ends: " + reference.ending;
  const FirstRepeat repeat = FindFirstRepeat(c, checked.run.stepCount);
  if (repeat.at == 0) return "cycle reported where no configuration repeats";
  if (checked.run.stepCount > 3 * repeat.at) return "cycle found late";
  return "";
}

}  // namespace mtsim::testing
