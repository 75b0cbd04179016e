// The simulator's window, started as the program starts it, closed after its first paint.
#include <filesystem>

#include "first_paint.h"
#include "ui/window_on_folder.h"
#include "ui/window_style.h"
#include "ui/translations.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  mtsim::UseWindowStyle(app);
  mtsim::InstallSpanishTranslations(app);
  mtsim::WindowOnFolder window(std::filesystem::current_path());
  QuitOnFirstPaint quit;
  window.form.installEventFilter(&quit);
  window.form.show();
  return app.exec();
}
