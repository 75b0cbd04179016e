// The example machines handed out with the program, read from the repository's examples folder
// in both file kinds and run in the model: verdicts, step counts, results and the fitted T(n);
// and the help text that comes with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "../files/file_test_support.h"
#include "analysis/fit.h"
#include "analysis/number_text.h"
#include "files/catalogue.h"
#include "files/machine_file.h"
#include "model/machine.h"
#include "model/report.h"
#include "model/run.h"
#include "model/tape.h"
#include "examples/example_table.h"

namespace mtsim {
namespace {

using filetest::ReadBytes;

using testing::Ending;
using testing::Example;
using testing::InputRow;
using testing::kExamples;
using testing::kExamplesDir;
using testing::kStepCap;

// What the window holds after start-up and after a click on the example in "Lee Máquina".
struct Loaded {
  MachineDefinition machine;
  Tape tape;
  InputString input;
  TestCaseTable cases;
  std::string lastLoadedName;
};

// Loaded is large (the 20 x 20 table); the caller keeps it alive for as long as it is used.
void Load(std::string_view name, char kind, Loaded& loaded) {
  ClearAlphabets(loaded.machine);
  loaded.machine.name = name;
  ASSERT_TRUE(ReadMachineFile(kind, kExamplesDir, loaded.machine, loaded.tape, loaded.input))
      << name << " kind " << kind << " in " << kExamplesDir;
}

std::string TapeText(const Tape& tape) {
  std::string text(1, tape.cells[0]);
  for (int k = 1; k < kTapeLength && tape.cells[k] != kBlank; ++k) text += tape.cells[k];
  return text;
}

bool WithinMarkers(const Tape& tape, const InputString& input) {
  return tape.head <= input.lastIndex &&
         std::all_of(tape.cells.begin() + input.lastIndex + 1, tape.cells.end(),
                     [](char c) { return c == kBlank; });
}

struct Outcome {
  Ending ending = Ending::Aborted;
  std::uint32_t steps = 0;
  bool withinMarkers = true;
};

// "Carga entrada", "Inicia proceso" and "Próximo paso" until the run ends; the report records an
// accepted run as a test case, as the window does.
Outcome RunToEnd(Loaded& loaded, std::string_view text) {
  LoadInput(loaded.tape, loaded.input, text);
  RunState run;
  run.runStarted = true;
  StartRun(loaded.machine, loaded.tape, run);
  Outcome outcome;
  for (int i = 0; i < kStepCap; ++i) {
    const StepResult result = Step(loaded.machine, loaded.tape, run).result;
    outcome.withinMarkers = outcome.withinMarkers && WithinMarkers(loaded.tape, loaded.input);
    outcome.steps = run.stepCount;
    if (result == StepResult::Stepped) continue;
    if (result == StepResult::Aborted) return outcome;
    const EndOfRunReport report =
        ReportEndOfRun(result == StepResult::UndefinedEnd, loaded.machine, loaded.tape,
                       loaded.input, run, loaded.cases);
    outcome.ending = report.finalState == FinalStateVerdict::Reached      ? Ending::Accepted
                     : report.finalState == FinalStateVerdict::NotReached ? Ending::Rejected
                                                                           : Ending::Undefined;
    return outcome;
  }
  ADD_FAILURE() << "no end after " << kStepCap << " steps on " << text;
  return outcome;
}

std::string KindName(char kind) { return kind == 'B' ? "trn" : "txt"; }

class ExampleRunTest : public ::testing::TestWithParam<std::tuple<Example, char>> {};

TEST_P(ExampleRunTest, VerdictsStepsResultsAndFit) {
  const auto& [example, kind] = GetParam();
  auto loaded = std::make_unique<Loaded>();
  Load(example.name, kind, *loaded);
  if (HasFatalFailure()) return;

  for (const InputRow& row : example.runs) {
    SCOPED_TRACE(std::string(row.input));
    const Outcome outcome = RunToEnd(*loaded, row.input);
    EXPECT_EQ(outcome.ending, row.ending);
    EXPECT_EQ(outcome.steps, row.steps);
    if (!row.tapeAfter.empty()) {
      EXPECT_EQ(TapeText(loaded->tape), row.tapeAfter);
    }
    if (example.withinMarkers) {
      EXPECT_TRUE(outcome.withinMarkers);
    }
  }

  ASSERT_EQ(loaded->cases.caseCount, 4);
  const std::optional<ComplexityFit> fit = FitComplexity(loaded->cases);
  ASSERT_TRUE(fit.has_value());
  EXPECT_EQ(CoefficientTexts(*fit),
            (std::array<std::string, 4>{std::string(example.fit[0]), std::string(example.fit[1]),
                                         std::string(example.fit[2]), std::string(example.fit[3])}));
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleRunTest,
                         ::testing::Combine(::testing::ValuesIn(kExamples),
                                            ::testing::Values('B', 'T')),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  KindName(std::get<1>(info.param));
                         });

class ExampleFileTest : public ::testing::TestWithParam<Example> {};

// The text kind is read by other rules than the binary one (a ';' ends the description, cells
// are found by position), so each pair of files is compared field by field.
TEST_P(ExampleFileTest, BothKindsHoldTheSameMachineAndStoredInput) {
  const Example& example = GetParam();
  auto binary = std::make_unique<Loaded>();
  auto text = std::make_unique<Loaded>();
  Load(example.name, 'B', *binary);
  Load(example.name, 'T', *text);
  if (HasFatalFailure()) return;
  const MachineDefinition& b = binary->machine;
  const MachineDefinition& t = text->machine;

  EXPECT_FALSE(b.description.empty());
  EXPECT_EQ(b.description, t.description);
  ASSERT_EQ(b.stateCount, t.stateCount);
  ASSERT_EQ(b.symbolCount, t.symbolCount);
  EXPECT_EQ(b.initialState, t.initialState);
  EXPECT_EQ(b.finalState, t.finalState);
  for (int r = 1; r <= b.stateCount; ++r) {
    EXPECT_EQ(b.states[r], t.states[r]) << "state slot " << r;
    for (int c = 1; c <= b.symbolCount; ++c) {
      EXPECT_EQ(b.transitions.cells[r][c], t.transitions.cells[r][c]) << "cell " << r << "," << c;
    }
  }
  for (int c = 1; c <= b.symbolCount; ++c) EXPECT_EQ(b.symbols[c], t.symbols[c]) << "slot " << c;

  // The stored input is what "Define entrada" offers; it is one of the verified runs.
  ASSERT_GT(binary->input.lastIndex, 0);
  const std::string stored(binary->input.chars.begin(),
                           binary->input.chars.begin() + binary->input.lastIndex + 1);
  EXPECT_EQ(stored, std::string(text->input.chars.begin(),
                                text->input.chars.begin() + text->input.lastIndex + 1));
  EXPECT_TRUE(std::any_of(example.runs.begin(), example.runs.end(),
                          [&](const InputRow& row) { return row.input == stored; }))
      << stored;
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleFileTest, ::testing::ValuesIn(kExamples),
                         [](const auto& info) { return std::string(info.param.name); });

// An example added to the folder without rows here would go out unverified.
TEST(ExampleFolderTest, EveryMachineFileIsAVerifiedExample) {
  std::set<std::string> expected;
  for (const Example& example : kExamples) expected.insert(std::string(example.name));
  for (const char kind : {'B', 'T'}) {
    MachineCatalogue catalogue;
    ScanMachineFiles(kExamplesDir, kind, catalogue);
    std::set<std::string> found;
    for (int i = 0; i < catalogue.entryCount; ++i) {
      found.insert(MachineNameOf(catalogue.entries[i].baseName));
    }
    EXPECT_EQ(found, expected) << "kind " << kind;
  }
}

// ------------------------------------------------------------------------------------ help text

// The list that shows the help is 245 pixels wide in 12-pixel bold Courier New, about 7.2
// pixels a character, and its vertical scroll bar takes about 16 of them: a longer line would
// be cut off at the right.
constexpr std::size_t kHelpLineWidth = 31;

TEST(HelpTextTest, FitsTheListIsWindows1252WithCrLfAndNamesEveryCommand) {
  const std::string bytes = ReadBytes(kExamplesDir / "RE_Duvodizid_Ayuda.txt");
  ASSERT_TRUE(bytes.ends_with("\r\n"));

  std::size_t lines = 0;
  for (std::size_t from = 0; from < bytes.size(); ++lines) {
    const std::size_t end = std::min(bytes.find("\r\n", from), bytes.size());
    const std::string_view line = std::string_view(bytes).substr(from, end - from);
    EXPECT_LE(line.size(), kHelpLineWidth) << "line " << lines + 1 << ": " << line;
    EXPECT_EQ(line.find_first_of("\r\n"), std::string_view::npos) << "line " << lines + 1;
    from = end + 2;
  }
  EXPECT_GT(lines, 100u);

  // Accented letters are single bytes ('ó' is F3); their UTF-8 forms begin with C3.
  EXPECT_NE(bytes.find('\xF3'), std::string::npos);
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const auto next = static_cast<unsigned char>(bytes[i + 1]);
    EXPECT_FALSE((lead == 0xC2 || lead == 0xC3) && next >= 0x80 && next <= 0xBF)
        << "UTF-8 sequence at byte " << i;
  }

  for (const std::string_view command :
       {"Lee M\xE1quina", "Nueva M\xE1quina", "Define entrada", "Complejidad", "Inicia proceso",
        "Pr\xF3ximo paso", "Autom\xE1tico", "Manual", "Aborta proceso", "Par\xE1metros",
        "Muestra ayuda", "Cierra ayuda", "Cierra simulador", "Define transiciones", "Confirma",
        "Edita", "Carga entrada", "Guarda entrada", "Calcula", "Guarda config",
        "Completa de ejemplo", "Ignora y cierra", "Paso atr\xE1s", "Hasta el final",
        "Punto de parada", "Diagrama de estados", "Ctrl+D"}) {
    EXPECT_NE(bytes.find(command), std::string::npos) << command;
  }
}

}  // namespace
}  // namespace mtsim
