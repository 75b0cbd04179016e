// Where the diagram window opens, on a real display of a given size (Xvfb, through xvfb-run)
// managed by openbox: beside the main window where there is room, never over its commands,
// tape or status line, always on the screen, without taking the focus; and where the user last
// put it. The screen's size comes from MTSIM_TEST_SCREEN (e.g. 1366x768); QT_SCALE_FACTOR
// scales the window as a desktop would. Skipped where Xvfb, xvfb-run or openbox are missing.
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "harness.h"
#include "own_display.h"
#include "ui/diagram/diagram_window.h"

using namespace mtsim;
using namespace mtsim::testing;

namespace {

QRect GlobalRect(const QWidget* area) { return QRect(area->mapToGlobal(QPoint(0, 0)), area->size()); }

// The frame once the window manager has framed the window and the window has settled there.
QRect SettledFrame(const QWidget* window) {
  QRect frame;
  for (int i = 0; i < 60; ++i) {
    QTest::qWait(50);
    const QRect now = window->frameGeometry();
    if (now == frame && now != window->geometry()) break;
    frame = now;
  }
  return frame;
}

// The window's client area as the screen shows it looks as the window draws itself: no other
// window lies over it. Compared in the window's own pixels, a few grey levels apart at most.
bool ShownOnScreen(QWidget* window) {
  const QImage own = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect area = window->geometry();
  const QImage shown = window->screen()
                           ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32)
                           .scaled(own.size());
  int same = 0, all = 0;
  for (int y = 0; y < own.height(); y += 3) {
    for (int x = 0; x < own.width(); x += 3, ++all) {
      const QColor a = own.pixelColor(x, y), b = shown.pixelColor(x, y);
      same += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
    }
  }
  return same >= all * 9 / 10;
}

// A main window started and shown, and Ctrl+D pressed in it (once the window manager has framed
// it, as a user sees it; at once when asked): the diagram window once exposed.
DiagramWindow* OpenWithCtrlD(FormHarness& h, bool atOnce = false) {
  TForm1& form = h.start();
  h.click("Button14");  // the notice closed: the commands can be reached
  if (!QTest::qWaitForWindowExposed(&form) || !h.activate()) return nullptr;
  if (!atOnce) SettledFrame(&form);
  h.press(Qt::Key_D, Qt::ControlModifier);
  DiagramWindow* diagram = form.diagramWindow();
  return diagram && QTest::qWaitForWindowExposed(diagram) ? diagram : nullptr;
}

}  // namespace

class DiagramPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void opensClearOfTheRun();
  void followsAMainWindowMovedAsItOpens();
  void remembersWhereTheUserPutIt();

 private:
  Openbox manager_;
  QTemporaryDir config_;
};

void DiagramPlacementTest::initTestCase() {
  if (!OnOwnDisplay()) QSKIP("Xvfb, xvfb-run or openbox is not installed");
  QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
  // Where the user's settings go: a folder of this test's own.
  qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
  QVERIFY(manager_.Start());
}

void DiagramPlacementTest::cleanupTestCase() { manager_.Stop(); }

// Ctrl+D from the main window: the diagram's frame lies on the screen and over none of the
// commands, the tape or the status line, and the main window keeps the focus.
void DiagramPlacementTest::opensClearOfTheRun() {
  QFile::remove(config_.filePath(QStringLiteral("mtsim/mtsim.ini")));
  FormHarness h;
  DiagramWindow* diagram = OpenWithCtrlD(h);
  QVERIFY(diagram);
  TForm1& form = h.form();
  const QRect frame = SettledFrame(diagram);
  const QRect screen = form.screen()->availableGeometry();
  const QString where = QStringLiteral("diagram %1,%2 %3x%4 on %5x%6")
                            .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                            .arg(screen.width()).arg(screen.height());
  QVERIFY2(screen.contains(frame), qPrintable(where));
  QVERIFY2(frame.width() >= 300 && frame.height() >= 200, qPrintable(where));  // a usable size
  const std::pair<const char*, const char*> kept[] = {
      {"GroupBox1", "the tape and the status line"}, {"GroupBox2", "the commands"}};
  for (const auto& [name, what] : kept) {
    const QRect area = GlobalRect(h.get<QWidget>(name));
    QVERIFY2(!frame.intersects(area), qPrintable(where + QStringLiteral(" covers ") + QString::fromUtf8(what)));
  }
  QTest::qWait(200);
  QCOMPARE(QApplication::activeWindow(), &form);
  // And it is seen: on the screen its area shows what it draws, not the main window over it.
  QVERIFY2(ShownOnScreen(diagram), qPrintable(where));
  // The commands answer the keyboard at once: F1 shows the help.
  h.press(Qt::Key_F1);
  QCOMPARE(h.text("Button12"), QStringLiteral("Cierra ayuda"));
}

// The main window moves just after the diagram was placed beside it, as a window manager that
// frames it late moves it down by its title: the diagram is placed again, clear of the run.
void DiagramPlacementTest::followsAMainWindowMovedAsItOpens() {
  QFile::remove(config_.filePath(QStringLiteral("mtsim/mtsim.ini")));
  FormHarness h;
  DiagramWindow* diagram = OpenWithCtrlD(h, true);
  QVERIFY(diagram);
  TForm1& form = h.form();
  form.move(form.pos() + QPoint(0, 24));
  SettledFrame(&form);
  const QRect frame = SettledFrame(diagram);
  const QString where = QStringLiteral("diagram %1,%2 %3x%4")
                            .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
  QVERIFY2(form.screen()->availableGeometry().contains(frame), qPrintable(where));
  for (const char* name : {"GroupBox1", "GroupBox2"}) {
    QVERIFY2(!frame.intersects(GlobalRect(h.get<QWidget>(name))), qPrintable(where + QStringLiteral(" covers ") + name));
  }
}

// A frame the user moved and resized is where the diagram opens again, also for a new main
// window (the next start of the program).
void DiagramPlacementTest::remembersWhereTheUserPutIt() {
  QFile::remove(config_.filePath(QStringLiteral("mtsim/mtsim.ini")));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QRect chosen;
  {
    FormHarness h;
    DiagramWindow* diagram = OpenWithCtrlD(h);
    QVERIFY(diagram);
    SettledFrame(diagram);
    // As a user drags it: to the screen's top left corner, smaller.
    diagram->resize(320, 240);
    diagram->move(screen.topLeft() + QPoint(5, 5));
    chosen = SettledFrame(diagram);
    QVERIFY(screen.contains(chosen));
    QVERIFY(h.activate());
    h.press(Qt::Key_D, Qt::ControlModifier);  // closed: where it is is remembered
    QVERIFY(!diagram->isVisible());
  }
  QVERIFY(QFileInfo::exists(config_.filePath(QStringLiteral("mtsim/mtsim.ini"))));
  FormHarness h;
  DiagramWindow* diagram = OpenWithCtrlD(h);
  QVERIFY(diagram);
  QCOMPARE(SettledFrame(diagram), chosen);
  // Nothing of it went into the working folder.
  for (const auto& entry : std::filesystem::directory_iterator(h.folder())) {
    QVERIFY2(entry.path().filename() == "Config.dat", entry.path().c_str());
  }
}

// The screen's size from MTSIM_TEST_SCREEN.
int main(int argc, char** argv) {
  const QByteArray screen = qEnvironmentVariableIsSet("MTSIM_TEST_SCREEN") ? qgetenv("MTSIM_TEST_SCREEN") : "1280x800";
  return RunOnOwnDisplay<DiagramPlacementTest>(argc, argv, screen);
}

#include "diagram_placement_test.moc"
