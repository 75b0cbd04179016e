#include "model/run_engine.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "model/differential.h"
#include "model/machine_fixture.h"

namespace mtsim {
namespace {

using testing::CaseFromBytes;
using testing::DifferentialCase;
using testing::EngineResult;
using testing::StartFresh;

// Keeps every step as it was handed over.
class KeptSteps final : public StepSink {
 public:
  struct Kept {
    StepChange change;
    GridPlace applied;
    std::string description;
  };
  std::vector<Kept> steps;
  void Applied(const StepChange& change, GridPlace applied, const RunState& run, const Tape& tape) override {
    steps.push_back({change, applied, InstantaneousDescription(run, tape)});
  }
};

struct Rules {
  std::uint32_t countedLimit;
  bool stopAtCycle;
  BreakpointTable breakpoints;
  bool firstToo;
};

struct Reference {
  EngineResult result;
  std::vector<std::string> descriptions;  // of every step that changed the tape
  std::uint32_t repeatStep = 0, earlierStep = 0;
};

std::string Key(const Tape& tape, const RunState& run) {
  std::string key(tape.cells.begin(), tape.cells.end());
  key += static_cast<char>(tape.head);
  key += run.currentState;
  return key;
}

// The rules stepped out with Step, each written out here on its own.
Reference RunByTheRules(const DifferentialCase& c, const Rules& rules) {
  Reference ref;
  EngineResult& r = ref.result;
  StartFresh(c, r.tape, r.run);
  std::map<std::string, std::uint32_t> seen{{Key(r.tape, r.run), r.run.stepCount}};
  std::uint32_t counted = 0;
  for (bool first = true;; first = false) {
    // The limit first: a step that would count one more is not made.
    Tape tape = r.tape;
    RunState run = r.run;
    const StepResult result = Step(c.machine, tape, run).result;
    if (result == StepResult::Stepped && counted >= rules.countedLimit) return r.ending = "limit", ref;
    const GridPlace next = NextTransition(c.machine, r.tape, r.run);
    const bool marked = rules.breakpoints[next.row][next.column];
    if ((rules.firstToo || !first) && r.run.currentState != kUndefined && marked) return r.ending = "breakpoint", ref;
    r.tape = tape;
    r.run = run;
    if (result == StepResult::UndefinedEnd) return r.ending = "undefined", ref;
    if (result == StepResult::Aborted) return r.ending = "aborted", ref;
    ref.descriptions.push_back(InstantaneousDescription(r.run, r.tape));
    if (result == StepResult::Halted) return r.ending = "halted", ref;
    ++counted;
    const auto [place, isNew] = seen.emplace(Key(r.tape, r.run), r.run.stepCount);
    if (!isNew && rules.stopAtCycle) {
      ref.repeatStep = r.run.stepCount;
      ref.earlierStep = place->second;
      return r.ending = "cycle", ref;
    }
  }
}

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

// The engine in one call, or resumed one step at a time as the timer does (the limit then
// counted by the caller, as the calls add up).
std::string Difference(const DifferentialCase& c, const Rules& rules, bool oneAtATime) {
  const Reference ref = RunByTheRules(c, rules);
  EngineResult r;
  StartFresh(c, r.tape, r.run);
  const Tape startTape = r.tape;
  const RunState startRun = r.run;
  CycleMemory memory;
  memory.Remember(r.tape, r.run);
  KeptSteps kept;
  EngineRules engine;
  engine.memory = &memory;
  engine.stopAtCycle = rules.stopAtCycle;
  engine.breakpoints = &rules.breakpoints;
  engine.firstToo = rules.firstToo;
  EngineOutcome outcome;
  if (!oneAtATime) {
    engine.countedLimit = rules.countedLimit;
    outcome = AdvanceRun(c.machine, r.tape, r.run, engine, kept);
  } else {
    engine.stepBudget = 1;
    std::uint32_t counted = 0;
    for (bool first = true;; first = false) {
      engine.firstToo = rules.firstToo || !first;
      engine.countedLimit = rules.countedLimit - counted;
      outcome = AdvanceRun(c.machine, r.tape, r.run, engine, kept);
      counted += outcome.counted;
      if (outcome.stop != EngineStop::Paused) break;
    }
  }
  r.ending = StopName(outcome.stop);
  if (!(r == ref.result)) {
    return "one at a time " + std::to_string(oneAtATime) + ": " + r.ending + " after " +
           std::to_string(r.run.stepCount) + ", by the rules " + ref.result.ending + " after " +
           std::to_string(ref.result.run.stepCount);
  }
  if (outcome.stop == EngineStop::Cycle &&
      (outcome.repeatStep != ref.repeatStep || outcome.earlierStep != ref.earlierStep)) {
    return "another cycle";
  }
  if (kept.steps.size() != ref.descriptions.size()) return "another number of steps handed over";
  for (std::size_t k = 0; k < kept.steps.size(); ++k) {
    if (kept.steps[k].description != ref.descriptions[k]) return "step " + std::to_string(k) + " differs";
  }
  // Every step handed over can be taken back, down to the start.
  for (auto step = kept.steps.rbegin(); step != kept.steps.rend(); ++step) UndoStep(r.tape, r.run, step->change);
  if (r.tape.cells != startTape.cells || r.tape.head != startTape.head || r.run.currentState != startRun.currentState ||
      r.run.stepCount != startRun.stepCount) {
    return "the steps handed over do not lead back to the start";
  }
  return "";
}

TEST(RunEngine, AgreesWithStepByTheRulesOnRandomMachinesBreakpointsAndLimits) {
  std::mt19937 random(20261216);
  std::map<std::string, int> endings;
  for (int k = 0; k < 1500; ++k) {
    std::string bytes(400, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    const DifferentialCase c = CaseFromBytes(bytes);
    Rules rules{};
    rules.countedLimit = random() % 4 == 0 ? random() % 8 : 2000;
    rules.stopAtCycle = random() % 4 != 0;
    rules.firstToo = random() % 2 == 0;
    if (random() % 2 == 0) {
      for (int marks = 1 + random() % 8; marks > 0; --marks) {
        rules.breakpoints[1 + random() % kMaxStates][1 + random() % kMaxSymbols] = true;
      }
    }
    for (const bool oneAtATime : {false, true}) {
      ASSERT_EQ(Difference(c, rules, oneAtATime), "") << "machine " << k;
    }
    ++endings[RunByTheRules(c, rules).result.ending];
  }
  // The sample reaches every ending, so each rule above was compared.
  for (const char* ending : {"halted", "undefined", "aborted", "cycle", "limit", "breakpoint"}) {
    EXPECT_GT(endings[ending], 10) << ending << " " << endings[ending];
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
  memory.Remember(tape, run);
  KeptSteps kept;
  EngineRules rules;
  rules.memory = &memory;
  rules.stopAtCycle = true;
  rules.stepBudget = 1;
  std::vector<std::string> stops;
  for (int call = 0; call < 6; ++call) stops.push_back(StopName(AdvanceRun(machine, tape, run, rules, kept).stop));
  // On the 0 at 1, on the 1 at 2, on the 0 at 1 again: the configuration of step 0 at step 2.
  EXPECT_EQ(stops, (std::vector<std::string>{"paused", "cycle", "cycle", "cycle", "cycle", "cycle"}));
  EXPECT_EQ(run.stepCount, 2u);
  EXPECT_EQ(kept.steps.size(), 2u) << "a run going round makes no step more";
}

TEST(CycleMemory, ForgetsOnlyAConfigurationFirstReachedAtTheStepTakenBack) {
  Tape tape = testing::TapeOf("<0>", 1);
  RunState run;
  run.currentState = 'p';
  CycleMemory memory;
  memory.Remember(tape, run);  // step 0
  run.stepCount = 4;
  EXPECT_EQ(memory.EarlierStep(tape, run), std::optional<std::uint32_t>(0));
  memory.Forget(tape, run);  // reached at 0, not at 4: kept
  EXPECT_EQ(memory.EarlierStep(tape, run), std::optional<std::uint32_t>(0));
  run.stepCount = 0;
  EXPECT_EQ(memory.EarlierStep(tape, run), std::nullopt) << "not earlier than itself";
  memory.Forget(tape, run);
  run.stepCount = 4;
  EXPECT_EQ(memory.EarlierStep(tape, run), std::nullopt);
  EXPECT_EQ(memory.size(), 0u);
}

}  // namespace
}  // namespace mtsim
