#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "ui/window_on_folder.h"
#include "ui/window_style.h"
#include "ui/translations.h"

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitNoDisplay = 1;

void PrintLine(std::FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
  std::fputc('\n', stream);
}

// Qt's own help text would mix English headings into a Spanish program, so it is written here
// from the parser's options.
QString HelpText(const QList<QCommandLineOption>& options) {
  QString text = QStringLiteral(
      "Uso: mtsim [opciones] [carpeta]\n"
      "\n"
      "Simulador de máquinas de Turing y autómatas linealmente acotados.\n"
      "\n"
      "Abre la ventana del simulador en la carpeta de trabajo (la carpeta dada o, sin ella, la\n"
      "carpeta actual). Allí están Config.dat, los ficheros de máquina VedOD-*.trn y VedOD-*.txt\n"
      "y la ayuda RE_Duvodizid_Ayuda.txt.\n"
      "\n"
      "Opciones:\n");
  for (const QCommandLineOption& option : options) {
    const QStringList names = option.names();
    const QString shown = QStringLiteral("-%1, --%2").arg(names.first(), names.last());
    text += QStringLiteral("  %1  %2\n").arg(shown, -14).arg(option.description());
  }
  text += QStringLiteral(
      "\n"
      "Sin pantalla gráfica, se abre en una virtual con: xvfb-run -a mtsim\n"
      "Termina con 0, con 1 si no hay pantalla y con 2 si la orden está mal escrita.");
  return text;
}

QStringList Arguments(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

// On Linux the window needs an X11 or Wayland display; without one Qt would abort.
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

QtMessageHandler previousHandler = nullptr;

void NoDisplayAtStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // The warnings before it name the display; the fatal text itself would only advise reinstalling.
  if (type != QtFatalMsg) {
    previousHandler(type, context, message);
    return;
  }
  PrintLine(stderr, QStringLiteral("mtsim: no se puede abrir la pantalla gráfica; ábralo en una "
                                   "virtual con: xvfb-run -a mtsim"));
  std::_Exit(kExitNoDisplay);
}

}  // namespace

int main(int argc, char* argv[]) {
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Muestra esta ayuda y termina."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Muestra la versión y termina."));
  QCommandLineParser parser;
  parser.addOptions({help, version});
  parser.addPositionalArgument(QStringLiteral("carpeta"), QStringLiteral("Carpeta de trabajo."),
                               QStringLiteral("[carpeta]"));

  // Parsed before any application object exists, so that --help and --version need no display
  // and touch no file.
  if (!parser.parse(Arguments(argc, argv))) {
    const QStringList unknown = parser.unknownOptionNames();
    const QString name = unknown.isEmpty() ? QString() : unknown.first();
    PrintLine(stderr, QStringLiteral("mtsim: opción desconocida «%1%2»; véase mtsim --help")
                          .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"),
                               name));
    return kExitUsage;
  }
  if (parser.isSet(help)) {
    PrintLine(stdout, HelpText({help, version}));
    return EXIT_SUCCESS;
  }
  if (parser.isSet(version)) {
    PrintLine(stdout, QStringLiteral("mtsim " MTSIM_VERSION));
    return EXIT_SUCCESS;
  }

  const QStringList positional = parser.positionalArguments();
  if (positional.size() > 1) {
    PrintLine(stderr, QStringLiteral("mtsim: sobra «%1»: se admite una sola carpeta; véase mtsim --help")
                          .arg(positional.at(1)));
    return kExitUsage;
  }
  std::filesystem::path folder = std::filesystem::current_path();
  if (!positional.isEmpty()) {
    // The name goes back to the bytes it came in, so that any file name the system allows works.
    const std::filesystem::path given(QFile::encodeName(positional.first()).toStdString());
    std::error_code error;
    if (!std::filesystem::is_directory(given, error)) {
      const bool exists = std::filesystem::exists(given, error);
      PrintLine(stderr, (exists ? QStringLiteral("mtsim: «%1» no es una carpeta")
                                : QStringLiteral("mtsim: la carpeta «%1» no existe"))
                            .arg(positional.first()));
      return kExitUsage;
    }
    folder = std::filesystem::absolute(given);
  }

  if (!HasDisplay()) {
    PrintLine(stderr, QStringLiteral("mtsim: no hay pantalla gráfica (DISPLAY y WAYLAND_DISPLAY "
                                     "están vacías); ábralo en una virtual con: xvfb-run -a mtsim"));
    return kExitNoDisplay;
  }

  // A display that is named but cannot be opened makes Qt give up with a fatal message and an
  // abort; while the application is being built that ends the program with a plain message.
  previousHandler = qInstallMessageHandler(NoDisplayAtStart);
  QApplication app(argc, argv);
  qInstallMessageHandler(previousHandler);
  QApplication::setApplicationName(QStringLiteral("mtsim"));
  QApplication::setApplicationVersion(QStringLiteral(MTSIM_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("mtsim"));
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/mtsim-%1.png").arg(size), QSize(size, size));
  QApplication::setWindowIcon(icon);
  mtsim::UseWindowStyle(app);
  mtsim::InstallSpanishTranslations(app);
  // Settings, machines and the help text live in the working folder.
  mtsim::WindowOnFolder window(folder);
  window.form.show();
  return app.exec();
}
