// A main window in a temporary working folder, with every dialog answered and recorded.
#pragma once

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "files/machine_file.h"
#include "model/machine.h"
#include "session/session.h"
#include "ui/design.h"
#include "ui/form1.h"
#include "ui/session_signals.h"
#include "ui/window_on_folder.h"

namespace mtsim::testing {

struct RecordedDialog {
  DialogKind kind;
  QString caption;
  QString text;
};

class FormHarness {
 public:
  FormHarness() : folder_(dir_.path().toStdString()) {}

  const std::filesystem::path& folder() const { return folder_; }

  void writeFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }

  // Creates and shows the window and waits until its start-up has run. With recordDialogs
  // false every box is a real modal box.
  TForm1& start(bool recordDialogs = true) {
    shown_ = std::make_unique<WindowOnFolder>(folder_);
    form_ = &shown_->form;
    if (recordDialogs) {
      form_->setDialogHook([this](const DialogRequest& request) {
        dialogs.push_back({request.kind, request.caption, request.text});
        if (answers.empty()) return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
      });
    }
    form_->show();
    // Start-up runs once the window is shown; its first visible step replaces "operando".
    for (int i = 0; i < 200 && text("Label50") == QStringLiteral("operando"); ++i) QTest::qWait(5);
    QCoreApplication::processEvents();
    return *form_;
  }

  TForm1& form() { return *form_; }
  // The session the window shows, and its signals, which every view follows.
  Session& session() { return shown_->session; }
  SessionSignals& followed() { return shown_->followed; }

  template <typename Widget>
  Widget* get(const char* name) const {
    auto* widget = form_->findChild<Widget*>(QString::fromUtf8(name));
    if (!widget) qFatal("no control named %s", name);
    return widget;
  }

  // Clicks a button as a user would: nothing happens when it is disabled.
  void click(const char* name) const { QTest::mouseClick(get<QPushButton>(name), Qt::LeftButton); }

  void type(const char* name, const QString& text) const {
    auto* edit = get<QLineEdit>(name);
    edit->setText(text);
  }

  QString text(const char* name) const {
    if (auto* label = form_->findChild<QLabel*>(QString::fromUtf8(name))) return label->text();
    if (auto* edit = form_->findChild<QLineEdit*>(QString::fromUtf8(name))) return edit->text();
    if (auto* button = form_->findChild<QPushButton*>(QString::fromUtf8(name))) return button->text();
    if (auto* box = form_->findChild<QGroupBox*>(QString::fromUtf8(name))) return box->title();
    qFatal("no text control named %s", name);
  }

  bool visible(const char* name) const { return get<QWidget>(name)->isVisible(); }

  // The lines a list shows, whatever keeps them.
  QStringList lines(const char* listName) const {
    QStringList result;
    const QAbstractItemModel* model = get<QAbstractItemView>(listName)->model();
    for (int i = 0; i < model->rowCount(); ++i) result << model->index(i, 0).data().toString();
    return result;
  }

  QStringList texts() const {
    QStringList result;
    for (const auto& dialog : dialogs) result << dialog.text;
    return result;
  }

  QString lastText() const { return dialogs.empty() ? QString() : dialogs.back().text; }

  // Stores a machine with the program's own writer, as "Confirma" would.
  void writeMachine(MachineDefinition machine, std::string_view storedInput, char kind = 'B') const {
    InputString input;
    for (std::size_t k = 0; k < storedInput.size(); ++k) input.chars[k] = storedInput[k];
    input.lastIndex = storedInput.empty() ? 0 : static_cast<std::uint8_t>(storedInput.size() - 1);
    if (!WriteMachineFile(kind, folder_, machine, input)) qFatal("machine not written");
    if (!storedInput.empty() && !SaveInputToMachineFile(kind, folder_, machine, input)) {
      qFatal("input not stored");
    }
  }

  // Clicks line i (from 0) of a list box.
  void clickLine(const char* listName, int line) const {
    auto* list = get<QListWidget>(listName);
    const QRect rect = list->visualItemRect(list->item(line));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  }

  // "Lee Máquina" and a click on the first line, then "Define entrada" and "Carga entrada".
  void loadMachineAndInput(const QString& input, int line = 0) {
    click("Button5");
    clickLine("ListBox2", line);
    click("Button21");
    type("Edit29", input);
    click("Button23");
  }

  // "Define entrada" and "Carga entrada" with the machine already loaded.
  void loadInput(const QString& input) const {
    click("Button21");
    type("Edit29", input);
    click("Button23");
  }

  // "Inicia proceso", then "Próximo paso" until the run has ended (the condition is then
  // "Disponible") or maxSteps clicks have gone by. Gives the number of clicks.
  int runToEnd(int maxSteps = 5000) const {
    click("Button4");
    int clicks = 0;
    while (clicks < maxSteps && text("Label50") != QStringLiteral("Disponible")) {
      click("Button1");
      ++clicks;
    }
    return clicks;
  }

  // Makes the window the active one, so that it has the keyboard focus and its keys work.
  bool activate() const {
    form_->activateWindow();
    return QTest::qWaitForWindowActive(form_);
  }

  // A key pressed where the keyboard focus is, as a user at the keyboard would.
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : form_, key, modifiers);
  }

  // Text typed where the keyboard focus is.
  void typeKeys(const QString& text) const { QTest::keyClicks(QApplication::focusWidget(), text); }

  // The design name of the control with the keyboard focus.
  QString focused() const {
    const QWidget* widget = QApplication::focusWidget();
    return widget ? widget->objectName() : QString();
  }

  // The text of grid cell (row, column), both from 1.
  QString cell(int row, int column) const {
    return get<QLineEdit>(GridCellName(row, column).toUtf8().constData())->text();
  }

  std::vector<RecordedDialog> dialogs;
  std::deque<bool> answers;  // answers to the next dialogs; OK when empty

 private:
  QTemporaryDir dir_;
  std::filesystem::path folder_;
  std::unique_ptr<WindowOnFolder> shown_;
  TForm1* form_ = nullptr;
};

// A machine from its alphabets and the cells given as "row,column" -> text pairs.
inline MachineDefinition MakeMachine(std::string name, std::string_view states,
                                     std::string_view symbols, char initial, char final,
                                     std::initializer_list<std::tuple<int, int, const char*>> cells,
                                     std::string description = "") {
  MachineDefinition machine;
  machine.name = std::move(name);
  machine.stateCount = static_cast<std::uint8_t>(states.size());
  machine.symbolCount = static_cast<std::uint8_t>(symbols.size());
  for (std::size_t i = 0; i < states.size(); ++i) machine.states[i + 1] = states[i];
  for (std::size_t j = 0; j < symbols.size(); ++j) machine.symbols[j + 1] = symbols[j];
  machine.initialState = initial;
  machine.finalState = final;
  for (int r = 1; r <= machine.stateCount; ++r) {
    for (int c = 1; c <= machine.symbolCount; ++c) SetTableCell(machine.transitions, r, c, "-, -, -");
  }
  for (const auto& [row, column, text] : cells) SetTableCell(machine.transitions, row, column, text);
  SetDescription(machine, description);
  return machine;
}

// The input "<1…1>" of k ones between the markers.
inline QString Ones(int k) { return QStringLiteral("<") + QString(k, QLatin1Char('1')) + QStringLiteral(">"); }

// Walks right over 0s and 1s and halts on the first blank: T(n) = n + 2 on "<w>".
inline MachineDefinition WalkerMachine() {
  return MakeMachine("Caminante", "pq", "01<>b", 'p', 'q',
                     {{1, 1, "p, 0, D"}, {1, 2, "p, 1, D"}, {1, 4, "p, >, D"}, {1, 5, "q, b, P"}},
                     "Recorre la cadena");
}

// Never halts and never comes back to where it was: counts up in binary on the blanks after the
// input (the lowest digit first), so automatic mode goes on for as long as a test watches it.
inline MachineDefinition EndlessMachine() {
  return MakeMachine("Contador_sin_fin", "pqr", "01<>b", 'p', 'p',
                     {{1, 1, "p, 0, D"}, {1, 2, "p, 1, D"}, {1, 4, "q, >, D"},
                      {2, 1, "r, 1, I"}, {2, 2, "q, 0, D"}, {2, 5, "r, 1, I"},
                      {3, 1, "r, 0, I"}, {3, 2, "r, 1, I"}, {3, 4, "q, >, D"}},
                     "Cuenta sin fin");
}

// Never halts: stays on the first cell for ever (a cycle from its first step).
inline MachineDefinition LoopMachine() {
  return MakeMachine("Bucle_eterno", "p", "01<>b", 'p', 'p',
                     {{1, 1, "p, 0, N"}, {1, 2, "p, 1, N"}});
}

}  // namespace mtsim::testing
