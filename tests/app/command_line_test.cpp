// mtsim's command line: each case runs the built program without a display, in an empty working
// folder, and checks its exit code, what it printed and that it left every folder as it was.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Folder names in the table stand for temporary folders made by the test.
const QString kGivenFolder = QStringLiteral("<carpeta>");
const QString kGivenFile = QStringLiteral("<fichero>");

// The environment without any display, or with only the one named.
QProcessEnvironment WithDisplay(const QString& name = {}, const QString& value = {}) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    environment.remove(QString::fromLatin1(variable));
  if (!name.isEmpty()) environment.insert(name, value);
  return environment;
}

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

struct Result {
  int exitCode = -1;
  QString out;
  QString err;
};

void Start(QProcess& process, const QStringList& arguments, const QString& workingFolder,
           const QProcessEnvironment& environment) {
  process.setProgram(QStringLiteral(MTSIM_PROGRAM));
  process.setArguments(arguments);
  process.setWorkingDirectory(workingFolder);
  process.setProcessEnvironment(environment);
  process.start();
}

Result Run(const QStringList& arguments, const QString& workingFolder,
           const QProcessEnvironment& environment) {
  QProcess process;
  Start(process, arguments, workingFolder, environment);
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
  }
  Result result;
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = QString::fromUtf8(process.readAllStandardOutput());
  result.err = QString::fromUtf8(process.readAllStandardError());
  return result;
}

}  // namespace

class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void withoutDisplay_data();
  void withoutDisplay();
  void unreachableDisplay();
  void opensTheGivenFolder();
};

void CommandLineTest::withoutDisplay_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QString>("out");  // the start of standard output, or "" for none
  QTest::addColumn<QString>("err");  // a part of the one line on standard error, or "" for none

  const QString version = QStringLiteral("mtsim " MTSIM_VERSION "\n");
  const QString usage = QStringLiteral("Uso: mtsim [opciones] [carpeta]\n");
  const QString noDisplay = QStringLiteral("xvfb-run -a mtsim");
  QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << "";
  QTest::newRow("-h") << QStringList{"-h"} << 0 << usage << "";
  QTest::newRow("--help with a missing folder") << QStringList{"--help", "no-existe"} << 0 << usage << "";
  QTest::newRow("--version") << QStringList{"--version"} << 0 << version << "";
  QTest::newRow("-v") << QStringList{"-v"} << 0 << version << "";
  QTest::newRow("unknown long option") << QStringList{"--rapido"} << 2 << ""
                                       << "opción desconocida «--rapido»";
  QTest::newRow("unknown short option") << QStringList{"-x"} << 2 << "" << "opción desconocida «-x»";
  QTest::newRow("unknown option before --help") << QStringList{"--rapido", "--help"} << 2 << ""
                                                << "opción desconocida «--rapido»";
  QTest::newRow("missing folder") << QStringList{"no-existe"} << 2 << ""
                                  << "la carpeta «no-existe» no existe";
  QTest::newRow("a file, not a folder") << QStringList{kGivenFile} << 2 << "" << "no es una carpeta";
  QTest::newRow("two folders") << QStringList{kGivenFolder, kGivenFolder} << 2 << ""
                               << "se admite una sola carpeta";
  QTest::newRow("no display") << QStringList{} << 1 << "" << noDisplay;
  QTest::newRow("folder, no display") << QStringList{kGivenFolder} << 1 << "" << noDisplay;
  QTest::newRow("folder after --, no display") << QStringList{"--", kGivenFolder} << 1 << ""
                                               << noDisplay;
}

void CommandLineTest::withoutDisplay() {
  QFETCH(QStringList, arguments);
  QFETCH(int, exitCode);
  QFETCH(QString, out);
  QFETCH(QString, err);

  QTemporaryDir working;
  QTemporaryDir given;
  QTemporaryDir holder;
  QVERIFY(working.isValid() && given.isValid() && holder.isValid());
  const QString file = holder.filePath(QStringLiteral("Config.dat"));
  {
    QFile touch(file);
    QVERIFY(touch.open(QIODevice::WriteOnly));
  }
  for (QString& argument : arguments) {
    if (argument == kGivenFolder) argument = given.path();
    if (argument == kGivenFile) argument = file;
  }

  const Result result = Run(arguments, working.path(), WithDisplay());

  QCOMPARE(result.exitCode, exitCode);
  if (out.isEmpty()) {
    QCOMPARE(result.out, QString());
  } else {
    QVERIFY2(result.out.startsWith(out), qPrintable(result.out));
  }
  if (err.isEmpty()) {
    QCOMPARE(result.err, QString());
  } else {
    QVERIFY2(result.err.startsWith(QStringLiteral("mtsim: ")), qPrintable(result.err));
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
    QCOMPARE(result.err.count(QLatin1Char('\n')), 1);
    QVERIFY(result.err.endsWith(QLatin1Char('\n')));
  }
  QCOMPARE(Entries(working.path()), QStringList());
  QCOMPARE(Entries(given.path()), QStringList());
  QCOMPARE(Entries(holder.path()), QStringList{QStringLiteral("Config.dat")});
}

// A display that is named but not there ends the program with its own last line, not an abort.
void CommandLineTest::unreachableDisplay() {
  QTemporaryDir working;
  QTemporaryDir given;
  QVERIFY(working.isValid() && given.isValid());

  const Result result = Run({given.path()}, working.path(),
                            WithDisplay(QStringLiteral("DISPLAY"), QStringLiteral(":4093")));

  QCOMPARE(result.exitCode, 1);
  QCOMPARE(result.out, QString());
  const QStringList lines = result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QVERIFY2(!lines.isEmpty() && lines.last().startsWith(QStringLiteral("mtsim: ")) &&
               lines.last().contains(QStringLiteral("xvfb-run -a mtsim")),
           qPrintable(result.err));
  QCOMPARE(Entries(working.path()), QStringList());
  QCOMPARE(Entries(given.path()), QStringList());
}

// With a display the window starts in the folder given, not in the folder it was started from:
// start-up creates Config.dat there.
void CommandLineTest::opensTheGivenFolder() {
  QTemporaryDir working;
  QTemporaryDir given;
  QVERIFY(working.isValid() && given.isValid());

  QProcess process;
  Start(process, {given.path()}, working.path(),
        WithDisplay(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")));
  QVERIFY(process.waitForStarted());
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(given.filePath(QStringLiteral("Config.dat"))), 60000);
  QCOMPARE(process.state(), QProcess::Running);
  process.kill();
  process.waitForFinished();
  QCOMPARE(Entries(working.path()), QStringList());
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
