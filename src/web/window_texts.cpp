// The texts the window shows, for the page: the core's text layer, with numbered places where the
// page puts its values. The page writes none of its own.
#include "web/window_texts.h"

#include <string>
#include <string_view>
#include <utility>

#include "model/definition.h"
#include "model/run.h"
#include "text/texts.h"

namespace mtsim {

using emscripten::val;

namespace {

void Set(val& object, const char* key, std::string_view text) { object.set(key, std::string(text)); }

// A text of the core with numbered places ("%1", "%2") where the page puts its values: the core
// writes the text around two values that no text holds.
std::string Placed(const std::string& text, const std::string& first, const std::string& second = {}) {
  std::string placed = text;
  for (const auto& [value, place] : {std::pair{first, "%1"}, std::pair{second, "%2"}}) {
    if (value.empty()) continue;
    const std::size_t at = placed.find(value);
    if (at != std::string::npos) placed.replace(at, value.size(), place);
  }
  return placed;
}

}  // namespace

val WindowTexts() {
  val out = val::object();
  val conditions = val::array();
  for (int c = 0; c <= static_cast<int>(Condition::Limit); ++c) {
    conditions.call<void>("push", text::ConditionWords(static_cast<Condition>(c)));
  }
  out.set("conditions", conditions);
  val cellFaults = val::array();
  for (int f = 0; f <= static_cast<int>(CellFault::Incomplete); ++f) {
    cellFaults.call<void>("push", text::CellFaultMessage(static_cast<CellFault>(f)));
  }
  out.set("cellFaults", cellFaults);
  val definitionFaults = val::array();
  for (int f = 0; f <= static_cast<int>(DefinitionFault::Name); ++f) {
    definitionFaults.call<void>("push", text::DefinitionFaultMessage(static_cast<DefinitionFault>(f)));
  }
  out.set("definitionFaults", definitionFaults);

  val refusals = val::object();
  Set(refusals, "MachineLoaded", text::RefusalMessage(Session::Refusal::MachineLoaded));
  Set(refusals, "NoMachine", text::RefusalMessage(Session::Refusal::NoMachine));
  Set(refusals, "NotStarted", text::RefusalMessage(Session::Refusal::NotStarted));
  Set(refusals, "NoInput", text::RefusalMessage(Session::Refusal::NoInput));
  out.set("refusals", refusals);

  val messages = val::object();
  Set(messages, "machineNotLoaded", text::kMachineNotLoaded);
  Set(messages, "machineEditing", text::kMachineBeingEdited);
  Set(messages, "replaceQuestion", text::kReplaceStoredMachine);
  Set(messages, "stored", text::kMachineStored);
  Set(messages, "notStored", text::kMachineNotStored);
  Set(messages, "inputSaved", text::kInputStored);
  Set(messages, "inputNotSaved", text::kInputNotStored);
  Set(messages, "casesNeeded", Placed(text::CasesNeededMessage(1357), "1357"));
  Set(messages, "repeatedRecords", text::kRepeatedSizes);
  Set(messages, "configNotStored", text::kSettingsNotStored);
  Set(messages, "inputRefused", text::InputRefusedMessage());
  Set(messages, "abortedByCell", text::kAbortedByFaultyCell);
  Set(messages, "aborted", text::kAbortedByUser);
  Set(messages, "cycle", Placed(text::CycleWarning(97531, 86420), "97531", "86420"));
  Set(messages, "exitQuestion", text::kExitQuestion);
  out.set("messages", messages);

  val captions = val::object();
  Set(captions, "machineCaption", "Máquina de Turing : Función de Transición ");
  Set(captions, "machineOf", "de ");
  Set(captions, "showHelp", text::kShowHelp);
  Set(captions, "closeHelp", text::kCloseHelp);
  Set(captions, "listCaption", text::kDescriptionsTitle);
  Set(captions, "helpCaption", text::kHelpTitle);
  Set(captions, "catalogueCaption", " Selección de Máquinas ");
  Set(captions, "conditionCaption", "Condición");
  Set(captions, "automatic", text::ConditionWords(Condition::Automatic));
  Set(captions, "manual", text::ConditionWords(Condition::Manual));
  Set(captions, "stepBack", text::kStepBackCommand);
  Set(captions, "runToEnd", text::kRunToEndCommand);
  Set(captions, "breakpoint", text::kBreakpointCommand);
  Set(captions, "diagram", text::kDiagramCommand);
  val blanks = val::array();
  const text::StatusLine cleared = text::ClearedStatusLine();
  for (const std::string& blank : {cleared.currentState, cleared.previousState, cleared.head, cleared.steps,
                                   cleared.lastMove}) {
    blanks.call<void>("push", blank);
  }
  captions.set("statusBlanks", blanks);
  out.set("captions", captions);

  val example = val::object();
  Set(example, "states", text::kExampleDefinition.states);
  Set(example, "symbols", text::kExampleDefinition.symbols);
  Set(example, "initial", text::kExampleDefinition.initialState);
  Set(example, "final", text::kExampleDefinition.finalState);
  Set(example, "name", text::kExampleDefinition.name);
  Set(example, "description", text::kExampleDefinition.description);
  out.set("exampleDefinition", example);

  val readers = val::object();
  Set(readers, "tapeCell", "Celda %1: %2");
  Set(readers, "head", ", cabezal");
  Set(readers, "gridPlace", "Fila %1, columna %2");
  Set(readers, "current", ", transición actual");
  Set(readers, "faulty", ", errónea");
  Set(readers, "breakpoint", ", punto de parada");
  Set(readers, "state", "Estado %1");
  Set(readers, "initial", ", inicial");
  Set(readers, "final", ", final");
  Set(readers, "active", ", actual");
  Set(readers, "shortcut", text::kShortcutPrefix);
  Set(readers, "catalogueHint", text::kCatalogueHint);
  out.set("readers", readers);

  val diagram = val::object();
  Set(diagram, "title", "Diagrama de estados");
  Set(diagram, "edgeLabel", "%1 \u2192 %2, %3");
  Set(diagram, "curveName", "Complejidad temporal");
  Set(diagram, "formula", text::ComplexityFormula({"%1", "%2", "%3", "%4"}));
  Set(diagram, "noFit", "T(n): se ajusta con 4 casos de prueba");
  Set(diagram, "noCases", "Sin casos de prueba: cada corrida aceptada registra uno (n, T)");
  Set(diagram, "axisN", "n: tamaño de la entrada (símbolos)");
  Set(diagram, "axisT", "T: tiempo (pasos)");
  Set(diagram, "point", "(%1, %2)");
  out.set("diagram", diagram);
  return out;
}

}  // namespace mtsim
