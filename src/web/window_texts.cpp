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
  Set(messages, "machineNameRule", text::MachineNameRule());
  out.set("messages", messages);

  val captions = val::object();
  Set(captions, "showHelp", text::kShowHelp);
  Set(captions, "closeHelp", text::kCloseHelp);
  Set(captions, "listCaption", text::kDescriptionsTitle);
  Set(captions, "helpCaption", text::kHelpTitle);
  Set(captions, "automatic", text::ConditionWords(Condition::Automatic));
  Set(captions, "manual", text::ConditionWords(Condition::Manual));
  Set(captions, "stepBack", text::kStepBackCommand);
  Set(captions, "runToEnd", text::kRunToEndCommand);
  Set(captions, "breakpoint", text::kBreakpointCommand);
  Set(captions, "diagram", text::kDiagramCommand);
  Set(captions, "uncalculatedSize", text::kUncalculatedSize);
  Set(captions, "uncalculatedTime", text::kUncalculatedTime);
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
  Set(readers, "shortcut", text::kShortcutPrefix);
  Set(readers, "catalogueHint", text::kCatalogueHint);
  out.set("readers", readers);

  val diagram = val::object();
  Set(diagram, "title", text::kDiagramCommand);
  Set(diagram, "curveName", text::kComplexityTitle);
  Set(diagram, "formula", text::ComplexityFormula({"%1", "%2", "%3", "%4"}));
  Set(diagram, "noFit", text::kCurveUnfitted);
  Set(diagram, "noCases", text::kCurveWithoutCases);
  Set(diagram, "axisN", text::kSizeAxis);
  Set(diagram, "axisT", text::kTimeAxis);
  out.set("diagram", diagram);
  return out;
}

// The readers' names and the captions the page puts together from what it shows.
std::string TapeCellName(int cell, const std::string& shown, bool head) {
  return text::TapeCellName(cell, shown, head);
}

std::string GridCellName(int row, int column, const std::string& state, const std::string& symbol,
                         const std::string& cellText, bool current, bool faulty, bool breakpoint) {
  return text::TransitionCellName(text::GridPlaceName(row, column, state, symbol), cellText, current,
                                  faulty, breakpoint);
}

std::string ValueName(const std::string& designedCaption, const std::string& value) {
  return text::ValueName(text::CaptionOf(designedCaption), value);
}

std::string CaptionOf(const std::string& designed) { return text::CaptionOf(designed); }

std::string StateNodeName(const std::string& state, bool initial, bool final, bool current) {
  return text::StateNodeName(state, initial, final, current);
}

std::string MachineCaption(bool withName, const std::string& name) {
  return text::MachineCaption(withName, name);
}

}  // namespace mtsim
