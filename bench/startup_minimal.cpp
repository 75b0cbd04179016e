// The reference: a minimal widgets window with one label, closed after its first paint.
#include <QLabel>

#include "first_paint.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QLabel label(QStringLiteral("Hola"));
  QuitOnFirstPaint quit;
  label.installEventFilter(&quit);
  label.show();
  return app.exec();
}
