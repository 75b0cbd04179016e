// Every example machine driven through the session alone, as a view would drive it: load, input,
// a step, a step back, the run to the end, the report and the fit; every text a view shows comes
// from the session and the text layer, and is checked against the machine stepped on its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../files/file_test_support.h"
#include "examples/example_table.h"
#include "files/catalogue.h"
#include "model/run.h"
#include "session/session.h"
#include "text/texts.h"

namespace mtsim {
namespace {

using filetest::TempFolder;
using testing::Ending;
using testing::Example;
using testing::InputRow;
using testing::kExamples;
using testing::kExamplesDir;
using testing::kStepCap;

// The lines of the list and the status line of each step, from Step on a copy of the session's
// machine and tape: what the session's run must show.
struct Trace {
  std::vector<std::string> lines;           // step 0, then each counted step
  std::vector<text::StatusLine> statuses;   // the same steps
  StepResult last = StepResult::Stepped;
};

Trace TraceOf(const MachineDefinition& machine, Tape tape, RunState run) {
  Trace trace;
  trace.lines.push_back(InstantaneousDescription(run, tape));
  trace.statuses.push_back(text::StatusLineOf(run, tape));
  for (int k = 0; k < kStepCap; ++k) {
    trace.last = Step(machine, tape, run).result;
    if (trace.last != StepResult::Stepped) return trace;
    trace.lines.push_back(InstantaneousDescription(run, tape));
    trace.statuses.push_back(text::StatusLineOf(run, tape));
  }
  ADD_FAILURE() << "no end";
  return trace;
}

const char* FinalStateWordsOf(Ending ending) {
  switch (ending) {
    case Ending::Accepted: return "ALCANZADO";
    case Ending::Rejected: return "NO ALCANZADO";
    case Ending::Undefined: return "NO (INDEF.)";
    case Ending::Aborted: return "";
  }
  return "";
}

std::vector<std::string> Lines(const Session& session) {
  return {session.descriptions().begin(), session.descriptions().end()};
}

class SessionRoad : public ::testing::TestWithParam<Example> {};

TEST_P(SessionRoad, EveryTextAViewShowsComesFromTheSession) {
  const Example& example = GetParam();
  TempFolder folder;
  const std::string file = "VedOD-" + std::string(example.name) + ".trn";
  std::filesystem::copy_file(kExamplesDir / file, folder.path() / file);
  Session session(folder.path());
  session.StartUp();
  EXPECT_EQ(text::ConditionWords(session.run().condition), "No cargada");
  EXPECT_EQ(text::StatusLineOf(session.run(), session.tape()).previousState, "");

  ASSERT_EQ(session.catalogue().entryCount, 1);
  EXPECT_NE(CatalogueLine(session.catalogue(), 1).find(std::string(example.name)), std::string::npos);
  ASSERT_TRUE(session.LoadFromCatalogue(0));
  EXPECT_EQ(text::ConditionWords(session.run().condition), "Disponible");
  EXPECT_EQ(text::MachineCaption(true, session.machine().name),
            "Máquina de Turing : Función de Transición de " + std::string(example.name));

  int accepted = 0;
  for (const InputRow& row : example.runs) {
    SCOPED_TRACE(std::string(row.input));
    ASSERT_EQ(session.LoadInput(row.input, true), Session::InputLoad::Loaded);
    ASSERT_EQ(session.Start(), Session::Refusal::None);
    const Trace trace = TraceOf(session.machine(), session.tape(), session.run());
    ASSERT_EQ(trace.lines.size(), row.steps + 1u);

    // Step 0: the line, the status line with nothing before it, the condition.
    EXPECT_EQ(Lines(session), std::vector<std::string>{trace.lines[0]});
    EXPECT_EQ(trace.lines[0].substr(0, 4), "(00 ");
    const text::StatusLine start = text::StatusLineOf(session.run(), session.tape());
    EXPECT_EQ(start, trace.statuses[0]);
    EXPECT_EQ(start.previousState, "");
    EXPECT_EQ(start.lastMove, "");
    EXPECT_EQ(start.steps, "0");
    EXPECT_EQ(start.head, "1");
    EXPECT_EQ(text::ConditionWords(session.run().condition), "Inicia");

    // A step and the step back, when the run has a counted step.
    if (row.steps > 0) {
      const Session::CommandedStep step = session.StepByHand();
      ASSERT_EQ(step.refusal, Session::Refusal::None);
      EXPECT_EQ(text::StatusLineOf(session.run(), session.tape()), trace.statuses[1]);
      EXPECT_EQ(text::StatusLineOf(session.run(), session.tape()).previousState,
                text::Shown(session.machine().initialState));
      EXPECT_EQ(Lines(session), std::vector<std::string>(trace.lines.begin(), trace.lines.begin() + 2));
      EXPECT_EQ(text::ConditionWords(session.run().condition), "Manual");
      ASSERT_EQ(session.StepBack().refusal, Session::Refusal::None);
      EXPECT_EQ(text::StatusLineOf(session.run(), session.tape()), trace.statuses[0]);
      EXPECT_EQ(Lines(session), std::vector<std::string>{trace.lines[0]});
    }

    // The run to the end: every line, then the end as the window shows it.
    const Session::FullRun run = session.RunToEnd();
    ASSERT_EQ(run.refusal, Session::Refusal::None);
    EXPECT_EQ(Lines(session), trace.lines);
    EXPECT_EQ(text::StatusLineOf(session.run(), session.tape()).steps, std::to_string(row.steps));
    if (row.ending == Ending::Aborted) {
      EXPECT_EQ(run.end, Session::FullRunEnd::Aborted);
      EXPECT_EQ(run.last.result, StepResult::Aborted);
      EXPECT_EQ(text::ConditionWords(session.run().condition), "Suspendida");
      EXPECT_EQ(text::RefusalMessage(session.StepByHand().refusal), "Máquina NO iniciada - Comando inválido");
      continue;
    }
    ASSERT_EQ(run.end, Session::FullRunEnd::Ended);
    EXPECT_EQ(run.last.result, trace.last);
    EXPECT_EQ(text::ConditionWords(session.run().condition), "Disponible");
    const text::ReportTexts report = text::ReportTextsOf(run.last.report);
    EXPECT_EQ(report.finalState, FinalStateWordsOf(row.ending));
    EXPECT_EQ(report.temporal, std::to_string(row.steps));
    EXPECT_EQ(report.structural,
              std::to_string(int(session.machine().stateCount) * int(session.machine().symbolCount)));
    EXPECT_TRUE(report.head == "EXTREMO CADENA" || report.head == "SOBRE ENTRADA") << report.head;
    EXPECT_EQ(report.traversal, std::stoi(report.temporal) >= std::stoi(report.spatial) ? "RECORRIDA" : "NO RECORRIDA");
    EXPECT_EQ(run.last.report.caseRecorded, row.ending == Ending::Accepted);
    if (row.ending == Ending::Accepted) ++accepted;
    if (accepted > 0 && accepted < 4) {
      EXPECT_EQ(session.Fit(), Session::FitOutcome::NotFourCases);
      EXPECT_EQ(text::CasesNeededMessage(session.cases().caseCount),
                "Hay " + std::to_string(accepted) + " casos y son necesarios 4");
    }
  }

  // The fit of the last four accepted runs, its formula and "Calcula" on the last run's size.
  ASSERT_EQ(session.Fit(), Session::FitOutcome::Fitted);
  const std::array<std::string, 4>& coefficients = session.fitTexts();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(coefficients[k], example.fit[k]) << text::kCoefficientNames[k];
  EXPECT_EQ(text::ComplexityFormula(coefficients),
            "T(n) = " + std::string(example.fit[0]) + "·n³ + " + std::string(example.fit[1]) + "·n² + " +
                std::string(example.fit[2]) + "·n + " + std::string(example.fit[3]));
  const InputRow& last = example.runs.back();
  const int n = InputSize(last.input.size());
  const std::optional<std::string> value = session.Calculate(std::to_string(n), '.');
  ASSERT_TRUE(value.has_value());
  // The shown coefficients have four decimals: T(n) comes back to within one step.
  EXPECT_LE(std::abs(std::stoi(*value) - static_cast<int>(last.steps)), 1) << *value;
  EXPECT_EQ(session.Calculate("0", '.'), std::nullopt);

  // Closing the machine leaves nothing of the run.
  session.CloseMachine(true);
  EXPECT_TRUE(session.descriptions().empty());
  EXPECT_EQ(session.stepsToTakeBack(), 0u);
  EXPECT_EQ(text::ConditionWords(session.run().condition), "Sin Datos");
}

INSTANTIATE_TEST_SUITE_P(Examples, SessionRoad, ::testing::ValuesIn(kExamples),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mtsim
