// The parameters panel: what it shows, its three toggles, "Guarda config" and "Ignora y cierra",
// and Config.dat as the window reads and stores it.
#include <unistd.h>

#include <QProcess>
#include <QTest>
#include <iterator>
#include <string_view>

#include "files/settings.h"
#include "harness.h"

using namespace mtsim;
using namespace mtsim::testing;
namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A settings record as a stored Config.dat holds it.
std::string SettingsBytes(std::uint16_t interval, std::uint16_t limit, char alternative, char decimal,
                          char outputKind, char inputKind) {
  OperatingParameters params;
  params.autoInterval = interval;
  params.stepLimit = limit;
  params.optionFlag1 = 'S';
  params.optionFlag2 = 'S';
  params.alternativeSymbol = alternative;
  params.decimalSymbol = decimal;
  params.outputKind = outputKind;
  params.inputKind = inputKind;
  params.trailingBytes.fill(' ');
  const auto record = EncodeSettings(params);
  return std::string(record.begin(), record.end());
}

void PutWord(std::string& bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}

// What the panel shows: Edit22, Edit23, Button26, Button9, Button17.
QStringList PanelTexts(const FormHarness& h) {
  return {h.text("Edit22"), h.text("Edit23"), h.text("Button26"), h.text("Button9"), h.text("Button17")};
}

const QString kNotStored = QStringLiteral("CUIDADO: La configuración no pudo ser almacenada");

// The first argument that makes this program the unprivileged child of the read-only test.
constexpr const char* kReadOnlyChildSwitch = "--read-only-config-child";

}  // namespace

class ParametersTest : public QObject {
  Q_OBJECT

 private slots:
  void panelShowsTheValuesInMemory_data();
  void panelShowsTheValuesInMemory();
  void decimalSymbolToggles();
  void saveStoresTheRecord_data();
  void saveStoresTheRecord();
  void textTheFieldCannotHoldEndsTheSave_data();
  void textTheFieldCannotHoldEndsTheSave();
  void ignoreDropsNumbersButKeepsToggles();
  void saveFailsWhenConfigCannotBeOpened_data();
  void saveFailsWhenConfigCannotBeOpened();
  void readOnlyConfigIsUsedAndNotReplaced();
};

void ParametersTest::panelShowsTheValuesInMemory_data() {
  QTest::addColumn<QByteArray>("stored");  // empty: no Config.dat, a first start
  QTest::addColumn<QStringList>("shown");
  QTest::addColumn<QString>("machineName");
  QTest::newRow("first start") << QByteArray() << QStringList{"10", "999", "", "B", "B"}
                               << QStringLiteral("caso_de_prueba");
  QTest::newRow("stored settings")
      << QByteArray::fromStdString(SettingsBytes(25, 300, '.', ',', 'T', 'B'))
      << QStringList{"25", "300", ",", "B", "T"} << QString();
  QTest::newRow("input kind X reads as B")
      << QByteArray::fromStdString(SettingsBytes(0, 65535, ',', '.', 'T', 'X'))
      << QStringList{"0", "65535", ".", "B", "T"} << QString();
}

void ParametersTest::panelShowsTheValuesInMemory() {
  QFETCH(QByteArray, stored);
  QFETCH(QStringList, shown);
  QFETCH(QString, machineName);
  FormHarness h;
  if (!stored.isEmpty()) h.writeFile("Config.dat", stored.toStdString());
  h.start();
  QCOMPARE(QString::fromStdString(h.session().machine().name), machineName);
  // The panel shows memory, not the file: a file changed after start-up is not read again.
  h.writeFile("Config.dat", SettingsBytes(77, 7, ',', '.', 'T', 'T'));
  QVERIFY(!h.visible("GroupBox6"));
  h.click("Button8");
  QVERIFY(h.visible("GroupBox6"));
  QCOMPARE(h.get<QWidget>("GroupBox6")->pos(), QPoint(50, 180));
  QCOMPARE(PanelTexts(h), shown);
  QVERIFY(h.dialogs.empty());
}

void ParametersTest::decimalSymbolToggles() {
  FormHarness h;
  h.start();
  h.click("Button8");
  QCOMPARE(h.text("Button26"), QString());
  const std::pair<char, char> expected[] = {{',', '.'}, {'.', ','}, {',', '.'}};  // decimal, alternative
  for (const auto& [decimal, alternative] : expected) {
    h.click("Button26");
    QCOMPARE(h.text("Button26"), QString(QLatin1Char(decimal)));
    QCOMPARE(h.session().parameters().decimalSymbol, decimal);
    QCOMPARE(h.session().parameters().alternativeSymbol, alternative);
  }
  QVERIFY(h.visible("GroupBox6"));
}

void ParametersTest::saveStoresTheRecord_data() {
  QTest::addColumn<QString>("intervalText");
  QTest::addColumn<QString>("limitText");
  QTest::addColumn<bool>("toggle");  // all three toggles pressed once before the save
  QTest::addColumn<int>("interval");
  QTest::addColumn<int>("limit");
  QTest::newRow("the bounds 0 and 65535") << "0" << "65535" << false << 0 << 65535;
  QTest::newRow("65535 and 0") << "65535" << "0" << false << 65535 << 0;
  QTest::newRow("toggled kinds and decimal symbol") << "3" << "20" << true << 3 << 20;
}

void ParametersTest::saveStoresTheRecord() {
  QFETCH(QString, intervalText);
  QFETCH(QString, limitText);
  QFETCH(bool, toggle);
  QFETCH(int, interval);
  QFETCH(int, limit);
  FormHarness h;
  // Bytes of no meaning that differ from the defaults, to see them written back as read.
  std::string expected = SettingsBytes(10, 999, '\0', '\0', 'B', 'B');
  for (std::size_t i = 0; i < 32; ++i) expected[i] = static_cast<char>(0xA0 + i);
  expected[237] = '\x7F';
  h.writeFile("Config.dat", expected);
  h.start();
  h.click("Button8");
  h.type("Edit22", intervalText);
  h.type("Edit23", limitText);
  if (toggle) {
    h.click("Button26");
    h.click("Button9");
    h.click("Button17");
  }
  h.click("Button10");
  QVERIFY(h.dialogs.empty());
  QVERIFY(!h.visible("GroupBox6"));

  PutWord(expected, 32, static_cast<std::uint16_t>(interval));
  PutWord(expected, 34, static_cast<std::uint16_t>(limit));
  const char inputKind = toggle ? 'T' : 'B';
  expected[36] = inputKind;  // optionFlag1: the input kind's caption
  if (toggle) {
    expected[38] = '.';
    expected[39] = ',';
    expected[40] = 'T';
    expected[41] = 'T';
  }
  QCOMPARE(ReadBytes(h.folder() / "Config.dat"), expected);
  QCOMPARE(int(h.session().parameters().autoInterval), interval);
  QCOMPARE(int(h.session().parameters().stepLimit), limit);
  QCOMPARE(h.session().parameters().optionFlag1, inputKind);
}

void ParametersTest::textTheFieldCannotHoldEndsTheSave_data() {
  QTest::addColumn<QString>("intervalText");
  QTest::addColumn<QString>("limitText");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("intervalAfter");  // in memory
  QTest::newRow("letters as interval") << "abc" << "999" << "'abc' is not a valid integer value." << 10;
  QTest::newRow("empty interval") << "" << "999" << "'' is not a valid integer value." << 10;
  QTest::newRow("bad limit after a good interval")
      << "25" << "9x" << "'9x' is not a valid integer value." << 25;
  // A number the field cannot hold is refused, never cut to its low 16 bits.
  const QString interval = QStringLiteral("\"Intervalo tiempo modo auto\" no admite %1: debe ser un número entero de 0 a 65535");
  const QString limit = QStringLiteral("\"Cantidad máxima intervalos\" no admite %1: debe ser un número entero de 0 a 65535");
  QTest::newRow("interval 70000") << "70000" << "999" << interval.arg(70000) << 10;
  QTest::newRow("interval -1") << "-1" << "999" << interval.arg(-1) << 10;
  QTest::newRow("limit 65536 after a good interval") << "30" << "65536" << limit.arg(65536) << 30;
  QTest::newRow("limit 99999999") << "10" << "99999999" << limit.arg(99999999) << 10;
  QTest::newRow("limit $FFFFFFFF, that is -1") << "10" << "$FFFFFFFF" << limit.arg(-1) << 10;
}

void ParametersTest::textTheFieldCannotHoldEndsTheSave() {
  QFETCH(QString, intervalText);
  QFETCH(QString, limitText);
  QFETCH(QString, message);
  QFETCH(int, intervalAfter);
  FormHarness h;
  h.start();
  const std::string before = ReadBytes(h.folder() / "Config.dat");
  h.click("Button8");
  h.click("Button9");
  h.type("Edit22", intervalText);
  h.type("Edit23", limitText);
  h.click("Button10");
  QCOMPARE(h.dialogs.size(), std::size_t{1});
  QCOMPARE(h.dialogs[0].kind, DialogKind::Error);
  QCOMPARE(h.dialogs[0].text, message);
  QVERIFY(h.visible("GroupBox6"));
  QCOMPARE(ReadBytes(h.folder() / "Config.dat"), before);
  QCOMPARE(int(h.session().parameters().autoInterval), intervalAfter);
  QCOMPARE(int(h.session().parameters().stepLimit), 999);
  QCOMPARE(h.session().parameters().optionFlag1, 'S');  // the action ended before it was set
  QCOMPARE(h.session().parameters().inputKind, 'T');     // the toggle itself took effect at once
}

// The toggles act at once and outlive "Ignora y cierra"; the typed numbers do not. The next
// "Confirma" writes the new output kind and its rescan looks for the new input kind; the next
// start-up reads the old kinds from the file again.
void ParametersTest::ignoreDropsNumbersButKeepsToggles() {
  FormHarness h;
  h.writeMachine(WalkerMachine(), "");  // VedOD-Caminante.trn
  h.start();
  const std::string before = ReadBytes(h.folder() / "Config.dat");
  h.click("Button8");
  h.type("Edit22", QStringLiteral("55"));
  h.type("Edit23", QStringLiteral("777"));
  h.click("Button26");
  h.click("Button9");
  h.click("Button17");
  h.click("Button11");
  QVERIFY(!h.visible("GroupBox6"));
  QVERIFY(h.dialogs.empty());
  const OperatingParameters& params = h.session().parameters();
  QCOMPARE(int(params.autoInterval), 10);
  QCOMPARE(int(params.stepLimit), 999);
  QCOMPARE(params.decimalSymbol, ',');
  QCOMPARE(params.inputKind, 'T');
  QCOMPARE(params.outputKind, 'T');
  QCOMPARE(ReadBytes(h.folder() / "Config.dat"), before);
  h.click("Button8");
  QCOMPARE(PanelTexts(h), (QStringList{"10", "999", ",", "T", "T"}));
  h.click("Button11");

  h.click("Button20");  // "Nueva Máquina", "Completa de ejemplo", "Define transiciones", "Confirma"
  h.click("Button18");
  h.click("Button25");
  h.click("Button29");
  QCOMPARE(h.lastText(), QStringLiteral("Máquina resguardada OK"));
  QVERIFY(fs::exists(h.folder() / "VedOD-Ejemplo_007.txt"));
  QVERIFY(!fs::exists(h.folder() / "VedOD-Ejemplo_007.trn"));
  h.click("Button30");  // "Cierra", so that "Lee Máquina" lists
  h.click("Button5");
  QCOMPARE(h.lines("ListBox2").size(), 1);
  QVERIFY(h.lines("ListBox2")[0].endsWith(QStringLiteral(" VedOD-Ejemplo_007")));

  h.start();  // the next start of the program
  QCOMPARE(h.session().parameters().inputKind, 'B');
  QCOMPARE(h.session().parameters().outputKind, 'B');
  QCOMPARE(h.session().parameters().decimalSymbol, '\0');
  h.click("Button5");
  QCOMPARE(h.lines("ListBox2").size(), 1);
  QVERIFY(h.lines("ListBox2")[0].endsWith(QStringLiteral(" VedOD-Caminante")));
}

void ParametersTest::saveFailsWhenConfigCannotBeOpened_data() {
  QTest::addColumn<bool>("replaceByFolder");
  // Both fail for root too: a missing file is not created by the save, and a folder cannot be
  // opened for writing whatever the permissions.
  QTest::newRow("deleted after start-up") << false;
  QTest::newRow("replaced by a folder after start-up") << true;
}

void ParametersTest::saveFailsWhenConfigCannotBeOpened() {
  QFETCH(bool, replaceByFolder);
  FormHarness h;
  h.start();
  const fs::path config = h.folder() / "Config.dat";
  fs::remove(config);
  if (replaceByFolder) fs::create_directory(config);
  h.click("Button8");
  h.type("Edit22", QStringLiteral("25"));
  h.click("Button17");
  h.click("Button10");
  QCOMPARE(h.texts(), QStringList{kNotStored});
  QCOMPARE(h.dialogs[0].kind, DialogKind::Message);
  QVERIFY(!h.visible("GroupBox6"));
  // The new values stay in effect.
  QCOMPARE(int(h.session().parameters().autoInterval), 25);
  QCOMPARE(h.session().parameters().outputKind, 'T');
  QCOMPARE(fs::is_directory(config), replaceByFolder);
  QCOMPARE(fs::exists(config), replaceByFolder);
  // Nothing else was left in the folder either.
  QCOMPARE(int(std::distance(fs::directory_iterator(h.folder()), fs::directory_iterator())),
           replaceByFolder ? 1 : 0);
}

// A Config.dat the user may read but not write, in a folder anyone may write: start-up uses it
// as it is (no defaults, no replacement), and "Guarda config" answers that it could not store.
// Root writes any file whatever its mode, so the window runs in a child process of this
// program that gives up root's powers before it starts (see ReadOnlyConfigChild).
void ParametersTest::readOnlyConfigIsUsedAndNotReplaced() {
  FormHarness h;
  const std::string stored = SettingsBytes(33, 444, ',', '.', 'B', 'T');
  h.writeFile("Config.dat", stored);
  h.writeMachine(WalkerMachine(), "", 'T');
  fs::permissions(h.folder() / "Config.dat", fs::perms(0444));
  fs::permissions(h.folder(), fs::perms(0777));

  QProcess child;
  child.start(QCoreApplication::applicationFilePath(),
              {QString::fromLatin1(kReadOnlyChildSwitch), QString::fromStdString(h.folder().string())});
  QVERIFY(child.waitForFinished(60000));
  QCOMPARE(child.exitStatus(), QProcess::NormalExit);
  QVERIFY2(child.exitCode() == 0,
           qPrintable(QStringLiteral("check %1 of the child failed").arg(child.exitCode())));
  QCOMPARE(ReadBytes(h.folder() / "Config.dat"), stored);
  QCOMPARE(fs::status(h.folder() / "Config.dat").permissions(), fs::perms(0444));
  QVERIFY(!fs::exists(h.folder() / "Config.dat.~tmp"));
}

// The child's part: the number of the first failed check, 0 when all passed.
int ReadOnlyConfigChild(const fs::path& folder) {
  if (::geteuid() == 0) return 1;
  QStringList texts;
  WindowOnFolder shown(folder);
  TForm1& form = shown.form;
  form.setDialogHook([&texts](const DialogRequest& request) {
    texts << request.text;
    return true;
  });
  form.show();
  // Start-up has run once its first visible step replaced "operando".
  auto* condition = form.findChild<QLabel*>("Label50");
  for (int i = 0; i < 1000 && condition->text() == QStringLiteral("operando"); ++i) QTest::qWait(5);
  const OperatingParameters& params = shown.session.parameters();
  if (!texts.isEmpty()) return 2;  // start-up went through without an error box
  if (params.autoInterval != 33 || params.inputKind != 'T' || params.decimalSymbol != '.') return 3;
  if (!shown.session.machine().name.empty()) return 4;  // not created afresh with the defaults
  if (shown.session.catalogue().entryCount != 1) return 5;  // the scan ran, for the kind read
  const auto button = [&form](const char* name) { return form.findChild<QPushButton*>(name); };
  QTest::mouseClick(button("Button8"), Qt::LeftButton);
  form.findChild<QLineEdit*>("Edit22")->setText(QStringLiteral("5"));
  QTest::mouseClick(button("Button10"), Qt::LeftButton);
  if (texts != QStringList{kNotStored}) return 6;
  if (form.findChild<QWidget*>("GroupBox6")->isVisible()) return 7;
  if (params.autoInterval != 5) return 8;  // in effect in memory all the same
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == kReadOnlyChildSwitch) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 100;  // nobody
    QApplication app(argc, argv);
    return ReadOnlyConfigChild(argv[2]);
  }
  QApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  ParametersTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "parameters_test.moc"
