// Renders the diagram window with the palindrome example part-way through a run, for the README
// and for looking at it: both tabs, on the desktop's palette or a dark one.
// Usage: take_diagram_screenshot <examples-folder> <output-prefix> [oscuro] [seconds-open]
// writes <output-prefix>-diagrama.png and <output-prefix>-complejidad.png; with seconds-open the
// windows stay on the screen that long afterwards (for a screenshot of the whole display).
#include <QApplication>
#include <QTabWidget>
#include <cstdio>
#include <cstdlib>

#include "example_window.h"
#include "ui/window_style.h"
#include "ui/diagram/complexity_plot.h"
#include "ui/diagram/diagram_window.h"

using mtsim::tools::Click;
using mtsim::tools::Run;

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  mtsim::UseWindowStyle(app);  // as the program looks
  if (argc < 3) {
    std::fprintf(stderr, "usage: take_diagram_screenshot <examples-folder> <output-prefix> [oscuro] [seconds-open]\n");
    return 2;
  }
  const bool dark = argc > 3 && QByteArray(argv[3]) == "oscuro";
  if (dark) {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2B));
    palette.setColor(QPalette::WindowText, QColor(0xE8, 0xE8, 0xE8));
    palette.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    palette.setColor(QPalette::Text, QColor(0xE8, 0xE8, 0xE8));
    palette.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3A));
    palette.setColor(QPalette::ButtonText, QColor(0xE8, 0xE8, 0xE8));
    palette.setColor(QPalette::Highlight, QColor(0x3D, 0x7E, 0xDB));
    QApplication::setPalette(palette);
  }
  QTemporaryDir folder;
  const auto shown = mtsim::tools::ExampleWindow(argv[1], folder, QStringLiteral("Palindromo"));
  if (!shown) return 1;
  mtsim::TForm1& form = shown->form;
  // Four accepted runs for the curve, then a run stopped part-way.
  for (const char* input : {"<11>", "<010>", "<0110>", "<1001001>"}) {
    Run(form, QString::fromLatin1(input), 60);
    Click(form, "Button13");
  }
  form.findChild<QLineEdit*>(QStringLiteral("Edit36"))->setText(QStringLiteral("8"));
  Click(form, "Button15");
  Click(form, "Button6");
  Run(form, QStringLiteral("<1001001>"), 11);

  form.activateWindow();
  if (!QTest::qWaitForWindowActive(&form)) return 1;
  QTest::keyClick(&form, Qt::Key_D, Qt::ControlModifier);
  mtsim::DiagramWindow* window = form.diagramWindow();
  if (!window) return 1;
  if (!QTest::qWaitForWindowExposed(window)) return 1;
  QTest::qWait(100);
  const QString prefix = QString::fromUtf8(argv[2]);
  bool saved = window->grab().save(prefix + QStringLiteral("-diagrama.png"));
  window->tabs()->setCurrentWidget(window->plot());
  QTest::qWait(50);
  saved = window->grab().save(prefix + QStringLiteral("-complejidad.png")) && saved;
  window->tabs()->setCurrentIndex(0);
  if (argc > 4) QTest::qWait(1000 * std::atoi(argv[4]));
  return saved ? 0 : 1;
}
