// Every word the simulator shows of its session, written once for all its views: the window, the
// diagram, mtsim-lote and the browser. Texts are UTF-8; the machine's own bytes (Windows-1252)
// become Unicode here, as they are shown.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/definition.h"
#include "model/machine.h"
#include "model/report.h"
#include "model/run.h"
#include "model/whole_run.h"
#include "session/session.h"

namespace mtsim::text {

// --- status line ------------------------------------------------------------------------------
std::string ConditionWords(Condition condition);

// The values of the status line: "Estado actual", "Estado anterior", "Posición del cabezal",
// "Intervalos de tiempo", "Ultimo mov. cabezal".
struct StatusLine {
  std::string currentState;
  std::string previousState;
  std::string head;
  std::string steps;
  std::string lastMove;
  bool operator==(const StatusLine&) const = default;
};
StatusLine StatusLineOf(const RunState& run, const Tape& tape);
// The status line with no run on show.
StatusLine ClearedStatusLine();

// A machine's character as shown (one Windows-1252 byte).
std::string Shown(char byte);
// Machine bytes as shown.
std::string Shown(std::string_view bytes);
// Machine bytes in a message, where every byte counts: a NUL too as U+FFFD.
std::string ShownInMessage(std::string_view bytes);
std::string ShownInMessage(char byte);

// --- messages of the commands ------------------------------------------------------------------
// What a refused command says; empty for the refusals that say nothing.
std::string RefusalMessage(Session::Refusal refusal);
// A cell that failed the confirmation test, as the window tells it; empty for CellFault::None.
std::string CellFaultMessage(CellFault fault);
// The same fault inside a sentence of mtsim-lote ("estado inválido"); empty for None.
std::string CellFaultWords(CellFault fault);
// A definition that failed its check; empty for DefinitionFault::None.
std::string DefinitionFaultMessage(DefinitionFault fault);
// What a machine's name must be, as a file's name is told it would not do as one.
std::string MachineNameRule();
// Why the output kind cannot hold the machine (Session::StoreRefusal), as "Confirma" tells it.
std::string StoreRefusedMessage(std::string_view refusal);

// The input typed cannot be an input (no character, or more than the tape holds).
inline constexpr std::string_view kInputUndefinedOrTooLong = "Cadena de entrada sin definir o excedida";
std::string InputRefusedMessage();  // "ERROR: " + the above
inline constexpr std::string_view kAbortedByFaultyCell = "Proceso de simulación abortado por transición errónea";
inline constexpr std::string_view kAbortedByUser = "Proceso de simulación abortado";
inline constexpr std::string_view kMachineNotLoaded = "ERROR: Máquina no pudo ser cargada";
inline constexpr std::string_view kMachineBeingEdited = "ERROR: Máquina en edición";
inline constexpr std::string_view kReplaceStoredMachine =
    "CUIDADO: Ya existe una máquina con ese nombre. ¿Reemplazarla?";
inline constexpr std::string_view kMachineStored = "Máquina resguardada OK";
inline constexpr std::string_view kMachineNotStored = "Máquina NO pudo ser resguardada";
inline constexpr std::string_view kInputStored = "Entrada preservada";
inline constexpr std::string_view kInputNotStored = "ERROR: Entrada NO pudo ser preservada";
inline constexpr std::string_view kSettingsNotStored = "CUIDADO: La configuración no pudo ser almacenada";
inline constexpr std::string_view kRepeatedSizes = "Calculo de complejidad suspendido - registros repetidos";
inline constexpr std::string_view kExitQuestion = "Cierra dorevadev od Arodiru de Zivodi?";
// The fields of the parameters panel, and a number typed in one that it cannot hold.
inline constexpr std::string_view kIntervalField = "Intervalo tiempo modo auto";
inline constexpr std::string_view kStepLimitField = "Cantidad máxima intervalos";
std::string FieldRangeRefusal(std::string_view field, std::int64_t value);
// "Hay 2 casos y son necesarios 4".
std::string CasesNeededMessage(int caseCount);
// What "Complejidad" says of cases it could not fit; empty when it fitted them.
std::string FitRefusalMessage(Session::FitOutcome outcome, int caseCount);
// The full-speed run found a configuration again.
std::string CycleWarning(std::uint32_t repeatStep, std::uint32_t earlierStep);

// --- end of run ----------------------------------------------------------------------------------
const char* FinalStateWords(FinalStateVerdict verdict);  // "ALCANZADO", "NO ALCANZADO", "NO (INDEF.)"
const char* HeadWords(bool headAtEnd);                   // "EXTREMO CADENA", "SOBRE ENTRADA"
const char* TraversalWords(bool traversed);              // "RECORRIDA", "NO RECORRIDA"
// The report panel's values, in the order of the panel.
struct ReportTexts {
  std::string finalState, head, traversal, temporal, spatial, structural;
  bool operator==(const ReportTexts&) const = default;
};
ReportTexts ReportTextsOf(const EndOfRunReport& report);
// A whole run's ending in a grader's word: "acepta", "rechaza", "aborta", "bucle", "limite".
const char* VerdictWord(RunVerdict verdict);

// --- complexity --------------------------------------------------------------------------------
// "T(n) = a·n³ + b·n² + c·n + d" with the coefficients as shown.
std::string ComplexityFormula(const std::array<std::string, 4>& coefficients);
// The value of "Calcula" before anything was calculated, and its size.
inline constexpr std::string_view kUncalculatedTime = "0000";
inline constexpr std::string_view kUncalculatedSize = "0";
// "T(5) = 42" from the size and the value as shown.
std::string EvaluationText(int n, std::string_view value);
// The reader names of the four coefficients.
inline constexpr std::array<std::string_view, 4> kCoefficientNames = {"a", "b", "c", "d"};

// --- the transition grid and the diagrams ------------------------------------------------------
// One transition of a diagram's edge: "0 → 1, D" (read, written, move); the arrow keeps the
// end markers apart from the rest.
std::string TransitionLabel(char read, char write, char move);
// A transition as a reader names it: "p, 0: q, 1, D" (its place, then the cell as typed), with
// what its marks say: ", transición actual", ", errónea", ", punto de parada".
std::string TransitionCellName(std::string_view place, std::string_view cellText, bool current,
                               bool faulty, bool breakpoint);
// A grid cell's place: "p, 0" from its row's state and column's symbol as shown, or "Fila 3,
// columna 2" while either is blank.
std::string GridPlaceName(int row, int column, std::string_view state, std::string_view symbol);
// A tape cell for a reader: "Celda 3: 1", ", cabezal" when the head is on it.
std::string TapeCellName(int cell, std::string_view shown, bool head);
// A value for a reader: "Estado actual: u" (blank values give the caption alone).
std::string ValueName(std::string_view caption, std::string_view value);
// The caption of a designed label without its leaders: "Estado final . . .   " and
// "Condición : " give "Estado final" and "Condición".
std::string CaptionOf(std::string_view designed);
// What a reader names a designed value or field by ("Estado actual" for Label3): the caption of
// the title the design gives it; empty for a control it gives none.
std::string ReaderCaptionOf(std::string_view control);

// A state of a diagram for a reader: "Estado p, inicial, final, actual".
std::string StateNodeName(std::string_view state, bool initial, bool final, bool current);

// --- the T(n) curve ------------------------------------------------------------------------------
inline constexpr std::string_view kComplexityTitle = "Complejidad temporal";
inline constexpr std::string_view kCurveUnfitted = "T(n): se ajusta con 4 casos de prueba";
inline constexpr std::string_view kCurveWithoutCases =
    "Sin casos de prueba: cada corrida aceptada registra uno (n, T)";
inline constexpr std::string_view kSizeAxis = "n: tamaño de la entrada (símbolos)";
inline constexpr std::string_view kTimeAxis = "T: tiempo (pasos)";
// A recorded case as the curve marks it: "(5, 42)".
std::string CasePointLabel(int n, std::uint32_t T);

// --- captions the window changes ------------------------------------------------------------
// The grid's title, with the machine's name when one is on show.
std::string MachineCaption(bool withName, std::string_view name);
// The third run command's caption: "Manual" while it leaves automatic mode, else "Automático".
std::string AutomaticCommandCaption(const RunCommands& commands);
inline constexpr std::string_view kShowHelp = "Muestra ayuda";
inline constexpr std::string_view kCloseHelp = "Cierra ayuda";
inline constexpr std::string_view kHelpTitle = " Instrucciones de operación ";
inline constexpr std::string_view kDescriptionsTitle = " Arbol de Descripciones Inst. ";
inline constexpr std::string_view kStepBackCommand = "Paso atrás";
inline constexpr std::string_view kRunToEndCommand = "Hasta el final";
inline constexpr std::string_view kBreakpointCommand = "Punto de parada";
inline constexpr std::string_view kDiagramCommand = "Diagrama de estados";
inline constexpr std::string_view kShortcutPrefix = "Atajo: ";
inline constexpr std::string_view kCatalogueHint = "Elija con las flechas y cargue con Enter";

// The definition "Ejemplo" fills in.
struct ExampleDefinition {
  std::string_view states = "pqrstu";
  std::string_view symbols = "1234><";
  std::string_view initialState = "p";
  std::string_view finalState = "u";
  std::string_view name = "Ejemplo_007";
  std::string_view description = "Mostrar llenado de campos";
};
inline constexpr ExampleDefinition kExampleDefinition{};

}  // namespace mtsim::text
