#include "model/whole_run.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "differential.h"
#include "machine_fixture.h"

namespace mtsim {
namespace {

using testing::CaseFromBytes;
using testing::CycleRule;
using testing::DifferentialCase;
using testing::MakeMachine;
using testing::TapeOf;

std::string Described(const RunState& run, const Tape& tape) {
  char line[kLongestDescription];
  return std::string(line, WriteInstantaneousDescription(run, tape, line));
}

TEST(WriteInstantaneousDescription, GivesTheWindowsLineByteForByte) {
  struct Row {
    const char* name;
    std::uint32_t steps;
    char state;
    Tape tape;
    const char* line;
  };
  const std::vector<Row> rows = {
      {"step 0", 0, 'p', TapeOf("<01>", 1), "(00 p,<01>b,1)"},
      {"step 9", 9, 'q', TapeOf("<01>", 3), "(09 q,<01>b,3)"},
      {"step 10, head on cell 10", 10, 'q', TapeOf("<0123456789>", 10), "(10 q,<0123456789>b,10)"},
      {"step 100 in full", 100, 'r', TapeOf("<1>", 2), "(100 r,<1>b,2)"},
      {"the largest count", 4294967295u, 'r', TapeOf("<1>", 2), "(4294967295 r,<1>b,2)"},
      {"no blank: every cell", 7, 'p', TapeOf("<1>", 24, '1'), "(07 p,<1>1111111111111111111111,24)"},
      {"a blank in cell 0 does not end it", 1, 'p', TapeOf("b1b1", 1), "(01 p,b1b,1)"},
      {"a blank inside the input ends it", 3, 'p', TapeOf("<1b11>", 4), "(03 p,<1b,4)"},
      {"Windows-1252 bytes as they are", 2, '\xD1', TapeOf("<\xF1>", 1), "(02 \xD1,<\xF1>b,1)"},
  };
  for (const Row& row : rows) {
    RunState run;
    run.stepCount = row.steps;
    run.currentState = row.state;
    EXPECT_EQ(Described(run, row.tape), row.line) << row.name;
    EXPECT_EQ(Described(run, row.tape), InstantaneousDescription(run, row.tape)) << row.name;
  }
}

// A trace's writer counts up in place and starts afresh on any other count.
TEST(DescriptionWriter, EveryLineIsTheWindowsLine) {
  DescriptionWriter writer;
  RunState run;
  run.currentState = 'q';
  Tape tape = TapeOf("<0110>", 3);
  std::vector<std::uint32_t> counts;
  for (std::uint32_t k = 0; k <= 1200; ++k) counts.push_back(k);
  for (std::uint32_t k : {9999u, 10000u, 10001u, 5u, 5u, 4294967294u, 4294967295u, 0u, 1u}) {
    counts.push_back(k);
  }
  for (const std::uint32_t count : counts) {
    run.stepCount = count;
    tape.head = static_cast<std::uint8_t>(1 + count % 24);
    tape.cells[1 + count % 24] = static_cast<char>('a' + count % 3);
    char line[kLongestDescription];
    const std::string written(line, writer.Write(run, tape, line));
    ASSERT_EQ(written, InstantaneousDescription(run, tape)) << count;
  }
}

// The window's run of the same input: "Inicia proceso", Step to the end, and the report when the
// run ended by itself; the limit and the cycle are left to the whole run's own tests.
struct WindowRun {
  std::vector<std::string> lines;
  Tape tape;
  RunState run;
  StepResult ending = StepResult::Stepped;
  EndOfRunReport report;
  TestCaseTable cases;
};
WindowRun RunAsTheWindow(const DifferentialCase& c, std::uint32_t maxSteps) {
  WindowRun w;
  InputString input;
  ClearTape(w.tape);
  LoadInput(w.tape, input, c.input);
  w.run.runStarted = true;
  StartRun(c.machine, w.tape, w.run);
  w.lines.push_back(InstantaneousDescription(w.run, w.tape));
  while (w.run.stepCount < maxSteps) {
    w.ending = Step(c.machine, w.tape, w.run).result;
    if (w.ending != StepResult::Stepped) break;
    w.lines.push_back(InstantaneousDescription(w.run, w.tape));
  }
  if (w.ending == StepResult::Halted || w.ending == StepResult::UndefinedEnd) {
    w.report = ReportEndOfRun(w.ending == StepResult::UndefinedEnd, c.machine, w.tape, input,
                              w.run, w.cases);
  }
  return w;
}

// Random machines: a run that ends by itself gives the window's lines, tape, run record,
// report and recorded case; one that does not is a cycle where Brent's rule finds it, or reaches
// the limit, after the window's own lines.
TEST(RunWholeInput, EndsAsTheWindowsRunWithItsTraceAndReport) {
  std::mt19937 random(20261216);
  std::map<RunVerdict, int> seen;
  constexpr std::uint32_t kLimit = 2000;
  for (int k = 0; k < 2000; ++k) {
    std::string bytes(1000, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    DifferentialCase c = CaseFromBytes(bytes, k % 2 == 1);
    if (c.input.size() < 2) c.input += '>';
    const WindowRun window = RunAsTheWindow(c, kLimit);

    const FastMachine fast = PrecomputeMachine(c.machine);
    std::vector<std::string> lines;
    const StepTrace trace = [&lines](const RunState& run, const Tape& tape) {
      lines.push_back(Described(run, tape));
    };
    TestCaseTable cases;
    const WholeRun traced = RunWholeInput(c.machine, fast, c.input, kLimit, cases, &trace);
    TestCaseTable untracedCases;
    const WholeRun untraced = RunWholeInput(c.machine, fast, c.input, kLimit, untracedCases);
    ++seen[traced.verdict];

    SCOPED_TRACE("machine " + std::to_string(k));
    EXPECT_EQ(traced.verdict, untraced.verdict);
    EXPECT_EQ(traced.run.stepCount, untraced.run.stepCount);
    EXPECT_EQ(traced.tape.cells, untraced.tape.cells);
    ASSERT_LE(lines.size(), window.lines.size());
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), window.lines.begin()));
    EXPECT_EQ(lines.size(), traced.run.stepCount + 1u);
    if (traced.ending == RunEnding::Cycle || traced.ending == RunEnding::StepLimit) {
      EXPECT_EQ(window.ending, StepResult::Stepped) << "the window's run goes on";
      EXPECT_EQ(cases.caseCount, 0);
      testing::RunRules rules;
      rules.countedLimit = kLimit;
      rules.cycles = CycleRule::Brent;
      const testing::RuleRun ref = testing::RunByTheRules(c, rules);
      EXPECT_EQ(ref.result.ending, traced.ending == RunEnding::Cycle ? "cycle" : "limit");
      EXPECT_EQ(traced.run.stepCount, ref.result.run.stepCount);
      EXPECT_EQ(traced.tape.cells, ref.result.tape.cells);
      EXPECT_EQ(traced.tape.head, ref.result.tape.head);
      EXPECT_EQ(traced.run.currentState, ref.result.run.currentState);
      continue;
    }
    EXPECT_EQ(lines, window.lines);
    EXPECT_EQ(traced.tape.cells, window.tape.cells);
    EXPECT_EQ(traced.tape.head, window.tape.head);
    EXPECT_EQ(traced.run.currentState, window.run.currentState);
    EXPECT_EQ(traced.run.previousState, window.run.previousState);
    EXPECT_EQ(traced.run.lastMove, window.run.lastMove);
    EXPECT_EQ(traced.run.condition, window.run.condition);
    EXPECT_EQ(traced.run.runStarted, window.run.runStarted);
    if (traced.ending == RunEnding::Aborted) {
      EXPECT_EQ(window.ending, StepResult::Aborted);
      EXPECT_EQ(traced.verdict, RunVerdict::Aborts);
      EXPECT_EQ(cases.caseCount, 0);
      continue;
    }
    EXPECT_EQ(traced.report.finalState, window.report.finalState);
    EXPECT_EQ(traced.report.headAtEnd, window.report.headAtEnd);
    EXPECT_EQ(traced.report.traversed, window.report.traversed);
    EXPECT_EQ(traced.report.spatial, window.report.spatial);
    EXPECT_EQ(traced.report.temporal, window.report.temporal);
    EXPECT_EQ(traced.report.caseRecorded, window.report.caseRecorded);
    EXPECT_EQ(cases.caseCount, window.cases.caseCount);
    EXPECT_EQ(cases.cases[0].T, window.cases.cases[0].T);
    EXPECT_EQ(traced.verdict, window.run.currentState == c.machine.finalState
                                  ? RunVerdict::Accepts
                                  : RunVerdict::Rejects);
  }
  for (const RunVerdict verdict :
       {RunVerdict::Accepts, RunVerdict::Rejects, RunVerdict::Aborts, RunVerdict::Loops, RunVerdict::Limit}) {
    EXPECT_GT(seen[verdict], 10) << static_cast<int>(verdict);
  }
}

TEST(RunWholeInput, RecordsOnlyAcceptedRunsThatEndByThemselves) {
  MachineDefinition machine =
      MakeMachine("pqf", "01<>b", {{'p', '1', "p, 1, D"}, {'p', '>', "f, >, P"},
                                   {'p', '0', "q, 0, N"}, {'q', '0', "q, 0, I"},
                                   {'q', '1', "q, 1, D"}});
  machine.finalState = 'f';
  const FastMachine fast = PrecomputeMachine(machine);
  struct Row {
    const char* input;
    std::uint32_t limit;
    RunVerdict verdict;
    std::uint32_t steps;
    std::uint8_t cases;
  };
  const std::vector<Row> rows = {
      {"<11>", 100, RunVerdict::Accepts, 2, 1},
      {"<11>", 1, RunVerdict::Limit, 1, 0},
      {"<10>", 100, RunVerdict::Loops, 0, 0},  // back and forth between cells 1 and 2
      {"<1x>", 100, RunVerdict::Aborts, 1, 0},
  };
  for (const Row& row : rows) {
    TestCaseTable cases;
    const WholeRun whole = RunWholeInput(machine, fast, row.input, row.limit, cases);
    EXPECT_EQ(whole.verdict, row.verdict) << row.input;
    if (row.verdict != RunVerdict::Loops) {
      EXPECT_EQ(whole.run.stepCount, row.steps) << row.input;
    }
    EXPECT_EQ(cases.caseCount, row.cases) << row.input;
    EXPECT_EQ(whole.report.caseRecorded, row.cases == 1) << row.input;
    if (row.cases == 1) {
      EXPECT_EQ(cases.cases[0].n, 1);
    }
  }
}

}  // namespace
}  // namespace mtsim
