// Quits the application as soon as the watched window has been painted once, and prints the
// time from the launch (BENCH_LAUNCH_NS, CLOCK_MONOTONIC, set by the runner) to that paint.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <cstdio>
#include <cstdlib>
#include <ctime>

class QuitOnFirstPaint : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      const char* launch = std::getenv("BENCH_LAUNCH_NS");
      if (launch) {
        const long long nanos = now.tv_sec * 1000000000LL + now.tv_nsec - std::atoll(launch);
        std::printf("first-paint-ms %.3f\n", nanos / 1e6);
        std::fflush(stdout);
      }
      // exit() ends the loop without the close request that quit() sends to the windows, once the
      // paint now under way is done: what a program leaves for the loop after its first paint
      // (building what that paint did not show) is not part of its start-up.
      QCoreApplication::exit(0);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool seen_ = false;
};
