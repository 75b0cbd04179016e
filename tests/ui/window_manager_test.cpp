// The window under a real window manager: the test runs itself on a display of its own (Xvfb,
// through xvfb-run) with openbox managing it, when both are installed; otherwise it is skipped.
#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "harness.h"

using namespace mtsim;
using namespace mtsim::testing;

namespace {

constexpr const char* kOwnDisplay = "MTSIM_TEST_OWN_DISPLAY";

bool WindowManagerInstalled() {
  return !QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty() &&
         !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() &&
         !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
}

}  // namespace

class WindowManagerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void outerSizeFromTheFirstShow();

 private:
  QProcess manager_;
  QTemporaryDir signals_;
};

void WindowManagerTest::initTestCase() {
  if (!qEnvironmentVariableIsSet(kOwnDisplay)) QSKIP("Xvfb, xvfb-run or openbox is not installed");
  QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
  // openbox runs its start-up command once it manages the display.
  const QString ready = signals_.filePath(QStringLiteral("ready"));
  manager_.start(QStringLiteral("openbox"),
                 {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                  QStringLiteral("touch ") + ready});
  QVERIFY(manager_.waitForStarted(10000));
  QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(ready), 20000);
}

void WindowManagerTest::cleanupTestCase() {
  if (manager_.state() == QProcess::NotRunning) return;
  manager_.terminate();
  if (!manager_.waitForFinished(5000)) manager_.kill();
}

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

// Runs itself again under xvfb-run, where Qt draws on the X server (not offscreen).
int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet(kOwnDisplay) && WindowManagerInstalled()) {
    setenv(kOwnDisplay, "1", 1);
    std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                            const_cast<char*>("-s"), const_cast<char*>("-screen 0 1280x1024x24")};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    unsetenv(kOwnDisplay);  // could not run: skipped below
  }
  qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet(kOwnDisplay) ? "xcb" : "offscreen");
  QApplication app(argc, argv);
  WindowManagerTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_manager_test.moc"
