/*
 * Drives a run from buttons, a timer and a context menu. A command goes to the session, which may
 * refuse it; what comes of it is shown on the tape, in the report panel or as a message. Which
 * buttons are enabled is read from the session again whenever its run phase changes. A run to the
 * end is cut into slices with a return to the event loop between them, and runToEnd_ carries its
 * progress from one slice to the next.
 */
#include "ui/run_control.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <optional>

#include "session/session.h"
#include "text/texts.h"
#include "ui/command_seam.h"
#include "ui/description_list.h"
#include "ui/built_controls.h"
#include "ui/jpeg_image.h"
#include "ui/report_panel.h"
#include "ui/session_signals.h"
#include "ui/tape_strip.h"

// The picture is compiled into the window's static library, which must register it.
static void RegisterWindowResources() { Q_INIT_RESOURCE(resources); }

namespace mtsim {
namespace {

constexpr int kTimerInterval = kTickMilliseconds;

}  // namespace

// The window is the timer's parent and so deletes it. The buttons keep the state they were built
// with until the first runPhaseChanged, since ShowCommands is not called here.
RunControl::RunControl(const WindowContext& context, TapeStrip& tape, ReportPanel& report, DescriptionList& list)
    : context_(context),
      tape_(tape),
      report_(report),
      list_(list),
      start_(context.controls.Get<QPushButton>("Button4")),
      next_(context.controls.Get<QPushButton>("Button1")),
      automatic_(context.controls.Get<QPushButton>("Button2")),
      abort_(context.controls.Get<QPushButton>("Button3")),
      cover_(context.controls.Get<QFrame>("Panel1")),
      picture_(context.controls.Get<QLabel>("Image3")),
      timer_(new QTimer(&context.window)) {
  CommandSeam& seam = context.seam;
  seam.Connect(start_, [this] { Start(); });
  seam.Connect(next_, [this] { ShowCommanded(context_.session.StepByHand()); });
  seam.Connect(automatic_, [this] { ShowCommanded(context_.session.ToggleAutomatic()); });
  seam.Connect(abort_, [this] { Abort(); });
  QObject::connect(&context.followed, &SessionSignals::runPhaseChanged, &context.window, [this] { ShowCommands(); });
  timer_->setObjectName(QStringLiteral("Timer1"));
  timer_->setInterval(kTimerInterval);
  // Never early: a coarse timer may fire up to 5 % before its time.
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer_, &QTimer::timeout, &context.window, [this] { context_.seam.Run([this] { Tick(); }); });
}

void RunControl::StartTicking() { timer_->start(); }

void RunControl::ShowCoverPicture() {
  // Has to come before the open, because a path starting with ":/" is looked up among the
  // registered resources. If the open or the decoding fails, the label stays as it was.
  RegisterWindowResources();
  QFile file(QStringLiteral(":/images/cover.jpg"));
  if (file.open(QIODevice::ReadOnly)) {
    const QImage image = DecodeJpeg(file.readAll());
    if (!image.isNull()) picture_->setPixmap(QPixmap::fromImage(image));
  }
}

// The one place where the run's commands follow the phase the session tells.
void RunControl::ShowCommands() {
  const RunCommands commands = context_.session.runCommands();
  start_->setEnabled(commands.start);
  next_->setEnabled(commands.next);
  automatic_->setEnabled(commands.automatic);
  abort_->setEnabled(commands.abort);
  automatic_->setText(QString::fromStdString(text::AutomaticCommandCaption(commands)));
  cover_->setVisible(commands.covered);
}

// Both kinds of end open the report, an aborted step gives a message, and an ordinary step needs
// nothing more. Redrawing the tape is left to the callers.
void RunControl::ShowStep(const StepReport& step) {
  switch (step.result) {
    case StepResult::UndefinedEnd:
    case StepResult::Halted:
      report_.Show(step.report);
      break;
    case StepResult::Aborted:
      context_.seam.ShowMessage(text::kAbortedByFaultyCell);
      break;
    case StepResult::Stepped:
      break;
  }
}

void RunControl::Start() {
  const Session::Refusal refusal = context_.session.Start();
  if (refusal != Session::Refusal::None) {
    context_.seam.ShowRefusal(refusal);
    return;
  }
  tape_.Show(true);
}

// "Próximo paso", and "Automático" / "Manual", which step too.
void RunControl::ShowCommanded(const Session::CommandedStep& command) {
  if (command.refusal != Session::Refusal::None) {
    context_.seam.ShowRefusal(command.refusal);
    return;
  }
  ShowStep(command.step);
  tape_.Show(true);
}

void RunControl::Abort() {
  const Session::Refusal refusal = context_.session.Abort();
  if (refusal != Session::Refusal::None) {
    context_.seam.ShowRefusal(refusal);
    return;
  }
  context_.seam.ShowMessage(text::kAbortedByUser);
}

// The timer goes on once started, so the session decides at each timeout whether there is a step
// to take; an empty result leaves the window as it is.
void RunControl::Tick() {
  const std::optional<StepReport> step = context_.session.Tick();
  // Stopped before a marked transition: on by hand from here.
  if (!step || step->breakpoint) return;
  ShowStep(*step);
  tape_.Show(true);
  // Going round: on by hand from here, as after a run to the end that found the cycle.
  if (step->cycle) {
    context_.seam.ShowMessage(text::CycleWarning(step->cycle->repeatStep, step->cycle->earlierStep));
  }
}

void RunControl::StepBack() {
  const Session::StepBackOutcome outcome = context_.session.StepBack();
  if (outcome.refusal != Session::Refusal::None) {
    context_.seam.ShowRefusal(outcome.refusal);
    return;
  }
  if (outcome.reopened) report_.CloseWithFit();
  tape_.Show(true);
}

void RunControl::RunToEnd() {
  if (runToEnd_.going) return;
  // With resumed false, the first slice skips the check for other commands, as there is no earlier
  // slice to compare with.
  runToEnd_ = {true, 0, false, 0, 0};
  ContinueRunToEnd();
}

// Runs one slice and, if the session pauses, queues itself for the next. The session is given the
// steps counted so far as well as the slice size: if two slices report 16384 counted steps each,
// the third is called with 32768.
void RunControl::ContinueRunToEnd() {
  Session& session = context_.session;
  const Session::FullRunSlice slice{kRunToEndSlice, runToEnd_.counted, runToEnd_.resumed};
  if (runToEnd_.resumed) {
    // Any other command since the last slice ends the run to the end where it stands.
    const bool untouched = session.run().runStarted && !session.runEnded() &&
                           session.run().stepCount == runToEnd_.stepCount &&
                           session.stepsToTakeBack() == runToEnd_.stepsToTakeBack;
    if (!untouched) {
      runToEnd_.going = false;
      return;
    }
  }
  const Session::FullRun run = session.RunToEnd(slice);
  // A pause that comes with a refusal must not queue another slice; it goes on below, where the
  // refusal is shown.
  if (run.end == Session::FullRunEnd::Paused && run.refusal == Session::Refusal::None) {
    runToEnd_.counted += run.counted;
    runToEnd_.resumed = true;
    runToEnd_.stepCount = session.run().stepCount;
    runToEnd_.stepsToTakeBack = session.stepsToTakeBack();
    list_.Flush();
    tape_.Show(true);
    // The zero timeout lets the event loop handle waiting clicks, keys and repaints before the
    // next slice; calling the method directly would hold the window until the run ended. With the
    // window as context object, Qt drops the call if the window is gone.
    QTimer::singleShot(0, &context_.window, [this] { context_.seam.Run([this] { ContinueRunToEnd(); }); });
    return;
  }
  // Cleared before any outcome is shown, so every way out from here leaves the command free to
  // start again.
  runToEnd_.going = false;
  if (run.refusal != Session::Refusal::None) {
    context_.seam.ShowRefusal(run.refusal);
    return;
  }
  // Lines and tape are brought up to date first, so they already show the end when a report or a
  // message comes up.
  list_.Flush();
  tape_.Show(true);
  switch (run.end) {
    case Session::FullRunEnd::Ended:
    case Session::FullRunEnd::Aborted:
      ShowStep(run.last);
      break;
    case Session::FullRunEnd::Cycle:
      context_.seam.ShowMessage(text::CycleWarning(run.repeatStep, run.earlierStep));
      break;
    case Session::FullRunEnd::Breakpoint:
    case Session::FullRunEnd::Limit:
    case Session::FullRunEnd::Paused:  // not here: the slice goes on above
      break;
  }
}

void RunControl::AddRunMenu(QWidget* over) {
  // Without this policy Qt would call the widget's own context menu handler and not emit the
  // signal connected below.
  over->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(over, &QWidget::customContextMenuRequested, &context_.window,
                   [this, over](const QPoint& position) { ShowRunMenu(over, position); });
}

void RunControl::ShowRunMenu(QWidget* over, const QPoint& position) {
  QMenu menu(&context_.window);
  // Read each time the menu opens, so the entries match the phase of that moment.
  const RunCommands commands = context_.session.runCommands();
  QAction* back = menu.addAction(QString::fromUtf8(text::kStepBackCommand));
  back->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));
  back->setEnabled(commands.stepBack);
  QAction* toEnd = menu.addAction(QString::fromUtf8(text::kRunToEndCommand));
  toEnd->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7));
  toEnd->setEnabled(commands.runToEnd);
  // The position comes in the coordinates of over, while exec wants screen coordinates. It waits
  // until the menu closes and returns null if nothing was chosen, so that neither command runs.
  QAction* chosen = menu.exec(over->mapToGlobal(position));
  if (chosen == back) context_.seam.Run([this] { StepBack(); });
  if (chosen == toEnd) context_.seam.Run([this] { RunToEnd(); });
}

}  // namespace mtsim
