// Renders the window with an example machine loaded and part-way through a run, for the README.
// Usage: take_screenshot <examples-folder> <output.png>
#include <QApplication>
#include <QTest>
#include <cstdio>

#include "example_window.h"
#include "ui/window_style.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  mtsim::UseWindowStyle(app);  // as the program looks
  if (argc != 3) {
    std::fprintf(stderr, "usage: take_screenshot <examples-folder> <output.png>\n");
    return 2;
  }
  QTemporaryDir folder;
  const auto shown = mtsim::tools::ExampleWindow(argv[1], folder, QStringLiteral("Palindromo"));
  if (!shown) return 1;
  mtsim::tools::Run(shown->form, QStringLiteral("<1001001>"), 11);
  QTest::qWait(50);
  return shown->form.grab().save(QString::fromUtf8(argv[2])) ? 0 : 1;
}
