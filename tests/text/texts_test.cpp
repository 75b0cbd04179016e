/*
 * Pins the exact Spanish wording and the character conversions that the text functions hand to the
 * window, the messages and the screen reader. Tables pair an input with the complete expected
 * string, so changing an accent, a capital or a space in a text means changing it here too. Each
 * test builds its own values and shares nothing with the others, so they can run in any order.
 * Beyond wording, the tests also fix the caption lookup by control name, the arithmetic of
 * InputSize and how far NextCodePoint advances.
 */
#include "text/texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "analysis/fit.h"
#include "design/form_design.h"
#include "model/code_page.h"
#include "model/machine_fixture.h"

namespace mtsim {
namespace {

using testing::TapeOf;

TEST(Texts, EveryConditionHasItsOwnWords) {
  const std::vector<std::pair<Condition, std::string>> cases = {
      {Condition::Operating, "operando"},      {Condition::NotLoaded, "No cargada"},
      {Condition::Available, "Disponible"},    {Condition::Editing, "En edición"},
      {Condition::NoDataAbandoned, "Sin datos"}, {Condition::NoDataClosed, "Sin Datos"},
      {Condition::Started, "Inicia"},          {Condition::Manual, "Manual"},
      {Condition::Automatic, "Automático"},    {Condition::Suspended, "Suspendida"},
      {Condition::Stopped, "Parada"},          {Condition::Cycling, "En ciclo"},
      {Condition::Limit, "Límite"}};
  // Catches two conditions given the same words. The comparison is exact, so "Sin datos" and "Sin
  // Datos" count as different although only one capital separates them.
  std::set<std::string> seen;
  for (const auto& [condition, words] : cases) {
    EXPECT_EQ(text::ConditionWords(condition), words);
    EXPECT_TRUE(seen.insert(words).second) << words;
  }
}

TEST(Texts, RefusalsSaySomethingOnlyWhereTheUserIsTold) {
  const std::vector<std::pair<Session::Refusal, std::string>> cases = {
      {Session::Refusal::None, ""},
      {Session::Refusal::MachineLoaded, "ERROR: Máquina cargada"},
      {Session::Refusal::NoMachine, "ERROR: No hay MT cargada"},
      {Session::Refusal::NotStarted, "Máquina NO iniciada - Comando inválido"},
      {Session::Refusal::NoInput, "MT no fue cargada o entrada no definida"},
      {Session::Refusal::NothingToTakeBack, ""},
      {Session::Refusal::RunOver, ""}};
  for (const auto& [refusal, message] : cases) {
    // The enumerator's number identifies the failing row, because three rows share the empty
    // message and the text alone would not tell them apart.
    EXPECT_EQ(text::RefusalMessage(refusal), message) << static_cast<int>(refusal);
  }
}

// Each fault has two wordings that cannot be derived from one another by cutting the "ERROR: "
// prefix: the length fault speaks of an invalid length in one and says "no tiene 7 caracteres" in
// the other. CellFault::None gives an empty string in both.
TEST(Texts, CellFaultsInTheWindowAndInASentence) {
  struct Case {
    CellFault fault;
    std::string message, words;
  };
  const std::vector<Case> cases = {
      {CellFault::None, "", ""},
      {CellFault::Length, "ERROR: campo de largo inválido (7 caracteres)", "no tiene 7 caracteres"},
      {CellFault::Separator, "ERROR: separador inválido", "separador inválido"},
      {CellFault::State, "ERROR: Estado inválido", "estado inválido"},
      {CellFault::Symbol, "ERROR: Símbolo inválido", "símbolo inválido"},
      {CellFault::Movement, "ERROR: Movimiento inválido", "movimiento inválido"},
      {CellFault::Incomplete, "ERROR: Campo incompleto", "campo incompleto"}};
  for (const Case& c : cases) {
    EXPECT_EQ(text::CellFaultMessage(c.fault), c.message);
    EXPECT_EQ(text::CellFaultWords(c.fault), c.words);
  }
}

TEST(Texts, StatusLineShowsTheRunAndNothingForAnUnsetState) {
  RunState run;
  run.currentState = 'q';
  // A zero character means no state, and must come out as an empty string rather than as a string
  // holding a NUL.
  run.previousState = 0;
  run.lastMove = 'D';
  // The largest 16-bit unsigned value; a signed 16-bit reading would print -1 instead.
  run.stepCount = 65535;
  const text::StatusLine line = text::StatusLineOf(run, TapeOf("<10>", 3));
  EXPECT_EQ(line, (text::StatusLine{"q", "", "3", "65535", "D"}));
  // The cleared line is not the line of an empty run: its blanks are single spaces and its zeros
  // are padded to "00" and "000", whereas a live line prints plain numbers and leaves an unset
  // state empty.
  EXPECT_EQ(text::ClearedStatusLine(), (text::StatusLine{" ", " ", "00", "000", " "}));
}

TEST(Texts, MachineCharactersBecomeUnicode) {
  // Input is Windows-1252 bytes, output is UTF-8. The NUL row is built with a count because a "\0"
  // literal converted to std::string would be empty and never reach the conversion.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"p", "p"},
      {"\x80", "\u20AC"},         // the euro sign's byte
      {"\xF1", "\u00F1"},         // ñ
      {std::string(1, '\0'), ""},  // an unset character
      {"\x01", "\uFFFD"},         // a control character no font draws
      {"\x81", "\uFFFD"},         // a byte Windows-1252 leaves undefined
  };
  for (const auto& [bytes, shown] : cases) EXPECT_EQ(text::Shown(bytes), shown) << bytes;
  // A message tells every byte of what a file holds, a NUL too.
  EXPECT_EQ(text::ShownInMessage(std::string("a\0\x01\xF1", 4)), "a\uFFFD\uFFFD\u00F1");
}

TEST(Texts, EdgeLabelsKeepTheEndMarkersApart) {
  const std::vector<std::tuple<char, char, char, std::string>> cases = {
      {'0', '1', 'D', "0 \u2192 1, D"},
      {'<', '>', 'I', "< \u2192 >, I"},
      {'\xF1', 'b', 'P', "\u00F1 \u2192 b, P"},
  };
  for (const auto& [read, write, move, label] : cases) {
    EXPECT_EQ(text::TransitionLabel(read, write, move), label);
  }
}

TEST(Texts, ReaderNames) {
  EXPECT_EQ(text::TransitionCellName("p, 0", "q, 1, D", false, false, false), "p, 0: q, 1, D");
  // Seven blanks are an empty cell: they are trimmed away with the space after the colon, and the
  // flags' phrases then follow in a fixed order.
  EXPECT_EQ(text::TransitionCellName("p, 0", "       ", true, true, true),
            "p, 0:, transición actual, errónea, punto de parada");
  // State and symbol are trimmed first. If either is then empty, as in the next two calls, the
  // name falls back on row and column, in that order.
  EXPECT_EQ(text::GridPlaceName(3, 2, " r ", "1"), "r, 1");
  EXPECT_EQ(text::GridPlaceName(3, 2, " ", "1"), "Fila 3, columna 2");
  EXPECT_EQ(text::GridPlaceName(12, 10, "u", ""), "Fila 12, columna 10");
  EXPECT_EQ(text::TapeCellName(3, "1", true), "Celda 3: 1, cabezal");
  EXPECT_EQ(text::TapeCellName(24, "b", false), "Celda 24: b");
  EXPECT_EQ(text::ValueName("Estado actual", " u "), "Estado actual: u");
  // A blank value leaves the caption and colon without a trailing space.
  EXPECT_EQ(text::ValueName("a", "   "), "a:");
  EXPECT_EQ(text::StateNodeName("p", true, false, false), "Estado p, inicial");
  EXPECT_EQ(text::StateNodeName("f", false, true, true), "Estado f, final, actual");
  EXPECT_EQ(text::StateNodeName("q", true, true, true), "Estado q, inicial, final, actual");
  EXPECT_EQ(text::CasePointLabel(5, 42), "(5, 42)");
  EXPECT_EQ(text::MachineNameRule(), "de 5 a 20 caracteres de Windows-1252, sin punto, barra ni barra invertida");
}

// Dot leaders, a closing colon or equals sign and the outer spaces go, and so does the unit text
// after the colon in the "auto" row. Inner runs of spaces and tabs shrink to one space, while
// quotes and parentheses stay.
TEST(Texts, CaptionsLoseTheirLeaders) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Estado final . . .   ", "Estado final"},
      {"Condición : ", "Condición"},
      {"Cantidad máxima intervalos . . : ", "Cantidad máxima intervalos"},
      {"Intervalo tiempo modo \"auto\" :          x 1/10 s", "Intervalo tiempo modo \"auto\""},
      {"  T(n) =  ", "T(n)"},
      {"Nombre   de\tla máquina", "Nombre de la máquina"},
  };
  for (const auto& [designed, caption] : cases) EXPECT_EQ(text::CaptionOf(designed), caption) << designed;
}

// Every value and field the design captions, named as a reader hears it.
TEST(Texts, ReaderCaptionsComeFromTheDesignedTitles) {
  // The field column is true for the Edit rows and ListBox2, false for the Label and Button rows.
  // The control name is the only key to both lookups, so renaming a control in the design breaks
  // its row.
  const struct {
    const char* control;
    std::string caption;
    bool field;
  } rows[] = {
      {"Label3", "Estado actual", false},
      {"Label50", "Condición", false},
      {"Label37", "Estado final", false},
      {"Label46", "Cantidad de casos", false},
      {"Label70", "T(n)", false},
      {"Button26", "Configura símbolo punto dec", false},
      {"Button9", "Archivo datos entrada (Bin/Txt) (B / T)", false},
      {"Edit29", "Cadena de Entrada", true},
      {"Edit33", "Estado inicial", true},
      {"Edit22", "Intervalo tiempo modo \"auto\"", true},
      {"Edit36", "n", true},
      {"ListBox2", "Selección de Máquinas", true},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(text::ReaderCaptionOf(row.control), row.caption) << row.control;
    EXPECT_EQ(IsReaderField(row.control), row.field) << row.control;
  }
  // Controls the design gives no title: a name of their own, or none.
  for (const char* control : {"Label1", "Button4", "ListBox1", "GroupBox1"}) {
    EXPECT_EQ(text::ReaderCaptionOf(control), "") << control;
  }
}

TEST(Texts, WhatTheCommandsSay) {
  RunCommands commands;
  // The caption names the mode the command leads to, not the present one: it reads "Manual" once
  // leavesAutomatic is set.
  EXPECT_EQ(text::AutomaticCommandCaption(commands), "Automático");
  commands.leavesAutomatic = true;
  EXPECT_EQ(text::AutomaticCommandCaption(commands), "Manual");
  EXPECT_EQ(text::StoreRefusedMessage("un archivo de texto no puede guardar ';'"),
            "Máquina NO pudo ser resguardada: un archivo de texto no puede guardar ';'");
  // An empty message means the fit succeeded. The count appears only in the NotFourCases text.
  EXPECT_EQ(text::FitRefusalMessage(Session::FitOutcome::Fitted, 4), "");
  EXPECT_EQ(text::FitRefusalMessage(Session::FitOutcome::NotFourCases, 2), "Hay 2 casos y son necesarios 4");
  // A cubic has four coefficients, so it takes four cases with different n. A repeated n leaves
  // the equations without a unique solution, hence a refusal even with the count at 4.
  EXPECT_EQ(text::FitRefusalMessage(Session::FitOutcome::RepeatedSizes, 4),
            "Calculo de complejidad suspendido - registros repetidos");
}

TEST(Texts, ReportAndVerdictWords) {
  EndOfRunReport report;
  report.finalState = FinalStateVerdict::Undefined;
  report.headAtEnd = true;
  report.traversed = false;
  report.temporal = 12;
  report.spatial = 4;
  report.structural = 30;
  // The three measures differ (12, 4, 30), so exchanging two of them would fail here.
  EXPECT_EQ(text::ReportTextsOf(report),
            (text::ReportTexts{"NO (INDEF.)", "EXTREMO CADENA", "NO RECORRIDA", "12", "4", "30"}));
  // Verdict words are lower case, and "limite" has no accent, unlike the condition "Límite".
  const std::vector<std::pair<RunVerdict, std::string>> verdicts = {
      {RunVerdict::Accepts, "acepta"}, {RunVerdict::Rejects, "rechaza"}, {RunVerdict::Aborts, "aborta"},
      {RunVerdict::Loops, "bucle"},    {RunVerdict::Limit, "limite"}};
  for (const auto& [verdict, word] : verdicts) EXPECT_EQ(text::VerdictWord(verdict), word);
}

TEST(Texts, ComplexityTexts) {
  EXPECT_EQ(text::ComplexityFormula(CoefficientTexts(ComplexityFit{})),
            "T(n) = 0.0000·n³ + 0.0000·n² + 0.0000·n + 0.0000");
  // Coefficients run from the cubic term down to the constant with four decimals. A negative one
  // keeps its sign after the plus, and zero terms are not dropped.
  EXPECT_EQ(text::ComplexityFormula(CoefficientTexts(ComplexityFit{1, -2.5, 0.125, 3})),
            "T(n) = 1.0000·n³ + -2.5000·n² + 0.1250·n + 3.0000");
  // The value text goes in untouched, so its two leading spaces add to the one after the equals
  // sign.
  EXPECT_EQ(text::EvaluationText(5, "  42"), "T(5) =   42");
  EXPECT_EQ(text::CasesNeededMessage(3), "Hay 3 casos y son necesarios 4");
  // The later step comes first. A deterministic machine back in an earlier configuration repeats
  // the same steps for ever, here every 9 - 4 = 5 steps.
  EXPECT_EQ(text::CycleWarning(9, 4),
            "CUIDADO: La máquina repite en el paso 9 la configuración del paso 4 y no se detendrá");
  // With false the given name is ignored, and the caption keeps its trailing space.
  EXPECT_EQ(text::MachineCaption(false, "x"), "Máquina de Turing : Función de Transición ");
  EXPECT_EQ(text::MachineCaption(true, "Palíndromo"), "Máquina de Turing : Función de Transición de Palíndromo");
}

TEST(Texts, InputSizeLeavesOutTheMarkers) {
  // The result is the length less three: "<0110>" has 6 characters and gives 3, "<>" has 2 and
  // gives -1. It must therefore be signed, although size() is not.
  const std::vector<std::pair<std::string, int>> cases = {{"<>", -1}, {"<1>", 0}, {"<0110>", 3}};
  for (const auto& [input, n] : cases) EXPECT_EQ(InputSize(input.size()), n) << input;
}

TEST(Texts, OneUtf8DecoderForEveryReader) {
  struct Case {
    std::string utf8;
    std::optional<char32_t> c;
    std::size_t next;  // where the decoder goes on
  };
  // Good sequences decode by joining payload bits: C3 B1 gives 3 * 64 + 0x31 = 0xF1. Malformed
  // ones give nullopt yet still move the position forward, so a reading loop cannot stall on them.
  // Decoded naively, the overlong pair would pass for '/' and the surrogate for U+D800.
  const std::vector<Case> cases = {
      {"a", U'a', 1},
      {"\xC3\xB1", U'\u00F1', 2},
      {"\xE2\x82\xAC", U'\u20AC', 3},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"\xC0\xAF", std::nullopt, 2},      // overlong
      {"\xED\xA0\x80", std::nullopt, 3},  // surrogate
      {"\xC3", std::nullopt, 1},          // cut
      {"\x80", std::nullopt, 1},          // lone continuation
  };
  for (const Case& c : cases) {
    // The position is both input and output, so it starts afresh for each case and is checked only
    // after the call.
    std::size_t pos = 0;
    EXPECT_EQ(NextCodePoint(c.utf8, pos), c.c) << c.utf8;
    EXPECT_EQ(pos, c.next) << c.utf8;
  }
}

}  // namespace
}  // namespace mtsim
