// The main window from the keyboard and through a screen reader: the command keys, Enter and Esc
// in the panels, controls under a panel or the cover picture taken out of reach, the focus kept
// on a control that can be used, and the announcements. The names of the values are made by the
// parts that show them (NamedValue), from the values they show.
#pragma once

#include <QKeySequence>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/built_controls.h"

class QLabel;
class QListView;
class QObject;
class QPushButton;
class QWidget;

namespace mtsim {

class CommandSeam;

// How the window's buttons and edit boxes are exposed to assistive technologies; installed
// before the window builds its first control.
void InstallWindowAccessibility();

// A control that shows a value, named for a screen reader by its caption and the value it shows:
// "Estado actual: u". The part that shows the value tells it here; the name is made again only
// when the value changed.
class NamedValue {
 public:
  NamedValue(QWidget* control, std::string caption, QString shown)
      : control_(control), caption_(std::move(caption)), shown_(std::move(shown)) {}
  // A designed value, captioned as kReaderCaptions says, showing its designed text.
  NamedValue(const BuiltControls& controls, DesignedName<QWidget> name);
  void Show(const QString& value) { shown_ = value; }
  void Name();

 private:
  QWidget* control_;
  std::string caption_;
  QString shown_;
  QString named_;
  bool everNamed_ = false;
};

// A value that a label shows as its text: the text and the name follow it together.
class NamedLabel : public NamedValue {
 public:
  NamedLabel(QLabel* label, std::string caption, QString shown);
  NamedLabel(const BuiltControls& controls, DesignedName<QLabel> name);
  void Show(const QString& value);
  QLabel* label() const { return label_; }

 private:
  QLabel* label_;
};

// The commands the keys give that no button stands for.
struct KeyCommands {
  std::function<void()> stepBack;            // Shift+F6
  std::function<void()> runToEnd;            // Shift+F7
  std::function<void()> toggleBreakpoint;    // Ctrl+B
  std::function<void()> toggleDiagram;       // Ctrl+D
  std::function<void()> loadSelectedMachine;  // Enter in the machine list
};

class WindowAccess {
 public:
  WindowAccess(QWidget& window, CommandSeam& seam);
  ~WindowAccess();
  WindowAccess(const WindowAccess&) = delete;
  WindowAccess& operator=(const WindowAccess&) = delete;

  // The layer of a main window, nothing for another window.
  static const WindowAccess* Of(const QWidget* window);

  // Once the controls of the first paint are built: the keys, the covers, what Tab reaches and the
  // fields' names.
  void Build(const BuiltControls& controls, KeyCommands commands);
  // The same for whatever was built since: the panels' keys and covers, what Tab reaches in them
  // and their fields' names.
  void Attach(const BuiltControls& controls);
  // The run's keys in window, this one or the diagram's: a student watching the diagram steps on.
  void AddRunKeys(QWidget* window);

  // A control lies under a shown panel or the cover picture when its centre does: it cannot be
  // clicked, so it is out of the Tab order and not exposed as showing.
  bool IsCovered(const QWidget* control) const;
  // A control of this window that the keyboard can reach now.
  bool Reachable(const QWidget* control) const;
  // Exactly what a click does, when a click could reach the button.
  void PressIfReachable(QPushButton* button);
  // A floating panel shown at its place; it takes the focus, and gives it back to what opened
  // it when it closes.
  void ShowPanel(QWidget* panel, int left, int top);

  // After every command: the covers worked out again where they changed, and the focus kept.
  void UpdateCoverage();
  void KeepFocus();

  // A value's change told to a screen reader (the event reaches nothing while none listens),
  // and to whoever follows the announcements.
  void AnnounceValue(QObject* control, const QString& text);
  void setAnnounced(std::function<void(QObject*, const QString&)> announced) { announced_ = std::move(announced); }

 private:
  struct CommandKey {
    QPushButton* button;
    QKeySequence key;
    bool runCommand;  // also in the diagram's window
  };
  void PressPanelDefault(QWidget* panel, QPushButton* main);
  void FocusInto(QWidget* panel);

  QWidget& window_;
  CommandSeam& seam_;
  KeyCommands commands_;
  std::vector<CommandKey> commandKeys_;
  QListView* lists_[2] = {};  // the descriptions and the machine list
  QPushButton* firstCommand_ = nullptr;
  std::function<void(QObject*, const QString&)> announced_;

  // The panels opened with what opened them, and the one just shown.
  struct OpenedPanel {
    QWidget* panel;
    QPointer<QWidget> opener;  // the command, or what had the focus when a run opened it
  };
  std::vector<OpenedPanel> openedPanels_;
  QWidget* panelToFocus_ = nullptr;
  std::vector<QWidget*> coverings_;    // the panels and the cover picture
  std::vector<QRect> coveringPlaces_;  // where each lay when coverage was last worked out
  std::vector<std::pair<QWidget*, Qt::FocusPolicy>> focusables_;  // what Tab reaches when shown
};

}  // namespace mtsim
