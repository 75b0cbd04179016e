/*
 * Turns the simulator's states, faults, run values and captions into UTF-8 text, keeping nothing
 * between calls. Machine bytes are converted one at a time by Shown, which the status line,
 * messages and transition labels build on. Enumerated values select a literal in a switch and give
 * an empty text when no case matches. Names for a screen reader and captions are joined from text
 * passed in, with Trimmed removing outer blanks where padding may occur. Results are owned strings
 * or pointers to literals, so they outlive the arguments they were made from.
 */
#include "text/texts.h"

#include "design/form_design.h"
#include "model/code_page.h"

namespace mtsim::text {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
// ASCII blanks only: a no-break space is not in this set, so Trimmed and CaptionOf keep it as
// text.
constexpr std::string_view kBlanks = " \t\n\r\f\v";

// The result is a view into the argument and must not outlive it; callers that pass a temporary
// copy the result within the same expression.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  // A blank or empty text has to leave here: first would be npos, and substr throws for a start
  // beyond the end. Otherwise, for "  p ", first and last are both 2 and the length is 1.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::string ConditionWords(Condition condition) {
  switch (condition) {
    case Condition::Operating: return "operando";
    case Condition::NotLoaded: return "No cargada";
    case Condition::Available: return "Disponible";
    case Condition::Editing: return "En edición";
    case Condition::NoDataAbandoned: return "Sin datos";
    case Condition::NoDataClosed: return "Sin Datos";
    case Condition::Started: return "Inicia";
    case Condition::Manual: return "Manual";
    case Condition::Automatic: return "Automático";
    case Condition::Suspended: return "Suspendida";
    case Condition::Stopped: return "Parada";
    case Condition::Cycling: return "En ciclo";
    case Condition::Limit: return "Límite";
  }
  // Reached by a value no case names. With no default label, a compiler that warns about unhandled
  // enumerators can still point out a newly added one.
  return {};
}

// An unset character (the state before the first move) shows as nothing; a control character,
// which no font draws, as the replacement character.
std::string Shown(char byte) {
  if (byte == 0) return {};
  // Where char is signed, byte 0xF1 holds -15; the cast makes it 241 before it widens, so the
  // lookup gets the byte's own code.
  const char32_t c = UnicodeOf(static_cast<unsigned char>(byte));
  if (IsControlCharacter(c)) return std::string(kReplacement);
  return Utf8FromCodePage(std::string_view(&byte, 1));
}

std::string Shown(std::string_view bytes) {
  std::string shown;
  // An unset byte adds nothing, so 'a', 0, 'b' shows as "ab" and the result can have fewer
  // characters than there were bytes.
  for (const char byte : bytes) shown += Shown(byte);
  return shown;
}

std::string ShownInMessage(std::string_view bytes) {
  std::string shown;
  // The zero test comes before Shown, which would drop the byte: 'a', 0, 'b' gives three
  // characters here, the middle one U+FFFD.
  for (const char byte : bytes) shown += byte == 0 ? std::string(kReplacement) : Shown(byte);
  return shown;
}
// The explicit length of 1 makes a NUL count as a byte instead of ending the text.
std::string ShownInMessage(char byte) { return ShownInMessage(std::string_view(&byte, 1)); }

StatusLine StatusLineOf(const RunState& run, const Tape& tape) {
  // The values follow the field order of StatusLine. All five are strings, so the compiler would
  // not notice two of them swapped.
  return {Shown(run.currentState), Shown(run.previousState), std::to_string(tape.head),
          std::to_string(run.stepCount), Shown(run.lastMove)};
}

// These placeholders differ from a run at step 0, which shows "0" for its steps, so the two lines
// compare unequal.
StatusLine ClearedStatusLine() { return {" ", " ", "00", "000", " "}; }

std::string RefusalMessage(Session::Refusal refusal) {
  switch (refusal) {
    case Session::Refusal::None:
    case Session::Refusal::NothingToTakeBack:  // step 0 and a run that ended: nothing to say
    case Session::Refusal::RunOver:
      return {};
    case Session::Refusal::MachineLoaded: return "ERROR: Máquina cargada";
    case Session::Refusal::NoMachine: return "ERROR: No hay MT cargada";
    case Session::Refusal::NotStarted: return "Máquina NO iniciada - Comando inválido";
    case Session::Refusal::NoInput: return "MT no fue cargada o entrada no definida";
  }
  return {};
}

// Has the same cases as CellFaultWords; the cell length of 7 is written out in both, so the two
// texts must change together.
std::string CellFaultMessage(CellFault fault) {
  switch (fault) {
    case CellFault::None: return {};
    case CellFault::Length: return "ERROR: campo de largo inválido (7 caracteres)";
    case CellFault::Separator: return "ERROR: separador inválido";
    case CellFault::State: return "ERROR: Estado inválido";
    case CellFault::Symbol: return "ERROR: Símbolo inválido";
    case CellFault::Movement: return "ERROR: Movimiento inválido";
    case CellFault::Incomplete: return "ERROR: Campo incompleto";
  }
  return {};
}

std::string CellFaultWords(CellFault fault) {
  switch (fault) {
    case CellFault::None: return {};
    case CellFault::Length: return "no tiene 7 caracteres";
    case CellFault::Separator: return "separador inválido";
    case CellFault::State: return "estado inválido";
    case CellFault::Symbol: return "símbolo inválido";
    case CellFault::Movement: return "movimiento inválido";
    case CellFault::Incomplete: return "campo incompleto";
  }
  return {};
}

std::string DefinitionFaultMessage(DefinitionFault fault) {
  switch (fault) {
    case DefinitionFault::None: return {};
    case DefinitionFault::States: return "ERROR: Conjunto de Estados sin definir o inválido";
    case DefinitionFault::Symbols: return "ERROR: Alfabeto de Cinta sin definir o inválido";
    case DefinitionFault::InitialState: return "ERROR: Estado inicial inválido";
    case DefinitionFault::FinalState: return "ERROR: Estado Final inválido";
    case DefinitionFault::Name: return "ERROR: Denominación inválida";
  }
  return {};
}

std::string InputRefusedMessage() { return "ERROR: " + std::string(kInputUndefinedOrTooLong); }

// Only words the refusal; the caller decides that the value is out of range. The 64-bit parameter
// lets a number such as 70000 or -1 be quoted as typed.
std::string FieldRangeRefusal(std::string_view field, std::int64_t value) {
  return "\"" + std::string(field) + "\" no admite " + std::to_string(value) +
         ": debe ser un número entero de 0 a 65535";
}

std::string CasesNeededMessage(int caseCount) {
  return "Hay " + std::to_string(caseCount) + " casos y son necesarios 4";
}

// caseCount matters only for NotFourCases; the other outcomes ignore it.
std::string FitRefusalMessage(Session::FitOutcome outcome, int caseCount) {
  switch (outcome) {
    case Session::FitOutcome::Fitted: return {};
    case Session::FitOutcome::NotFourCases: return CasesNeededMessage(caseCount);
    case Session::FitOutcome::RepeatedSizes: return std::string(kRepeatedSizes);
  }
  return {};
}

std::string CycleWarning(std::uint32_t repeatStep, std::uint32_t earlierStep) {
  return "CUIDADO: La máquina repite en el paso " + std::to_string(repeatStep) +
         " la configuración del paso " + std::to_string(earlierStep) + " y no se detendrá";
}

const char* FinalStateWords(FinalStateVerdict verdict) {
  switch (verdict) {
    case FinalStateVerdict::Reached: return "ALCANZADO";
    case FinalStateVerdict::NotReached: return "NO ALCANZADO";
    case FinalStateVerdict::Undefined: return "NO (INDEF.)";
  }
  // An empty literal rather than null, because ReportTextsOf builds a std::string from the result.
  return "";
}

const char* HeadWords(bool headAtEnd) { return headAtEnd ? "EXTREMO CADENA" : "SOBRE ENTRADA"; }

const char* TraversalWords(bool traversed) { return traversed ? "RECORRIDA" : "NO RECORRIDA"; }

ReportTexts ReportTextsOf(const EndOfRunReport& report) {
  // Follows the field order of ReportTexts, which is six strings, so a swapped pair would still
  // compile.
  return {FinalStateWords(report.finalState), HeadWords(report.headAtEnd),
          TraversalWords(report.traversed),   std::to_string(report.temporal),
          std::to_string(report.spatial),     std::to_string(report.structural)};
}

const char* VerdictWord(RunVerdict verdict) {
  switch (verdict) {
    case RunVerdict::Accepts: return "acepta";
    case RunVerdict::Rejects: return "rechaza";
    case RunVerdict::Aborts: return "aborta";
    case RunVerdict::Loops: return "bucle";
    case RunVerdict::Limit: return "limite";
  }
  return "";
}

// Coefficients run from the cubic term down to the constant and go in unchanged, so a zero keeps
// its term: "0", "1", "2", "3" gives "T(n) = 0·n³ + 1·n² + 2·n + 3".
std::string ComplexityFormula(const std::array<std::string, 4>& coefficients) {
  return "T(n) = " + coefficients[0] + "·n³ + " + coefficients[1] + "·n² + " + coefficients[2] +
         "·n + " + coefficients[3];
}

std::string EvaluationText(int n, std::string_view value) {
  return "T(" + std::to_string(n) + ") = " + std::string(value);
}

std::string TransitionLabel(char read, char write, char move) {
  return Shown(read) + " \u2192 " + Shown(write) + ", " + Shown(move);
}

std::string TransitionCellName(std::string_view place, std::string_view cellText, bool current,
                               bool faulty, bool breakpoint) {
  // Trimmed returns a view into the joined temporary, which lives until the end of this statement,
  // so name must copy it here. Trimming before the marks are added drops the cell's padding: "p,
  // 0" with "q, 1, D  " becomes "p, 0: q, 1, D", then ", errónea" follows directly.
  std::string name(Trimmed(std::string(place) + ": " + std::string(cellText)));
  if (current) name += ", transición actual";
  if (faulty) name += ", errónea";
  if (breakpoint) name += ", punto de parada";
  return name;
}

std::string GridPlaceName(int row, int column, std::string_view state, std::string_view symbol) {
  state = Trimmed(state);
  symbol = Trimmed(symbol);
  // One blank part is enough to fall back on the numbers, which are printed as given, with no
  // offset added.
  if (state.empty() || symbol.empty()) {
    return "Fila " + std::to_string(row) + ", columna " + std::to_string(column);
  }
  return std::string(state) + ", " + std::string(symbol);
}

std::string TapeCellName(int cell, std::string_view shown, bool head) {
  std::string name = "Celda " + std::to_string(cell) + ": " + std::string(shown);
  if (head) name += ", cabezal";
  return name;
}

std::string ValueName(std::string_view caption, std::string_view value) {
  // The inner trim removes the value's padding; the outer one removes the space after the colon
  // when the value is blank, so "Estado actual" with "  " gives "Estado actual:".
  return std::string(Trimmed(std::string(caption) + ": " + std::string(Trimmed(value))));
}

std::string CaptionOf(std::string_view designed) {
  // Without a colon, find gives npos and substr keeps the whole text.
  designed = designed.substr(0, designed.find(':'));
  // Runs of blanks become one blank, as the caption is read.
  std::string caption;
  for (const char c : Trimmed(designed)) {
    const bool blank = kBlanks.find(c) != std::string_view::npos;
    // Each kept blank is stored as ' ', so comparing with a space also catches runs that mix tabs
    // and line feeds.
    if (blank && !caption.empty() && caption.back() == ' ') continue;
    caption += blank ? ' ' : c;
  }
  // Leaders are dots, equals signs and blanks in any mixture, so they are removed one character at
  // a time: "Estado final . . ." shrinks to "Estado final". A caption made only of leaders ends up
  // empty, and the empty test must come first because back() needs a character.
  while (!caption.empty() && std::string_view(" .=").find(caption.back()) != std::string_view::npos) {
    caption.pop_back();
  }
  return caption;
}

std::string ReaderCaptionOf(std::string_view control) {
  const char* title = ReaderTitleOf(control);
  // The title may be null, and building a string_view from a null pointer is undefined, hence the
  // test before CaptionOf.
  return title ? CaptionOf(title) : std::string();
}

std::string MachineNameRule() {
  std::string rule = "de ";
  // The limits come from the constants, so the sentence follows them when they change.
  rule += std::to_string(kShortestMachineName);
  rule += " a ";
  rule += std::to_string(kLongestMachineName);
  return rule + " caracteres de Windows-1252, sin punto, barra ni barra invertida";
}

std::string StoreRefusedMessage(std::string_view refusal) {
  return std::string(kMachineNotStored) + ": " + std::string(refusal);
}

std::string StateNodeName(std::string_view state, bool initial, bool final, bool current) {
  std::string name = "Estado ";
  // The state goes in as given, without Shown, so it has to be UTF-8 already.
  name += state;
  if (initial) name += ", inicial";
  if (final) name += ", final";
  if (current) name += ", actual";
  return name;
}

std::string CasePointLabel(int n, std::uint32_t T) {
  std::string label = "(";
  label += std::to_string(n);
  label += ", ";
  label += std::to_string(T);
  return label + ")";
}

std::string MachineCaption(bool withName, std::string_view name) {
  std::string caption = "Máquina de Turing : Función de Transición ";
  // When withName is false the name is ignored and the caption keeps its trailing space.
  if (withName) caption += "de " + std::string(name);
  return caption;
}

std::string AutomaticCommandCaption(const RunCommands& commands) {
  // Names the mode the command would switch to, using the same words as the status texts, so the
  // two cannot drift apart.
  return ConditionWords(commands.leavesAutomatic ? Condition::Manual : Condition::Automatic);
}

}  // namespace mtsim::text
