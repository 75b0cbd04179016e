// A run of 100,000 steps in the window, offscreen, driven through its controls: a machine that
// never halts, in automatic mode with an interval of 0 and Timer1 firing as fast as it can.
// Prints the mean time per step of the first and the last thousand steps (and of every ten
// thousandth thousand between), which must not grow with the length of the list.
// Usage: bench_run [steps]
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "harness.h"

using namespace mtsim;
using namespace mtsim::testing;

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int steps = argc > 1 ? std::max(3000, std::atoi(argv[1])) : 100000;

  FormHarness h;
  h.writeMachine(EndlessMachine(), "");
  h.start();
  h.click("Button14");
  h.click("Button8");  // "Parámetros": an automatic step on every tick
  h.type("Edit22", QStringLiteral("0"));
  h.click("Button10");
  h.loadMachineAndInput(QStringLiteral("<01>"));
  h.click("Button4");
  h.click("Button1");  // "Automático" is available after the first manual step
  h.form().findChild<QTimer*>(QStringLiteral("Timer1"))->setInterval(0);

  // times[k]: when the step count first reached first + 1000 k.
  const auto& run = h.session().run();
  const std::uint32_t first = run.stepCount + 1;  // the step that entering automatic mode makes
  std::vector<qint64> times;
  QElapsedTimer clock;
  clock.start();
  h.click("Button2");
  times.push_back(clock.nsecsElapsed());
  while (run.stepCount < first + static_cast<std::uint32_t>(steps)) {
    QCoreApplication::processEvents();
    while (run.stepCount >= first + 1000 * times.size()) times.push_back(clock.nsecsElapsed());
  }
  h.click("Button2");  // back to manual mode
  const int lines = static_cast<int>(h.lines("ListBox1").size());
  if (!h.dialogs.empty() || run.automatic) {
    std::fprintf(stderr, "the run did not go as planned\n");
    return 1;
  }

  const auto perStep = [&](std::size_t k) { return (times[k + 1] - times[k]) / 1000.0 / 1000.0; };  // us
  const std::size_t thousands = times.size() - 1;
  std::printf("%d steps in %.2f s, %d lines in the list\n", steps, (times.back() - times.front()) / 1e9, lines);
  for (std::size_t k = 0; k < thousands; ++k) {
    if (k == 0 || k + 1 == thousands || (k + 1) % 10 == 0) {
      std::printf("steps %6zu to %6zu: %8.2f us per step\n", 1000 * k + 1, 1000 * (k + 1), perStep(k));
    }
  }
  std::printf("first thousand %.2f us per step, last thousand %.2f us per step\n", perStep(0),
              perStep(thousands - 1));
  return 0;
}
