#include "model/fast_run.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "differential.h"
#include "machine_fixture.h"

namespace mtsim {
namespace {

using testing::CaseFromBytes;
using testing::CellAt;
using testing::DifferenceFromStep;
using testing::DifferentialCase;
using testing::MakeMachine;
using testing::RunWithFastEngine;

// Named machines for each way a run ends and each corner of the step rule.
TEST(RunFast, AgreesWithStepOnEveryKindOfEnding) {
  struct Case {
    const char* name;
    DifferentialCase run;
    const char* ending;
    std::uint32_t steps;
  };
  const std::vector<Case> cases = {
      {"halts at once, nothing counted",
       {MakeMachine("pf", "01<>b", {{'p', '1', "f, 0, P"}}), "<1>"}, "halted", 0},
      {"walks right over the input and halts on the blank",
       {MakeMachine("pf", "01<>b", {{'p', '1', "p, 1, D"}, {'p', '0', "p, 0, D"},
                                    {'p', '>', "p, >, D"}, {'p', 'b', "f, b, P"}}),
        "<1011>"}, "halted", 5},
      {"inexecutable cell", {MakeMachine("pf", "01<>b", {{'p', '1', "p, 1, D"}}), "<10>"},
       "aborted", 1},
      {"undefined state", {MakeMachine("pf", "01<>b", {{'p', '1', "-, 1, D"}}), "<10>"},
       "undefined", 1},
      {"'I' on cell 1 is dropped, a bounce forever",
       {MakeMachine("pq", "01<>b", {{'p', '1', "q, 1, I"}, {'q', '1', "p, 1, I"}}), "<1>"},
       "cycle", 1},
      {"'D' on cell 24 is dropped and keeps writing",
       {MakeMachine("pf", "01<>b", {{'p', 'b', "p, b, D"}, {'p', '1', "p, 1, D"},
                                    {'p', '>', "p, b, D"}}), "<1>"}, "cycle", 24},
      {"a symbol in no slot reads column 10",
       {[] {
          MachineDefinition m = MakeMachine("pf", "01<>b");
          SetTableCell(m.transitions, 1, 10, "f, 1, P");
          return m;
        }(), "<x>"}, "halted", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DifferenceFromStep(c.run, 1000), "") << c.name;
    const auto checked = RunWithFastEngine(c.run, 1000, true);
    EXPECT_EQ(checked.ending, c.ending) << c.name;
    if (std::string(c.ending) != "cycle") {
      EXPECT_EQ(checked.run.stepCount, c.steps) << c.name;
    }
  }
}

TEST(RunFast, StopsAtTheStepLimitWithTheLastCountedStep) {
  const DifferentialCase counter = {
      MakeMachine("pf", "01<>b", {{'p', '1', "p, 0, D"}, {'p', '0', "p, 1, D"},
                                  {'p', '>', "p, >, I"}, {'p', '<', "p, <, D"}}),
      "<0110>"};
  // Every limit from none on: the run stops after an odd or an even count of steps alike.
  for (std::uint32_t limit = 0; limit <= 9; ++limit) {
    const auto limited = RunWithFastEngine(counter, limit, false);
    EXPECT_EQ(limited.ending, "limit") << limit;
    EXPECT_EQ(limited.run.stepCount, limit);
    EXPECT_EQ(DifferenceFromStep(counter, limit), "") << limit;
  }
  // With the check on the bounce is a cycle long before a generous limit.
  const auto checked = RunWithFastEngine(counter, 100000, true);
  EXPECT_EQ(checked.ending, "cycle");
  EXPECT_LT(checked.run.stepCount, 100u);
}

TEST(RunFast, TracesEveryCountedStepAsStepWouldLeaveIt) {
  const DifferentialCase walk = {
      MakeMachine("pf", "01<>b", {{'p', '1', "p, 0, D"}, {'p', '0', "p, 1, D"},
                                  {'p', '>', "f, >, P"}}), "<10>"};
  Tape tape;
  RunState run;
  testing::StartFresh(walk, tape, run);
  std::vector<std::string> lines;
  const StepTrace trace = [&](const RunState& r, const Tape& t) {
    lines.push_back(InstantaneousDescription(r, t));
  };
  const FastMachine fast = PrecomputeMachine(walk.machine);
  EXPECT_EQ(RunFast(fast, tape, run, {100, true, &trace}), RunEnding::Halted);
  EXPECT_EQ(lines, (std::vector<std::string>{"(01 p,<00>b,2)", "(02 p,<01>b,3)"}));
  EXPECT_EQ(run.currentState, 'f');
  EXPECT_EQ(run.previousState, 'p');
  EXPECT_EQ(run.lastMove, 'P');
}

TEST(RunFast, RefusesARunItCannotStart) {
  const DifferentialCase walk = {MakeMachine("pf", "01<>b"), "<1>"};
  const FastMachine fast = PrecomputeMachine(walk.machine);
  Tape tape;
  RunState run;
  testing::StartFresh(walk, tape, run);
  tape.head = 0;
  EXPECT_THROW(RunFast(fast, tape, run, {}), std::invalid_argument);
  tape.head = 1;
  run.currentState = 'z';  // named by no cell and not the initial state
  EXPECT_THROW(RunFast(fast, tape, run, {}), std::invalid_argument);
}

// Random machines: repeated and missing slots, '-' and '_' in every place, inexecutable cells.
TEST(RunFast, AgreesWithStepOnRandomMachines) {
  std::mt19937 random(20261215);
  std::map<std::string, int> endings;
  for (int k = 0; k < 3000; ++k) {
    std::string bytes(400, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    const DifferentialCase c = CaseFromBytes(bytes);
    ASSERT_EQ(DifferenceFromStep(c, 3000), "") << "machine " << k;
    ++endings[RunWithFastEngine(c, 3000, true).ending];
  }
  // The sample reaches every ending, so each path above was compared.
  for (const char* ending : {"halted", "undefined", "aborted", "cycle"}) {
    EXPECT_GT(endings[ending], 20) << ending << " " << endings[ending];
  }
}

}  // namespace
}  // namespace mtsim
