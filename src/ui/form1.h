// The main window of the simulator: a view of a session that the program's main owns, made of
// parts that each show their own share of it (the tape strip, the transition grid, the
// description list, the run's commands, the panels) and a keyboard and reader layer over them.
// Every command passes through one seam, which catches the failure that ends it. What its first
// paint does not show is built once that paint is done, or before the first command if sooner.
#pragma once

#include <QWidget>
#include <memory>

#include "ui/command_seam.h"
#include "ui/built_controls.h"
#include "ui/dialogs.h"
#include "ui/window_access.h"
#include "ui/window_context.h"

namespace mtsim {

class DiagramWindow;
class Session;
class SessionSignals;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // The window of a session and of the signal adaptor that every view of it follows; both
  // outlive the window.
  TForm1(Session& session, SessionSignals& followed, QWidget* parent = nullptr);
  ~TForm1() override;

  void setDialogHook(DialogHook hook) { seam_.setDialogHook(std::move(hook)); }

  // The "Diagrama de estados" window, once Ctrl+D or the grid's menu first opened it.
  DiagramWindow* diagramWindow() const { return diagram_; }
  bool startupDone() const { return startupDone_; }
  bool exitConfirmed() const { return exitConfirmed_; }
  // A control lies under a shown panel or the cover picture when its centre does: it cannot be
  // clicked, so it is out of the Tab order and not exposed as showing.
  bool isCovered(const QWidget* control) const { return access_.IsCovered(control); }

 signals:
  // Each announcement to a screen reader, as its value-change event goes out (the event reaches
  // nothing while no assistive technology listens).
  void announced(QObject* control, const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Parts;
  void Build();
  void BuildRest();
  void StartUpOnce();
  void StartUp();
  void ApplyOuterSize();
  void AfterEachCommand();
  void NameValues();
  void Announce();
  // Ctrl+D and the grid's menu open and close the diagram window; it takes the focus only when
  // activate (its own menu entry).
  void ToggleDiagram(bool activate = false);

  Session& session_;
  SessionSignals& sessionSignals_;
  CommandSeam seam_;
  WindowAccess access_;
  BuiltControls controls_;
  WindowContext context_;
  std::unique_ptr<Parts> parts_;
  DiagramWindow* diagram_ = nullptr;
  bool watchingWindow_ = false;
  bool startupDone_ = false;
  bool startingUp_ = false;
  bool restPosted_ = false;
  bool restBuilt_ = false;
  bool exitConfirmed_ = false;
  bool exitQuestionOpen_ = false;
};

}  // namespace mtsim
