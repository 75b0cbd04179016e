// The texts the window shows, for the page: the core's text layer. What a command's result says
// comes with the result; these are the texts the page shows on its own. It writes none of its own.
#include "web/window_texts.h"

#include <string>
#include <string_view>

#include "text/texts.h"

namespace mtsim {

using emscripten::val;

namespace {

void Set(val& object, const char* key, std::string_view text) { object.set(key, std::string(text)); }

}  // namespace

val StatusValue(const text::StatusLine& status) {
  val out = val::object();
  out.set("currentState", status.currentState);
  out.set("previousState", status.previousState);
  out.set("head", status.head);
  out.set("steps", status.steps);
  out.set("lastMove", status.lastMove);
  return out;
}

val WindowTexts() {
  val out = val::object();
  val messages = val::object();
  Set(messages, "machineNotLoaded", text::kMachineNotLoaded);
  Set(messages, "machineEditing", text::kMachineBeingEdited);
  Set(messages, "replaceQuestion", text::kReplaceStoredMachine);
  Set(messages, "stored", text::kMachineStored);
  Set(messages, "notStored", text::kMachineNotStored);
  Set(messages, "inputSaved", text::kInputStored);
  Set(messages, "inputNotSaved", text::kInputNotStored);
  Set(messages, "configNotStored", text::kSettingsNotStored);
  Set(messages, "inputRefused", text::InputRefusedMessage());
  Set(messages, "abortedByCell", text::kAbortedByFaultyCell);
  Set(messages, "aborted", text::kAbortedByUser);
  Set(messages, "exitQuestion", text::kExitQuestion);
  Set(messages, "machineNameRule", text::MachineNameRule());
  out.set("messages", messages);

  val captions = val::object();
  Set(captions, "showHelp", text::kShowHelp);
  Set(captions, "closeHelp", text::kCloseHelp);
  Set(captions, "listCaption", text::kDescriptionsTitle);
  Set(captions, "helpCaption", text::kHelpTitle);
  Set(captions, "stepBack", text::kStepBackCommand);
  Set(captions, "runToEnd", text::kRunToEndCommand);
  Set(captions, "breakpoint", text::kBreakpointCommand);
  Set(captions, "diagram", text::kDiagramCommand);
  Set(captions, "uncalculatedSize", text::kUncalculatedSize);
  Set(captions, "uncalculatedTime", text::kUncalculatedTime);
  out.set("captions", captions);
  out.set("clearedStatus", StatusValue(text::ClearedStatusLine()));

  val example = val::object();
  Set(example, "states", text::kExampleDefinition.states);
  Set(example, "symbols", text::kExampleDefinition.symbols);
  Set(example, "initial", text::kExampleDefinition.initialState);
  Set(example, "final", text::kExampleDefinition.finalState);
  Set(example, "name", text::kExampleDefinition.name);
  Set(example, "description", text::kExampleDefinition.description);
  out.set("exampleDefinition", example);

  val diagram = val::object();
  Set(diagram, "title", text::kDiagramCommand);
  Set(diagram, "curveName", text::kComplexityTitle);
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

std::string ValueName(const std::string& caption, const std::string& value) {
  return text::ValueName(caption, value);
}

std::string StateNodeName(const std::string& state, bool initial, bool final, bool current) {
  return text::StateNodeName(state, initial, final, current);
}

std::string MachineCaption(bool withName, const std::string& name) {
  return text::MachineCaption(withName, name);
}

}  // namespace mtsim
