// The simulator's window, started as the program starts it, closed after its first paint.
#include <filesystem>

#include "first_paint.h"
#include "ui/form1.h"
#include "ui/focus_ring_style.h"
#include "ui/translations.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  mtsim::UseWindowStyle(app);
  mtsim::InstallSpanishTranslations(app);
  mtsim::TForm1 form(std::filesystem::current_path());
  QuitOnFirstPaint quit;
  form.installEventFilter(&quit);
  form.show();
  return app.exec();
}
