#include "ui/diagram/diagram_window.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHideEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QKeySequence>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "files/file_io.h"
#include "session/session.h"
#include "text/texts.h"
#include "ui/diagram/complexity_plot.h"
#include "ui/diagram/diagram_engine_loader.h"
#include "ui/diagram/diagram_view.h"
#include "ui/diagram/window_placement.h"
#include "ui/session_signals.h"

namespace mtsim {
namespace {

const QString kNoMachine = QStringLiteral("Sin máquina cargada");
constexpr int kPngScale = 2;  // a PNG twice as fine as the screen, for printed reports
const QSize kPreferredFrame(648, 540);  // about as tall as the main window
const QSize kMinimumFrame(320, 200);    // below this the diagram is too small to read
constexpr int kSettleInterval = 50;     // ms between looks at the frame the window manager added
constexpr int kSettleChecks = 40;
const QString kFrameKey = QStringLiteral("diagrama/marco");

// Per user, in the user's configuration folder: where the window was put is no business of
// the working folder.
QSettings UserSettings() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("mtsim"), QStringLiteral("mtsim"));
}

QMargins MarginsOf(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                  frame.bottom() - client.bottom());
}

}  // namespace

DiagramWindow::DiagramWindow(Session& session, SessionSignals& sessionSignals, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session) {
  setObjectName(QStringLiteral("FormDiagrama"));
  setWindowTitle(QString::fromUtf8(text::kDiagramCommand));
  resize(640, 500);  // with a window manager's frame about as tall as the main window

  view_ = new DiagramView;
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("DiagramaDesplazable"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidget(view_);
  scroll_->setFocusPolicy(Qt::NoFocus);
  plot_ = new ComplexityPlot;
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("DiagramaPestanas"));
  tabs_->addTab(scroll_, QString::fromUtf8(text::kDiagramCommand));
  tabs_->addTab(plot_, QString::fromUtf8(text::kComplexityTitle));
  auto* layout = new QVBoxLayout(this);
  // No margin around the tabs: at 1366 x 768 the window then fits beside the main one.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tabs_);
  view_->ShowText(kNoMachine);

  auto* toggle = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this);
  connect(toggle, &QShortcut::activated, this, &DiagramWindow::toggleRequested);
  auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
  connect(save, &QShortcut::activated, this, &DiagramWindow::Save);
  connect(view_, &DiagramView::gridPlaceChosen, this, &DiagramWindow::gridPlaceChosen);
  auto* breakpoint = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_B), this);
  connect(breakpoint, &QShortcut::activated, this, [this] {
    const GridPlace place = FocusedTransition();
    if (place.row > 0 && place.column > 0) emit breakpointRequested(place.row, place.column);
  });
  settle_ = new QTimer(this);
  settle_->setInterval(kSettleInterval);
  connect(settle_, &QTimer::timeout, this, &DiagramWindow::SettleFrame);

  // Whatever moved the run (a step, a step taken back, a jump of many steps, an end, an abort),
  // the highlight is worked out again from the session.
  connect(&sessionSignals, &SessionSignals::runStarted, this, &DiagramWindow::FollowRun);
  connect(&sessionSignals, &SessionSignals::runEnded, this, &DiagramWindow::FollowRun);
  connect(&sessionSignals, &SessionSignals::conditionChanged, this, &DiagramWindow::FollowRun);
  connect(&sessionSignals, &SessionSignals::stepApplied, this, &DiagramWindow::FollowRun);
  connect(&sessionSignals, &SessionSignals::stepUndone, this, &DiagramWindow::FollowRun);
  connect(&sessionSignals, &SessionSignals::runAdvanced, this, &DiagramWindow::FollowRun);
  connect(&sessionSignals, &SessionSignals::highlightChanged, this, &DiagramWindow::FollowRun);
  connect(&sessionSignals, &SessionSignals::breakpointsChanged, view_, &DiagramView::RenameItems);
  view_->SetBreakpointTest([&session](GridPlace place) { return session.IsBreakpoint(place); });
  connect(&sessionSignals, &SessionSignals::machineChanged, this, &DiagramWindow::FollowMachine);
  connect(&sessionSignals, &SessionSignals::casesChanged, this, &DiagramWindow::FollowCases);
  connect(&sessionSignals, &SessionSignals::fitChanged, this, &DiagramWindow::FollowCases);
}

DiagramWindow::~DiagramWindow() {
  if (isVisible()) RememberFrame();
}

void DiagramWindow::OpenBeside(QWidget& main, KeepClear keepClear, bool activate) {
  main_ = &main;
  keepClear_ = std::move(keepClear);
  const QRect remembered = UserSettings().value(kFrameKey).toRect();
  // Until the window manager has framed this window, its frame is taken to be the main one's.
  assumedMargins_ = isVisible() ? MarginsOf(*this) : MarginsOf(main);
  remembered_ = LiesOn(remembered, main.screen()->availableGeometry());
  placedFrame_ = remembered_ ? remembered : FrameBesideMain();
  setGeometry(placedFrame_.marginsRemoved(assumedMargins_));
  focusKeeper_ = !activate && main.isActiveWindow() ? &main : nullptr;
  setAttribute(Qt::WA_ShowWithoutActivating, !activate);
  show();
  raise();
  if (activate) activateWindow();
  settleChecks_ = 0;
  settle_->start();
}

void DiagramWindow::SettleFrame() {
  if (!isVisible() || ++settleChecks_ > kSettleChecks) {
    settle_->stop();
    focusKeeper_ = nullptr;
    return;
  }
  // Where showing a window activates it all the same (late, on a busy machine), the main window
  // gets the keyboard back, once: afterwards the user may well choose this window. A window
  // manager that kept the keyboard there may have put this one below it: up again.
  if (focusKeeper_ && QApplication::activeWindow() == this) {
    focusKeeper_->activateWindow();
    focusKeeper_ = nullptr;
  }
  if (settleChecks_ == 1) raise();
  const QMargins real = MarginsOf(*this);
  // A main window that its window manager framed or moved only after this one was placed beside
  // it (a key pressed as soon as it showed, on a busy machine): placed again beside it, as long
  // as nobody moved this one.
  const bool unmoved = geometry() == placedFrame_.marginsRemoved(assumedMargins_);
  if (!remembered_ && unmoved && main_ && main_->frameGeometry() != mainFrame_) {
    placedFrame_ = FrameBesideMain();
  } else if (real == assumedMargins_) {
    return;
  }
  assumedMargins_ = real;
  setGeometry(placedFrame_.marginsRemoved(real));
}

QRect DiagramWindow::FrameBesideMain() {
  mainFrame_ = main_->frameGeometry();
  // A room is usable when it holds what the window cannot shrink below.
  const QSize smallest = kMinimumFrame.expandedTo(minimumSizeHint().grownBy(assumedMargins_));
  return PlaceBeside({main_->screen()->availableGeometry(), mainFrame_, keepClear_(), kPreferredFrame, smallest});
}

void DiagramWindow::RememberFrame() const {
  const QRect frame = frameGeometry();
  if (frame != placedFrame_) UserSettings().setValue(kFrameKey, frame);
}

void DiagramWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  settle_->stop();
  if (!event->spontaneous()) RememberFrame();
}

GridPlace DiagramWindow::FocusedTransition() const {
  const auto* item = qobject_cast<const DiagramItem*>(QApplication::focusWidget());
  if (!item || item->window() != this || item->state() >= 0 || !view_->scene()) return {};
  const GraphTransition& t = view_->scene()->graph().edges[item->edge()].transitions[item->transition()];
  return {t.row, t.column};
}

// A machine changed while the window was closed is laid out now (one that is shown already is
// not laid out again).
void DiagramWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FollowMachine();
}

// A new layout only when the drawing would change: a machine renamed or loaded again keeps its
// diagram. While the window is closed nothing is laid out.
void DiagramWindow::FollowMachine() {
  if (!isVisible()) return;
  const MachineDefinition& machine = session_.machine();
  if (!machine.loaded) {
    if (view_->scene() || view_->shownText() != kNoMachine) view_->ShowText(kNoMachine);
  } else if (!view_->scene() || !view_->scene()->Shows(machine)) {
    try {
      view_->ShowScene(std::make_unique<DiagramScene>(machine));
    } catch (const std::exception& failure) {
      view_->ShowText(QStringLiteral("El diagrama no pudo trazarse.\n") + QString::fromUtf8(failure.what()));
    }
  }
  FollowRun();
  FollowCases();
}

void DiagramWindow::FollowRun() {
  if (!isVisible() || !view_->scene()) return;
  view_->SetHighlight(view_->scene()->HighlightOf(session_));
}

void DiagramWindow::FollowCases() {
  if (!isVisible()) return;
  plot_->Show(ComplexityPicture::Of(session_));
}

void DiagramWindow::Save() {
  const bool diagram = tabs_->currentWidget() == scroll_;
  if (diagram && !view_->scene()) {
    if (errorHook_) errorHook_(QStringLiteral("ERROR: ") + view_->shownText().section(QLatin1Char('\n'), 0, 0));
    return;
  }
  const QString name = QString::fromUtf8(session_.machine().name);
  const QString base = (name.isEmpty() ? QStringLiteral("mtsim") : name) +
                       (diagram ? QStringLiteral("_diagrama.svg") : QStringLiteral("_complejidad.svg"));
  const QString suggested = QDir(QString::fromStdString(session_.folder().string())).filePath(base);
  const QString file = fileNameHook_ ? fileNameHook_(suggested)
                                     : QFileDialog::getSaveFileName(this, QStringLiteral("Guardar imagen"), suggested,
                                                                    QStringLiteral("SVG (*.svg);;PNG (*.png)"));
  if (file.isEmpty()) return;
  try {
    SavePicture(file);
  } catch (const std::exception& failure) {
    if (errorHook_) {
      errorHook_(QStringLiteral("ERROR: La imagen NO pudo ser guardada en ") + QDir::toNativeSeparators(file) +
                 QStringLiteral("\n") + QString::fromUtf8(failure.what()));
    }
  }
}

QString DiagramWindow::SavePicture(const QString& requested) {
  QString file = requested;
  const QString suffix = QFileInfo(file).suffix().toLower();
  if (suffix != QLatin1String("svg") && suffix != QLatin1String("png")) file += QStringLiteral(".svg");
  const bool diagram = tabs_->currentWidget() == scroll_;
  if (diagram && !view_->scene()) throw std::runtime_error(kNoMachine.toStdString());
  const DiagramScene* scene = view_->scene();
  const QPalette palette = diagram ? view_->palette() : plot_->palette();
  const QSize size = diagram ? scene->size().toSize() : plot_->size();
  const DiagramHighlight highlight = view_->highlight();
  const ComplexityPicture picture = plot_->picture();
  // The picture as the window shows it: its colours and the run's highlight.
  const auto paint = [&](QPainter& painter) {
    if (diagram) {
      painter.fillRect(QRect(QPoint(0, 0), size), DiagramColoursOf(palette).background);
      scene->Paint(painter, DiagramColoursOf(palette), highlight);
    } else {
      ComplexityPlot::Paint(painter, size, palette, picture);
    }
  };
  // Drawn whole in memory first, then stored as machine files are: a failed save leaves the old
  // file as it was and says why.
  QByteArray bytes;
  if (file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
    QImage image(size * kPngScale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kPngScale);
    image.setDotsPerMeterX(qRound(96 / 0.0254 * kPngScale));
    image.setDotsPerMeterY(qRound(96 / 0.0254 * kPngScale));
    QPainter painter(&image);
    paint(painter);
    painter.end();
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
      throw std::runtime_error("no se pudo dibujar la imagen");
    }
  } else {
    const QString title = QString::fromUtf8(diagram ? text::kDiagramCommand : text::kComplexityTitle) +
                          QStringLiteral(": ") + (diagram ? scene->title() : QString::fromUtf8(session_.machine().name));
    if (!diagram::LoadedEngine().writeSvg(&bytes, size, title, paint)) {
      throw std::runtime_error("no se pudo dibujar la imagen");
    }
  }
  const fileio::StoreResult stored =
      fileio::StoreFile(std::filesystem::path(QFile::encodeName(file).toStdString()),
                        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                        fileio::Placement::WholeFile, fileio::Opening::CreateOrReplace);
  if (!stored.stored) throw std::runtime_error(stored.reason);
  return file;
}

}  // namespace mtsim
