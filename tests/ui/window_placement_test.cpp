// Where the second window goes, worked out for screens of many sizes: the rules themselves,
// without a display (the real window under openbox is diagram_placement_test).
#include <QTest>

#include "ui/diagram/window_placement.h"

using namespace mtsim;

namespace {

// The main window as designed at left 14, top 27, 980 x 540, and its areas in screen
// coordinates: the tape with the status line on top, the list and the command column.
const QRect kMain(14, 27, 980, 540);
const QRect kTape(18, 52, 966, 106);
const QRect kList(607, 161, 259, 384);
const QRect kCommands(868, 161, 114, 354);
const QSize kPreferred(648, 540);
const QSize kMinimum(320, 200);

PlacementRequest On(const QRect& screen) {
  return {screen, kMain, {{kTape, kCommands, kList}, {kTape, kCommands}}, kPreferred, kMinimum};
}

}  // namespace

class WindowPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void placed_data();
  void placed();
  void largestFreeRect_data();
  void largestFreeRect();
  void remembered();
};

void WindowPlacementTest::placed_data() {
  QTest::addColumn<QRect>("screen");
  QTest::addColumn<QRect>("expected");
  QTest::newRow("1600x1000: right, whole") << QRect(0, 0, 1600, 1000) << QRect(994, 27, 606, 540);
  QTest::newRow("1920x1080: right, as wished") << QRect(0, 0, 1920, 1080) << QRect(994, 27, 648, 540);
  QTest::newRow("1366x768: right, narrower") << QRect(0, 0, 1366, 768) << QRect(994, 27, 372, 540);
  QTest::newRow("1280x800: below") << QRect(0, 0, 1280, 800) << QRect(14, 567, 648, 233);
  QTest::newRow("1280x800 under a 30 px panel: below, shorter") << QRect(0, 0, 1280, 770) << QRect(14, 567, 648, 203);
  QTest::newRow("1600x1000 at 1.5x: over the grid, clear of the list") << QRect(0, 0, 1067, 667)
                                                                          << QRect(0, 158, 607, 509);
  QTest::newRow("1920x1080 at 1.5x: over the grid") << QRect(0, 0, 1280, 720) << QRect(0, 158, 607, 540);
  QTest::newRow("screen starting right of 0: right") << QRect(-400, 0, 2000, 1000) << QRect(994, 27, 606, 540);
}

// The frame lies on the screen, over none of the tape, status line and commands, where the
// rules say.
void WindowPlacementTest::placed() {
  QFETCH(QRect, screen);
  QFETCH(QRect, expected);
  const QRect frame = PlaceBeside(On(screen));
  QCOMPARE(frame, expected);
  QVERIFY(screen.contains(frame));
  for (const QRect& kept : {kTape, kCommands}) QVERIFY(!frame.intersects(kept));
}

void WindowPlacementTest::largestFreeRect_data() {
  QTest::addColumn<QRect>("area");
  QTest::addColumn<QList<QRect>>("obstacles");
  QTest::addColumn<QRect>("expected");
  QTest::newRow("nothing in the way") << QRect(0, 0, 100, 50) << QList<QRect>{} << QRect(0, 0, 100, 50);
  QTest::newRow("a block on the left") << QRect(0, 0, 100, 50) << QList<QRect>{QRect(0, 0, 30, 50)}
                                       << QRect(30, 0, 70, 50);
  QTest::newRow("a bar across the middle") << QRect(0, 0, 100, 100) << QList<QRect>{QRect(0, 40, 100, 10)}
                                           << QRect(0, 50, 100, 50);
  QTest::newRow("an obstacle outside") << QRect(0, 0, 100, 50) << QList<QRect>{QRect(200, 0, 30, 30)}
                                       << QRect(0, 0, 100, 50);
  QTest::newRow("covered whole") << QRect(0, 0, 100, 50) << QList<QRect>{QRect(-10, -10, 200, 200)} << QRect();
  QTest::newRow("two blocks, the room between wins") << QRect(0, 0, 100, 100)
                                                     << QList<QRect>{QRect(0, 0, 10, 100), QRect(90, 0, 10, 100)}
                                                     << QRect(10, 0, 80, 100);
}

void WindowPlacementTest::largestFreeRect() {
  QFETCH(QRect, area);
  QFETCH(QList<QRect>, obstacles);
  QFETCH(QRect, expected);
  const QRect free = LargestFreeRect(area, std::vector<QRect>(obstacles.begin(), obstacles.end()));
  QCOMPARE(free, expected);
  for (const QRect& obstacle : obstacles) QVERIFY(!free.intersects(obstacle));
}

// A remembered frame counts only where it lies whole on the screen.
void WindowPlacementTest::remembered() {
  const QRect screen(0, 0, 1280, 800);
  const struct {
    QRect frame;
    bool used;
  } cases[] = {{QRect(100, 100, 400, 300), true},   {QRect(0, 0, 1280, 800), true},
               {QRect(1000, 100, 400, 300), false}, {QRect(-5, 100, 400, 300), false},
               {QRect(), false}};
  for (const auto& c : cases) QCOMPARE(LiesOn(c.frame, screen), c.used);
}

QTEST_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
