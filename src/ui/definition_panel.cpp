/*
 * Carries a machine's definition from the typed fields to the session, and keeps the grid,
 * caption, description and buttons in step with it. NewMachine opens empty fields,
 * DefineTransitions hands them to the session, and Confirm stores the machine together with the
 * grid's cells; CloseMachine takes it all back. The session judges the input, and the window
 * changes to the new machine only after it accepts. Controls are looked up in three stages, by the
 * constructor, BuildMachineControls and Build, so each stage needs its controls built first.
 */
#include "ui/definition_panel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <string_view>

#include "model/definition.h"
#include "session/session.h"
#include "text/texts.h"
#include "ui/codepage.h"
#include "ui/command_seam.h"
#include "ui/report_panel.h"
#include "ui/session_signals.h"
#include "ui/tape_strip.h"
#include "ui/transition_grid.h"
#include "ui/widget_helpers.h"

namespace mtsim {
namespace {

// The flag tells a typed question mark from a substituted one: "?" and "Ω" both give the byte '?',
// but only the first is representable.
TypedText Typed(const QString& text) {
  TypedText typed;
  typed.bytes = ToCodePage(text, &typed.representable);
  return typed;
}

}  // namespace

// Button20 and GroupBox5 must already be built. The handler for a started run uses edit_
// unchecked, so BuildMachineControls has to come before any run.
DefinitionPanel::DefinitionPanel(const WindowContext& context, TransitionGrid& grid, TapeStrip& tape,
                                 ReportPanel& report)
    : FloatingPanel(context, "GroupBox11"),
      grid_(grid),
      tape_(tape),
      report_(report),
      gridBox_(context.controls.Get<QGroupBox>("GroupBox5")) {
  context.seam.Connect(context.controls.Get<QPushButton>("Button20"), [this] { NewMachine(); });
  // Only loading a machine shows "Edita" again once a run has started.
  QObject::connect(&context.followed, &SessionSignals::runStarted, &context.window, [this] { edit_->hide(); });
}

void DefinitionPanel::BuildMachineControls() {
  const BuiltControls& controls = context_.controls;
  confirm_ = controls.Get<QPushButton>("Button29");
  close_ = controls.Get<QPushButton>("Button30");
  edit_ = controls.Get<QPushButton>("Button32");
  descriptionTitle_ = controls.Get<QLabel>("Label74");
  description_ = controls.Get<QLabel>("Label75");
  // The description shows with a machine, never at start-up.
  descriptionTitle_->hide();
  description_->hide();
  CommandSeam& seam = context_.seam;
  seam.Connect(confirm_, [this] { Confirm(); });
  seam.Connect(close_, [this] { CloseMachine(true); });
  seam.Connect(edit_, [this] { Edit(); });
  // A request to hide that came before these controls existed left only its flag, and is carried
  // out now.
  if (machineControlsHidden_) HideMachineControls();
}

void DefinitionPanel::Build() {
  // Must come before the lookups: Get returns null for a control not yet built, and the other
  // methods use these pointers unchecked.
  BuildPanel();
  const BuiltControls& controls = context_.controls;
  states_ = controls.Get<QLineEdit>("Edit30");
  symbols_ = controls.Get<QLineEdit>("Edit31");
  initialState_ = controls.Get<QLineEdit>("Edit33");
  finalState_ = controls.Get<QLineEdit>("Edit34");
  name_ = controls.Get<QLineEdit>("Edit32");
  objective_ = controls.Get<QLineEdit>("Edit38");
  CommandSeam& seam = context_.seam;
  seam.Connect(controls.Get<QPushButton>("Button24"), [this] { CloseMachine(false); });
  seam.Connect(controls.Get<QPushButton>("Button18"), [this] { FillExample(); });
  seam.Connect(controls.Get<QPushButton>("Button25"), [this] { DefineTransitions(); });
}

void DefinitionPanel::HideMachineControls() {
  machineControlsHidden_ = true;
  // The five pointers are set together in BuildMachineControls, so one stands for all. Until then
  // the flag alone remembers the request.
  if (!confirm_) return;
  for (QWidget* control : Widgets{confirm_, close_, edit_, descriptionTitle_, description_}) control->hide();
}

void DefinitionPanel::SetCaption(bool withName) {
  gridBox_->setTitle(Caption(QString::fromUtf8(text::MachineCaption(withName, context_.session.machine().name))));
}

void DefinitionPanel::ShowDescription() {
  descriptionTitle_->show();
  SetLabelText(description_, FromCodePage(context_.session.machine().description));
  description_->show();
}

void DefinitionPanel::ShowLoadedMachine() {
  report_.CloseWithFit();  // the report and the fit were of the run before
  const MachineDefinition& machine = context_.session.machine();
  SetCaption(true);
  grid_.ShowMachine(machine.stateCount, machine.symbolCount);
  grid_.ShowStateHeaders();
  grid_.ShowSymbolHeaders();
  ShowDescription();
  close_->show();
  // NewMachine may have left the button disabled.
  close_->setEnabled(true);
  edit_->show();
}

void DefinitionPanel::NewMachine() {
  // The session is asked before anything in the window changes, so a refusal leaves the machine
  // being edited as it was.
  if (context_.session.BeginNewMachine() != Session::Refusal::None) {
    context_.seam.ShowMessage(text::kMachineBeingEdited);
    return;
  }
  ShowAt(50, 180);
  for (QPushButton* button : {confirm_, close_}) {
    button->show();
    // Visible but disabled until DefineTransitions succeeds: there is no defined machine to store
    // or close yet.
    button->setEnabled(false);
  }
  for (QLineEdit* field : {states_, symbols_, initialState_, finalState_, name_, objective_}) field->clear();
  states_->setFocus();
  grid_.Blank();
}

void DefinitionPanel::DefineTransitions() {
  Session& session = context_.session;
  // The same button ends both a new definition and an edit, and the loaded flag tells them apart.
  // In an edit the other fields are not read, whatever was typed in them.
  if (session.machine().loaded) {
    // "Edita": only the name of the loaded machine changes.
    const DefinitionFault fault = session.RenameMachine(Utf8(name_->text()), Typed(name_->text()).representable);
    if (fault != DefinitionFault::None) {
      context_.seam.ShowMessage(text::DefinitionFaultMessage(fault));
      return;
    }
    Close();
    descriptionTitle_->hide();
    description_->hide();
    // Nothing is stored by the rename itself; this button leads to Confirm, where StoreMachine is
    // called.
    confirm_->setEnabled(true);
    confirm_->show();
    edit_->hide();
    SetCaption(true);
    return;
  }

  TypedDefinition typed;
  typed.states = Typed(states_->text());
  typed.symbols = Typed(symbols_->text());
  // Only the first character counts, so "q1" gives "q", and an empty field stays empty for the
  // session to judge.
  typed.initialState = Typed(initialState_->text().left(1));
  typed.finalState = Typed(finalState_->text().left(1));
  typed.name = Utf8(name_->text());
  // The name travels as UTF-8, unlike the code page bytes of the other fields, so whether the code
  // page could hold it is passed separately.
  typed.nameRepresentable = Typed(name_->text()).representable;
  typed.description = ToCodePage(objective_->text());
  const DefinitionFault fault = session.DefineMachine(typed);
  // The panel stays open with its fields untouched, so that the input can be corrected and sent
  // again.
  if (fault != DefinitionFault::None) {
    context_.seam.ShowMessage(text::DefinitionFaultMessage(fault));
    return;
  }

  // Read only after DefineMachine has accepted the input, as the grid is laid out from the
  // machine's counts and not from the typed text.
  const MachineDefinition& machine = session.machine();
  grid_.ClearUnused();
  grid_.Prefill(machine.stateCount, machine.symbolCount);
  grid_.ShowStateHeaders();
  grid_.ShowSymbolHeaders();

  Close();
  confirm_->setEnabled(true);
  close_->setEnabled(true);
  ShowDescription();
  SetCaption(true);
}

// Button30 passes true and Button24, on the panel, passes false. Both clear the same things, but
// only true hides the tape as well.
void DefinitionPanel::CloseMachine(bool closed) {
  context_.session.CloseMachine(closed);
  report_.CloseWithFit();  // the report and the fit were the closed machine's
  if (closed) tape_.Show(false);
  SetCaption(false);
  Close();
  HideMachineControls();
  grid_.ShowNoMachine();
  tape_.ClearStatusLine();
}

// Fills the fields and nothing more; the example still goes through DefineTransitions like typed
// text.
void DefinitionPanel::FillExample() {
  const text::ExampleDefinition& example = text::kExampleDefinition;
  states_->setText(QString::fromUtf8(example.states));
  symbols_->setText(QString::fromUtf8(example.symbols));
  initialState_->setText(QString::fromUtf8(example.initialState));
  finalState_->setText(QString::fromUtf8(example.finalState));
  name_->setText(QString::fromUtf8(example.name));
  objective_->setText(QString::fromUtf8(example.description));
}

void DefinitionPanel::Confirm() {
  // The cells are read once, and this one grid goes through the check, the refusal test and the
  // storing. Each step can end the command, so nothing is stored until all have passed and a
  // replacement, if any, is confirmed.
  TypedGrid grid = grid_.TypedCells();
  if (!grid_.Check(grid)) return;
  Session& session = context_.session;
  // A machine the file would give back otherwise is not stored at all.
  if (const std::string refusal = session.StoreRefusal(grid); !refusal.empty()) {
    context_.seam.ShowMessage(text::StoreRefusedMessage(refusal));
    return;
  }
  // A new machine does not silently take the place of a stored one.
  if (session.WouldReplaceStoredMachine() && !context_.seam.Confirm(text::kReplaceStoredMachine)) return;
  context_.seam.ShowMessage(session.StoreMachine(grid) ? text::kMachineStored : text::kMachineNotStored);
}

void DefinitionPanel::Edit() {
  const MachineDefinition& machine = context_.session.machine();
  // States and symbols start at index 1, so slot 0 is skipped: with stateCount 3 the text is made
  // of slots 1 to 3.
  states_->setText(FromCodePage(std::string_view(machine.states.data() + 1, machine.stateCount)));
  symbols_->setText(FromCodePage(std::string_view(machine.symbols.data() + 1, machine.symbolCount)));
  // An unset state is a zero byte, which leaves the field empty.
  initialState_->setText(FromCodePage(machine.initialState));
  finalState_->setText(FromCodePage(machine.finalState));
  // The name is UTF-8 while the texts around it are code page bytes; swapping the two conversions
  // would garble accented letters.
  name_->setText(QString::fromUtf8(machine.name));
  objective_->setText(FromCodePage(machine.description));
  ShowAt(30, 150);
  states_->setFocus();
}

}  // namespace mtsim
