// The whole road of a typical use in the real window, driven only through its controls: settings,
// a machine defined and stored, found in the catalogue, runs by hand and on the timer, the
// report, four recorded cases with their fit, "Calcula", "Guarda entrada", and the stored input
// offered again after the machine is closed and read back. Once for each machine-file kind.
#include <QRegularExpression>
#include <QTest>

#include "harness.h"

using namespace mtsim;
using namespace mtsim::testing;

namespace {

const char* const kMachineName = "Ida_y_vuelta";

// The machine typed into the grid (states p q r f; symbols 1 X < > b). It marks the leftmost 1
// with X, walks right over the 1s and '>' to the blank, turns, walks back to the mark and starts
// again; p on '>' halts in f.
// Round i of k (1-based): 1 mark + (k - i) ones + '>' + the turn on 'b' + r on '>' + (k - i) ones
// + r on X = 2(k - i) + 5 steps. Summed over i = 1..k: k(k - 1) + 5k = k² + 4k; the halt is not
// counted. The input "<1…1>" with k ones has lastIndex k + 1, so its size is n = k - 1 and
// T(n) = (n + 1)² + 4(n + 1) = n² + 6n + 5.
const std::tuple<int, int, const char*> kCells[] = {
    {1, 1, "q, X, D"}, {1, 4, "f, >, P"},                      // p
    {2, 1, "q, 1, D"}, {2, 4, "q, >, D"}, {2, 5, "r, b, I"},  // q
    {3, 1, "r, 1, I"}, {3, 2, "p, X, D"}, {3, 4, "r, >, I"},  // r
};
constexpr int kStateCount = 4;
constexpr int kSymbolCount = 5;

int StepsFor(int ones) { return ones * ones + 4 * ones; }
int SizeFor(int ones) { return ones - 1; }
// The fitted polynomial's exact coefficients, from T(n) = n² + 6n + 5 above.
constexpr double kA = 0, kB = 1, kC = 6, kD = 5;

// A coefficient as the fit panel writes it; a zero, even one the elimination leaves negative,
// without a sign.
bool ShowsCoefficient(const QString& shown, double expected) { return shown == QString::number(expected, 'f', 4); }

// The report's verdicts and figures for an accepted run on k ones: the head stops on '>',
// every X and the '>' are the used tape (k + 1 cells), and that many steps traverse them.
void CheckReport(const FormHarness& h, int ones, int caseCount) {
  QVERIFY(h.visible("GroupBox7"));
  QCOMPARE(h.text("Label50"), QStringLiteral("Disponible"));
  QCOMPARE(h.text("Label37"), QStringLiteral("ALCANZADO"));
  QCOMPARE(h.text("Label38"), QStringLiteral("EXTREMO CADENA"));
  QCOMPARE(h.text("Label39"), QStringLiteral("RECORRIDA"));
  QCOMPARE(h.text("Label40"), QString::number(StepsFor(ones)));
  QCOMPARE(h.text("Label41"), QString::number(ones + 1));
  QCOMPARE(h.text("Label42"), QString::number(kStateCount * kSymbolCount));
  QCOMPARE(h.text("Label46"), QString::number(caseCount));
  // The halting step shows in the strip: p on '>' went to f.
  QCOMPARE(h.text("Label3"), QStringLiteral("f"));
  QCOMPARE(h.text("Label9"), QStringLiteral("p"));
  QCOMPARE(h.text("Label10"), QStringLiteral("P"));
}

void CheckFit(const FormHarness& h) {
  QVERIFY(h.visible("GroupBox8"));
  const QStringList shown{h.text("Label63"), h.text("Label64"), h.text("Label65"), h.text("Label66")};
  const double expected[] = {kA, kB, kC, kD};
  for (int i = 0; i < 4; ++i) {
    QVERIFY2(ShowsCoefficient(shown[i], expected[i]), qPrintable(shown.join(QStringLiteral(" | "))));
  }
}

// The catalogue line of the machine: "NNN hh:mm: VedOD-<name>", found among whatever is listed.
int CatalogueLine(const FormHarness& h) {
  const QStringList lines = h.lines("ListBox2");
  const QRegularExpression pattern(QStringLiteral("^\\d{3} .{1,8} VedOD-%1$").arg(QLatin1String(kMachineName)));
  for (int i = 0; i < lines.size(); ++i) {
    if (pattern.match(lines[i]).hasMatch()) return i;
  }
  return -1;
}

}  // namespace

class WholeRoadTest : public QObject {
  Q_OBJECT

 private slots:
  void road_data();
  void road();
};

void WholeRoadTest::road_data() {
  QTest::addColumn<char>("kind");
  QTest::newRow("binary machine files") << 'B';
  QTest::newRow("text machine files") << 'T';
}

void WholeRoadTest::road() {
  QFETCH(char, kind);
  const QString kindText = QString(QLatin1Char(kind));
  FormHarness h;
  h.start();
  QVERIFY(h.dialogs.empty());
  h.click("Button14");
  QVERIFY(!h.visible("GroupBox9"));

  // Settings: a timer step on every tick, both file kinds switched to this row's kind.
  h.click("Button8");
  QVERIFY(h.visible("GroupBox6"));
  h.type("Edit22", QStringLiteral("0"));
  for (const char* toggle : {"Button17", "Button9"}) {
    for (int press = 0; press < 2 && h.text(toggle) != kindText; ++press) h.click(toggle);
    QCOMPARE(h.text(toggle), kindText);
  }
  h.click("Button10");
  QVERIFY(!h.visible("GroupBox6"));
  {
    std::ifstream in(h.folder() / "Config.dat", std::ios::binary);
    const std::string record(std::istreambuf_iterator<char>(in), {});
    QCOMPARE(record.size(), std::size_t{238});
    QCOMPARE(record[32], '\0');  // autoInterval 0, least significant byte first
    QCOMPARE(record[33], '\0');
    QCOMPARE(record[40], kind);  // outputKind
    QCOMPARE(record[41], kind);  // inputKind
  }

  // Definition: the six fields, the grid, "Confirma".
  h.click("Button20");
  QVERIFY(h.visible("GroupBox11"));
  QCOMPARE(h.text("Label50"), QStringLiteral("En edición"));
  h.type("Edit30", QStringLiteral("pqrf"));
  h.type("Edit31", QStringLiteral("1X<>b"));
  h.type("Edit33", QStringLiteral("p"));
  h.type("Edit34", QStringLiteral("f"));
  h.type("Edit32", QString::fromLatin1(kMachineName));
  h.type("Edit38", QStringLiteral("Marca los unos, ida y vuelta"));
  h.click("Button25");
  QVERIFY(h.dialogs.empty());
  QVERIFY(!h.visible("GroupBox11"));
  QCOMPARE(h.cell(kStateCount, kSymbolCount), QStringLiteral("_, _, _"));
  for (const auto& [row, column, text] : kCells) {
    h.type(GridCellName(row, column).toUtf8().constData(), QString::fromLatin1(text));
  }
  h.click("Button29");
  QCOMPARE(h.texts(), QStringList{QStringLiteral("Máquina resguardada OK")});
  QCOMPARE(h.text("Label50"), QStringLiteral("Disponible"));
  const auto storedFile = h.folder() / ("VedOD-" + std::string(kMachineName) + (kind == 'T' ? ".txt" : ".trn"));
  const auto otherFile = h.folder() / ("VedOD-" + std::string(kMachineName) + (kind == 'T' ? ".trn" : ".txt"));
  QVERIFY(std::filesystem::exists(storedFile));
  QVERIFY(!std::filesystem::exists(otherFile));
  h.click("Button30");
  QCOMPARE(h.text("Label50"), QStringLiteral("Sin Datos"));
  QCOMPARE(h.cell(1, 1), QStringLiteral("       "));

  // Found in the catalogue that "Confirma" rescanned, and loaded from it.
  h.click("Button5");
  QVERIFY(h.visible("GroupBox3"));
  int line = CatalogueLine(h);
  QVERIFY2(line >= 0, qPrintable(h.lines("ListBox2").join(QLatin1Char('\n'))));
  h.clickLine("ListBox2", line);
  QVERIFY(!h.visible("GroupBox3"));
  QCOMPARE(h.text("Label50"), QStringLiteral("Disponible"));
  QCOMPARE(h.text("GroupBox5"),
           QStringLiteral("Máquina de Turing : Función de Transición de ") + QString::fromLatin1(kMachineName));
  QCOMPARE(h.text("Label75"), QStringLiteral("Marca los unos, ida y vuelta"));
  for (const auto& [row, column, text] : kCells) QCOMPARE(h.cell(row, column), QString::fromLatin1(text));
  QCOMPARE(h.cell(1, 2), QStringLiteral("_, _, _"));
  QCOMPARE(h.dialogs.size(), std::size_t{1});

  // First run, by hand, on two ones: its trace line by line (step, state, tape up to the first
  // blank, head), following the rounds described at kCells.
  h.click("Button21");
  QVERIFY(h.visible("GroupBox10"));
  h.type("Edit29", Ones(2));
  h.click("Button23");
  QVERIFY(!h.visible("GroupBox10"));
  QVERIFY(!h.visible("Panel1"));
  h.click("Button4");
  QCOMPARE(h.text("Label50"), QStringLiteral("Inicia"));
  int clicks = 0;
  while (clicks < 100 && h.text("Label50") != QStringLiteral("Disponible")) {
    h.click("Button1");
    ++clicks;
  }
  QCOMPARE(clicks, StepsFor(2) + 1);  // every counted step and the halting one
  QCOMPARE(h.lines("ListBox1"), (QStringList{
                                    "(00 p,<11>b,1)", "(01 q,<X1>b,2)", "(02 q,<X1>b,3)",
                                    "(03 q,<X1>b,4)", "(04 r,<X1>b,3)", "(05 r,<X1>b,2)",
                                    "(06 r,<X1>b,1)", "(07 p,<X1>b,2)", "(08 q,<XX>b,3)",
                                    "(09 q,<XX>b,4)", "(10 r,<XX>b,3)", "(11 r,<XX>b,2)",
                                    "(12 p,<XX>b,3)"}));
  CheckReport(h, 2, 1);
  QVERIFY(!h.visible("GroupBox8"));

  // Second run on three ones: two steps by hand, the rest on the timer.
  h.loadInput(Ones(3));
  h.click("Button4");
  h.click("Button1");
  h.click("Button1");
  h.click("Button2");
  QCOMPARE(h.text("Label50"), QStringLiteral("Automático"));
  QCOMPARE(h.text("Button2"), QStringLiteral("Manual"));
  QVERIFY(!h.get<QPushButton>("Button1")->isEnabled());
  QTRY_COMPARE_WITH_TIMEOUT(h.text("Label50"), QStringLiteral("Disponible"), 20000);
  CheckReport(h, 3, 2);
  QCOMPARE(h.lines("ListBox1").size(), StepsFor(3) + 1);
  QTest::qWait(250);  // the timer steps no further once the run has ended
  QCOMPARE(h.text("Label4"), QString::number(StepsFor(3)));

  // Third and fourth runs by hand; the fourth recorded case brings the fit.
  for (int ones : {4, 5}) {
    h.loadInput(Ones(ones));
    QCOMPARE(h.runToEnd(200), StepsFor(ones) + 1);
    CheckReport(h, ones, ones - 1);
  }
  CheckFit(h);
  QCOMPARE(h.text("Edit36"), QStringLiteral("0"));
  QCOMPARE(h.text("Label70"), QStringLiteral("0000"));
  QCOMPARE(h.dialogs.size(), std::size_t{1});

  // "Calcula" for a size not yet run, then a run of that size takes exactly that many steps.
  constexpr int kPredictedOnes = 11;
  const int predicted = StepsFor(kPredictedOnes);
  h.type("Edit36", QString::number(SizeFor(kPredictedOnes)));
  h.click("Button15");
  QCOMPARE(h.text("Label70"), QStringLiteral("%1").arg(predicted, 4));
  h.loadInput(Ones(kPredictedOnes));
  QCOMPARE(h.runToEnd(400), predicted + 1);
  CheckReport(h, kPredictedOnes, 4);
  CheckFit(h);  // refitted over sizes 2, 3, 4, 10: the same quadratic

  // "Guarda entrada" stores the last input with the machine, in this row's kind.
  h.click("Button16");
  QCOMPARE(h.lastText(), QStringLiteral("Entrada preservada"));
  QVERIFY(!std::filesystem::exists(otherFile));

  // Closed and read back: "Define entrada" offers the stored input.
  h.click("Button13");
  QVERIFY(!h.visible("GroupBox7") && !h.visible("GroupBox8"));
  h.click("Button30");
  QCOMPARE(h.text("Label50"), QStringLiteral("Sin Datos"));
  QVERIFY(h.lines("ListBox1").isEmpty());
  h.click("Button5");
  line = CatalogueLine(h);
  QVERIFY(line >= 0);
  h.clickLine("ListBox2", line);
  QCOMPARE(h.text("Label50"), QStringLiteral("Disponible"));
  h.click("Button21");
  QVERIFY(h.visible("GroupBox10"));
  QCOMPARE(h.text("Edit29"), Ones(kPredictedOnes));
  // The same machine read again keeps its recorded cases: "Complejidad" fits them at once.
  h.click("Button22");
  h.click("Button27");
  CheckFit(h);

  // Only the two success messages came up along the whole road.
  QCOMPARE(h.texts(), (QStringList{QStringLiteral("Máquina resguardada OK"), QStringLiteral("Entrada preservada")}));
  for (const auto& dialog : h.dialogs) QCOMPARE(dialog.kind, DialogKind::Message);
}

QTEST_MAIN(WholeRoadTest)
#include "whole_road_test.moc"
