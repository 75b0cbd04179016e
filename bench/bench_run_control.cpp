// Command over a run in the window, offscreen, driven by its keys: "Hasta el final" (Shift+F7)
// over 65,535 steps of a counter that neither halts nor repeats itself, from the key to the end
// shown with every line in the list; then steps forward (F6) and back (Shift+F6), one by one.
// Prints wall-clock times: run it on an otherwise idle machine.
// Usage: bench_run_control [runs]   (5 by default)
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness.h"

using namespace mtsim;
using namespace mtsim::testing;

namespace {

// Counts in base 3 on 22 cells: some 10^11 steps before a configuration comes back.
MachineDefinition Counter() {
  return MakeMachine("Contador", "rcf", "012<>", 'r', 'f',
                     {{1, 1, "r, 0, D"}, {1, 2, "r, 1, D"}, {1, 3, "r, 2, D"}, {1, 5, "c, >, I"},
                      {2, 1, "r, 1, D"}, {2, 2, "r, 2, D"}, {2, 3, "c, 0, I"}, {2, 4, "r, <, D"}});
}

double Milliseconds(const QElapsedTimer& clock) { return clock.nsecsElapsed() / 1e6; }

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  constexpr int kSteps = 65535;
  constexpr int kOneByOne = 2000;

  FormHarness h;
  h.writeMachine(Counter(), "");
  h.start();
  if (!h.activate()) {
    std::fprintf(stderr, "the window could not be made active\n");
    return 1;
  }
  h.click("Button14");
  h.click("Button8");  // "Parámetros": the largest step limit
  h.type("Edit23", QString::number(kSteps));
  h.click("Button10");
  const QString input = QStringLiteral("<") + QString(22, QLatin1Char('0')) + QStringLiteral(">");
  h.loadMachineAndInput(input);

  std::vector<double> toTheEnd;
  for (int k = 0; k < runs; ++k) {
    h.loadInput(input);
    h.click("Button4");
    QElapsedTimer clock;
    clock.start();
    h.press(Qt::Key_F7, Qt::ShiftModifier);
    // The run goes on a slice at a time between the window's events, until its end shows.
    while (h.text("Label50") != QStringLiteral("Límite") && clock.elapsed() < 60000) {
      QCoreApplication::processEvents();
    }
    h.form().repaint();  // the end as it is shown
    QCoreApplication::processEvents();
    toTheEnd.push_back(Milliseconds(clock));
    if (h.text("Label50") != QStringLiteral("Límite") || h.lines("ListBox1").size() != kSteps + 1) {
      std::fprintf(stderr, "the run to the end did not go as planned\n");
      return 1;
    }
  }
  std::sort(toTheEnd.begin(), toTheEnd.end());
  std::printf("Hasta el final, %d steps, list filled and shown: best %.1f ms, median %.1f ms\n", kSteps,
              toTheEnd.front(), toTheEnd[toTheEnd.size() / 2]);

  // One step at a time, forward and back, from the end of the last run.
  QElapsedTimer clock;
  clock.start();
  for (int k = 0; k < kOneByOne; ++k) h.press(Qt::Key_F6);
  const double forward = Milliseconds(clock) * 1000 / kOneByOne;
  clock.restart();
  for (int k = 0; k < kOneByOne; ++k) h.press(Qt::Key_F6, Qt::ShiftModifier);
  const double back = Milliseconds(clock) * 1000 / kOneByOne;
  if (h.text("Label4") != QString::number(kSteps) || !h.dialogs.empty()) {
    std::fprintf(stderr, "the steps did not go as planned\n");
    return 1;
  }
  std::printf("a step forward (F6) %.1f us, a step back (Shift+F6) %.1f us, each shown\n", forward, back);
  return 0;
}
