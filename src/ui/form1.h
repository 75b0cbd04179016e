// The main window of the simulator: it shows the session it owns and turns clicks, keys and the
// timer into the session's commands.
#pragma once

#include <QElapsedTimer>
#include <QKeySequence>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "session/session.h"
#include "ui/dialogs.h"
#include "ui/form1_controls.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QFrame;

namespace mtsim {
namespace text {
struct StatusLine;
}


class DiagramWindow;
class SessionSignals;

// How the window's buttons and edit boxes are exposed to assistive technologies; installed
// before the window builds its first control.
void InstallWindowAccessibility();

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // The window of a session that its owner (the program's main) keeps, with the signal adaptor
  // that every view of it follows; both outlive the window.
  TForm1(Session& session, SessionSignals& followed, QWidget* parent = nullptr);
  // A window with a session of its own on the working folder (settings, machine files and the
  // help text live there), for the tools and tests that show one window alone.
  explicit TForm1(std::filesystem::path folder, QWidget* parent = nullptr);
  ~TForm1() override;

  void setDialogHook(DialogHook hook) { dialogHook_ = std::move(hook); }

  Session& session() { return session_; }
  // Every change of the session as a signal, for the views that follow it.
  SessionSignals& sessionSignals() const { return sessionSignals_; }
  const MachineDefinition& machine() const { return session_.machine(); }
  const Tape& tape() const { return session_.tape(); }
  const InputString& input() const { return session_.input(); }
  const RunState& runState() const { return session_.run(); }
  const TestCaseTable& testCases() const { return session_.cases(); }
  const OperatingParameters& parameters() const { return session_.parameters(); }
  const MachineCatalogue& catalogue() const { return session_.catalogue(); }
  // The "Diagrama de estados" window, once Ctrl+D or the grid's menu first opened it.
  DiagramWindow* diagramWindow() const { return diagram_; }
  bool startupDone() const { return startupDone_; }
  bool exitConfirmed() const { return exitConfirmed_; }

  // A control lies under a shown panel or the cover picture when its centre does: it cannot be
  // clicked, so it is out of the Tab order and not exposed as showing.
  bool isCovered(const QWidget* control) const;

 signals:
  // Each announcement to a screen reader, as its value-change event goes out (the event reaches
  // nothing while no assistive technology listens).
  void announced(QObject* control, const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Building and the seam.
  void BuildControls();
  template <typename Handler>
  void Connect(QPushButton* button, Handler handler);
  void Guard(void (TForm1::*handler)());
  bool Ask(DialogKind kind, const QString& text);
  void ShowMessage(const QString& text);
  void ShowError(const QString& text);
  bool Confirm(const QString& text);
  void ShowPanel(QWidget* panel, int left, int top);
  void MeasureShownLater(QWidget* shown);
  void FollowSession();
  void ShowCondition();
  // Ctrl+D and the grid's menu open and close the diagram window; it takes the focus only when
  // activate (its own menu entry).
  void ToggleDiagram(bool activate = false);

  // Keyboard and screen readers (form1_access.cpp).
  void BuildAccess();
  std::vector<std::pair<QPushButton*, QKeySequence>> CommandKeys() const;
  bool IsRunCommand(const QPushButton* button) const;
  void AddRunKeys(QWidget* window);
  void PressIfReachable(QPushButton* button);
  void PressPanelDefault(QWidget* panel, QPushButton* main);
  bool Reachable(const QWidget* control) const;
  void UpdateCoverage();
  void KeepFocus();
  void FocusInto(QWidget* panel);
  void NameTapeCells();
  void NameGridCell(int row, int column);
  void NameValues();
  void Announce();
  void AnnounceValue(QObject* control, const QString& text);

  // Start-up, notice, help and exit.
  void ApplyOuterSize();
  void FormActivate();
  void Button14Click();
  void Button12Click();
  void LoadHelpText();
  void Button7Click();

  // Tape, input and status line.
  void ShowTape(bool headMarked);
  void ShowStatusLine(const text::StatusLine& line);
  void ShowStepCount(const QString& text);
  void ClearStatusLine();
  void Button21Click();
  void Button23Click();
  void Button22Click();

  // Run control.
  enum class RunPhase { NoInput, Ready, Started, Manual, Automatic, Ended, Resumed };
  void SetRunPhase(RunPhase phase);
  void ShowStep(const StepReport& step);
  void ShowRefusal(Session::Refusal refusal);
  void Button4Click();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Timer1Timer();
  // Commands over a run without a button of their own: keys and context menus.
  void StepBackCommand();
  void RunToEndCommand();
  void ContinueRunToEnd();
  // A run to the end going on a slice at a time, and where the last slice left it.
  static constexpr std::uint32_t kRunToEndSlice = 1u << 14;
  struct RunToEndProgress {
    bool going = false;
    std::uint32_t counted = 0;  // counted steps of the slices so far
    bool resumed = false;
    std::uint32_t stepCount = 0;
    std::size_t stepsToTakeBack = 0;
  };
  RunToEndProgress runToEnd_;
  void ToggleBreakpointCommand();
  void ShowRunMenu(QWidget* over, const QPoint& position);
  void RemoveNewestDescription();
  // Lines in bytes, from any container of strings.
  template <typename Lines>
  void AddDescriptions(const Lines& lines);
  void AddInstantaneousDescription();
  void FlushDescriptions();
  void ClearDescriptions();

  // Transition grid. A cell's mark is what its colour says: blank (white), a cell of the
  // machine (silver), the transition being applied (yellow), a cell that failed its check (red).
  enum class CellMark { Blank, Plain, Current, Faulty };
  QString GetGridCell(int row, int column) const;
  void SetGridCell(int row, int column, const QString& text);
  void SetGridCellMark(int row, int column, CellMark mark);
  void BlankGrid();
  void PrefillGrid(int rows, int columns);
  void ClearUnusedCells();
  void ShowTableInGrid(int rows, int columns);
  bool CheckGrid(TypedGrid& grid);
  TypedGrid TypedCells() const;
  void SetStateHeader(int row, char c);
  void SetSymbolHeader(int column, char c);
  void ShowStateHeaders();
  void ShowSymbolHeaders();
  void ResetStateHeaders();
  void ResetSymbolHeaders();
  // The grid's context menu, for a cell or (row 0) the grid's frame.
  void ShowGridMenu(int row, int column, const QPoint& globalPos);
  // A state (column 0: its row) or a transition chosen in the diagram takes the focus here.
  void ShowGridPlace(int row, int column);

  // Catalogue and selection.
  void Button5Click();
  void ListBox2Click();
  void Button31Click();

  // Definition workflow.
  void Button20Click();
  void Button25Click();
  void Button24Click();
  void Button18Click();
  void Button29Click();
  void Button30Click();
  void Button32Click();
  void SetMachineCaption(bool withName);
  void CloseMachine(bool closed);

  // End of run and the complexity fit.
  void ShowEndOfRun(const EndOfRunReport& report);
  void Button16Click();
  void Button13Click();
  void ShowComplexityFit();
  void ShowTimeValue(const QString& text);
  void Button27Click();
  void Button15Click();
  void Button6Click();

  // Operating parameters.
  void Button8Click();
  void ShowParameterKinds();
  void Button9Click();
  void Button17Click();
  void Button26Click();
  void Button10Click();
  void Button11Click();

  // The designed controls, each named as designed; form1_controls.h says what each shows.
#define MTSIM_DECLARE_CONTROL(Type, Name) Type* Name = nullptr;
  MTSIM_FORM1_CONTROLS(MTSIM_DECLARE_CONTROL)
#undef MTSIM_DECLARE_CONTROL

  struct OwnedSession;
  TForm1(std::unique_ptr<OwnedSession> owned, QWidget* parent);
  std::unique_ptr<OwnedSession> owned_;  // only for a window that has a session of its own
  Session& session_;
  SessionSignals& sessionSignals_;
  DiagramWindow* diagram_ = nullptr;
  DialogHook dialogHook_;
  bool startupDone_ = false;
  bool exitConfirmed_ = false;
  bool exitQuestionOpen_ = false;
  bool helpShown_ = false;

  std::array<std::array<QLineEdit*, kMaxSymbols + 1>, kMaxStates + 1> gridCells_{};
  std::array<std::array<CellMark, kMaxSymbols + 1>, kMaxStates + 1> cellMarks_{};
  std::array<QLabel*, kMaxStates + 1> rowHeaders_{};
  std::array<QLabel*, kMaxSymbols + 1> columnHeaders_{};
  std::array<QLineEdit*, kTapeLength> tapeCells_{};
  // What the strip shows: the session's tape when it was last shown, and the head when marked.
  std::array<QString, kTapeLength> shownTape_{};
  int shownHead_ = -1;
  QTimer* timer_ = nullptr;
  QTimer* listRefresh_ = nullptr;
  QStringList pendingDescriptions_;  // lines of the run not yet added to the list

  // Keyboard focus: the command being pressed, the panels opened with what opened them.
  QPushButton* pressedCommand_ = nullptr;
  struct OpenedPanel {
    QWidget* panel;
    QPointer<QWidget> opener;  // the command, or what had the focus when a run opened it
  };
  std::vector<OpenedPanel> openedPanels_;
  QWidget* panelToFocus_ = nullptr;
  // What was not shown yet, with the controls in it still to be sized to their texts.
  struct Unmeasured {
    QWidget* shownLater;  // a control, or a panel with its controls
    std::vector<std::pair<QWidget*, int>> toSize;  // with the designed height, 0: the text's
  };
  std::vector<Unmeasured> unmeasured_;
  std::vector<QWidget*> coverings_;    // the panels and the cover picture
  std::vector<QRect> coveringPlaces_;  // where each lay when coverage was last worked out
  std::vector<std::pair<QWidget*, Qt::FocusPolicy>> focusables_;  // what Tab reaches when shown
  // Screen readers: what the names were made from, and the last announcements.
  struct NamedValue {
    QWidget* value;  // a label, or a button showing a setting
    QString caption;
    QString named;  // the text the name was made from
  };
  std::vector<NamedValue> namedValues_;
  std::array<QString, kTapeLength> namedTape_{};  // the text and mark each name was made from
  QString announcedCondition_;
  QString unannouncedLine_;
  QElapsedTimer lastAnnouncement_;
};

}  // namespace mtsim
