#include <QApplication>
#include <QStyleFactory>
#include <filesystem>

#include "ui/form1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  // Settings, machines and the help text live in the folder the program is started in.
  mtsim::TForm1 form(std::filesystem::current_path());
  form.show();
  return app.exec();
}
