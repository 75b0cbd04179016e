// The end-of-run panel with its verdicts and test cases, the complexity fit over four accepted
// runs, "Calcula", "Guarda entrada" and the two "Cierra" of the panels.
#include <QLocale>
#include <QTest>

#include "files/settings.h"
#include "harness.h"

using namespace mtsim;
using namespace mtsim::testing;

namespace {

// Marks the 1s from the left one at a time, walking to '>' and back to the last mark after
// each: k ones take k² + 2k steps, so with n = k - 1 it has T(n) = n² + 4n + 3.
MachineDefinition MarkerMachine() {
  return MakeMachine("Marcador", "pqrf", "1X<>b", 'p', 'f',
                     {{1, 1, "q, X, D"}, {1, 4, "f, >, P"},
                      {2, 1, "q, 1, D"}, {2, 4, "r, >, I"},
                      {3, 1, "r, 1, I"}, {3, 2, "p, X, D"}});
}

// The marker machine loaded from the catalogue.
void StartWithMarker(FormHarness& h) {
  h.writeMachine(MarkerMachine(), "");
  h.start();
  h.click("Button5");
  h.clickLine("ListBox2", 0);
}

// One accepted run per entry, on an input of that many 1s.
void RunOnOnes(FormHarness& h, std::initializer_list<int> ones) {
  for (int k : ones) {
    h.loadInput(Ones(k));
    h.runToEnd();
  }
}

void WriteSettings(FormHarness& h, char inputKind, char outputKind) {
  OperatingParameters params;
  params.autoInterval = 10;
  params.stepLimit = 999;
  params.inputKind = inputKind;
  params.outputKind = outputKind;
  const auto record = EncodeSettings(params);
  h.writeFile("Config.dat", std::string(record.begin(), record.end()));
}

const char* const kValueLabels[] = {"Label37", "Label38", "Label39", "Label42", "Label41", "Label40"};

}  // namespace

class ReportFitTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup();
  void verdicts_data();
  void verdicts();
  void emptyInputIsSize65535();
  void fitFromTheFourthCaseOn();
  void repeatedSizesRefuseTheFit();
  void zeroSizeAmongFirstThreeEndsTheAction();
  void calculateConvertsTheSize_data();
  void calculateConvertsTheSize();
  void decimalSymbolAgainstSystemSeparator_data();
  void decimalSymbolAgainstSystemSeparator();
  void saveInput_data();
  void saveInput();
};

void ReportFitTest::cleanup() { QLocale::setDefault(QLocale::system()); }

void ReportFitTest::verdicts_data() {
  QTest::addColumn<QString>("p1");  // the cell of state p on '1'
  QTest::addColumn<QString>("pMarker");  // ... on '>'
  QTest::addColumn<char>("finalState");
  QTest::addColumn<QStringList>("values");  // Label37, 38, 39, 42, 41, 40
  QTest::addColumn<QString>("caseCount");
  QTest::newRow("accepted on the blank")
      << "p, 1, D" << "p, >, D" << 'q'
      << QStringList{"ALCANZADO", "EXTREMO CADENA", "RECORRIDA", "10", "3", "3"} << "1";
  QTest::newRow("accepted on the right marker")
      << "p, 1, D" << "q, >, P" << 'q'
      << QStringList{"ALCANZADO", "EXTREMO CADENA", "NO RECORRIDA", "10", "3", "2"} << "1";
  QTest::newRow("halt in another state")
      << "p, 1, P" << "p, >, D" << 'q'
      << QStringList{"NO ALCANZADO", "SOBRE ENTRADA", "NO RECORRIDA", "10", "3", "1"} << "X";
  QTest::newRow("undefined state")
      << "-, 1, N" << "p, >, D" << 'q'
      << QStringList{"NO (INDEF.)", "SOBRE ENTRADA", "NO RECORRIDA", "10", "3", "2"} << "X";
  // The step into '-' is counted; reaching '-' is accepted when '-' is the final state.
  QTest::newRow("undefined state as final state")
      << "p, 1, D" << "-, >, D" << '-'
      << QStringList{"NO (INDEF.)", "EXTREMO CADENA", "RECORRIDA", "10", "3", "3"} << "1";
}

void ReportFitTest::verdicts() {
  QFETCH(QString, p1);
  QFETCH(QString, pMarker);
  QFETCH(char, finalState);
  QFETCH(QStringList, values);
  QFETCH(QString, caseCount);
  FormHarness h;
  h.writeMachine(MakeMachine("Veredicto", "pq", "01<>b", 'p', finalState,
                             {{1, 1, "p, 0, D"}, {1, 2, p1.toLatin1().constData()},
                              {1, 4, pMarker.toLatin1().constData()}, {1, 5, "q, b, P"}}),
                 "");
  h.start();
  for (const char* label : kValueLabels) QCOMPARE(h.text(label), QStringLiteral("xxxxxxxx"));
  QCOMPARE(h.text("Label46"), QStringLiteral("X"));
  h.loadMachineAndInput(QStringLiteral("<01>"));
  h.runToEnd(20);
  QVERIFY(h.visible("GroupBox7"));
  QStringList shown;
  for (const char* label : kValueLabels) shown << h.text(label);
  QCOMPARE(shown, values);
  QCOMPARE(h.text("Label46"), caseCount);
  QCOMPARE(h.session().cases().caseCount, caseCount == QStringLiteral("X") ? 0 : 1);
  QCOMPARE(h.text("Label50"), QStringLiteral("Disponible"));
  QVERIFY(h.dialogs.empty());
}

void ReportFitTest::emptyInputIsSize65535() {
  FormHarness h;
  h.writeMachine(WalkerMachine(), "");
  h.start();
  h.loadMachineAndInput(QStringLiteral("<>"));
  h.runToEnd(20);
  QCOMPARE(h.text("Label37"), QStringLiteral("ALCANZADO"));
  QCOMPARE(h.session().cases().caseCount, 1);
  QCOMPARE(h.session().cases().cases[0].n, 65535);
  QCOMPARE(h.session().cases().cases[0].T, 1);
}

void ReportFitTest::fitFromTheFourthCaseOn() {
  FormHarness h;
  StartWithMarker(h);
  h.click("Button27");
  QCOMPARE(h.lastText(), QStringLiteral("Hay 0 casos y son necesarios 4"));
  RunOnOnes(h, {2, 3, 4});
  QCOMPARE(h.text("Label46"), QStringLiteral("3"));
  QVERIFY(!h.visible("GroupBox8"));
  h.click("Button27");
  QCOMPARE(h.lastText(), QStringLiteral("Hay 3 casos y son necesarios 4"));
  QVERIFY(!h.visible("GroupBox8"));

  RunOnOnes(h, {5});
  QCOMPARE(h.dialogs.size(), std::size_t{2});
  QCOMPARE(h.text("Label40"), QStringLiteral("35"));
  QCOMPARE(h.text("Label46"), QStringLiteral("4"));
  QCOMPARE(h.text("Label3"), QStringLiteral("f"));  // the strip shows the halting step
  QCOMPARE(h.text("Label10"), QStringLiteral("P"));
  QVERIFY(h.visible("GroupBox8"));
  QCOMPARE(h.get<QWidget>("GroupBox8")->pos(), QPoint(90, 360));
  const QStringList coefficients{"0.0000", "1.0000", "4.0000", "3.0000"};  // n² + 4n + 3
  const auto shownFit = [&h] {
    return QStringList{h.text("Label63"), h.text("Label64"), h.text("Label65"), h.text("Label66"),
                       h.text("Edit36"), h.text("Label70")};
  };
  QCOMPARE(shownFit(), (coefficients + QStringList{"0", "0000"}));
  h.type("Edit36", QStringLiteral("10"));
  h.click("Button15");
  QCOMPARE(h.text("Label70"), QStringLiteral(" 143"));

  // The fifth accepted run drops the oldest case and fits again (n = 0 as case 4 is harmless).
  RunOnOnes(h, {1});
  QCOMPARE(h.text("Label46"), QStringLiteral("4"));
  const TestCaseTable& table = h.session().cases();
  QCOMPARE(table.caseCount, 4);
  QCOMPARE((std::array<int, 4>{table.cases[0].n, table.cases[1].n, table.cases[2].n, table.cases[3].n}),
           (std::array<int, 4>{2, 3, 4, 0}));
  QCOMPARE((std::array<std::uint32_t, 4>{table.cases[0].T, table.cases[1].T, table.cases[2].T, table.cases[3].T}),
           (std::array<std::uint32_t, 4>{15, 24, 35, 3}));
  // Over these cases the elimination leaves a about -1.1e-16: a zero, shown without a sign.
  const QStringList refitted{"0.0000", "1.0000", "4.0000", "3.0000"};
  QCOMPARE(shownFit(), (refitted + QStringList{"0", "0000"}));
  QCOMPARE(h.dialogs.size(), std::size_t{2});

  // The panel's own "Cierra" closes only it; "Complejidad" opens it again; the report's closes both.
  h.click("Button6");
  QVERIFY(!h.visible("GroupBox8"));
  QVERIFY(h.visible("GroupBox7"));
  h.type("Edit36", QStringLiteral("10"));
  h.click("Button15");
  h.click("Button27");
  QVERIFY(h.visible("GroupBox8"));
  QCOMPARE(shownFit(), (refitted + QStringList{"0", "0000"}));
  h.click("Button13");
  QVERIFY(!h.visible("GroupBox8"));
  QVERIFY(!h.visible("GroupBox7"));
}

void ReportFitTest::repeatedSizesRefuseTheFit() {
  FormHarness h;
  StartWithMarker(h);
  RunOnOnes(h, {2, 3, 2, 4});
  QCOMPARE(h.texts(), QStringList{"Calculo de complejidad suspendido - registros repetidos"});
  QCOMPARE(h.dialogs[0].kind, DialogKind::Message);
  QVERIFY(!h.visible("GroupBox8"));
  QVERIFY(h.visible("GroupBox7"));
  QCOMPARE(h.text("Label46"), QStringLiteral("4"));
  h.click("Button27");
  QCOMPARE(h.dialogs.size(), std::size_t{2});
  QCOMPARE(h.lastText(), QStringLiteral("Calculo de complejidad suspendido - registros repetidos"));
  QVERIFY(!h.visible("GroupBox8"));
  // Once the first of the two equal sizes has been pushed out, the fit is shown.
  RunOnOnes(h, {5});
  QCOMPARE(h.dialogs.size(), std::size_t{2});
  QVERIFY(h.visible("GroupBox8"));
  QCOMPARE(h.text("Label64"), QStringLiteral("1.0000"));
}

void ReportFitTest::zeroSizeAmongFirstThreeEndsTheAction() {
  FormHarness h;
  StartWithMarker(h);
  RunOnOnes(h, {1, 2, 3});  // '<1>' is size 0
  QCOMPARE(h.session().cases().cases[0].n, 0);
  h.loadInput(Ones(4));
  h.runToEnd();
  QCOMPARE(h.dialogs.size(), std::size_t{1});
  QCOMPARE(h.dialogs[0].kind, DialogKind::Error);
  QCOMPARE(h.dialogs[0].text, QStringLiteral("Floating point division by zero."));
  QVERIFY(!h.visible("GroupBox8"));
  // The report and the case stay; the strip is not refreshed after the halting step.
  QCOMPARE(h.text("Label37"), QStringLiteral("ALCANZADO"));
  QCOMPARE(h.text("Label46"), QStringLiteral("4"));
  QCOMPARE(h.session().cases().caseCount, 4);
  QCOMPARE(h.session().run().currentState, 'f');
  QCOMPARE(h.text("Label3"), QStringLiteral("p"));
  QCOMPARE(h.text("Label10"), QStringLiteral("D"));
  h.click("Button27");
  QCOMPARE(h.dialogs.size(), std::size_t{2});
  QCOMPARE(h.dialogs[1].kind, DialogKind::Error);
  QVERIFY(!h.visible("GroupBox8"));
}

void ReportFitTest::calculateConvertsTheSize_data() {
  QTest::addColumn<QString>("size");
  QTest::addColumn<QString>("shown");  // "  15" is what n = 2 left there
  QTest::addColumn<QString>("error");
  QTest::newRow("0 changes nothing") << "0" << "  15" << "";
  QTest::newRow("256 is 0 and changes nothing") << "256" << "  15" << "";
  QTest::newRow("300 is 44") << "300" << "2115" << "";
  QTest::newRow("$1F is 31") << "$1F" << "1088" << "";
  QTest::newRow("0x0A is 10") << "0x0A" << " 143" << "";
  QTest::newRow("-1 after a blank is 255") << " -1" << "66048" << "";
  QTest::newRow("abc") << "abc" << "  15" << "'abc' is not a valid integer value.";
  QTest::newRow("trailing blank") << "3 " << "  15" << "'3 ' is not a valid integer value.";
}

void ReportFitTest::calculateConvertsTheSize() {
  QFETCH(QString, size);
  QFETCH(QString, shown);
  QFETCH(QString, error);
  FormHarness h;
  StartWithMarker(h);
  RunOnOnes(h, {2, 3, 4, 5});
  h.type("Edit36", QStringLiteral("2"));
  h.click("Button15");
  QCOMPARE(h.text("Label70"), QStringLiteral("  15"));
  h.type("Edit36", size);
  h.click("Button15");
  QCOMPARE(h.text("Label70"), shown);
  // Whole, between "T(n) =" and "Calcula".
  auto* value = h.get<QLabel>("Label70");
  QVERIFY(value->x() + value->fontMetrics().horizontalAdvance(shown) <= h.get<QWidget>("Button15")->x());
  if (error.isEmpty()) {
    QVERIFY(h.dialogs.empty());
  } else {
    QCOMPARE(h.dialogs.size(), std::size_t{1});
    QCOMPARE(h.dialogs[0].kind, DialogKind::Error);
    QCOMPARE(h.dialogs[0].text, error);
  }
}

void ReportFitTest::decimalSymbolAgainstSystemSeparator_data() {
  QTest::addColumn<QLocale>("system");
  QTest::addColumn<int>("symbolPresses");  // 0: unset, 1: ',', 2: '.'
  QTest::addColumn<QString>("error");
  const QLocale point = QLocale::c();
  const QLocale comma(QLocale::Spanish, QLocale::Spain);
  QTest::newRow("'.' system, symbol unset") << point << 0 << "";
  QTest::newRow("'.' system, symbol '.'") << point << 2 << "";
  QTest::newRow("'.' system, symbol ','") << point << 1 << "'0,0000' is not a valid floating point value.";
  QTest::newRow("',' system, symbol ','") << comma << 1 << "";
  QTest::newRow("',' system, symbol unset") << comma << 0 << "'0.0000' is not a valid floating point value.";
}

void ReportFitTest::decimalSymbolAgainstSystemSeparator() {
  QFETCH(QLocale, system);
  QFETCH(int, symbolPresses);
  QFETCH(QString, error);
  QLocale::setDefault(system);
  FormHarness h;
  StartWithMarker(h);
  RunOnOnes(h, {2, 3, 4, 5});
  h.click("Button8");
  for (int i = 0; i < symbolPresses; ++i) h.click("Button26");
  h.click("Button11");
  h.type("Edit36", QStringLiteral("2"));
  h.click("Button15");
  if (error.isEmpty()) {
    QVERIFY(h.dialogs.empty());
    QCOMPARE(h.text("Label70"), QStringLiteral("  15"));
  } else {
    QCOMPARE(h.dialogs.size(), std::size_t{1});
    QCOMPARE(h.dialogs[0].kind, DialogKind::Error);
    QCOMPARE(h.dialogs[0].text, error);
    QCOMPARE(h.text("Label70"), QStringLiteral("0000"));
  }
}

void ReportFitTest::saveInput_data() {
  QTest::addColumn<char>("machineKind");
  QTest::addColumn<bool>("textOutput");  // "Parámetros": output kind switched to 'T'
  QTest::addColumn<QString>("message");
  QTest::newRow("text machine, text output") << 'T' << true << "Entrada preservada";
  QTest::newRow("text machine, binary output") << 'T' << false << "ERROR: Entrada NO pudo ser preservada";
  QTest::newRow("binary machine, binary output") << 'B' << false << "Entrada preservada";
}

void ReportFitTest::saveInput() {
  QFETCH(char, machineKind);
  QFETCH(bool, textOutput);
  QFETCH(QString, message);
  FormHarness h;
  WriteSettings(h, machineKind, 'B');
  h.writeMachine(WalkerMachine(), "", machineKind);
  const auto file = h.folder() / (machineKind == 'T' ? "VedOD-Caminante.txt" : "VedOD-Caminante.trn");
  const auto contentOf = [&file] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = contentOf();
  h.start();
  if (textOutput) {
    h.click("Button8");
    h.click("Button17");
    h.click("Button11");
    QCOMPARE(h.session().parameters().outputKind, 'T');
  }
  h.loadMachineAndInput(QStringLiteral("<0110>"));
  h.runToEnd(20);
  h.click("Button16");
  h.click("Button16");
  QCOMPARE(h.texts(), (QStringList{message, message}));

  const std::string after = contentOf();
  if (message.startsWith(QStringLiteral("ERROR"))) {
    QCOMPARE(after, before);
    QVERIFY(!std::filesystem::exists(h.folder() / "VedOD-Caminante.trn"));
    return;
  }
  if (machineKind == 'T') {
    // One input line per press, after the machine's own lines.
    QCOMPARE(QString::fromStdString(after.substr(before.size())),
             QStringLiteral("6 Contenido de cinta: < 0 1 1 0 >;\r\n6 Contenido de cinta: < 0 1 1 0 >;\r\n"));
  }
  MachineDefinition machine;
  machine.name = "Caminante";
  Tape tape;
  InputString input;
  QVERIFY(ReadMachineFile(machineKind, h.folder(), machine, tape, input));
  QCOMPARE(QString::fromLatin1(input.chars.data(), input.lastIndex + 1), QStringLiteral("<0110>"));
}

QTEST_MAIN(ReportFitTest)
#include "report_fit_test.moc"