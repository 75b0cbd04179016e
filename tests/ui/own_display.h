// Window tests under a real window manager: the test runs itself again on a display of its own
// (Xvfb, through xvfb-run) with openbox managing it, when all three are installed; otherwise it
// runs offscreen and its initTestCase skips.
#pragma once

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace mtsim::testing {

inline constexpr const char* kOwnDisplay = "MTSIM_TEST_OWN_DISPLAY";

inline bool OnOwnDisplay() { return qEnvironmentVariableIsSet(kOwnDisplay); }

// openbox managing the display for as long as it lives.
class Openbox {
 public:
  // Starts it and waits until it manages the display: it runs its start-up command then.
  bool Start() {
    const QString ready = signals_.filePath(QStringLiteral("ready"));
    process_.start(QStringLiteral("openbox"),
                   {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
    if (!process_.waitForStarted(10000)) return false;
    for (int i = 0; i < 400 && !QFileInfo::exists(ready); ++i) QTest::qWait(50);
    return QFileInfo::exists(ready);
  }
  void Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
  }
  ~Openbox() { Stop(); }

 private:
  QProcess process_;
  QTemporaryDir signals_;
};

// The body of main: under xvfb-run on a screen of screenSize ("1280x1024"), where Qt draws on
// the X server, or offscreen where that cannot be.
template <typename Test>
int RunOnOwnDisplay(int argc, char** argv, const QByteArray& screenSize) {
  const bool installed = !QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty() &&
                         !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() &&
                         !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
  if (!OnOwnDisplay() && installed) {
    setenv(kOwnDisplay, "1", 1);
    QByteArray screen = "-screen 0 " + screenSize + "x24";
    std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                            screen.data()};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    unsetenv(kOwnDisplay);  // could not run: skipped
  }
  qputenv("QT_QPA_PLATFORM", OnOwnDisplay() ? "xcb" : "offscreen");
  QApplication app(argc, argv);
  Test test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace mtsim::testing
