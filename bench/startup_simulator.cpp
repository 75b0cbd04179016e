// The simulator's window, started as the program starts it, closed after its first paint.
#include <filesystem>

#include "first_paint.h"
#include "session/session.h"
#include "ui/form1.h"
#include "ui/window_style.h"
#include "ui/session_signals.h"
#include "ui/translations.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  mtsim::UseWindowStyle(app);
  mtsim::InstallSpanishTranslations(app);
  mtsim::Session session(std::filesystem::current_path());
  mtsim::SessionSignals followed(session);
  mtsim::TForm1 form(session, followed);
  QuitOnFirstPaint quit;
  form.installEventFilter(&quit);
  form.show();
  return app.exec();
}
