// The session as the browser page sees it: every command, every record a view shows and every
// change the session tells its listeners, as JavaScript values. Windows-1252 bytes become UTF-8
// here and typed UTF-8 becomes bytes here; a failure that ends a command is caught here, once.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "analysis/number_text.h"
#include "design/form_design.h"
#include "files/catalogue.h"
#include "files/help_text.h"
#include "files/machine_file.h"
#include "jflap/entities.h"
#include "jflap/jflap.h"
#include "model/code_page.h"
#include "model/report.h"
#include "model/graph_layout.h"
#include "model/state_graph.h"
#include "session/session.h"
#include "text/texts.h"
#include "web/window_texts.h"

namespace mtsim {
namespace {

using emscripten::val;

// The machine's bytes as the tape, the grid and the list show them, every byte a character.
std::string Shown(std::string_view bytes) { return Utf8FromCodePage(bytes); }
// A zero byte stands for no character and gives an empty string, so an unset field or cell reaches
// the page as '' and not as a NUL character.
std::string Shown(char byte) { return byte ? Utf8FromCodePage(std::string_view(&byte, 1)) : std::string(); }

// Typed UTF-8 as Windows-1252 bytes: a character the code page cannot hold stands as '?', its
// place (counted in characters) in unheld.
TypedText Typed(const std::string& utf8, std::vector<int>* unheld = nullptr) {
  // For example "aЖb" gives the bytes "a?b", representable false and the single place 1 in unheld,
  // while "€" is one byte of the code page and passes. Each character typed gives exactly one
  // byte, so a place in unheld is also the place of its '?' in bytes.
  TypedText typed;
  std::size_t at = 0;
  for (int character = 0; at < utf8.size(); ++character) {
    // NextCodePoint moves at, and nothing else in the loop does: the loop ends only because every
    // call goes forward. A sequence that is no character comes back empty and takes the same '?'
    // path as one the code page lacks.
    const std::optional<char32_t> c = NextCodePoint(utf8, at);
    const int byte = c ? CodePageByteOf(*c) : -1;
    if (byte >= 0) {
      typed.bytes += static_cast<char>(byte);
    } else {
      typed.bytes += '?';
      typed.representable = false;
      // Places are appended, never cleared first, so a caller hands in a list that is still empty.
      if (unheld) unheld->push_back(character);
    }
  }
  return typed;
}

// The words the page tests a refusal by, so renaming one is a change to the page too. None is the
// empty string, which is false in JavaScript: a plain test of the property tells whether the
// command was refused. With no default case, a compiler that checks switches can point out an
// enumerator added later.
const char* RefusalName(Session::Refusal refusal) {
  switch (refusal) {
    case Session::Refusal::None: return "";
    case Session::Refusal::MachineLoaded: return "MachineLoaded";
    case Session::Refusal::NoMachine: return "NoMachine";
    case Session::Refusal::NotStarted: return "NotStarted";
    case Session::Refusal::NoInput: return "NoInput";
    case Session::Refusal::NothingToTakeBack: return "NothingToTakeBack";
    case Session::Refusal::RunOver: return "RunOver";
  }
  return "";
}

// The result's word in StepValue. Unlike a refusal, every result has a word, since a step that was
// made always has an outcome.
const char* StepResultName(StepResult result) {
  switch (result) {
    case StepResult::Stepped: return "Stepped";
    case StepResult::Halted: return "Halted";
    case StepResult::UndefinedEnd: return "UndefinedEnd";
    case StepResult::Aborted: return "Aborted";
  }
  return "";
}

// A command's refusal, and what the user is told of it (nothing for some).
void SetRefusal(val& out, Session::Refusal refusal) {
  // Both properties are set on every call, None included, so the page never finds refusal
  // undefined after a command that can be refused.
  out.set("refusal", std::string(RefusalName(refusal)));
  out.set("refusalMessage", text::RefusalMessage(refusal));
}

// The report panel's values, as the text layer words them.
val ReportValue(const EndOfRunReport& report) {
  // The text layer words the values once for every window; only the two flags below are taken
  // straight from the report, for the page to act on and not to show.
  const text::ReportTexts texts = text::ReportTextsOf(report);
  val out = val::object();
  out.set("finalState", texts.finalState);
  out.set("head", texts.head);
  out.set("traversal", texts.traversal);
  out.set("temporal", texts.temporal);
  out.set("spatial", texts.spatial);
  out.set("structural", texts.structural);
  out.set("caseRecorded", report.caseRecorded);
  out.set("fitDue", report.fitDue);
  return out;
}

// The step as an object whose optional properties are left out when they do not apply: report is
// there only for Halted and UndefinedEnd, cycleMessage only when the step found a repetition. An
// aborted run therefore has a result but no report, and the page must look for the property before
// reading into it.
val StepValue(const StepReport& step) {
  val out = val::object();
  out.set("result", std::string(StepResultName(step.result)));
  out.set("breakpoint", step.breakpoint);
  if (step.result == StepResult::Halted || step.result == StepResult::UndefinedEnd) {
    out.set("report", ReportValue(step.report));
  }
  if (step.cycle) out.set("cycleMessage", text::CycleWarning(step.cycle->repeatStep, step.cycle->earlierStep));
  return out;
}

// A definition's fault, and what the user is told of it.
void SetFault(val& out, DefinitionFault fault) {
  // The fault crosses as its number, so the order of DefinitionFault's enumerators is part of what
  // the page relies on: a new one put in the middle would shift those after it.
  out.set("fault", static_cast<int>(fault));
  out.set("faultMessage", text::DefinitionFaultMessage(fault));
}

// A refused command made no step, so step is left out and not sent with default values the page
// could take for a real result.
val CommandedStepValue(const Session::CommandedStep& command) {
  val out = val::object();
  SetRefusal(out, command.refusal);
  if (command.refusal == Session::Refusal::None) out.set("step", StepValue(command.step));
  return out;
}

// Which commands can be given now, with the caption of the automatic one, whose wording depends on
// the same flags and so is worked out from them here.
val RunCommandsValue(const RunCommands& commands) {
  val out = val::object();
  out.set("start", commands.start);
  out.set("next", commands.next);
  out.set("automatic", commands.automatic);
  out.set("abort", commands.abort);
  out.set("automaticCaption", text::AutomaticCommandCaption(commands));
  out.set("covered", commands.covered);
  out.set("stepBack", commands.stepBack);
  out.set("runToEnd", commands.runToEnd);
  return out;
}

// Rows and columns go out as the session counts them, from 1 in the grid, while the arrays of
// cells and marks that View returns are indexed from 0: the place {row 1, column 1} is cells[0][0]
// on the page.
val Place(GridPlace place) {
  val out = val::object();
  out.set("row", place.row);
  out.set("column", place.column);
  return out;
}

val FontValue(const FontDesign& font) {
  val out = val::object();
  // A font without a family has a null pointer here, from which no std::string may be made; the
  // property is then missing.
  if (font.family) out.set("family", std::string(font.family));
  out.set("size", font.pixelSize);
  out.set("bold", font.bold);
  out.set("italic", font.italic);
  return out;
}

// The kind as a word, so that the page does not depend on the order of ControlKind. A new kind
// needs its word here, or it reaches the page as the empty string.
const char* KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::GroupBox: return "GroupBox";
    case ControlKind::Label: return "Label";
    case ControlKind::LineEdit: return "LineEdit";
    case ControlKind::Button: return "Button";
    case ControlKind::ListBox: return "ListBox";
    case ControlKind::Panel: return "Panel";
    case ControlKind::Picture: return "Picture";
  }
  return "";
}

// Takes the array by reference, so its length N comes from its type and cannot disagree with the
// table. A pointer would not compile here.
template <typename T, std::size_t N>
val ArrayValue(const T (&values)[N]) {
  val out = val::array();
  for (std::size_t i = 0; i < N; ++i) out.call<void>("push", val(values[i]));
  return out;
}

// The same for tables of C strings: each is made a std::string first, the type embind turns into a
// JavaScript string.
template <typename T, std::size_t N>
val StringArrayValue(const T (&values)[N]) {
  val out = val::array();
  for (std::size_t i = 0; i < N; ++i) out.call<void>("push", std::string(values[i]));
  return out;
}

// The window's design table as the page lays it out.
val Design() {
  // Built anew from constant tables on each call and without any session, so the page can lay
  // itself out before it opens a folder, and needs to ask only once.
  val controls = val::array();
  for (const ControlDesign& design : FormDesign()) {
    val control = val::object();
    control.set("name", std::string(design.name));
    control.set("parent", std::string(design.parent));
    control.set("kind", std::string(KindName(design.kind)));
    control.set("left", design.left);
    control.set("top", design.top);
    control.set("width", design.width);
    control.set("height", design.height);
    control.set("text", std::string(design.text));
    control.set("font", FontValue(design.font));
    control.set("background", design.background);
    control.set("foreground", design.foreground);
    controls.call<void>("push", control);
  }
  val out = val::object();
  out.set("controls", controls);
  val window = val::object();
  window.set("caption", std::string(kWindowCaption));
  window.set("width", kWindowWidth);
  window.set("height", kWindowHeight);
  window.set("background", kWindowColour);
  window.set("font", FontValue(kWindowFont));
  out.set("window", window);
  val grid = val::object();
  grid.set("columnLefts", ArrayValue(kGridColumnLefts));
  grid.set("rowTops", ArrayValue(kGridRowTops));
  grid.set("cellWidth", kGridCellWidth);
  grid.set("cellHeight", kGridCellHeight);
  grid.set("cellFont", FontValue(kGridCellFont));
  grid.set("rowHeaderNames", StringArrayValue(kRowHeaderNames));
  grid.set("rowHeaderLeft", kRowHeaderLeft);
  grid.set("rowHeaderTops", ArrayValue(kRowHeaderTops));
  grid.set("columnHeaderNames", StringArrayValue(kColumnHeaderNames));
  grid.set("columnHeaderLefts", ArrayValue(kColumnHeaderLefts));
  grid.set("columnHeaderTop", kColumnHeaderTop);
  grid.set("headerWidth", kHeaderWidth);
  grid.set("headerHeight", kHeaderHeight);
  grid.set("headerSize", kGridHeaderPixelSize);
  grid.set("rowOnWindow", kGridRowOnWindow);
  // The grid's size goes with its design, so the page can take its loops from here and need not
  // repeat the numbers.
  grid.set("rows", kMaxStates);
  grid.set("columns", kMaxSymbols);
  // The names are asked for with rows and columns from 1 but pushed into arrays from 0: the name
  // of cell (1, 1) is cellNames[0][0].
  val cellNames = val::array();
  for (int r = 1; r <= kMaxStates; ++r) {
    val row = val::array();
    for (int c = 1; c <= kMaxSymbols; ++c) row.call<void>("push", GridCellDesignName(r, c));
    cellNames.call<void>("push", row);
  }
  grid.set("cellNames", cellNames);
  out.set("grid", grid);
  val tape = val::object();
  tape.set("left", kTapeCellLeft);
  tape.set("top", kTapeCellTop);
  tape.set("width", kTapeCellWidth);
  tape.set("height", kTapeCellHeight);
  tape.set("lastLeft", kLastTapeCellLeft);
  tape.set("lastTop", kLastTapeCellTop);
  tape.set("font", FontValue(kTapeCellFont));
  tape.set("text", std::string(kTapeCellText));
  // Tape cells are counted from 0 on both sides, unlike the grid's rows and columns, so names[k]
  // belongs to tape[k] of RunView.
  val tapeNames = val::array();
  for (int k = 0; k < kTapeLength; ++k) tapeNames.call<void>("push", TapeCellDesignName(k));
  tape.set("names", tapeNames);
  out.set("tape", tape);
  val colours = val::object();
  colours.set("white", kWhite);
  colours.set("yellow", kYellow);
  colours.set("red", kRed);
  colours.set("black", kBlack);
  out.set("colours", colours);
  // What a reader names each value and field by.
  val readers = val::array();
  // The caption is the text layer's for the control, not the table's own, and field tells the page
  // whether the control is one IsReaderField counts as a field.
  for (const ReaderCaption& caption : kReaderCaptions) {
    val one = val::object();
    one.set("control", std::string(caption.control));
    one.set("caption", text::ReaderCaptionOf(caption.control));
    one.set("field", IsReaderField(caption.control));
    readers.call<void>("push", one);
  }
  out.set("readerCaptions", readers);
  return out;
}

// The events the session told since the page last asked.
class PageListener : public SessionListener {
 public:
  // Each override notes only that something happened and drops the arguments: the page reads the
  // values afterwards, from RunView, View or Lines. What it then sees is the session's present
  // state, which may already be later than the event. The listener calls nothing back, neither the
  // session nor JavaScript, so it cannot disturb a command that is still under way.
  void ConditionChanged(Condition) override { Tell("condition"); }
  void MachineChanged() override { Tell("machine"); }
  void RunStarted() override { Tell("runStarted"); }
  void StepApplied(const StepChange&) override { Tell("step"); }
  void StepUndone(const StepChange&) override { Tell("stepUndone"); }
  void RunAdvanced(const RunAdvance&) override { Tell("advanced"); }
  void RunEnded(const EndOfRunReport&) override { Tell("ended"); }
  void BreakpointsChanged() override { Tell("breakpoints"); }
  void HighlightChanged(GridPlace, GridPlace) override { Tell("highlight"); }
  void CasesChanged() override { Tell("cases"); }
  void FitChanged() override { Tell("fit"); }
  void ParametersChanged() override { Tell("parameters"); }
  void RunPhaseChanged(RunPhase) override { Tell("runPhase"); }
  void DescriptionsCleared() override { Tell("descriptionsCleared"); }

  // Hands the events over and leaves the list empty in one move, so each event is told once. They
  // come in the order they happened, and repeats are kept: three steps between two calls give
  // "step" three times.
  std::vector<std::string> TakeEvents() { return std::exchange(events_, {}); }

 private:
  void Tell(const char* event) { events_.emplace_back(event); }

  // Grows until the page takes it; nothing else empties it.
  std::vector<std::string> events_;
};

// One session for one page object. The commands go through Guard and change the session, which
// tells listener_ what changed; the page then calls takeEvents and reads the records it needs
// through the view methods. Those return their values directly, without an ok property. Bytes and
// typed text change encoding only at this class's edge, through Shown and Typed.
class WebSession {
 public:
  explicit WebSession(const std::string& folder) : session_(folder) {
    // Registered in the body, when both members are already built, since the session keeps a
    // pointer to the listener.
    session_.AddListener(&listener_);
  }
  // listener_ is declared after session_ and so is destroyed before it; taking it off the list
  // first keeps the session from holding a pointer to a listener that is gone.
  ~WebSession() { session_.RemoveListener(&listener_); }

  // Each command returns {ok, error?, ...what it did}: the one place where a failure that ends
  // a command is caught.
  template <typename Command>
  val Guard(Command command) {
    // The command fills this same object as it goes, so what it set before a failure stays beside
    // ok false. The page looks at ok before it trusts the other properties.
    val out = val::object();
    try {
      command(out);
      out.set("ok", true);
    } catch (const std::exception& failure) {
      // Ok false means the command broke off with an exception. A refusal is no failure: it comes
      // back with ok true and its own properties.
      out.set("ok", false);
      out.set("error", std::string(failure.what()));
    }
    return out;
  }

  val StartUp() { return Guard([&](val& out) { out.set("settingsProblem", session_.StartUp()); }); }
  val ScanCatalogue() { return Guard([&](val&) { session_.ScanCatalogue(); }); }
  val OpenCatalogue() {
    return Guard([&](val& out) { SetRefusal(out, session_.OpenCatalogue()); });
  }
  val LoadFromCatalogue(int line) {
    return Guard([&](val& out) { out.set("loaded", session_.LoadFromCatalogue(line)); });
  }
  val BeginNewMachine() {
    return Guard([&](val& out) { SetRefusal(out, session_.BeginNewMachine()); });
  }
  // The page gives an object with states, symbols, initial, final, name and description, all
  // strings. as<std::string>() expects a string in each, so an empty field is passed as '' and not
  // left out.
  val DefineMachine(val fields) {
    return Guard([&](val& out) {
      TypedDefinition typed;
      typed.states = Typed(fields["states"].as<std::string>());
      typed.symbols = Typed(fields["symbols"].as<std::string>());
      // Only the first character typed counts for a state, cut off before the conversion. The cut
      // is made on whole UTF-8 characters, so an accented letter of two bytes is not halved.
      typed.initialState = Typed(FirstCharacter(fields["initial"].as<std::string>()));
      typed.finalState = Typed(FirstCharacter(fields["final"].as<std::string>()));
      const std::string name = fields["name"].as<std::string>();
      // The name stays UTF-8, unlike the fields around it, and so View returns it without Shown.
      // It is converted only to learn whether the code page can hold it, and the converted bytes
      // are thrown away.
      typed.name = name;
      typed.nameRepresentable = Typed(name).representable;
      // Only the bytes are kept: a character the code page lacks is stored as '?' in the
      // description, and nothing here reports it, where the other fields carry representable
      // along.
      typed.description = Typed(fields["description"].as<std::string>()).bytes;
      SetFault(out, session_.DefineMachine(typed));
    });
  }
  val RenameMachine(const std::string& name) {
    return Guard([&](val& out) {
      // As in DefineMachine, the name goes on in UTF-8 and Typed only answers whether the code
      // page holds it.
      SetFault(out, session_.RenameMachine(name, Typed(name).representable));
    });
  }
  // cells: rows 1..12 of columns 1..10, typed texts.
  val CheckAndStore(val cells, bool store, bool replaceConfirmed) {
    return Guard([&](val& out) {
      TypedGrid grid;
      // The session's grid is filled from 1 and the page's arrays are read from 0, so cells[0][0]
      // goes to grid[1][1]. The page must give all the rows and columns, as every one is read as a
      // string.
      for (int r = 1; r <= kMaxStates; ++r) {
        for (int c = 1; c <= kMaxSymbols; ++c) {
          // The positions are appended to the cell's own list while its bytes are returned, so
          // both halves of the cell come from one conversion.
          grid[r][c].bytes = Typed(cells[r - 1][c - 1].as<std::string>(), &grid[r][c].unheldPositions).bytes;
        }
      }
      val checks = val::array();
      bool faulty = false;
      // Every check the session returns is passed on, those with CellFault::None too, so it is
      // faulty and not the length of checks that tells whether the table can be stored. The text
      // is read from the grid after the check, and so is what the session holds for the cell, not
      // what the page's field shows.
      for (const CellCheck& check : session_.CheckGrid(grid)) {
        val one = Place({check.row, check.column});
        one.set("fault", static_cast<int>(check.fault));
        one.set("message", text::CellFaultMessage(check.fault));
        one.set("raised", check.raised);
        one.set("text", Shown(grid[check.row][check.column].bytes));
        checks.call<void>("push", one);
        faulty = faulty || check.fault != CellFault::None;
      }
      out.set("checks", checks);
      out.set("faulty", faulty);
      // The order of the answers matters: with a faulty cell neither storeRefusal nor wouldReplace
      // is set, and with a storeRefusal there is no wouldReplace. A missing property means the
      // question was not reached.
      if (faulty) return;
      // A machine the file would give back otherwise is not stored at all.
      if (const std::string refusal = session_.StoreRefusal(grid); !refusal.empty()) {
        out.set("storeRefusal", text::StoreRefusedMessage(refusal));
        return;
      }
      // Asked before storing, so the answer is about the file that was there until now and not the
      // one just written.
      out.set("wouldReplace", session_.WouldReplaceStoredMachine());
      // With store false the call only checks. With store true over a machine already stored and
      // replaceConfirmed false, the page gets wouldReplace true and no stored property, and
      // nothing is written; calling again with replaceConfirmed true stores it. Each call checks
      // the whole grid anew, so a confirmation does not carry over a table that has since become
      // faulty.
      if (store && (replaceConfirmed || !session_.WouldReplaceStoredMachine())) {
        out.set("stored", session_.StoreMachine(grid));
      }
    });
  }
  val CloseMachine(bool closed) {
    return Guard([&](val&) { session_.CloseMachine(closed); });
  }
  val BeginInput() {
    return Guard([&](val& out) { SetRefusal(out, session_.BeginInput()); });
  }
  val LoadInput(const std::string& text) {
    return Guard([&](val& out) {
      // The text goes in with its '?' replacements and the flag that says there were some, which
      // leaves the judgement to the session. Its answer crosses as a number, so the order of that
      // enumeration matters to the page.
      const TypedText typed = Typed(text);
      out.set("load", static_cast<int>(session_.LoadInput(typed.bytes, typed.representable)));
    });
  }
  val Start() {
    return Guard([&](val& out) { SetRefusal(out, session_.Start()); });
  }
  val StepByHand() { return Guard([&](val& out) { out.set("command", CommandedStepValue(session_.StepByHand())); }); }
  val ToggleAutomatic() {
    return Guard([&](val& out) { out.set("command", CommandedStepValue(session_.ToggleAutomatic())); });
  }
  val Tick() {
    return Guard([&](val& out) {
      // An empty answer means that this tick made no step; the page gets ok true and no step
      // property, which is no error.
      const std::optional<StepReport> step = session_.Tick();
      if (step) out.set("step", StepValue(*step));
    });
  }
  val Abort() {
    return Guard([&](val& out) { SetRefusal(out, session_.Abort()); });
  }
  val StepBack() {
    return Guard([&](val& out) {
      // The refusal is the first thing to read: reopened is set whatever the outcome was.
      const Session::StepBackOutcome back = session_.StepBack();
      SetRefusal(out, back.refusal);
      out.set("reopened", back.reopened);
    });
  }
  val RunToEnd() {
    return Guard([&](val& out) {
      // The whole run happens inside this one call, so the page's thread is held until the session
      // returns.
      const Session::FullRun run = session_.RunToEnd();
      SetRefusal(out, run.refusal);
      // Indexed by the enumerator's value, so the words must stand in the order of
      // Session::FullRunEnd and there must be one for each: an enumerator without a word would
      // read past the end of the array.
      static constexpr const char* kEnds[] = {"Ended", "Aborted", "Breakpoint", "Cycle", "Limit"};
      out.set("end", std::string(kEnds[static_cast<int>(run.end)]));
      out.set("last", StepValue(run.last));
      // The run's own warning, from the two steps at which the same configuration came up; it
      // stands beside last, which may carry a cycleMessage of its own through StepValue.
      if (run.end == Session::FullRunEnd::Cycle) {
        out.set("cycleMessage", text::CycleWarning(run.repeatStep, run.earlierStep));
      }
    });
  }
  val ToggleBreakpoint(int row, int column) {
    // The place is given from 1, as the grid counts, and the mark it sets is found in View's
    // breakpoints at [row - 1][column - 1].
    return Guard([&](val& out) { out.set("marked", session_.ToggleBreakpoint({row, column})); });
  }
  val SaveInput() { return Guard([&](val& out) { out.set("saved", session_.SaveInput()); }); }
  // {outcome, message}: message, what the user is told of cases that could not be fitted.
  val Fit() {
    return Guard([&](val& out) {
      // In the order of Session::FitOutcome, which indexes it, as kEnds is in RunToEnd.
      static constexpr const char* kOutcomes[] = {"Fitted", "NotFourCases", "RepeatedSizes"};
      const Session::FitOutcome outcome = session_.Fit();
      out.set("outcome", std::string(kOutcomes[static_cast<int>(outcome)]));
      out.set("message", text::FitRefusalMessage(outcome, session_.cases().caseCount));
    });
  }
  // separator: the decimal separator of the browser's language, as the desktop takes the system's.
  val Calculate(const std::string& size, const std::string& separator) {
    return Guard([&](val& out) {
      // Only a separator of one byte is used as it is: "," is taken, while an empty string, or one
      // whose character needs several bytes in UTF-8, falls back to the point. Without a result,
      // value is left out.
      const std::optional<std::string> value =
          session_.Calculate(size, separator.size() == 1 ? separator[0] : '.');
      if (value) out.set("value", *value);
    });
  }
  val ToggleParameter(const std::string& which) {
    return Guard([&](val&) {
      // The three words are the only ones known; any other changes nothing and still returns ok
      // true.
      if (which == "input") session_.ToggleInputKind();
      if (which == "output") session_.ToggleOutputKind();
      if (which == "decimal") session_.ToggleDecimalSymbol();
    });
  }
  val SaveParameters(const std::string& interval, const std::string& limit) {
    return Guard([&](val& out) { out.set("saved", session_.SaveParameters(interval, limit)); });
  }
  val HelpText() {
    return Guard([&](val& out) {
      // Without a help text there is no lines property, which differs from an empty array, the
      // sign of a text without lines. The lines are read as bytes and shown through the code page.
      const std::optional<std::vector<std::string>> lines = ReadHelpText(session_.folder());
      if (!lines) return;
      val shown = val::array();
      for (const std::string& line : *lines) shown.call<void>("push", Shown(line));
      out.set("lines", shown);
    });
  }
  // The run's numbers of the lines the session keeps: {first, end} (end one past the newest).
  val LineRange() {
    val out = val::object();
    // Old lines may be dropped, but a line keeps its number: with 500 dropped and 2000 kept, first
    // is 500 and end is 2500. Numbers go out as double, JavaScript's own number, which is exact
    // for whole numbers up to 2 to the 53rd.
    const auto first = static_cast<double>(session_.droppedDescriptions());
    out.set("first", first);
    out.set("end", first + static_cast<double>(session_.descriptions().size()));
    return out;
  }
  // The kept lines of run numbers from `from` on, at most count.
  val Lines(double from, int count) {
    const std::deque<std::string>& lines = session_.descriptions();
    const double dropped = static_cast<double>(session_.droppedDescriptions());
    val out = val::array();
    // Both ends are cut to what is kept. With 500 dropped and 2000 kept, asking for 100 lines from
    // 450 gives numbers 500 to 549, only 50 lines, and asking for 100 from 2490 gives the last 10.
    // A range wholly outside gives an empty array, so the page compares with LineRange to know
    // which number the first line has.
    const double end = std::min(dropped + static_cast<double>(lines.size()), from + count);
    for (double number = std::max(dropped, from); number < end; ++number) {
      // Taking off the dropped lines turns the run's number into a place in the deque: number 500
      // with 500 dropped is element 0.
      out.call<void>("push", Shown(lines[static_cast<std::size_t>(number - dropped)]));
    }
    return out;
  }
  val Commands() { return RunCommandsValue(session_.runCommands()); }
  val TakeEvents() {
    val out = val::array();
    // The listener's list is emptied by this call, so the page must handle all the events it gets:
    // they are not told again.
    for (const std::string& event : listener_.TakeEvents()) out.call<void>("push", event);
    return out;
  }

  // What a step changes: the tape, the run, the yellow cell, the cases and the fit. Cheap enough
  // for every step.
  val RunView() {
    val out = val::object();
    const Tape& tape = session_.tape();
    const RunState& run = session_.run();
    val cells = val::array();
    for (int k = 0; k < kTapeLength; ++k) cells.call<void>("push", Shown(tape.cells[k]));
    out.set("tape", cells);
    out.set("head", tape.head);
    out.set("status", StatusValue(text::StatusLineOf(run, tape)));
    out.set("condition", text::ConditionWords(run.condition));
    out.set("automatic", run.automatic);
    out.set("currentState", Shown(run.currentState));
    // Sent apart from currentState, which holds a value whether or not it is to be shown.
    out.set("currentStateShown", session_.currentStateShown());
    out.set("highlight", Place(session_.highlight()));
    // The highlight's place is sent even when it is not lit, so the page must look at this before
    // colouring the cell.
    out.set("highlightLit", session_.highlightLit());
    val cases = val::array();
    // Only the first caseCount entries of the array are recorded cases; what stands after them is
    // not sent.
    for (int i = 0; i < session_.cases().caseCount; ++i) {
      val one = val::object();
      one.set("n", session_.cases().cases[i].n);
      one.set("T", session_.cases().cases[i].T);
      one.set("label", text::CasePointLabel(session_.cases().cases[i].n, session_.cases().cases[i].T));
      cases.call<void>("push", one);
    }
    out.set("cases", cases);
    // The texts are sent whether or not there is a fit, whereas the coefficients and the formula
    // below depend on it.
    val fit = val::array();
    for (const std::string& text : session_.fitTexts()) fit.call<void>("push", text);
    out.set("fitTexts", fit);
    // The fit of the cases as they are now, for the curve; null before they are fitted.
    if (const std::optional<ComplexityFit>& cubic = session_.fit()) {
      val coefficients = val::object();
      coefficients.set("a", cubic->a);
      coefficients.set("b", cubic->b);
      coefficients.set("c", cubic->c);
      coefficients.set("d", cubic->d);
      out.set("fit", coefficients);
      out.set("fitFormula", text::ComplexityFormula(session_.fitTexts()));
    } else {
      out.set("fit", val::null());
    }
    return out;
  }

  // Everything the window shows of the session's records: the run's part, and the machine, its
  // breakpoints, the input, the parameters and the catalogue.
  val View() {
    // Starts from RunView's object and adds to it, so a page that has View needs no second call.
    // The properties added here must keep names of their own, or they would replace the run's.
    val out = RunView();
    const MachineDefinition& machine = session_.machine();
    val m = val::object();
    m.set("loaded", machine.loaded);
    m.set("name", machine.name);
    m.set("description", Shown(machine.description));
    m.set("stateCount", machine.stateCount);
    m.set("symbolCount", machine.symbolCount);
    // States and symbols are kept from element 1, as the grid's rows and columns are numbered.
    // With a stateCount of 3 the bytes 1 to 3 are taken and element 0 is left out, so character i
    // of the string, counted from 0, names row i + 1.
    m.set("states", Shown(std::string_view(machine.states.data() + 1, machine.stateCount)));
    m.set("symbols", Shown(std::string_view(machine.symbols.data() + 1, machine.symbolCount)));
    m.set("initialState", Shown(machine.initialState));
    m.set("finalState", Shown(machine.finalState));
    val table = val::array();
    val marks = val::array();
    // The whole grid goes out, not only the machine's own rows and columns, so the page can fill
    // every cell it laid out; marks are gathered in the same pass and have the same shape.
    for (int r = 1; r <= kMaxStates; ++r) {
      val row = val::array();
      val markRow = val::array();
      for (int c = 1; c <= kMaxSymbols; ++c) {
        row.call<void>("push", Shown(machine.transitions.cells[r][c]));
        markRow.call<void>("push", session_.IsBreakpoint({r, c}));
      }
      table.call<void>("push", row);
      marks.call<void>("push", markRow);
    }
    m.set("cells", table);
    out.set("machine", m);
    out.set("breakpoints", marks);
    // lastIndex is the place of the last character, so the length is one more: lastIndex 4 means
    // the five characters 0 to 4. A lastIndex of 0 counts as no input, whatever stands in the
    // first place.
    const InputString& input = session_.input();
    out.set("input", input.lastIndex > 0
                         ? Shown(std::string_view(input.chars.data(), input.lastIndex + 1u))
                         : std::string());
    const OperatingParameters& params = session_.parameters();
    val p = val::object();
    p.set("autoInterval", params.autoInterval);
    p.set("stepLimit", params.stepLimit);
    p.set("decimalSymbol", Shown(params.decimalSymbol));
    p.set("inputKind", Shown(params.inputKind));
    p.set("outputKind", Shown(params.outputKind));
    out.set("parameters", p);
    val catalogue = val::array();
    // CatalogueLine is asked with lines from 1, and the array it is pushed into counts from 0, as
    // CatalogueLineOf does.
    for (int i = 1; i <= session_.catalogue().entryCount; ++i) {
      catalogue.call<void>("push", CatalogueLine(session_.catalogue(), i));
    }
    out.set("catalogue", catalogue);
    return out;
  }

  // The loaded machine's binary record, with its input when withInput, for a link.
  val MachineRecord(bool withInput) {
    // Without the input an empty InputString is encoded, so the user's input does not leave with a
    // link that was asked to hold only the machine.
    const std::string record = withInput
                                   ? EncodeBinaryMachineWithInput(session_.machine(), session_.input())
                                   : EncodeBinaryMachine(session_.machine(), InputString{});
    // The view is only a window on the module's memory, and record goes when this method returns.
    // Making a new Uint8Array from it copies the bytes into memory of JavaScript's own, so the
    // result outlives both the string and any later growth of the module's memory.
    return val::global("Uint8Array").new_(emscripten::typed_memory_view(record.size(),
                                          reinterpret_cast<const unsigned char*>(record.data())));
  }

  // A machine file from outside (a picker, a link): {fileName} where it is to be stored in the
  // folder, or {reason} why it is refused. kind 'B' or 'T'.
  val CheckMachineFile(const std::string& name, const std::string& kind, val bytes) {
    return Guard([&](val& out) {
      // Copies the page's bytes into the module's memory; the view below refers to this vector,
      // which therefore has to live until the decoding is done.
      const std::vector<unsigned char> content = emscripten::convertJSArrayToNumberVector<unsigned char>(bytes);
      // Anything but "T" is read as the binary kind.
      const char fileKind = kind == "T" ? 'T' : 'B';
      const std::optional<std::filesystem::path> path = StoredPathOf(name, fileKind);
      if (!path) {
        out.set("reason", std::string("nombre"));
        return;
      }
      const std::string_view view(reinterpret_cast<const char*>(content.data()), content.size());
      // Decoded into records of its own: the session's machine, tape and input are untouched, and
      // nothing is written. Only the counts are looked at, to know that the bytes hold a machine
      // at all.
      MachineDefinition machine;
      Tape tape;
      InputString input;
      if (fileKind == 'B') {
        // The binary record has a fixed size, so a shorter file is refused before the decoder
        // reads it. A longer one is accepted and only its first kMachineRecordSize bytes are
        // decoded. The text kind has no fixed size and is held to an upper limit instead.
        if (content.size() < kMachineRecordSize) {
          out.set("reason", std::string("registro"));
          return;
        }
        DecodeBinaryMachine(view.substr(0, kMachineRecordSize), machine, tape, input);
      } else {
        if (content.size() > kMaxTextMachineBytes) {
          out.set("reason", std::string("tamaño"));
          return;
        }
        DecodeTextMachine(view, machine, tape, input);
      }
      // A machine without states or without symbols is what bytes that decode to nothing usable
      // come to, so it has the same reason as a record that is too short.
      if (machine.stateCount == 0 || machine.symbolCount == 0) {
        out.set("reason", std::string("registro"));
        return;
      }
      // Only the last part of the path: the page gets a name within the folder, not the folder.
      out.set("fileName", path->filename().string());
    });
  }

  // A file the page opens, by its name: {kind} 'B', 'T', 'J' or '' for no machine file, and the
  // {name} of the machine it holds.
  static val MachineFileOf(const std::string& fileName) {
    val out = val::object();
    // Judged by the name alone, without the file's contents or a session, which is why it can be
    // static. A kind of 0 becomes '' and not a string holding a NUL.
    const char kind = MachineFileKind(fileName);
    out.set("kind", kind ? std::string(1, kind) : std::string());
    out.set("name", MachineNameOfFile(fileName));
    return out;
  }

  // The name of the loaded machine's file of kind 'B' or 'T' in the folder; '' for none.
  std::string MachineFileName(const std::string& kind) const {
    // An empty kind is passed on as 0, since there is no first character to take.
    const std::optional<std::filesystem::path> path =
        MachineFilePath(session_.folder(), session_.machine().name, kind.empty() ? 0 : kind[0]);
    return path ? path->filename().string() : std::string();
  }

  // The catalogue's line (from 0) of a file of the folder, or -1 when it lists none.
  int CatalogueLineOf(const std::string& fileName) const {
    // Everything before the first point, so "suma.x.y" gives "suma"; a name without a point is
    // taken whole, as substr then gets npos. The comparison is exact, upper and lower case
    // included, and the first entry that matches is the answer.
    const std::string base = fileName.substr(0, fileName.find('.'));
    const MachineCatalogue& catalogue = session_.catalogue();
    for (int i = 0; i < catalogue.entryCount; ++i) {
      if (catalogue.entries[i].baseName == base) return i;
    }
    return -1;
  }

  // The bytes a machine file of that kind ('B', 'T' or 'J') may have, to be refused unread: the
  // page reads a file whole.
  static double OpenedFileLimit(const std::string& kind) {
    // Both of the program's own kinds share the text kind's limit. It is only a first bound for
    // reading the file: CheckMachineFile judges the size again by kind.
    return static_cast<double>(kind == "J" ? jflap::kMaxJflapBytes : kMaxTextMachineBytes);
  }

  // A .jff's bytes as the text the browser's XML parser is given: {text} or {refusal}.
  static val JflapText(val bytes) {
    val out = val::object();
    const std::vector<unsigned char> content = emscripten::convertJSArrayToNumberVector<unsigned char>(bytes);
    const std::string_view view(reinterpret_cast<const char*>(content.data()), content.size());
    const std::optional<std::string> text = jflap::DocumentAsUtf8(view);
    const std::optional<std::string> refusal = text ? jflap::EntityRefusal(*text) : jflap::NotXml(1);
    if (refusal) {
      out.set("refusal", *refusal);
    } else {
      out.set("text", *text);
    }
    return out;
  }

  // A .jff as the browser's XML parser read it: events, in the order of the file, are "o" (an
  // element opens: its name, the number of its attributes, then their names and values), "t"
  // (text), "m" (a comment) and "c" (the element closes); errorLine is the line of the parser's
  // error (0 when it gave none, -1 when there was none). {refusal}, or the machine as mtsim-lote's
  // convierte maps it, as the file of the kind "Lee Máquina" reads: {name, fileName, bytes, notes}.
  val ImportJflap(const std::string& fileName, val events, int errorLine) {
    return Guard([&](val& out) {
      // Three stages that can each end in a refusal: the events are built into a tree, the tree is
      // mapped to a machine, and the machine is encoded as a file. The session is only asked for
      // its folder and parameters; storing the bytes is left to the page.
      jflap::TreeBuilder tree;
      const int count = events["length"].as<int>();
      // The loop has no step of its own, since each event takes a different number of entries and
      // its branch moves k past them. It stops at the builder's first refusal, as the rest could
      // not change the answer.
      for (int k = 0; k < count && tree.refusal().empty();) {
        const std::string kind = events[k++].as<std::string>();
        if (kind == "o") {
          const std::string name = events[k++].as<std::string>();
          const int attributes = events[k++].as<int>();
          std::vector<std::pair<std::string, std::string>> pairs;
          // For "o", "state", 2, "id", "0", "name", "q0" the pairs start at entry 3 and k ends at
          // 7, on the next event. The test on count keeps a list that breaks off within the
          // attributes from being read past its end.
          for (int a = 0; a < attributes && k + 1 < count; ++a, k += 2) {
            pairs.emplace_back(events[k].as<std::string>(), events[k + 1].as<std::string>());
          }
          tree.Open(name, std::move(pairs));
        } else if (kind == "t") {
          tree.Text(events[k++].as<std::string>());
        } else if (kind == "m") {
          tree.Comment(events[k++].as<std::string>());
        } else {
          // Reached for "c", and for any other word too.
          tree.Close();
        }
      }
      // The parser's error goes before the tree's refusal, because a tree from a file that was not
      // read to its end may be refused only for what is missing. An errorLine of 0 is still an
      // error, one without a line; only a negative one means none.
      const std::string refusal = errorLine >= 0 ? jflap::NotXml(errorLine) : tree.refusal();
      if (!refusal.empty()) {
        out.set("refusal", refusal);
        return;
      }
      // The variable has the namespace's name. Before :: the compiler looks only for namespaces
      // and types, so jflap::ImportJflap below still means the namespace, and plain jflap the
      // variable.
      jflap::JflapMachine jflap;
      try {
        // A Refusal is an answer about the file, and is caught here so that the page gets it as
        // refusal with ok true. Other exceptions pass on to Guard and come back as ok false.
        jflap = jflap::ImportJflap(tree.Take(), fileName);
      } catch (const jflap::Refusal& why) {
        out.set("refusal", std::string(why.what()));
        return;
      }
      // Named by its file, as mtsim-lote names a .jff machine it runs.
      const std::string name = std::filesystem::path(fileName).stem().string();
      // The kind follows the session's own input setting, so that the file made here is one the
      // session's reading command looks for; anything but 'T' counts as binary.
      const char kind = session_.parameters().inputKind == 'T' ? 'T' : 'B';
      const std::optional<std::filesystem::path> path = StoredPathOf(name, kind);
      if (!path) {
        out.set("reason", std::string("nombre"));
        return;
      }
      MachineFile& file = jflap.file;
      // Set before the encoding, so that the encoders are given the machine under its new name.
      file.machine.name = name;
      std::string bytes;
      if (kind == 'B') {
        bytes = EncodeBinaryMachineWithInput(file.machine, file.input);
      } else {
        // Not every machine can be laid out as text, so the text kind is checked first and may be
        // refused where the binary one is not. The check looks at the input as well, but the text
        // is encoded from the machine alone.
        const std::string layout = TextLayoutRefusal(file.machine, file.input);
        if (!layout.empty()) {
          out.set("refusal", layout);
          return;
        }
        bytes = EncodeTextMachine(file.machine);
      }
      val notes = val::array();
      for (const std::string& note : jflap.notes) notes.call<void>("push", note);
      // The note on the range of the verdict always comes last, after the import's own, so notes
      // is never empty when the import succeeds.
      notes.call<void>("push", jflap::VerdictRangeNote(jflap::CheckVerdictRange(jflap), false));
      out.set("name", name);
      out.set("fileName", path->filename().string());
      // Copied into an array of JavaScript's own, as in MachineRecord, because bytes is gone once
      // the command ends.
      out.set("bytes", val::global("Uint8Array").new_(emscripten::typed_memory_view(
                           bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data()))));
      out.set("notes", notes);
    });
  }

  // The state graph of the loaded machine, for the diagram.
  val Graph() {
    val out = val::object();
    // Built from the machine on each call and not kept, so the page asks again after the machine
    // changes.
    const StateGraph graph = BuildStateGraph(session_.machine());
    const GraphLayout layout = LayOutStateGraph(graph);
    out.set("width", layout.width);
    out.set("height", layout.height);
    out.set("radius", kLayoutStateRadius);
    val states = val::array();
    for (std::size_t s = 0; s < graph.states.size(); ++s) {
      // The layout's states are in the graph's order: one index s gives both the state and its
      // position.
      const GraphState& node = graph.states[s];
      val one = val::object();
      one.set("x", layout.states[s].x);
      one.set("y", layout.states[s].y);
      one.set("name", Shown(node.state));
      one.set("initial", node.initial);
      one.set("final", node.final);
      states.call<void>("push", one);
    }
    out.set("states", states);
    val edges = val::array();
    for (const GraphEdge& edge : graph.edges) {
      val one = val::object();
      one.set("from", edge.from);
      one.set("to", edge.to);
      val labels = val::array();
      // One edge gathers several transitions, each with the grid cell it comes from. That place
      // has the form of RunView's highlight, so the page can match the cell that is lit with its
      // label in the diagram.
      for (const GraphTransition& label : edge.transitions) {
        val l = Place({label.row, label.column});
        l.set("label", text::TransitionLabel(label.read, label.write, label.move));
        labels.call<void>("push", l);
      }
      one.set("transitions", labels);
      edges.call<void>("push", one);
    }
    out.set("edges", edges);
    return out;
  }

 private:
  // Where a machine of that name is stored in the folder; none for a name no machine may have.
  std::optional<std::filesystem::path> StoredPathOf(const std::string& name, char kind) const {
    // The name is judged before any path is made of it, by the same rule for a file picked and a
    // .jff imported. The representable flag must be worked out here, because the name itself is in
    // UTF-8.
    if (!IsValidMachineName(name, Typed(name).representable)) return std::nullopt;
    return MachineFilePath(session_.folder(), name, kind);
  }

  static std::string FirstCharacter(const std::string& utf8) {
    // NextCodePoint moves end past the first character: for "éa" it becomes 2, and the result is
    // "é" whole. An empty text leaves end at 0 and gives an empty string.
    std::size_t end = 0;
    if (!utf8.empty()) NextCodePoint(utf8, end);
    return utf8.substr(0, end);
  }

  // The order counts: members are destroyed from the last to the first, so the session outlives
  // the listener, which the destructor has already taken off it.
  Session session_;
  PageListener listener_;
};

}  // namespace
}  // namespace mtsim

// The names in quotes are what the page calls, and stay the same when a C++ method is renamed.
// Embind checks the number of arguments at each call, so every parameter has to be given, those
// that are only flags too.
EMSCRIPTEN_BINDINGS(mtsim) {
  using namespace mtsim;
  emscripten::function("design", &Design);
  emscripten::function("texts", &WindowTexts);
  emscripten::function("tapeCellName", &TapeCellName);
  emscripten::function("gridCellName", &GridCellName);
  emscripten::function("valueName", &ValueName);
  emscripten::function("stateNodeName", &StateNodeName);
  emscripten::function("machineCaption", &MachineCaption);
  // Given to the page so that the pace at which it calls tick has one source, the session's own
  // constant.
  emscripten::constant("tickMilliseconds", kTickMilliseconds);
  // JavaScript knows WebSession as Session. Each object made with new lives in the module's memory
  // and is destroyed when the page calls its delete(), not simply when the last reference to it
  // goes. The class functions need no object and are called on the class itself.
  emscripten::class_<WebSession>("Session")
      .constructor<const std::string&>()
      .function("startUp", &WebSession::StartUp)
      .function("scanCatalogue", &WebSession::ScanCatalogue)
      .function("openCatalogue", &WebSession::OpenCatalogue)
      .function("loadFromCatalogue", &WebSession::LoadFromCatalogue)
      .function("beginNewMachine", &WebSession::BeginNewMachine)
      .function("defineMachine", &WebSession::DefineMachine)
      .function("renameMachine", &WebSession::RenameMachine)
      .function("checkAndStore", &WebSession::CheckAndStore)
      .function("closeMachine", &WebSession::CloseMachine)
      .function("beginInput", &WebSession::BeginInput)
      .function("loadInput", &WebSession::LoadInput)
      .function("start", &WebSession::Start)
      .function("stepByHand", &WebSession::StepByHand)
      .function("toggleAutomatic", &WebSession::ToggleAutomatic)
      .function("tick", &WebSession::Tick)
      .function("abort", &WebSession::Abort)
      .function("stepBack", &WebSession::StepBack)
      .function("runToEnd", &WebSession::RunToEnd)
      .function("toggleBreakpoint", &WebSession::ToggleBreakpoint)
      .function("saveInput", &WebSession::SaveInput)
      .function("fit", &WebSession::Fit)
      .function("calculate", &WebSession::Calculate)
      .function("toggleParameter", &WebSession::ToggleParameter)
      .function("saveParameters", &WebSession::SaveParameters)
      .function("helpText", &WebSession::HelpText)
      .function("lineRange", &WebSession::LineRange)
      .function("lines", &WebSession::Lines)
      .function("runCommands", &WebSession::Commands)
      .function("takeEvents", &WebSession::TakeEvents)
      .function("view", &WebSession::View)
      .function("runView", &WebSession::RunView)
      .function("graph", &WebSession::Graph)
      .function("machineRecord", &WebSession::MachineRecord)
      .function("checkMachineFile", &WebSession::CheckMachineFile)
      .function("machineFileName", &WebSession::MachineFileName)
      .function("catalogueLineOf", &WebSession::CatalogueLineOf)
      .class_function("machineFileOf", &WebSession::MachineFileOf)
      .function("importJflap", &WebSession::ImportJflap)
      .class_function("openedFileLimit", &WebSession::OpenedFileLimit)
      .class_function("jflapText", &WebSession::JflapText);
}
