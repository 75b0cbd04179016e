// The window under a real window manager: the test runs itself on a display of its own (Xvfb,
// through xvfb-run) with openbox managing it, when both are installed; otherwise it is skipped.
#include <QTest>

#include "harness.h"
#include "own_display.h"

using namespace mtsim;
using namespace mtsim::testing;

class WindowManagerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void outerSizeFromTheFirstShow();

 private:
  Openbox manager_;
};

void WindowManagerTest::initTestCase() {
  if (!OnOwnDisplay()) QSKIP("Xvfb, xvfb-run or openbox is not installed");
  QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
  QVERIFY(manager_.Start());
}

void WindowManagerTest::cleanupTestCase() { manager_.Stop(); }

// The frame openbox adds is part of the designed outer size as soon as the window is shown.
void WindowManagerTest::outerSizeFromTheFirstShow() {
  FormHarness h;
  TForm1& form = h.start();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QCOMPARE(form.frameGeometry().size(), QSize(980, 540));
  QVERIFY(form.frameGeometry().size() != form.geometry().size());  // openbox framed it
  QTest::qWait(500);
  QCOMPARE(form.frameGeometry().size(), QSize(980, 540));
}

int main(int argc, char** argv) { return RunOnOwnDisplay<WindowManagerTest>(argc, argv, "1280x1024"); }

#include "window_manager_test.moc"
