// The "Diagrama de estados" window: the layout of every example machine, the highlight following
// the run on the drawn pixels, the names a screen reader gets, the keyboard, the exports, the
// complexity tab, and the window following the main window's machine.
#include <QAccessible>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <sys/mount.h>
#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "files/file_io_seam.h"
#include "files/machine_file.h"
#include "session/session.h"
#include "full_machine.h"
#include "harness.h"
#include "model/state_graph.h"
#include "ui/codepage.h"
#include "ui/diagram/complexity_plot.h"
#include "ui/session_signals.h"
#include "ui/diagram/diagram_scene.h"
#include "ui/diagram/diagram_view.h"
#include "ui/diagram/diagram_window.h"

namespace mtsim {
// How a failed comparison shows a grid place.
inline char* toString(const GridPlace& place) {
  return qstrdup(QByteArray::number(place.row) + ", " + QByteArray::number(place.column));
}
}  // namespace mtsim

using namespace mtsim;
using namespace mtsim::testing;

namespace {

const std::filesystem::path kExamples = MTSIM_EXAMPLES_DIR;
const QColor kYellowColour(255, 255, 0);

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every example machine by its name, read as the window reads it.
QStringList ExampleNames() {
  QStringList names;
  for (const auto& entry : std::filesystem::directory_iterator(kExamples)) {
    const std::string file = entry.path().filename().string();
    if (file.starts_with("VedOD-") && file.ends_with(".trn")) names << QString::fromStdString(file.substr(6, file.size() - 10));
  }
  names.sort();
  return names;
}

MachineDefinition ReadExample(const QString& name) {
  MachineDefinition machine;
  machine.name = name.toStdString();
  Tape tape;
  InputString input;
  if (!ReadMachineFile('B', kExamples, machine, tape, input)) qFatal("example %s not read", qPrintable(name));
  return machine;
}

// The ordered pairs of states that some executable cell of the machine joins.
std::set<std::pair<char, char>> UsedPairs(const MachineDefinition& machine) {
  std::set<std::pair<char, char>> pairs;
  for (int r = 1; r <= machine.stateCount; ++r) {
    for (int c = 1; c <= machine.symbolCount; ++c) {
      const TransitionCell& cell = machine.transitions.cells[r][c];
      if (IsExecutableCell(machine, cell)) pairs.insert({machine.states[r], cell[0]});
    }
  }
  return pairs;
}

DiagramWindow* Diagram(FormHarness& h) { return h.form().diagramWindow(); }

// The main window made the active one again once the diagram window has gone (the offscreen
// platform tells of the change late).
bool ActivateMain(FormHarness& h) {
  for (int i = 0; i < 200; ++i) {
    if (QApplication::activeWindow() == &h.form()) return true;
    h.form().activateWindow();
    QTest::qWait(10);
  }
  return false;
}

// The diagram window made the active one, as a click into it does.
bool ActivateDiagram(DiagramWindow* window) {
  for (int i = 0; i < 200; ++i) {
    if (QApplication::activeWindow() == window) return true;
    window->activateWindow();
    QTest::qWait(10);
  }
  return false;
}

// Opened with Ctrl+D, the diagram leaves the focus in the main window: once the window system has
// answered (late on a loaded machine), the main window is the active one, and a while later still.
bool MainKeptTheFocus(FormHarness& h) {
  const auto mainActive = [&h] { return QApplication::activeWindow() == &h.form(); };
  if (!QTest::qWaitFor(mainActive, 5000)) return false;
  QTest::qWait(100);
  return mainActive();
}

// The window opened with Ctrl+D from the main window.
DiagramWindow* OpenDiagram(FormHarness& h) {
  if (!h.activate()) qFatal("the main window is not active");
  h.press(Qt::Key_D, Qt::ControlModifier);
  DiagramWindow* window = Diagram(h);
  if (!window || !window->isVisible()) qFatal("Ctrl+D did not open the diagram");
  QCoreApplication::processEvents();
  return window;
}

// The window started on a folder with the example, which is loaded from the list with an input.
void StartWithExample(FormHarness& h, const QString& name, const QString& input) {
  const std::string file = "VedOD-" + name.toStdString() + ".trn";
  h.writeFile(file, ReadBytes(kExamples / file));
  h.start();
  h.click("Button14");
  h.loadMachineAndInput(input);
}

// A point of the view where the scene's point p is drawn.
QPoint Shown(const DiagramView* view, const QPointF& p) {
  return (view->offset() + p * view->scale()).toPoint();
}

// The fill of a state's circle as drawn: a point inside it, clear of its letter and rings.
QColor StateFill(DiagramView* view, int state) {
  const QImage image = view->grab().toImage();
  const QRectF circle = view->scene()->StateRect(state);
  return image.pixelColor(Shown(view, circle.center() + QPointF(0, circle.height() * 0.3)));
}

// How many pixels of a label line are drawn in the colour given (within a small tolerance).
int PixelsOfColour(DiagramView* view, const QRectF& sceneRect, const QColor& colour) {
  const QImage image = view->grab().toImage();
  // The middle of the line, where its letters are, clear of an arrow passing along its edge.
  const QRectF middle = sceneRect.adjusted(2, sceneRect.height() * 0.25, -2, -sceneRect.height() * 0.25);
  const QRect shown(Shown(view, middle.topLeft()), Shown(view, middle.bottomRight()));
  int count = 0;
  for (int y = shown.top(); y <= shown.bottom(); ++y) {
    for (int x = shown.left(); x <= shown.right(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
              std::abs(pixel.blue() - colour.blue()) < 60) {
        ++count;
      }
    }
  }
  return count;
}

QString AccessibleName(QWidget* widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  return accessible ? accessible->text(QAccessible::Name) : QString();
}

DiagramItem* StateItem(DiagramView* view, char state) {
  for (DiagramItem* item : view->items()) {
    if (item->state() >= 0 && view->scene()->graph().states[item->state()].state == state) return item;
  }
  return nullptr;
}

DiagramItem* LineItem(DiagramView* view, int row, int column) {
  for (DiagramItem* item : view->items()) {
    if (item->state() >= 0) continue;
    const GraphTransition& t = view->scene()->graph().edges[item->edge()].transitions[item->transition()];
    if (t.row == row && t.column == column) return item;
  }
  return nullptr;
}

// The menu the grid offers at a cell, as the context-menu key or a right click opens it.
QMenu* GridMenu(FormHarness& h, int row, int column) {
  auto* cell = h.get<QLineEdit>(GridCellName(row, column).toUtf8().constData());
  QContextMenuEvent event(QContextMenuEvent::Keyboard, cell->rect().center(), cell->mapToGlobal(cell->rect().center()));
  QCoreApplication::sendEvent(cell, &event);
  for (int i = 0; i < 200 && !qobject_cast<QMenu*>(QApplication::activePopupWidget()); ++i) QTest::qWait(10);
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QAction* DiagramAction(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    if (action->text().startsWith(QStringLiteral("Diagrama de estados"))) return action;
  }
  return nullptr;
}

}  // namespace

class DiagramTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void everyExampleIsLaidOut_data();
  void everyExampleIsLaidOut();
  void fullGridIsLaidOut();
  void followsLoadingConfirmingAndClosing();
  void highlightFollowsTheRunOnPixels();
  void followsAutomaticModeAndAbort();
  void followsStepsTakenBackAndTheRunToTheEnd();
  void darkPaletteKeepsTheYellow();
  void namesOverAccessibility();
  void keyboardReachesEveryItem();
  void choosingAnItemFocusesTheGrid();
  void ctrlDFromBothWindowsAndTheGridMenu();
  void runKeysFromTheDiagramWindow();
  void exportsSvgAndPng();
  void exportOnAFullDiskKeepsTheOldFile_data();
  void exportOnAFullDiskKeepsTheOldFile();
  void complexityTabFollowsTheCases();
};

// What the window remembers goes to Qt's test folder, never to the user's own settings.
void DiagramTest::initTestCase() { QStandardPaths::setTestModeEnabled(true); }

// Each test finds the diagram where it opens by itself: nothing remembered from another.
void DiagramTest::init() {
  QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("mtsim"), QStringLiteral("mtsim")).clear();
}

void DiagramTest::everyExampleIsLaidOut_data() {
  QTest::addColumn<QString>("name");
  for (const QString& name : ExampleNames()) QTest::newRow(qPrintable(name)) << name;
  QVERIFY(ExampleNames().size() >= 8);
}

// Every state placed inside the picture and apart from the others, one arrow per ordered pair of
// states used, every label line inside the picture and clear of the circles and of each other.
void DiagramTest::everyExampleIsLaidOut() {
  QFETCH(QString, name);
  const MachineDefinition machine = ReadExample(name);
  const DiagramScene scene(machine);
  const StateGraph& graph = scene.graph();
  const QRectF picture(QPointF(0, 0), scene.size());

  std::set<char> drawn;
  for (int s = 0; s < static_cast<int>(graph.states.size()); ++s) {
    drawn.insert(graph.states[s].state);
    QVERIFY2(picture.contains(scene.StateRect(s)), qPrintable(scene.StateName(s, false)));
    for (int other = 0; other < s; ++other) {
      QVERIFY(!scene.StateRect(s).intersects(scene.StateRect(other)));
    }
  }
  for (const auto& [from, to] : UsedPairs(machine)) {
    QVERIFY(drawn.contains(from) && drawn.contains(to));
  }
  QVERIFY(drawn.contains(machine.initialState));
  QCOMPARE(graph.edges.size(), UsedPairs(machine).size());

  std::vector<QRectF> lines;
  for (int e = 0; e < static_cast<int>(graph.edges.size()); ++e) {
    QCOMPARE(graph.states[graph.edges[e].from].state != 0, true);
    for (int t = 0; t < static_cast<int>(graph.edges[e].transitions.size()); ++t) {
      const QRectF line = scene.LineRect(e, t);
      QVERIFY2(picture.contains(line), qPrintable(scene.LineText(e, t)));
      for (int s = 0; s < static_cast<int>(graph.states.size()); ++s) {
        QVERIFY2(!line.intersects(scene.StateRect(s)), qPrintable(scene.LineText(e, t)));
      }
      lines.push_back(line);
    }
  }
  for (std::size_t a = 0; a < lines.size(); ++a) {
    for (std::size_t b = 0; b < a; ++b) QVERIFY(!lines[a].intersects(lines[b]));
  }

  // What a step repaints holds everything the highlight of each arrow draws.
  const DiagramColours colours = DiagramColoursOf(QPalette());
  for (int e = 0; e < static_cast<int>(graph.edges.size()); ++e) {
    const DiagramHighlight highlight{graph.edges[e].from, e, 0};
    QImage layer(scene.size().toSize() + QSize(1, 1), QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    {
      QPainter painter(&layer);
      scene.Paint(painter, colours, highlight, DiagramScene::kHighlight);
    }
    const QRectF repainted = scene.HighlightBounds(highlight);
    for (int y = 0; y < layer.height(); ++y) {
      for (int x = 0; x < layer.width(); ++x) {
        if (qAlpha(layer.pixel(x, y)) == 0) continue;
        QVERIFY2(repainted.contains(QPointF(x + 0.5, y + 0.5)),
                 qPrintable(QStringLiteral("arrow %1 drawn at %2, %3 outside what is repainted").arg(e).arg(x).arg(y)));
      }
    }
  }
}

// The largest machine the grid holds: 12 states, 120 transitions on 120 arrows.
void DiagramTest::fullGridIsLaidOut() {
  const DiagramScene scene(FullGridMachine());
  QCOMPARE(scene.graph().states.size(), std::size_t(12));
  QCOMPARE(scene.graph().edges.size(), std::size_t(120));
  QCOMPARE(scene.LineText(0, 0), QStringLiteral("0 → 0, N"));
  for (int s = 0; s < 12; ++s) QVERIFY(QRectF(QPointF(0, 0), scene.size()).contains(scene.StateRect(s)));
}

// "Sin máquina cargada" with no machine; the diagram of a machine loaded, of a definition once
// confirmed (not before), and the text again once the machine is closed; a machine changed
// while the window is closed is shown when it opens again.
void DiagramTest::followsLoadingConfirmingAndClosing() {
  FormHarness h;
  h.writeMachine(WalkerMachine(), "");
  h.start();
  h.click("Button14");
  DiagramWindow* window = OpenDiagram(h);
  QCOMPARE(window->windowTitle(), QStringLiteral("Diagrama de estados"));
  DiagramView* view = window->view();
  QVERIFY(!view->scene());
  QCOMPARE(view->shownText(), QStringLiteral("Sin máquina cargada"));
  QVERIFY(view->items().empty());
  QCOMPARE(view->accessibleDescription(), QStringLiteral("Sin máquina cargada"));

  h.click("Button5");
  h.clickLine("ListBox2", 0);
  QVERIFY(view->scene());
  QCOMPARE(view->scene()->title(), QStringLiteral("Recorre la cadena"));
  QCOMPARE(view->items().size(), std::size_t(2 + 4));  // states p and q, four transitions

  h.click("Button30");  // "Cierra"
  QVERIFY(!view->scene());
  QCOMPARE(view->shownText(), QStringLiteral("Sin máquina cargada"));

  // A new machine: nothing to draw while it is being defined, its diagram once confirmed.
  h.click("Button20");
  h.type("Edit30", QStringLiteral("pq"));
  h.type("Edit31", QStringLiteral("01<>b"));
  h.type("Edit33", QStringLiteral("p"));
  h.type("Edit34", QStringLiteral("q"));
  h.type("Edit32", QStringLiteral("Nueva_uno"));
  h.type("Edit38", QStringLiteral("Definida aquí"));
  h.click("Button25");
  QVERIFY(!view->scene());
  for (int r = 1; r <= 2; ++r) {
    for (int c = 1; c <= 5; ++c) h.get<QLineEdit>(GridCellName(r, c).toUtf8().constData())->setText(QStringLiteral("-, -, -"));
  }
  h.get<QLineEdit>(GridCellName(1, 2).toUtf8().constData())->setText(QStringLiteral("q, 1, P"));
  h.click("Button29");  // "Confirma"
  QCOMPARE(h.lastText(), QStringLiteral("Máquina resguardada OK"));
  QVERIFY(view->scene());
  QCOMPARE(view->scene()->title(), QStringLiteral("Definida aquí"));
  QCOMPARE(view->scene()->graph().edges.size(), std::size_t(1));
  QCOMPARE(view->scene()->LineText(0, 0), QStringLiteral("1 → 1, P"));

  // Closed, the window lays nothing out; opened again it shows the session as it is.
  QVERIFY(ActivateMain(h));
  h.press(Qt::Key_D, Qt::ControlModifier);
  QVERIFY(!window->isVisible());
  h.click("Button30");
  QVERIFY(view->scene());  // not followed while closed
  QVERIFY(ActivateMain(h));
  h.press(Qt::Key_D, Qt::ControlModifier);
  QVERIFY(window->isVisible());
  QVERIFY(!view->scene());
  QCOMPARE(view->shownText(), QStringLiteral("Sin máquina cargada"));
}

// The current state filled yellow and the transition being applied heavier in its own colour,
// step after step; nothing marked once the run has ended.
// The diagram follows the commands over a run that have no button: the run to the end, whose
// steps come all at once, and steps taken back, down to step 0.
void DiagramTest::followsStepsTakenBackAndTheRunToTheEnd() {
  FormHarness h;
  StartWithExample(h, QStringLiteral("Palindromo"), QStringLiteral("<0110>"));
  DiagramWindow* window = OpenDiagram(h);
  DiagramView* view = window->view();
  const StateGraph& graph = view->scene()->graph();
  QVERIFY(ActivateMain(h));
  h.click("Button4");
  const auto followsTheSession = [&] {
    const DiagramHighlight highlight = view->highlight();
    if (graph.states[highlight.state].state != h.session().run().currentState) return false;
    for (int s = 0; s < static_cast<int>(graph.states.size()); ++s) {
      if ((StateFill(view, s) == kYellowColour) != (s == highlight.state)) return false;
    }
    if (!h.session().highlightLit()) return highlight.edge == -1;
    if (highlight.edge < 0) return false;
    const GraphTransition& cell = graph.edges[highlight.edge].transitions[highlight.transition];
    return GridPlace({cell.row, cell.column}) == h.session().highlight();
  };
  h.press(Qt::Key_F7, Qt::ShiftModifier);
  QCOMPARE(h.text("Label50"), QStringLiteral("Disponible"));
  QVERIFY(followsTheSession());
  QCOMPARE(view->highlight().edge, -1);
  // The halt taken back leaves the count at 14; then 13 counted steps down to 0.
  for (int step = 14; step >= 0; --step) {
    h.press(Qt::Key_F6, Qt::ShiftModifier);
    QCOMPARE(h.text("Label4"), QString::number(step));
    QVERIFY2(followsTheSession(), qPrintable(QStringLiteral("back to step %1").arg(h.text("Label4"))));
  }
  QCOMPARE(h.text("Label4"), QStringLiteral("0"));
}

void DiagramTest::highlightFollowsTheRunOnPixels() {
  FormHarness h;
  StartWithExample(h, QStringLiteral("Palindromo"), QStringLiteral("<0110>"));
  DiagramWindow* window = OpenDiagram(h);
  // Large enough for the labels' pixels to count, whatever room the small offscreen screen left.
  window->resize(640, 500);
  DiagramView* view = window->view();
  QVERIFY(view->scene());
  const DiagramColours colours = DiagramColoursOf(view->palette());
  const StateGraph& graph = view->scene()->graph();

  for (int s = 0; s < static_cast<int>(graph.states.size()); ++s) QVERIFY(StateFill(view, s) != kYellowColour);

  h.click("Button4");  // "Inicia proceso"
  int steps = 0;
  while (h.text("Label50") != QStringLiteral("Disponible") && steps < 100) {
    const char current = h.session().run().currentState;
    const DiagramHighlight highlight = view->highlight();
    QCOMPARE(graph.states[highlight.state].state, current);
    for (int s = 0; s < static_cast<int>(graph.states.size()); ++s) {
      QCOMPARE(StateFill(view, s) == kYellowColour, s == highlight.state);
    }
    // The transition being applied is the grid's yellow cell.
    const GridPlace yellow = h.session().highlight();
    QVERIFY(h.session().highlightLit());
    const GraphTransition& cell = graph.edges[highlight.edge].transitions[highlight.transition];
    QCOMPARE(GridPlace({cell.row, cell.column}), yellow);
    const int applied = PixelsOfColour(view, view->scene()->LineRect(highlight.edge, highlight.transition), colours.applied);
    QVERIFY(applied > 10);
    // Another line of the same arrow, if any, is drawn plainly.
    for (int t = 0; t < static_cast<int>(graph.edges[highlight.edge].transitions.size()); ++t) {
      if (t == highlight.transition) continue;
      QCOMPARE(PixelsOfColour(view, view->scene()->LineRect(highlight.edge, t), colours.applied), 0);
    }
    h.click("Button1");  // "Próximo paso"
    ++steps;
  }
  QCOMPARE(steps, 15);  // 14 counted steps and the halting one
  // Ended: no transition is applied; the state the run ended in stays marked, as the status
  // line still shows it.
  QCOMPARE(view->highlight().edge, -1);
  QCOMPARE(graph.states[view->highlight().state].state, h.session().run().currentState);
  QCOMPARE(graph.states[view->highlight().state].final, true);
  for (int e = 0; e < static_cast<int>(graph.edges.size()); ++e) {
    for (int t = 0; t < static_cast<int>(graph.edges[e].transitions.size()); ++t) {
      QCOMPARE(PixelsOfColour(view, view->scene()->LineRect(e, t), colours.applied), 0);
    }
  }
}

// The timer's steps are followed as the hand's are; an aborted run keeps what the grid keeps.
void DiagramTest::followsAutomaticModeAndAbort() {
  FormHarness h;
  h.writeMachine(FullGridMachine(), "");
  h.start();
  h.click("Button14");
  h.click("Button8");  // "Parámetros": a step on every tick
  h.type("Edit22", QStringLiteral("0"));
  h.click("Button10");
  h.loadMachineAndInput(QStringLiteral("<01>"));
  DiagramView* view = OpenDiagram(h)->view();
  QCOMPARE(view->items().size(), std::size_t(12 + 120));
  h.click("Button4");
  h.click("Button1");
  const Session& session = h.session();
  const auto shown = [&] {
    const DiagramHighlight highlight = view->highlight();
    const GraphTransition& t = view->scene()->graph().edges[highlight.edge].transitions[highlight.transition];
    return view->scene()->graph().states[highlight.state].state == session.run().currentState &&
           GridPlace({t.row, t.column}) == session.highlight();
  };
  // Each step as the timer makes it, however slowly the machine runs: two rows on at each step,
  // the machine is back where it started at step 6, where automatic mode stops.
  std::set<int> states{view->highlight().state};
  bool allShown = shown();
  bool automaticAtFive = false;
  const QMetaObject::Connection watching = connect(
      &h.followed(), &SessionSignals::stepApplied, view, [&] {
        allShown = allShown && shown();
        states.insert(view->highlight().state);
        if (session.run().stepCount == 5) automaticAtFive = session.run().automatic;
      });
  h.click("Button2");  // "Automático"
  QTRY_VERIFY_WITH_TIMEOUT(session.run().stepCount >= 5, 30000);
  disconnect(watching);
  QVERIFY(allShown);
  QVERIFY(automaticAtFive);
  QVERIFY(states.size() > 3);  // the run went through states, and the diagram with it
  if (session.run().automatic) h.click("Button2");  // "Manual", unless it stopped at the cycle
  h.click("Button3");  // "Aborta proceso"
  QCOMPARE(h.lastText(), QStringLiteral("Proceso de simulación abortado"));
  QVERIFY(!session.run().runStarted && session.highlightLit());
  QVERIFY(shown());
}

// On a dark theme the picture is dark, the current state the same yellow and the transition
// being applied a light colour that stands out.
void DiagramTest::darkPaletteKeepsTheYellow() {
  FormHarness h;
  StartWithExample(h, QStringLiteral("Suma_unaria"), QStringLiteral("<1+1>"));
  DiagramWindow* window = OpenDiagram(h);
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
  dark.setColor(QPalette::Text, QColor(0xE0, 0xE0, 0xE0));
  window->setPalette(dark);
  h.click("Button4");
  DiagramView* view = window->view();
  const QImage image = view->grab().toImage();
  QVERIFY(image.pixelColor(2, 2).lightness() < 60);
  QCOMPARE(StateFill(view, view->highlight().state), kYellowColour);
  const DiagramColours colours = DiagramColoursOf(view->palette());
  QVERIFY(colours.applied.lightness() > 128);
  QVERIFY(PixelsOfColour(view, view->scene()->LineRect(view->highlight().edge, view->highlight().transition),
                         colours.applied) > 10);
}

// "Estado p, inicial", "Estado r, final" with ", actual" for the current state; a transition
// named as the grid names its cell, with ", transición actual" while it is applied.
void DiagramTest::namesOverAccessibility() {
  FormHarness h;
  h.writeMachine(MakeMachine("Tres", "pqr", "01<>b", 'p', 'r',
                             {{1, 2, "q, 0, D"}, {1, 4, "r, >, P"}, {2, 2, "q, 0, D"}, {2, 4, "r, >, P"}}),
                 "");
  h.start();
  h.click("Button14");
  h.loadMachineAndInput(QStringLiteral("<11>"));
  DiagramView* view = OpenDiagram(h)->view();
  QCOMPARE(AccessibleName(StateItem(view, 'p')), QStringLiteral("Estado p, inicial"));
  QCOMPARE(AccessibleName(StateItem(view, 'q')), QStringLiteral("Estado q"));
  QCOMPARE(AccessibleName(StateItem(view, 'r')), QStringLiteral("Estado r, final"));
  QCOMPARE(AccessibleName(LineItem(view, 2, 2)), QStringLiteral("q, 1: q, 0, D"));
  QCOMPARE(AccessibleName(LineItem(view, 1, 4)), QStringLiteral("p, >: r, >, P"));
  QAccessibleInterface* item = QAccessible::queryAccessibleInterface(LineItem(view, 2, 2));
  QCOMPARE(item->role(), QAccessible::Button);
  QVERIFY(item->state().focusable);
  QVERIFY(item->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

  // The view holds the states and transitions as its accessible children.
  QAccessibleInterface* whole = QAccessible::queryAccessibleInterface(view);
  QCOMPARE(whole->text(QAccessible::Name), QStringLiteral("Diagrama de estados"));
  QCOMPARE(whole->childCount(), static_cast<int>(view->items().size()));

  h.click("Button4");  // p on the first 1: cell (1, 2) is applied next
  QCOMPARE(h.session().highlight(), GridPlace({1, 2}));
  QCOMPARE(AccessibleName(StateItem(view, 'p')), QStringLiteral("Estado p, inicial, actual"));
  QCOMPARE(AccessibleName(LineItem(view, 1, 2)), QStringLiteral("p, 1: q, 0, D, transición actual"));
  h.click("Button1");  // to q on the second 1
  QCOMPARE(AccessibleName(StateItem(view, 'p')), QStringLiteral("Estado p, inicial"));
  QCOMPARE(AccessibleName(StateItem(view, 'q')), QStringLiteral("Estado q, actual"));
  QCOMPARE(AccessibleName(LineItem(view, 1, 2)), QStringLiteral("p, 1: q, 0, D"));
  // The same words as the yellow cell of the grid.
  const GridPlace yellow = h.session().highlight();
  QCOMPARE(yellow, GridPlace({2, 2}));
  auto* cell = h.get<QLineEdit>(GridCellName(yellow.row, yellow.column).toUtf8().constData());
  QCOMPARE(AccessibleName(LineItem(view, 2, 2)), cell->accessibleName());
  QCOMPARE(cell->accessibleName(), QStringLiteral("q, 1: q, 0, D, transición actual"));
  h.click("Button1");  // on '>'
  QCOMPARE(AccessibleName(LineItem(view, 2, 2)), QStringLiteral("q, 1: q, 0, D"));
  QCOMPARE(AccessibleName(LineItem(view, 2, 4)), QStringLiteral("q, >: r, >, P, transición actual"));
  h.click("Button1");  // the halting step
  QCOMPARE(h.text("Label50"), QStringLiteral("Disponible"));
  QCOMPARE(AccessibleName(StateItem(view, 'q')), QStringLiteral("Estado q"));
  QCOMPARE(AccessibleName(LineItem(view, 2, 4)), QStringLiteral("q, >: r, >, P"));

  // A breakpoint is named as the grid names its cell, and goes with its mark.
  QVERIFY(h.session().ToggleBreakpoint({2, 4}));
  auto* marked = h.get<QLineEdit>(GridCellName(2, 4).toUtf8().constData());
  QCOMPARE(AccessibleName(LineItem(view, 2, 4)), QStringLiteral("q, >: r, >, P, punto de parada"));
  QCOMPARE(AccessibleName(LineItem(view, 2, 4)), marked->accessibleName());
  QVERIFY(h.session().ToggleBreakpoint({2, 4}));
  QCOMPARE(AccessibleName(LineItem(view, 2, 4)), QStringLiteral("q, >: r, >, P"));
}

// Tab and the arrow keys go through every state and every transition, each state followed by
// its own transitions in the grid's order.
void DiagramTest::keyboardReachesEveryItem() {
  FormHarness h;
  StartWithExample(h, QStringLiteral("Palindromo"), QStringLiteral("<0110>"));
  DiagramWindow* window = OpenDiagram(h);
  QVERIFY(ActivateDiagram(window));
  DiagramView* view = window->view();
  const std::vector<DiagramItem*>& items = view->items();
  items.front()->setFocus(Qt::TabFocusReason);
  std::vector<QWidget*> visited{QApplication::focusWidget()};
  for (std::size_t k = 1; k < items.size(); ++k) {
    QTest::keyClick(QApplication::focusWidget(), k % 2 ? Qt::Key_Right : Qt::Key_Tab);
    visited.push_back(QApplication::focusWidget());
  }
  QCOMPARE(visited, std::vector<QWidget*>(items.begin(), items.end()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  QCOMPARE(QApplication::focusWidget(), items[items.size() - 2]);

  int lastRow = 0;
  int lastColumn = 0;
  for (DiagramItem* item : items) {
    if (item->state() >= 0) {
      lastColumn = 0;
      const int row = view->scene()->graph().states[item->state()].row;
      QVERIFY(row == 0 || row > lastRow);
      lastRow = std::max(lastRow, row);
      continue;
    }
    const GraphTransition& t = view->scene()->graph().edges[item->edge()].transitions[item->transition()];
    QCOMPARE(t.row, lastRow);
    QVERIFY(t.column > lastColumn);
    lastColumn = t.column;
  }
}

// A click on a state focuses its row's first cell in the grid, a click on a label line (or Enter
// on it) its cell.
void DiagramTest::choosingAnItemFocusesTheGrid() {
  FormHarness h;
  StartWithExample(h, QStringLiteral("Palindromo"), QStringLiteral("<0110>"));
  DiagramView* view = OpenDiagram(h)->view();
  const StateGraph& graph = view->scene()->graph();
  DiagramItem* state = StateItem(view, graph.states[1].state);
  QTest::mouseClick(state, Qt::LeftButton);
  QCOMPARE(h.form().focusWidget()->objectName(), GridCellName(graph.states[1].row, 1));

  DiagramItem* line = *std::find_if(view->items().rbegin(), view->items().rend(),
                                    [](const DiagramItem* item) { return item->state() < 0; });
  const GraphTransition& t = graph.edges[line->edge()].transitions[line->transition()];
  QTest::mouseClick(line, Qt::LeftButton);
  QCOMPARE(h.form().focusWidget()->objectName(), GridCellName(t.row, t.column));
  auto* cell = static_cast<QLineEdit*>(h.form().focusWidget());
  QCOMPARE(cell->selectedText(), cell->text());

  h.form().focusWidget()->clearFocus();
  DiagramItem* other = LineItem(view, 1, 1);
  QTest::keyClick(other, Qt::Key_Return);
  QCOMPARE(h.form().focusWidget()->objectName(), GridCellName(1, 1));
  QAccessible::queryAccessibleInterface(LineItem(view, 1, 2))->actionInterface()->doAction(
      QAccessibleActionInterface::pressAction());
  QCOMPARE(h.form().focusWidget()->objectName(), GridCellName(1, 2));
}

// Ctrl+D opens the window from the main window, which keeps the focus, and closes it from
// either; the grid's menu keeps a cell's editing entries and toggles the diagram too, handing
// it the focus.
void DiagramTest::ctrlDFromBothWindowsAndTheGridMenu() {
  FormHarness h;
  StartWithExample(h, QStringLiteral("Suma_unaria"), QStringLiteral("<1+1>"));
  DiagramWindow* window = OpenDiagram(h);
  QVERIFY(MainKeptTheFocus(h));
  QVERIFY(ActivateDiagram(window));
  for (const char* area : {"GroupBox1", "GroupBox2"}) {  // neither the tape nor the commands hidden
    const QWidget* hidden = h.get<QWidget>(area);
    QVERIFY(!window->frameGeometry().intersects(QRect(hidden->mapToGlobal(QPoint(0, 0)), hidden->size())));
  }
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_D, Qt::ControlModifier);
  QVERIFY(!window->isVisible());
  QVERIFY(ActivateMain(h));
  h.press(Qt::Key_D, Qt::ControlModifier);
  QVERIFY(window->isVisible());
  QCOMPARE(Diagram(h), window);  // one window, opened again
  QVERIFY(MainKeptTheFocus(h));
  QVERIFY(ActivateDiagram(window));
  QTest::keyClick(window->view()->items().front(), Qt::Key_D, Qt::ControlModifier);
  QVERIFY(!window->isVisible());
  // Also from a grid cell being edited, whose text the key leaves alone.
  QVERIFY(ActivateMain(h));
  auto* cell = h.get<QLineEdit>(GridCellName(1, 1).toUtf8().constData());
  cell->setFocus();
  const QString text = cell->text();
  h.press(Qt::Key_D, Qt::ControlModifier);
  QVERIFY(window->isVisible());
  QCOMPARE(cell->text(), text);
  QVERIFY(MainKeptTheFocus(h));
  QVERIFY(ActivateDiagram(window));
  QTest::keyClick(window->view()->items().front(), Qt::Key_D, Qt::ControlModifier);
  QVERIFY(!window->isVisible());

  QVERIFY(ActivateMain(h));
  QMenu* menu = GridMenu(h, 1, 1);
  QVERIFY(menu);
  QAction* toggle = DiagramAction(menu);
  QVERIFY(toggle);
  QVERIFY(!toggle->isChecked());
  QVERIFY(menu->actions().size() > 2);  // the cell's own entries come first
  toggle->trigger();
  menu->close();
  QVERIFY(window->isVisible());
  QVERIFY(QTest::qWaitForWindowActive(window));  // its own menu entry hands it the focus
  QVERIFY(ActivateMain(h));
  menu = GridMenu(h, 2, 3);
  QVERIFY(DiagramAction(menu)->isChecked());
  DiagramAction(menu)->trigger();
  menu->close();
  QVERIFY(!window->isVisible());
}

// With the diagram window active, the run's keys act on the session as from the main window,
// and Ctrl+B marks the transition whose item has the focus.
void DiagramTest::runKeysFromTheDiagramWindow() {
  FormHarness h;
  StartWithExample(h, QStringLiteral("Palindromo"), QStringLiteral("<0110>"));
  DiagramWindow* window = OpenDiagram(h);
  QVERIFY(ActivateDiagram(window));
  DiagramView* view = window->view();
  QWidget* item = view->items().front();
  item->setFocus();
  const Session& session = h.session();
  const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : item, k, modifiers);
  };
  const struct {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* condition;
    int steps;
  } road[] = {
      {"F5 starts", Qt::Key_F5, Qt::NoModifier, "Inicia", 0},
      {"F6 steps", Qt::Key_F6, Qt::NoModifier, "Manual", 1},
      {"F6 steps again", Qt::Key_F6, Qt::NoModifier, "Manual", 2},
      {"Shift+F6 takes it back", Qt::Key_F6, Qt::ShiftModifier, nullptr, 1},
      {"F7 enters automatic mode with a step", Qt::Key_F7, Qt::NoModifier, "Automático", 2},
      {"F7 leaves it with one more", Qt::Key_F7, Qt::NoModifier, "Manual", 3},
      {"Shift+F7 runs to the end", Qt::Key_F7, Qt::ShiftModifier, "Disponible", -1},
  };
  for (const auto& step : road) {
    key(step.key, step.modifiers);
    QVERIFY2(QApplication::activeWindow() == window, step.what);  // the diagram keeps the focus
    if (step.condition) QCOMPARE(h.text("Label50"), QString::fromUtf8(step.condition));
    if (step.steps >= 0) QCOMPARE(static_cast<int>(session.run().stepCount), step.steps);
  }
  QVERIFY(h.visible("GroupBox7"));
  QVERIFY(session.runEnded());
  const std::size_t told = h.dialogs.size();
  key(Qt::Key_F9);  // "Complejidad": one case is too few
  QCOMPARE(h.dialogs.size(), told + 1);
  QCOMPARE(h.lastText(), QStringLiteral("Hay %1 casos y son necesarios 4").arg(session.cases().caseCount));
  key(Qt::Key_F4);  // "Define entrada" opens its panel in the main window
  QVERIFY(h.visible("GroupBox10"));
  h.type("Edit29", QStringLiteral("<01>"));
  h.click("Button23");
  QVERIFY(ActivateDiagram(window));
  item->setFocus();
  key(Qt::Key_F5);
  key(Qt::Key_F8);  // aborted
  QCOMPARE(h.text("Label50"), QStringLiteral("Suspendida"));

  // Ctrl+B on a transition's item; on a state's item it marks nothing.
  DiagramItem* line = LineItem(view, 1, 1);
  QVERIFY(line);
  QVERIFY(!session.IsBreakpoint({1, 1}));
  line->setFocus();
  key(Qt::Key_B, Qt::ControlModifier);
  QVERIFY(session.IsBreakpoint({1, 1}));
  key(Qt::Key_B, Qt::ControlModifier);
  QVERIFY(!session.IsBreakpoint({1, 1}));
  item->setFocus();  // a state's item
  key(Qt::Key_B, Qt::ControlModifier);
  for (int row = 1; row <= kMaxStates; ++row) {
    for (int column = 1; column <= kMaxSymbols; ++column) QVERIFY(!session.IsBreakpoint({row, column}));
  }
  key(Qt::Key_D, Qt::ControlModifier);  // and Ctrl+D closes it
  QVERIFY(!window->isVisible());
}

// Ctrl+S writes the picture as shown: an SVG that is well-formed XML with every label line and
// the end markers as text, or a PNG with the current state yellow.
void DiagramTest::exportsSvgAndPng() {
  FormHarness h;
  // The end markers, '&' and an accented letter, which XML must escape or encode.
  h.writeMachine(MakeMachine("Marcas", "pq", "01<>&", 'p', 'q',
                             {{1, 3, "p, <, D"}, {1, 2, "p, &, D"}, {1, 4, "q, >, P"}, {1, 1, "p, 0, D"}},
                             "Marcas <y> & m\xE1s"),
                 "");
  h.start();
  h.click("Button14");
  h.loadMachineAndInput(QStringLiteral("<01>"));
  DiagramWindow* window = OpenDiagram(h);
  QVERIFY(ActivateDiagram(window));
  h.click("Button4");
  QString suggested;
  QString chosen = QDir(QString::fromStdString(h.folder().string())).filePath(QStringLiteral("dibujo"));
  window->setFileNameHook([&](const QString& offered) {
    suggested = offered;
    return chosen;
  });
  QTest::keyClick(window->view()->items().front(), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(QFileInfo(suggested).fileName(), QStringLiteral("Marcas_diagrama.svg"));
  QFile svg(chosen + QStringLiteral(".svg"));
  QVERIFY(svg.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&svg);
  QStringList texts;
  QString title;
  bool root = false;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (!root) {
      QCOMPARE(xml.name().toString(), QStringLiteral("svg"));
      root = true;
    } else if (xml.name() == QLatin1String("text")) {
      texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    } else if (xml.name() == QLatin1String("title")) {
      title = xml.readElementText();
    }
  }
  QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
  QVERIFY(root);
  const DiagramScene& scene = *window->view()->scene();
  QCOMPARE(scene.title(), QStringLiteral("Marcas <y> & más"));
  QCOMPARE(title, QStringLiteral("Diagrama de estados: ") + scene.title());
  QVERIFY(texts.contains(scene.title()));
  int lines = 0;
  for (int e = 0; e < static_cast<int>(scene.graph().edges.size()); ++e) {
    for (int t = 0; t < static_cast<int>(scene.graph().edges[e].transitions.size()); ++t, ++lines) {
      QVERIFY2(texts.contains(scene.LineText(e, t)), qPrintable(scene.LineText(e, t)));
    }
  }
  QCOMPARE(lines, 4);
  for (const QString& line : {QStringLiteral("< → <, D"), QStringLiteral("1 → &, D"), QStringLiteral("> → >, P")}) {
    QVERIFY2(texts.contains(line), qPrintable(line));
  }
  QVERIFY(h.dialogs.empty());

  chosen = QDir(QString::fromStdString(h.folder().string())).filePath(QStringLiteral("dibujo.png"));
  QTest::keyClick(window->view()->items().front(), Qt::Key_S, Qt::ControlModifier);
  const QImage png(chosen);
  QCOMPARE(png.size(), scene.size().toSize() * 2);
  const QRectF circle = scene.StateRect(window->view()->highlight().state);
  QCOMPARE(png.pixelColor(((circle.center() + QPointF(0, circle.height() * 0.3)) * 2).toPoint()), kYellowColour);

  // A file that cannot be written is told through the error box.
  chosen = QDir(QString::fromStdString(h.folder().string())).filePath(QStringLiteral("no/existe/dibujo.svg"));
  QTest::keyClick(window->view()->items().front(), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(h.dialogs.size(), std::size_t(1));
  QCOMPARE(h.dialogs.back().kind, DialogKind::Error);
  QVERIFY(h.lastText().startsWith(QStringLiteral("ERROR: La imagen NO pudo ser guardada en ")));
}

namespace {

// A folder whose disk is full: a small tmpfs filled up where the test may mount one (as root),
// else a folder whose writes fail as on a full disk.
class FullDisk {
 public:
  explicit FullDisk(const QString& folder) : folder_(folder) {
    mounted_ = ::mount("tmpfs", folder.toLocal8Bit().constData(), "tmpfs", 0, "size=256k") == 0;
  }
  ~FullDisk() {
    if (mounted_) ::umount2(folder_.toLocal8Bit().constData(), MNT_DETACH);
    if (saved_) fileio::seam::Calls() = *saved_;
  }
  bool mounted() const { return mounted_; }

  // From now on nothing more fits.
  void Fill() {
    if (mounted_) {
      QFile filler(QDir(folder_).filePath(QStringLiteral("relleno")));
      if (!filler.open(QIODevice::WriteOnly)) qFatal("no filler");
      const QByteArray block(4096, 'x');
      while (filler.write(block) == block.size() && filler.flush()) {
      }
      return;
    }
    saved_ = fileio::seam::Calls();
    fileio::seam::Calls().pwrite = [](int, const void*, std::size_t, off_t) -> ssize_t {
      errno = ENOSPC;
      return -1;
    };
  }

 private:
  QString folder_;
  bool mounted_ = false;
  std::optional<fileio::seam::ChangeCalls> saved_;
};

}  // namespace

void DiagramTest::exportOnAFullDiskKeepsTheOldFile_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("tab");
  QTest::newRow("diagram as SVG") << QStringLiteral("dibujo.svg") << 0;
  QTest::newRow("diagram as PNG") << QStringLiteral("dibujo.png") << 0;
  QTest::newRow("curve as SVG") << QStringLiteral("curva.svg") << 1;
}

// Ctrl+S over an existing picture on a full disk: the old file stays whole, nothing else is
// left in the folder, and the error box says why in Spanish.
void DiagramTest::exportOnAFullDiskKeepsTheOldFile() {
  QFETCH(QString, name);
  QFETCH(int, tab);
  FormHarness h;
  StartWithExample(h, QStringLiteral("Palindromo"), QStringLiteral("<0110>"));
  DiagramWindow* window = OpenDiagram(h);
  window->tabs()->setCurrentIndex(tab);
  QTemporaryDir place;
  FullDisk disk(place.path());
  const QString file = QDir(place.path()).filePath(name);
  QCOMPARE(window->SavePicture(file), file);  // the old picture, while there is room
  QFile old(file);
  QVERIFY(old.open(QIODevice::ReadOnly));
  const QByteArray oldBytes = old.readAll();
  old.close();
  QVERIFY(oldBytes.size() > 100);
  const QStringList before = QDir(place.path()).entryList(QDir::Files | QDir::Hidden);

  h.click("Button4");  // the new picture differs: its highlight
  disk.Fill();
  const QStringList filled = QDir(place.path()).entryList(QDir::Files | QDir::Hidden);
  window->setFileNameHook([&](const QString&) { return file; });
  QVERIFY(ActivateDiagram(window));
  QTest::keyClick(window->view()->items().front(), Qt::Key_S, Qt::ControlModifier);

  QCOMPARE(h.dialogs.size(), std::size_t(1));
  QCOMPARE(h.dialogs.back().kind, DialogKind::Error);
  QVERIFY2(h.lastText().startsWith(QStringLiteral("ERROR: La imagen NO pudo ser guardada en ") + file),
           qPrintable(h.lastText()));
  QVERIFY2(h.lastText().contains(QStringLiteral("No queda espacio en el dispositivo")), qPrintable(h.lastText()));
  QVERIFY(old.open(QIODevice::ReadOnly));
  QCOMPARE(old.readAll(), oldBytes);
  QCOMPARE(QDir(place.path()).entryList(QDir::Files | QDir::Hidden), filled);  // no temporary left
  QVERIFY(filled.size() == before.size() + (disk.mounted() ? 1 : 0));
}

// The cases as points, the cubic and its formula as the expression panel shows them once four
// exist, and the last "Calcula" marked; a machine loaded anew has no cases.
void DiagramTest::complexityTabFollowsTheCases() {
  FormHarness h;
  StartWithExample(h, QStringLiteral("Incremento_binario"), QStringLiteral("<11>"));
  DiagramWindow* window = OpenDiagram(h);
  window->tabs()->setCurrentWidget(window->plot());
  ComplexityPlot* plot = window->plot();
  QVERIFY(plot->picture().cases.empty());
  h.runToEnd();
  h.click("Button13");
  QCOMPARE(plot->picture().cases.size(), std::size_t(1));
  QCOMPARE(plot->picture().cases[0], std::make_pair(1.0, 7.0));
  QVERIFY(!plot->picture().cubic);
  for (const char* input : {"<111>", "<1111>", "<11111>"}) {
    h.loadInput(QString::fromLatin1(input));
    h.runToEnd();
  }
  QCOMPARE(plot->picture().cases.size(), std::size_t(4));
  QCOMPARE(plot->picture().cases[3], std::make_pair(4.0, 16.0));
  QVERIFY(plot->picture().cubic);
  QVERIFY(h.visible("GroupBox8"));  // the expression panel
  QCOMPARE(plot->picture().formula, QStringLiteral("T(n) = %1·n³ + %2·n² + %3·n + %4")
                                        .arg(h.text("Label63").trimmed(), h.text("Label64").trimmed(),
                                             h.text("Label65").trimmed(), h.text("Label66").trimmed()));
  QVERIFY(plot->picture().formula.endsWith(QStringLiteral("·n² + 3.0000·n + 4.0000")));
  QVERIFY(!plot->picture().evaluation);
  h.type("Edit36", QStringLiteral("10"));
  h.click("Button15");
  QCOMPARE(plot->picture().evaluationText, QStringLiteral("T(10) = ") + h.text("Label70").trimmed());
  QCOMPARE(plot->picture().evaluationText, QStringLiteral("T(10) = 34"));
  QVERIFY(plot->accessibleDescription().contains(QStringLiteral("Calcula: T(10) = 34")));

  // Drawn: the yellow mark of "Calcula" and the curve in its own colour.
  const QImage image = plot->grab().toImage();
  int yellow = 0, curve = 0;
  const QColor applied = DiagramColoursOf(plot->palette()).applied;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      yellow += pixel == kYellowColour;
      curve += pixel == applied;
    }
  }
  QVERIFY(yellow > 20);
  QVERIFY(curve > 50);

  // The picture of this tab is saved too.
  const QString file = QDir(QString::fromStdString(h.folder().string())).filePath(QStringLiteral("curva.svg"));
  QCOMPARE(window->SavePicture(file), file);
  QFile svg(file);
  QVERIFY(svg.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&svg);
  while (!xml.atEnd()) xml.readNext();
  QVERIFY(!xml.hasError());
}

QTEST_MAIN(DiagramTest)
#include "diagram_test.moc"
