// "Diagrama de estados": a second, non-modal window that shows the session's machine as a state
// diagram following the run, and in a second tab the time complexity of its test cases. It only
// reads the session; it learns of every change through the session's signals.
#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "model/run.h"

class QTabWidget;
class QScrollArea;
class QTimer;

namespace mtsim {

class ComplexityPlot;
class DiagramView;
class Session;
class SessionSignals;

class DiagramWindow : public QWidget {
  Q_OBJECT

 public:
  DiagramWindow(Session& session, SessionSignals& sessionSignals, QWidget* parent = nullptr);
  ~DiagramWindow() override;

  // Where Ctrl+S asks for the file to save to: given the suggested path, the chosen one (empty
  // to cancel). The file dialog by default.
  void setFileNameHook(std::function<QString(const QString& suggested)> hook) { fileNameHook_ = std::move(hook); }
  // How a failure is told: the main window's error box.
  void setErrorHook(std::function<void(const QString&)> hook) { errorHook_ = std::move(hook); }

  // What of the main window must stay in sight: its areas where they lie on the screen when
  // asked, most needed first (see PlaceBeside).
  using KeepClear = std::function<std::vector<std::vector<QRect>>()>;
  // Opens the window beside main, where it hides none of keepClear, or where the user last put
  // it when that lies on the screen. The focus stays where it is unless activate.
  void OpenBeside(QWidget& main, KeepClear keepClear, bool activate);
  // Ctrl+B from the diagram: the transition whose item has the focus, if any (row 0 otherwise).
  GridPlace FocusedTransition() const;

  DiagramView* view() const { return view_; }
  ComplexityPlot* plot() const { return plot_; }
  QTabWidget* tabs() const { return tabs_; }

  // Saves the picture of the tab shown, as SVG or, for a name ending in .png, as PNG; a name
  // without an extension gets .svg. Returns the file written; throws std::runtime_error when
  // there is nothing to save or the file could not be written.
  QString SavePicture(const QString& file);

 signals:
  // Ctrl+D: the main window opens and closes this one.
  void toggleRequested();
  // Ctrl+B on a transition of the diagram.
  void breakpointRequested(int row, int column);
  // A state (column 0) or a transition was chosen in the diagram.
  void gridPlaceChosen(int row, int column);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private slots:
  void FollowRun();

 private:
  void FollowMachine();
  void FollowCases();
  void Save();
  // The frame the window manager really added, once known, moves the client so that the frame
  // is where it was placed.
  void SettleFrame();
  // The frame the placement rule gives beside the main window as it lies now.
  QRect FrameBesideMain();
  void RememberFrame() const;

  Session& session_;
  QTabWidget* tabs_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  DiagramView* view_ = nullptr;
  ComplexityPlot* plot_ = nullptr;
  std::function<QString(const QString&)> fileNameHook_;
  std::function<void(const QString&)> errorHook_;
  QRect placedFrame_;  // the frame as placed; a different one was chosen by the user
  QMargins assumedMargins_;
  // Beside which window, clear of what, and where that window's frame was then; remembered:
  // the place is the one the user last chose.
  QPointer<QWidget> main_;
  KeepClear keepClear_;
  QRect mainFrame_;
  bool remembered_ = false;
  QTimer* settle_ = nullptr;
  QPointer<QWidget> focusKeeper_;  // the window that keeps the keyboard while this one opens
  int settleChecks_ = 0;
};

}  // namespace mtsim
