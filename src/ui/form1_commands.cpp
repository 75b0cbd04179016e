// Commands on machines, the end-of-run report, the complexity fit and the operating parameters.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>

#include "analysis/fit.h"
#include "analysis/number_text.h"
#include "files/catalogue.h"
#include "files/machine_file.h"
#include "files/settings.h"
#include "ui/codepage.h"
#include "ui/design.h"
#include "ui/form1.h"
#include "ui/widget_helpers.h"

#include <optional>

namespace mtsim {
namespace {

const QString kMachineCaption = QStringLiteral("Máquina de Turing : Función de Transición ");

// The characters of a typed alphabet, or nothing when one of them has no Windows-1252 byte.
std::optional<std::string> TypedAlphabet(const QString& text) {
  bool representable = true;
  std::string bytes = ToCodePage(text, &representable);
  if (!representable) return std::nullopt;
  return bytes;
}

// The default locale is the system's unless the program (or a test) sets another one.
char SystemDecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  return point.size() == 1 && point.at(0).unicode() < 0x80 ? static_cast<char>(point.at(0).unicode())
                                                            : '.';
}

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// A file-kind button shows B or T; a press switches it (anything but B becomes B) and gives the
// kind it now shows.
char ToggleKindButton(QPushButton* button) {
  button->setText(button->text() != QStringLiteral("B") ? QStringLiteral("B") : QStringLiteral("T"));
  return static_cast<char>(button->text().at(0).unicode());
}

}  // namespace

// ---------------------------------------------------------------- catalogue and selection

void TForm1::Button5Click() {
  if (machine_.loaded != 'N') {
    ShowMessage(QStringLiteral("ERROR: Máquina cargada"));
    return;
  }
  auto* list = Control<QListWidget>("ListBox2");
  list->clear();
  for (int i = 1; i <= catalogue_.entryCount; ++i) {
    list->addItem(QString::fromUtf8(CatalogueLine(catalogue_, i)));
  }
  ShowPanel(Control<QWidget>("GroupBox3"), 591, 112);
}

void TForm1::ListBox2Click() {
  const int line = Control<QListWidget>("ListBox2")->currentRow();
  if (line < 0 || line >= catalogue_.entryCount) return;
  machine_.name = MachineNameOf(catalogue_.entries[line].baseName);
  if (ReadMachineFile(params_.inputKind, folder_, machine_, tape_, input_, cases_,
                      lastLoadedName_) == 'S') {
    SetMachineCaption(true);
    ShowTableInGrid(machine_.stateCount, machine_.symbolCount);
    ShowStateHeaders();
    ShowSymbolHeaders();
    Control<QWidget>("Label74")->show();
    auto* description = Control<QLabel>("Label75");
    SetLabelText(description, FromCodePage(machine_.description));
    description->show();
    auto* close = Control<QPushButton>("Button30");
    close->show();
    close->setEnabled(true);
    Control<QWidget>("Button32")->show();
    SetCondition(Condition::Available);
    machine_.loaded = 'S';
  } else {
    ShowMessage(QStringLiteral("ERROR: Máquina no pudo ser cargada"));
  }
  Control<QWidget>("GroupBox3")->hide();
}

void TForm1::Button31Click() { Control<QWidget>("GroupBox3")->hide(); }

// ---------------------------------------------------------------- definition workflow

void TForm1::SetMachineCaption(bool withName) {
  Control<QGroupBox>("GroupBox5")
      ->setTitle(withName ? kMachineCaption + QStringLiteral("de ") + QString::fromUtf8(machine_.name)
                          : kMachineCaption);
}

void TForm1::Button20Click() {
  if (machine_.loaded != 'N') {
    ShowMessage(QStringLiteral("ERROR: Máquina en edición"));
    return;
  }
  ShowPanel(Control<QWidget>("GroupBox11"), 50, 180);
  for (const char* name : {"Button29", "Button30"}) {
    auto* button = Control<QPushButton>(name);
    button->show();
    button->setEnabled(false);
  }
  for (const char* name : {"Edit30", "Edit31", "Edit33", "Edit34", "Edit32", "Edit38"}) {
    Control<QLineEdit>(name)->clear();
  }
  Control<QLineEdit>("Edit30")->setFocus();
  BlankGrid();
  SetCondition(Condition::Editing);
}

void TForm1::Button25Click() {
  if (machine_.loaded == 'S') {
    Control<QWidget>("GroupBox11")->hide();
    machine_.name = Utf8(Control<QLineEdit>("Edit32")->text());
    Control<QWidget>("Label74")->hide();
    Control<QWidget>("Label75")->hide();
    auto* confirm = Control<QPushButton>("Button29");
    confirm->setEnabled(true);
    confirm->show();
    Control<QWidget>("Button32")->hide();
    SetMachineCaption(true);
    return;
  }

  const auto states = TypedAlphabet(Control<QLineEdit>("Edit30")->text());
  if (!states || states->empty() || states->size() > static_cast<std::size_t>(kMaxStates)) {
    ShowMessage(QStringLiteral("ERROR: Conjunto de Estados sin definir o inválido"));
    return;
  }
  for (std::size_t i = 0; i < states->size(); ++i) machine_.states[i + 1] = (*states)[i];
  machine_.stateCount = static_cast<std::uint8_t>(states->size());

  const auto symbols = TypedAlphabet(Control<QLineEdit>("Edit31")->text());
  if (!symbols || symbols->empty() || symbols->size() > static_cast<std::size_t>(kMaxSymbols)) {
    ShowMessage(QStringLiteral("ERROR: Alfabeto de Cinta sin definir o inválido"));
    return;
  }
  for (std::size_t j = 0; j < symbols->size(); ++j) machine_.symbols[j + 1] = (*symbols)[j];
  machine_.symbolCount = static_cast<std::uint8_t>(symbols->size());

  // Only the first character of the two state fields counts.
  const auto firstState = [this](const char* field) -> std::optional<char> {
    const QString text = Control<QLineEdit>(field)->text();
    if (text.isEmpty()) return std::nullopt;
    const auto byte = TypedAlphabet(text.left(1));
    if (!byte || !IsStateChar(machine_, (*byte)[0])) return std::nullopt;
    return (*byte)[0];
  };
  const auto initial = firstState("Edit33");
  if (!initial) {
    ShowMessage(QStringLiteral("ERROR: Estado inicial inválido"));
    return;
  }
  const auto final = firstState("Edit34");
  if (!final) {
    ShowMessage(QStringLiteral("ERROR: Estado Final inválido"));
    return;
  }
  // The name becomes part of a file name: it must not choose another folder.
  const QString typedName = Control<QLineEdit>("Edit32")->text();
  if (typedName.size() < 5 || !IsSafeMachineName(Utf8(typedName))) {
    ShowMessage(QStringLiteral("ERROR: Denominación inválida"));
    return;
  }
  machine_.initialState = *initial;
  machine_.finalState = *final;
  machine_.name = Utf8(typedName);
  SetDescription(machine_, ToCodePage(Control<QLineEdit>("Edit38")->text()));

  ClearUnusedCells();
  PrefillGrid(machine_.stateCount, machine_.symbolCount);
  ShowStateHeaders();
  ShowSymbolHeaders();

  Control<QWidget>("GroupBox11")->hide();
  Control<QPushButton>("Button29")->setEnabled(true);
  Control<QPushButton>("Button30")->setEnabled(true);
  Control<QWidget>("Label74")->show();
  auto* description = Control<QLabel>("Label75");
  SetLabelText(description, FromCodePage(machine_.description));
  description->show();
  SetMachineCaption(true);
}

// Back to the picture without a machine; both ways out of a machine end here.
void TForm1::CloseMachine(Condition condition) {
  SetMachineCaption(false);
  SetCondition(condition);
  for (const char* name : {"GroupBox11", "Button29", "Button30", "Button32", "Label74", "Label75"}) {
    Control<QWidget>(name)->hide();
  }
  Control<QWidget>("Panel1")->show();
  BlankGrid();
  ResetStateHeaders();
  ResetSymbolHeaders();
  ClearStatusLine();
  machine_.loaded = 'N';
}

// Abandoning a definition keeps the tape and the list as they are.
void TForm1::Button24Click() { CloseMachine(Condition::NoDataAbandoned); }

void TForm1::Button18Click() {
  Control<QLineEdit>("Edit30")->setText(QStringLiteral("pqrstu"));
  Control<QLineEdit>("Edit31")->setText(QStringLiteral("1234><"));
  Control<QLineEdit>("Edit33")->setText(QStringLiteral("p"));
  Control<QLineEdit>("Edit34")->setText(QStringLiteral("u"));
  Control<QLineEdit>("Edit32")->setText(QStringLiteral("Ejemplo_007"));
  Control<QLineEdit>("Edit38")->setText(QStringLiteral("Mostrar llenado de campos"));
}

void TForm1::Button29Click() {
  if (CheckGrid(machine_.stateCount, machine_.symbolCount) != 'S') return;
  CopyGridToTable(machine_.stateCount, machine_.symbolCount);
  if (WriteMachineFile(params_.outputKind, folder_, machine_, input_) == 'S') {
    ShowMessage(QStringLiteral("Máquina resguardada OK"));
    ScanMachineFiles(folder_, params_.inputKind, catalogue_);
    SetCondition(Condition::Available);
    cases_.caseCount = 0;
    machine_.loaded = 'S';
  } else {
    ShowMessage(QStringLiteral("Máquina NO pudo ser resguardada"));
  }
}

// Closing a machine also empties the list and blanks the tape.
void TForm1::Button30Click() {
  ClearDescriptions();
  ClearTape(tape_);
  ShowTape('N');
  CloseMachine(Condition::NoDataClosed);
}

void TForm1::Button32Click() {
  Control<QLineEdit>("Edit30")->setText(
      FromCodePage(std::string_view(machine_.states.data() + 1, machine_.stateCount)));
  Control<QLineEdit>("Edit31")->setText(
      FromCodePage(std::string_view(machine_.symbols.data() + 1, machine_.symbolCount)));
  Control<QLineEdit>("Edit33")->setText(FromCodePage(machine_.initialState));
  Control<QLineEdit>("Edit34")->setText(FromCodePage(machine_.finalState));
  Control<QLineEdit>("Edit32")->setText(QString::fromUtf8(machine_.name));
  Control<QLineEdit>("Edit38")->setText(FromCodePage(machine_.description));
  ShowPanel(Control<QWidget>("GroupBox11"), 30, 150);
  Control<QLineEdit>("Edit30")->setFocus();
}

// ---------------------------------------------------------------- end of run

void TForm1::ShowEndOfRun(bool undefinedEnd) {
  Control<QWidget>("Panel1")->show();
  HighlightCell('N');
  ShowPanel(Control<QWidget>("GroupBox7"), 100, 190);
  const EndOfRunReport report = ReportEndOfRun(undefinedEnd, machine_, tape_, input_, run_, cases_);
  ShowCondition();
  const QString verdict = report.finalState == FinalStateVerdict::Undefined ? QStringLiteral("NO (INDEF.)")
                          : report.finalState == FinalStateVerdict::Reached ? QStringLiteral("ALCANZADO")
                                                                            : QStringLiteral("NO ALCANZADO");
  SetLabelText(Control<QLabel>("Label37"), verdict);
  SetLabelText(Control<QLabel>("Label38"), report.headAtEnd ? QStringLiteral("EXTREMO CADENA")
                                                            : QStringLiteral("SOBRE ENTRADA"));
  SetLabelText(Control<QLabel>("Label39"), report.traversed ? QStringLiteral("RECORRIDA")
                                                            : QStringLiteral("NO RECORRIDA"));
  SetLabelText(Control<QLabel>("Label40"), QString::number(report.temporal));
  SetLabelText(Control<QLabel>("Label41"), QString::number(report.spatial));
  SetLabelText(Control<QLabel>("Label42"), QString::number(report.structural));
  if (report.caseRecorded) SetLabelText(Control<QLabel>("Label46"), QString::number(cases_.caseCount));
  if (report.fitDue) ShowComplexityFit();
}

void TForm1::Button16Click() {
  // Success is reported only when the input really was stored.
  if (SaveInputToMachineFile(params_.outputKind, folder_, machine_, input_) == 'S') {
    ShowMessage(QStringLiteral("Entrada preservada"));
  } else {
    ShowMessage(QStringLiteral("ERROR: Entrada NO pudo ser preservada"));
  }
}

void TForm1::Button13Click() {
  Control<QWidget>("GroupBox7")->hide();
  Control<QWidget>("GroupBox8")->hide();
}

// ---------------------------------------------------------------- complexity fit

void TForm1::ShowComplexityFit() {
  const std::optional<ComplexityFit> fit = FitComplexity(cases_);
  if (!fit) {
    ShowMessage(QStringLiteral("Calculo de complejidad suspendido - registros repetidos"));
    return;
  }
  ShowPanel(Control<QWidget>("GroupBox8"), 90, 360);
  SetLabelText(Control<QLabel>("Label63"), QString::fromStdString(FormatFixed(fit->a, 6, 4)));
  SetLabelText(Control<QLabel>("Label64"), QString::fromStdString(FormatFixed(fit->b, 6, 4)));
  SetLabelText(Control<QLabel>("Label65"), QString::fromStdString(FormatFixed(fit->c, 6, 4)));
  SetLabelText(Control<QLabel>("Label66"), QString::fromStdString(FormatFixed(fit->d, 6, 4)));
  Control<QLineEdit>("Edit36")->setText(QStringLiteral("0"));
  SetLabelText(Control<QLabel>("Label70"), QStringLiteral("0000"));
}

void TForm1::Button27Click() {
  if (cases_.caseCount != 4) {
    ShowMessage(QStringLiteral("Hay %1 casos y son necesarios 4").arg(cases_.caseCount));
    return;
  }
  ShowComplexityFit();
}

void TForm1::Button15Click() {
  const auto size = static_cast<std::uint8_t>(ParseInteger(Utf8(Control<QLineEdit>("Edit36")->text())));
  if (size == 0) return;
  const char separator = SystemDecimalSeparator();
  const auto coefficient = [&](const char* label) {
    return ParseDecimal(Utf8(Control<QLabel>(label)->text()), params_.alternativeSymbol,
                        params_.decimalSymbol, separator);
  };
  ComplexityFit fit;
  fit.a = coefficient("Label63");
  fit.b = coefficient("Label64");
  fit.c = coefficient("Label65");
  fit.d = coefficient("Label66");
  SetLabelText(Control<QLabel>("Label70"), QString::fromStdString(FormatFixed(EvaluateCubic(size, fit), 4, 0)));
}

void TForm1::Button6Click() { Control<QWidget>("GroupBox8")->hide(); }

// ---------------------------------------------------------------- operating parameters

void TForm1::Button8Click() {
  Control<QLineEdit>("Edit22")->setText(QString::number(params_.autoInterval));
  Control<QLineEdit>("Edit23")->setText(QString::number(params_.stepLimit));
  Control<QPushButton>("Button26")->setText(params_.decimalSymbol ? FromCodePage(params_.decimalSymbol) : QString());
  Control<QPushButton>("Button9")->setText(FromCodePage(params_.inputKind));
  Control<QPushButton>("Button17")->setText(FromCodePage(params_.outputKind));
  ShowPanel(Control<QWidget>("GroupBox6"), 50, 180);
}

void TForm1::Button9Click() { params_.inputKind = ToggleKindButton(Control<QPushButton>("Button9")); }

void TForm1::Button17Click() { params_.outputKind = ToggleKindButton(Control<QPushButton>("Button17")); }

void TForm1::Button26Click() {
  if (params_.decimalSymbol == ',') {
    params_.decimalSymbol = '.';
    params_.alternativeSymbol = ',';
  } else {
    params_.decimalSymbol = ',';
    params_.alternativeSymbol = '.';
  }
  Control<QPushButton>("Button26")->setText(FromCodePage(params_.decimalSymbol));
}

void TForm1::Button10Click() {
  params_.autoInterval = static_cast<std::uint16_t>(ParseInteger(Utf8(Control<QLineEdit>("Edit22")->text())));
  params_.stepLimit = static_cast<std::uint16_t>(ParseInteger(Utf8(Control<QLineEdit>("Edit23")->text())));
  params_.optionFlag1 = static_cast<char>(Control<QPushButton>("Button9")->text().at(0).unicode());
  if (SaveOperatingParameters(folder_, params_) != 'S') {
    ShowMessage(QStringLiteral("CUIDADO: La configuración no pudo ser almacenada"));
  }
  Control<QWidget>("GroupBox6")->hide();
}

void TForm1::Button11Click() { Control<QWidget>("GroupBox6")->hide(); }

}  // namespace mtsim
