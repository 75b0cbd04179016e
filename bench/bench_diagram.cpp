// The diagram window on the largest machine the grid holds (12 states, 10 symbols, 120 arrows),
// offscreen, driven through the main window's controls:
// - opening: Ctrl+D to the diagram laid out and painted, the first time in a fresh process (the
//   engine library, Graphviz and its plugins loaded then), measured in `runs` processes of their
//   own; and the layout of the same machine again once the engine is loaded;
// - one step by hand ("Próximo paso") with the repaints it causes, with the diagram closed and
//   open: median and worst of `steps` steps in CPU time of the thread;
// - automatic mode at an interval of 0, mean time per step with the diagram closed and open.
// Usage: bench_diagram [runs [steps]]
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "full_machine.h"
#include "harness.h"
#include "ui/diagram/diagram_scene.h"
#include "ui/diagram/diagram_view.h"
#include "ui/diagram/diagram_window.h"

using namespace mtsim;
using namespace mtsim::testing;

namespace {

// CPU time of the calling thread in ms: what the work itself takes, whatever else the machine
// is running at the time.
double ThreadMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The full machine loaded with an input, "Parámetros" at an interval of 0.
void Prepare(FormHarness& h) {
  h.writeMachine(FullGridMachine(), "");
  h.start();
  h.click("Button14");
  h.click("Button8");
  h.type("Edit22", QStringLiteral("0"));
  h.click("Button10");
  h.loadMachineAndInput(QStringLiteral("<01>"));
}

// The wall-clock and CPU time of Ctrl+D to the diagram painted, in ms.
std::pair<double, double> OpenOnce() {
  FormHarness h;
  Prepare(h);
  h.activate();
  QElapsedTimer clock;
  clock.start();
  const double cpu = ThreadMs();
  h.press(Qt::Key_D, Qt::ControlModifier);
  DiagramWindow* window = h.form().diagramWindow();
  window->repaint();
  window->view()->repaint();
  const double ms = clock.nsecsElapsed() / 1e6;
  const double cpuMs = ThreadMs() - cpu;

  if (!window->view()->scene() || window->view()->items().size() != 12 + 120) {
    std::fprintf(stderr, "the diagram was not laid out\n");
    std::exit(1);
  }
  return {ms, cpuMs};
}

// Median and worst time, in CPU time of the thread, of one step by hand with the repaints it
// causes in both windows.
std::pair<double, double> StepsByHand(FormHarness& h, int steps) {
  std::vector<double> times;
  for (int k = 0; k < steps; ++k) {
    const double cpu = ThreadMs();
    h.click("Button1");
    QCoreApplication::processEvents();
    times.push_back(ThreadMs() - cpu);
  }
  return {Median(times), *std::max_element(times.begin(), times.end())};
}

// Mean time per step in automatic mode with the timer firing as fast as it can.
double Automatic(FormHarness& h, int steps) {
  h.form().findChild<QTimer*>(QStringLiteral("Timer1"))->setInterval(0);
  const auto& run = h.session().run();
  QElapsedTimer clock;
  h.click("Button2");
  const std::uint32_t first = run.stepCount;
  clock.start();
  while (run.stepCount < first + static_cast<std::uint32_t>(steps)) QCoreApplication::processEvents();
  const double us = clock.nsecsElapsed() / 1e3 / (run.stepCount - first);
  h.click("Button2");
  h.form().findChild<QTimer*>(QStringLiteral("Timer1"))->setInterval(100);
  return us;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc > 1 && QByteArray(argv[1]) == "--open-once") {
    QApplication app(argc, argv);
    const auto [ms, cpu] = OpenOnce();
    std::printf("%.3f %.3f\n", ms, cpu);
    return 0;
  }
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const int steps = argc > 2 ? std::max(100, std::atoi(argv[2])) : 2000;

  std::vector<double> opens, openCpus;
  for (int k = 0; k < runs; ++k) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open-once")});
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
      std::fprintf(stderr, "the opening run failed\n");
      return 1;
    }
    const QList<QByteArray> times = child.readAllStandardOutput().simplified().split(' ');
    opens.push_back(times.value(0).toDouble());
    openCpus.push_back(times.value(1).toDouble());
  }
  std::printf("first opening, 12 x 10 machine: median %.1f ms (CPU %.1f ms), worst %.1f ms (CPU %.1f ms), %d processes\n",
              Median(opens), Median(openCpus), *std::max_element(opens.begin(), opens.end()),
              *std::max_element(openCpus.begin(), openCpus.end()), runs);

  std::vector<double> layouts, layoutCpus;
  { const DiagramScene warmUp(FullGridMachine()); }  // the engine loaded
  for (int k = 0; k < runs; ++k) {
    QElapsedTimer clock;
    clock.start();
    const double cpu = ThreadMs();
    const DiagramScene scene(FullGridMachine());
    layoutCpus.push_back(ThreadMs() - cpu);
    layouts.push_back(clock.nsecsElapsed() / 1e6);
  }
  std::printf("layout again, engine loaded: median %.1f ms (CPU %.1f ms), worst %.1f ms\n", Median(layouts),
              Median(layoutCpus), *std::max_element(layouts.begin(), layouts.end()));

  FormHarness h;
  Prepare(h);
  h.click("Button4");
  const auto [closedMedian, closedWorst] = StepsByHand(h, steps);
  const double closedAutomatic = Automatic(h, steps * 10);
  h.activate();
  h.press(Qt::Key_D, Qt::ControlModifier);
  DiagramWindow* window = h.form().diagramWindow();
  QCoreApplication::processEvents();
  const auto [openMedian, openWorst] = StepsByHand(h, steps);
  const double openAutomatic = Automatic(h, steps * 10);
  if (!window->isVisible() || window->view()->highlight().state < 0 || !h.dialogs.empty()) {
    std::fprintf(stderr, "the run did not go as planned\n");
    return 1;
  }
  std::printf("one step by hand with its repaints, diagram closed: median %.3f ms, worst %.3f ms (CPU)\n",
              closedMedian, closedWorst);
  std::printf("one step by hand with its repaints, diagram open:   median %.3f ms, worst %.3f ms (CPU)\n",
              openMedian, openWorst);
  std::printf("automatic mode, diagram closed: %.1f us per step; open: %.1f us per step\n", closedAutomatic,
              openAutomatic);
  return 0;
}
