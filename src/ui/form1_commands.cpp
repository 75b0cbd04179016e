// Commands on machines, the end-of-run report, the complexity fit and the operating parameters.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>

#include "model/definition.h"
#include "ui/codepage.h"
#include "ui/design.h"
#include "ui/form1.h"
#include "text/texts.h"
#include "ui/widget_helpers.h"

#include <optional>

namespace mtsim {
namespace {

TypedText Typed(const QString& text) {
  TypedText typed;
  typed.bytes = ToCodePage(text, &typed.representable);
  return typed;
}

// The default locale is the system's unless the program (or a test) sets another one.
char SystemDecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  return point.size() == 1 && point.at(0).unicode() < 0x80 ? static_cast<char>(point.at(0).unicode())
                                                            : '.';
}

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

// ---------------------------------------------------------------- catalogue and selection

void TForm1::Button5Click() {
  const Session::Refusal refusal = session_.OpenCatalogue();
  if (refusal != Session::Refusal::None) {
    ShowRefusal(refusal);
    return;
  }
  const MachineCatalogue& catalogue = session_.catalogue();
  ListBox2->clear();
  QStringList lines;
  for (int i = 1; i <= catalogue.entryCount; ++i) lines << QString::fromUtf8(CatalogueLine(catalogue, i));
  AddListLines(ListBox2, lines);
  ShowPanel(GroupBox3, 591, 112);
}

void TForm1::ListBox2Click() {
  const int line = ListBox2->currentRow();
  if (line < 0 || line >= session_.catalogue().entryCount) return;
  if (session_.LoadFromCatalogue(line)) {
    Button13Click();  // the report and the fit were of the run before
    const MachineDefinition& machine = session_.machine();
    SetMachineCaption(true);
    ShowTableInGrid(machine.stateCount, machine.symbolCount);
    ShowStateHeaders();
    ShowSymbolHeaders();
    Label74->show();
    SetLabelText(Label75, FromCodePage(machine.description));
    Label75->show();
    Button30->show();
    Button30->setEnabled(true);
    Button32->show();
  } else {
    ShowMessage(QString::fromUtf8(text::kMachineNotLoaded));
  }
  GroupBox3->hide();
}

void TForm1::Button31Click() { GroupBox3->hide(); }

// ---------------------------------------------------------------- definition workflow

void TForm1::SetMachineCaption(bool withName) {
  GroupBox5->setTitle(Caption(QString::fromUtf8(text::MachineCaption(withName, session_.machine().name))));
}

void TForm1::Button20Click() {
  if (session_.BeginNewMachine() != Session::Refusal::None) {
    ShowMessage(QString::fromUtf8(text::kMachineBeingEdited));
    return;
  }
  ShowPanel(GroupBox11, 50, 180);
  for (QPushButton* button : {Button29, Button30}) {
    button->show();
    button->setEnabled(false);
  }
  for (QLineEdit* field : {Edit30, Edit31, Edit33, Edit34, Edit32, Edit38}) field->clear();
  Edit30->setFocus();
  BlankGrid();
}

void TForm1::Button25Click() {
  if (session_.machine().loaded) {
    // "Edita": only the name of the loaded machine changes.
    const DefinitionFault fault = session_.RenameMachine(Utf8(Edit32->text()), Typed(Edit32->text()).representable);
    if (fault != DefinitionFault::None) {
      ShowMessage(QString::fromUtf8(text::DefinitionFaultMessage(fault)));
      return;
    }
    GroupBox11->hide();
    Label74->hide();
    Label75->hide();
    Button29->setEnabled(true);
    Button29->show();
    Button32->hide();
    SetMachineCaption(true);
    return;
  }

  TypedDefinition typed;
  typed.states = Typed(Edit30->text());
  typed.symbols = Typed(Edit31->text());
  typed.initialState = Typed(Edit33->text().left(1));
  typed.finalState = Typed(Edit34->text().left(1));
  typed.name = Utf8(Edit32->text());
  typed.nameRepresentable = Typed(Edit32->text()).representable;
  typed.description = ToCodePage(Edit38->text());
  const DefinitionFault fault = session_.DefineMachine(typed);
  if (fault != DefinitionFault::None) {
    ShowMessage(QString::fromUtf8(text::DefinitionFaultMessage(fault)));
    return;
  }

  const MachineDefinition& machine = session_.machine();
  ClearUnusedCells();
  PrefillGrid(machine.stateCount, machine.symbolCount);
  ShowStateHeaders();
  ShowSymbolHeaders();

  GroupBox11->hide();
  Button29->setEnabled(true);
  Button30->setEnabled(true);
  Label74->show();
  SetLabelText(Label75, FromCodePage(machine.description));
  Label75->show();
  SetMachineCaption(true);
}

// Back to the picture without a machine; both ways out of a machine end here. Closing a machine
// also empties the list and blanks the tape; abandoning a definition keeps them as they are.
void TForm1::CloseMachine(bool closed) {
  session_.CloseMachine(closed);
  Button13Click();  // the report and the fit were the closed machine's
  if (closed) {
    ClearDescriptions();
    ShowTape(false);
  }
  SetMachineCaption(false);
  for (QWidget* control : Widgets{GroupBox11, Button29, Button30, Button32, Label74, Label75}) {
    control->hide();
  }
  SetRunPhase(RunPhase::NoInput);
  BlankGrid();
  ResetStateHeaders();
  ResetSymbolHeaders();
  ClearStatusLine();
}

void TForm1::Button24Click() { CloseMachine(false); }

void TForm1::Button18Click() {
  const text::ExampleDefinition& example = text::kExampleDefinition;
  Edit30->setText(QString::fromUtf8(example.states));
  Edit31->setText(QString::fromUtf8(example.symbols));
  Edit33->setText(QString::fromUtf8(example.initialState));
  Edit34->setText(QString::fromUtf8(example.finalState));
  Edit32->setText(QString::fromUtf8(example.name));
  Edit38->setText(QString::fromUtf8(example.description));
}

void TForm1::Button29Click() {
  TypedGrid grid = TypedCells();
  if (!CheckGrid(grid)) return;
  // A machine the file would give back otherwise is not stored at all.
  if (const std::string refusal = session_.StoreRefusal(grid); !refusal.empty()) {
    ShowMessage(QString::fromUtf8(text::kMachineNotStored) + QStringLiteral(": ") + QString::fromStdString(refusal));
    return;
  }
  // A new machine does not silently take the place of a stored one.
  if (session_.WouldReplaceStoredMachine() &&
      !Confirm(QString::fromUtf8(text::kReplaceStoredMachine))) {
    return;
  }
  if (session_.StoreMachine(grid)) {
    ShowMessage(QString::fromUtf8(text::kMachineStored));
  } else {
    ShowMessage(QString::fromUtf8(text::kMachineNotStored));
  }
}

void TForm1::Button30Click() { CloseMachine(true); }

void TForm1::Button32Click() {
  const MachineDefinition& machine = session_.machine();
  Edit30->setText(FromCodePage(std::string_view(machine.states.data() + 1, machine.stateCount)));
  Edit31->setText(FromCodePage(std::string_view(machine.symbols.data() + 1, machine.symbolCount)));
  Edit33->setText(FromCodePage(machine.initialState));
  Edit34->setText(FromCodePage(machine.finalState));
  Edit32->setText(QString::fromUtf8(machine.name));
  Edit38->setText(FromCodePage(machine.description));
  ShowPanel(GroupBox11, 30, 150);
  Edit30->setFocus();
}

// ---------------------------------------------------------------- end of run

void TForm1::ShowEndOfRun(const EndOfRunReport& report) {
  SetRunPhase(RunPhase::Ended);
  ShowPanel(GroupBox7, 100, 190);
  const text::ReportTexts texts = text::ReportTextsOf(report);
  SetLabelText(Label37, QString::fromUtf8(texts.finalState));
  SetLabelText(Label38, QString::fromUtf8(texts.head));
  SetLabelText(Label39, QString::fromUtf8(texts.traversal));
  SetLabelText(Label40, QString::fromUtf8(texts.temporal));
  SetLabelText(Label41, QString::fromUtf8(texts.spatial));
  SetLabelText(Label42, QString::fromUtf8(texts.structural));
  if (report.caseRecorded) SetLabelText(Label46, QString::number(session_.cases().caseCount));
  if (report.fitDue) ShowComplexityFit();
}

void TForm1::Button16Click() {
  // Success is reported only when the input really was stored.
  if (session_.SaveInput()) {
    ShowMessage(QString::fromUtf8(text::kInputStored));
  } else {
    ShowMessage(QString::fromUtf8(text::kInputNotStored));
  }
}

void TForm1::Button13Click() {
  GroupBox7->hide();
  GroupBox8->hide();
}

// ---------------------------------------------------------------- complexity fit

void TForm1::ShowComplexityFit() {
  switch (session_.Fit()) {
    case Session::FitOutcome::NotFourCases:
      ShowMessage(QString::fromUtf8(text::CasesNeededMessage(session_.cases().caseCount)));
      return;
    case Session::FitOutcome::RepeatedSizes:
      ShowMessage(QString::fromUtf8(text::kRepeatedSizes));
      return;
    case Session::FitOutcome::Fitted:
      break;
  }
  ShowPanel(GroupBox8, 90, 360);
  const std::array<std::string, 4>& texts = session_.fitTexts();
  SetLabelText(Label63, QString::fromStdString(texts[0]));
  SetLabelText(Label64, QString::fromStdString(texts[1]));
  SetLabelText(Label65, QString::fromStdString(texts[2]));
  SetLabelText(Label66, QString::fromStdString(texts[3]));
  Edit36->setText(QString::fromUtf8(text::kUncalculatedSize));
  ShowTimeValue(QString::fromUtf8(text::kUncalculatedTime));
}

void TForm1::Button27Click() { ShowComplexityFit(); }

void TForm1::Button15Click() {
  const std::optional<std::string> value = session_.Calculate(Utf8(Edit36->text()), SystemDecimalSeparator());
  if (value) ShowTimeValue(QString::fromStdString(*value));
}

// T(n) stands between "T(n) =" and "Calcula", in a smaller font when it is long.
void TForm1::ShowTimeValue(const QString& text) {
  constexpr int kDesignedPixelSize = 15;
  FitFontToWidth(Label70, text, Button15->x() - Label70->x() - 2, kDesignedPixelSize);
  SetLabelText(Label70, text);
}

void TForm1::Button6Click() { GroupBox8->hide(); }

// ---------------------------------------------------------------- operating parameters

void TForm1::Button8Click() {
  const OperatingParameters& params = session_.parameters();
  Edit22->setText(QString::number(params.autoInterval));
  Edit23->setText(QString::number(params.stepLimit));
  ShowParameterKinds();
  ShowPanel(GroupBox6, 50, 180);
}

// The three toggles of the panel show the session's parameters, whoever changed them.
void TForm1::ShowParameterKinds() {
  const OperatingParameters& params = session_.parameters();
  Button26->setText(Caption(FromCodePage(params.decimalSymbol)));
  Button9->setText(Caption(FromCodePage(params.inputKind)));
  Button17->setText(Caption(FromCodePage(params.outputKind)));
}

void TForm1::Button9Click() { session_.ToggleInputKind(); }

void TForm1::Button17Click() { session_.ToggleOutputKind(); }

void TForm1::Button26Click() { session_.ToggleDecimalSymbol(); }

void TForm1::Button10Click() {
  if (!session_.SaveParameters(Utf8(Edit22->text()), Utf8(Edit23->text()))) {
    ShowMessage(QString::fromUtf8(text::kSettingsNotStored));
  }
  GroupBox6->hide();
}

void TForm1::Button11Click() { GroupBox6->hide(); }

}  // namespace mtsim
