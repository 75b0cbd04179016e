#include "ui/form1.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <initializer_list>
#include <string>
#include <vector>

#include "session/session.h"
#include "text/texts.h"
#include "ui/description_list.h"
#include "ui/definition_panel.h"
#include "ui/diagram/diagram_window.h"
#include "ui/fit_panel.h"
#include "ui/help_viewer.h"
#include "ui/input_panel.h"
#include "ui/notice_panel.h"
#include "ui/parameters_panel.h"
#include "ui/report_panel.h"
#include "ui/run_control.h"
#include "ui/selection_panel.h"
#include "ui/session_signals.h"
#include "ui/tape_strip.h"
#include "ui/transition_grid.h"
#include "ui/widget_helpers.h"

namespace mtsim {

// The parts of the window, each over its own controls; one that another uses comes before it.
struct TForm1::Parts {
  explicit Parts(const WindowContext& context)
      : tape(context),
        grid(context),
        list(context),
        help(context, list),
        fit(context),
        report(context, fit),
        input(context, tape),
        definition(context, grid, tape, report),
        selection(context, definition),
        notice(context),
        parameters(context),
        run(context, tape, report, list) {}

  TapeStrip tape;
  TransitionGrid grid;
  DescriptionList list;
  HelpViewer help;
  FitPanel fit;
  ReportPanel report;
  InputPanel input;
  DefinitionPanel definition;
  SelectionPanel selection;
  NoticePanel notice;
  ParametersPanel parameters;
  RunControl run;
};

TForm1::TForm1(Session& session, SessionSignals& followed, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      session_(session),
      sessionSignals_(followed),
      seam_(*this),
      access_(*this, seam_),
      controls_(*this),
      context_{*this, session, followed, seam_, access_, controls_} {
  Build();
}

// The views that follow the session go before the session itself.
TForm1::~TForm1() {
  delete diagram_;
  // Nothing of this window follows the session any more, whatever outlives it.
  disconnect(&sessionSignals_, nullptr, this, nullptr);
}

void TForm1::Build() {
  InstallWindowAccessibility();
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf8(kWindowCaption));
  setAutoFillBackground(true);
  SetColour(this, QPalette::Window, kWindowColour);
  SetColour(this, QPalette::WindowText, kBlack);
  setFont(DesignFont(kWindowFont));
  move(kWindowLeft, kWindowTop);
  // Fixed from the start: a window manager that frames resizable windows differently (openbox
  // adds a grip below them) then gives its final frame when the window is first shown.
  setFixedSize(kWindowWidth, kWindowHeight);

  // What the first paint shows, in the table's order: the areas that are always shown (the grid's
  // without the machine's controls), the notice over them, the tape and a picture of the blank
  // grid. The rest waits until that paint is done.
  for (const DesignedName<QWidget> area :
       std::initializer_list<DesignedName<QWidget>>{"Label20", "Label77", "GroupBox1", "GroupBox2", "GroupBox4"}) {
    controls_.Build(area);
  }
  controls_.BuildAlone("GroupBox5");
  parts_ = std::make_unique<Parts>(context_);
  Parts& parts = *parts_;
  parts.notice.Build();
  parts.grid.BuildForFirstPaint();

  // Fixed stacking order of the window's areas, bottom to top, and the notice over them.
  for (const DesignedName<QGroupBox> area :
       std::initializer_list<DesignedName<QGroupBox>>{"GroupBox1", "GroupBox2", "GroupBox4", "GroupBox5", "GroupBox9"}) {
    controls_.Get<QGroupBox>(area)->raise();
  }
  parts.grid.StackRowOnWindowUnder(controls_.Get<QGroupBox>("GroupBox9"));

  seam_.Connect(controls_.Get<QPushButton>("Button7"), [this] { close(); });
  for (QWidget* runView : Widgets{controls_.Get<QListView>("ListBox1"), controls_.Get<QGroupBox>("GroupBox1")}) {
    parts.run.AddRunMenu(runView);
  }
  for (QLineEdit* cell : parts.tape.BuildForFirstPaint()) parts.run.AddRunMenu(cell);
  access_.Build(controls_, KeyCommands{[&parts] { parts.run.StepBack(); }, [&parts] { parts.run.RunToEnd(); },
                                       [&parts] { parts.grid.ToggleBreakpointAtFocus(); }, [this] { ToggleDiagram(); },
                                       [&parts] { parts.selection.LoadSelected(); }});
  access_.setAnnounced([this](QObject* control, const QString& text) { emit announced(control, text); });
  parts.grid.setDiagram([this] { return diagram_ && diagram_->isVisible(); }, [this] { ToggleDiagram(true); });
  // While the timer steps, the names follow the list a few times a second.
  parts.list.setShown([this] {
    NameValues();
    Announce();
  });
  // Whatever a command touches is built before it runs.
  seam_.BeforeEachCommand([this] {
    if (!startingUp_) BuildRest();
  });
  seam_.AfterEachCommand([this] { AfterEachCommand(); });
  NameValues();
  // A window that is not shown builds the rest as soon as the event loop runs; a shown one once it
  // is first painted (paintEvent).
  QTimer::singleShot(0, this, [this] {
    if (!isVisible()) BuildRest();
  });
}

// What the first paint does not show, as it would stand had it been built with the rest: the
// machine's controls under the grid, the panels in the table's order (the notice, built before
// them, back in its place among them), the grid's cells and headers after them, and the tape's
// cells last in the Tab order.
void TForm1::BuildRest() {
  if (restBuilt_) return;
  restBuilt_ = true;
  Parts& parts = *parts_;
  controls_.BuildInside("GroupBox5", {"Label74", "Label75"});
  parts.definition.BuildMachineControls();
  QWidget* notice = controls_.Get<QGroupBox>("GroupBox9");
  for (FloatingPanel* under : std::initializer_list<FloatingPanel*>{&parts.input, &parts.selection, &parts.report, &parts.fit}) {
    under->Build();
    under->box()->stackUnder(notice);
  }
  PlaceInFocusChain(InFocusChain(parts.fit.box()).back(), InFocusChain(notice));
  parts.definition.Build();
  parts.parameters.Build();
  parts.grid.BuildCells();
  parts.grid.StackRowOnWindowUnder(parts.input.box());
  const std::vector<QWidget*> grid = parts.grid.widgets();
  PlaceInFocusChain(InFocusChain(parts.parameters.box()).back(), grid);
  for (QLineEdit* cell : parts.tape.BuildCells()) parts.run.AddRunMenu(cell);
  const std::vector<QLineEdit*> tape = parts.tape.cells();
  PlaceInFocusChain(grid.back(), std::vector<QWidget*>(tape.begin(), tape.end()));
  controls_.SizeWaitingLabels();
  parts.run.ShowCoverPicture();
  parts.run.StartTicking();
  access_.Attach(controls_);
  access_.UpdateCoverage();
  NameValues();
}

void TForm1::AfterEachCommand() {
  // Outside automatic mode every line shows as soon as its command is done.
  const bool automatic = session_.run().automatic;
  if (!automatic) parts_->list.Flush();
  access_.UpdateCoverage();
  access_.KeepFocus();
  if (!automatic) NameValues();
  Announce();
}

void TForm1::NameValues() {
  parts_->tape.Name();
  parts_->report.Name();
  parts_->fit.Name();
  parts_->parameters.Name();
}

// The condition when it changes, and the newest line of the run.
void TForm1::Announce() {
  parts_->tape.AnnounceCondition();
  parts_->list.AnnounceNewest(session_.run().automatic);
}

void TForm1::ToggleDiagram(bool activate) {
  if (!diagram_) {
    diagram_ = new DiagramWindow(session_, sessionSignals_, this);
    diagram_->setErrorHook([this](const QString& text) { seam_.ShowError(text); });
    connect(diagram_, &DiagramWindow::toggleRequested, this, [this] { ToggleDiagram(); });
    connect(diagram_, &DiagramWindow::gridPlaceChosen, this,
            [this](int row, int column) { parts_->grid.ShowPlace(row, column); });
    connect(diagram_, &DiagramWindow::breakpointRequested, this,
            [this](int row, int column) { session_.ToggleBreakpoint({row, column}); });
    access_.AddRunKeys(diagram_);
  }
  if (diagram_->isVisible()) {
    diagram_->hide();
    activateWindow();
    return;
  }
  // The run stays in sight: the commands and the tape with its status line above all, the
  // list when the screen leaves room for it.
  diagram_->OpenBeside(
      *this,
      [this]() -> std::vector<std::vector<QRect>> {
        const auto global = [this](DesignedName<QGroupBox> area) {
          const QWidget* shown = controls_.Get<QGroupBox>(area);
          return QRect(shown->mapToGlobal(QPoint(0, 0)), shown->size());
        };
        return {{global("GroupBox1"), global("GroupBox2"), global("GroupBox4")},
                {global("GroupBox1"), global("GroupBox2")}};
      },
      activate);
}

// ---------------------------------------------------------------- start-up and exit

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!watchingWindow_) {
    watchingWindow_ = true;
    windowHandle()->installEventFilter(this);
    // A window the desktop does not expose at once (shown minimized) starts up all the same.
    QTimer::singleShot(0, this, [this] { StartUpOnce(); });
  }
}

// Start-up runs once, before the window is first painted: its designed placeholder texts are never
// seen.
void TForm1::StartUpOnce() {
  if (startupDone_) return;
  startupDone_ = true;
  startingUp_ = true;
  seam_.Run([this] { StartUp(); });
  startingUp_ = false;
}

// What the first paint does not show is built once the event loop comes round after it, so that
// the window is on the screen first.
void TForm1::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (!restBuilt_ && !restPosted_) {
    restPosted_ = true;
    QTimer::singleShot(0, this, [this] { BuildRest(); });
  }
}

// The outer size includes whatever frame the window manager adds, which some managers only
// tell once the window is on the screen: applied again when the frame changes.
void TForm1::ApplyOuterSize() {
  const QSize frame = frameGeometry().size() - geometry().size();
  const QSize client(kWindowWidth - frame.width(), kWindowHeight - frame.height());
  if (size() != client) setFixedSize(client);
}

void TForm1::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (startupDone_) ApplyOuterSize();
}

void TForm1::StartUp() {
  ApplyOuterSize();
  Parts& parts = *parts_;
  for (FloatingPanel* panel : std::initializer_list<FloatingPanel*>{&parts.parameters, &parts.report, &parts.fit,
                                                                     &parts.input, &parts.definition, &parts.selection}) {
    panel->Close();
  }
  parts.definition.HideMachineControls();
  parts.grid.ShowNoMachine();
  parts.help.Reset();
  // A bad settings file is told about, over the painted window; the session goes on with the
  // defaults.
  const std::string settingsProblem = session_.StartUp();
  if (!settingsProblem.empty()) {
    QTimer::singleShot(0, this, [this, problem = QString::fromUtf8(settingsProblem)] { seam_.ShowError(problem); });
  }
  parts.notice.TakeFocus();
}

// The question is asked here, for "Cierra simulador" and the window manager's close alike; the
// last window closed ends the event loop.
void TForm1::closeEvent(QCloseEvent* event) {
  if (!exitConfirmed_) {
    exitQuestionOpen_ = true;
    const bool confirmed = seam_.Confirm(text::kExitQuestion);
    exitQuestionOpen_ = false;
    if (!confirmed) {
      event->ignore();
      return;
    }
  }
  exitConfirmed_ = true;
  event->accept();
}

// While the exit question is open, a further close request (the window manager's close, Alt+F4)
// would be taken as granted by the window that is already closing: it is refused here, so that
// only the question's OK ends the program.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && event->type() == QEvent::Close && exitQuestionOpen_) {
    event->ignore();
    return true;
  }
  if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) StartUpOnce();
  return QWidget::eventFilter(watched, event);
}

}  // namespace mtsim
