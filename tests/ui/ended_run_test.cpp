// An ended run leaves nothing behind: a new run starts with one yellow cell only, closing or
// replacing the machine closes its report and fit, and the report's case count says what
// "Complejidad" says.
#include <QLineEdit>
#include <QTest>

#include "harness.h"

using namespace mtsim;
using namespace mtsim::testing;

namespace {

// The grid cells coloured as the transition being applied.
QList<GridPlace> YellowCells(const FormHarness& h) {
  QList<GridPlace> yellow;
  for (int row = 1; row <= kMaxStates; ++row) {
    for (int column = 1; column <= kMaxSymbols; ++column) {
      const auto* cell = h.get<QLineEdit>(GridCellName(row, column).toUtf8().constData());
      if (cell->palette().color(QPalette::Base).rgba() == kYellow) yellow << GridPlace{row, column};
    }
  }
  return yellow;
}

// Halts at once in a state that is not the final one: a rejected run.
MachineDefinition RejectingMachine() {
  return MakeMachine("Rechazo", "pq", "01<>b", 'p', 'q', {{1, 3, "p, <, D"}, {1, 1, "p, 0, P"}, {1, 2, "p, 1, P"}});
}

// "Lee Máquina" and a click on the machine's line.
void LoadMachine(FormHarness& h, const char* name) {
  h.click("Button5");
  const QStringList lines = h.lines("ListBox2");
  for (int i = 0; i < lines.size(); ++i) {
    if (lines[i].endsWith(QLatin1String("VedOD-") + QLatin1String(name))) {
      h.clickLine("ListBox2", i);
      return;
    }
  }
  qFatal("no machine %s", name);
}

// The walker and the rejecting machine in the folder, the walker loaded.
void StartWithTwoMachines(FormHarness& h) {
  h.writeMachine(WalkerMachine(), "");
  h.writeMachine(RejectingMachine(), "");
  h.start();
  h.click("Button14");
  LoadMachine(h, "Caminante");
}

}  // namespace

class EndedRunTest : public QObject {
  Q_OBJECT

 private slots:
  void newRunAfterAnAbortHasOneYellowCell_data();
  void newRunAfterAnAbortHasOneYellowCell();
  void closingTheMachineClosesTheReport();
  void reportCountAgreesWithComplejidad();
};

void EndedRunTest::newRunAfterAnAbortHasOneYellowCell_data() {
  QTest::addColumn<int>("stepsBeforeAbort");
  QTest::newRow("aborted at the start") << 0;
  QTest::newRow("aborted after 3 steps, on another cell") << 3;
}

// F5, some F6, F8; then F4, Enter, F5: the new run's first transition is the only yellow cell,
// and stays so as the run goes on.
void EndedRunTest::newRunAfterAnAbortHasOneYellowCell() {
  QFETCH(int, stepsBeforeAbort);
  FormHarness h;
  h.writeMachine(WalkerMachine(), "");
  h.start();
  h.click("Button14");
  h.loadMachineAndInput(QStringLiteral("<0101>"));
  QVERIFY(h.activate());
  h.press(Qt::Key_F5);
  for (int i = 0; i < stepsBeforeAbort; ++i) h.press(Qt::Key_F6);
  QCOMPARE(YellowCells(h).size(), 1);
  h.press(Qt::Key_F8);
  QCOMPARE(h.text("Label50"), QStringLiteral("Suspendida"));
  h.press(Qt::Key_F4);
  QVERIFY(h.visible("GroupBox10"));
  h.press(Qt::Key_Return);  // "Carga entrada" with the input shown
  h.press(Qt::Key_F5);
  QCOMPARE(h.text("Label50"), QStringLiteral("Inicia"));
  QCOMPARE(YellowCells(h), QList<GridPlace>{h.session().highlight()});
  for (int i = 0; i < 4; ++i) {
    h.press(Qt::Key_F6);
    QCOMPARE(YellowCells(h), QList<GridPlace>{h.session().highlight()});
  }
}

// Four accepted runs open the report and the fit; "Cierra" under the grid closes both with the
// machine, loading another keeps them closed, and F4's input panel is not hidden behind them.
void EndedRunTest::closingTheMachineClosesTheReport() {
  FormHarness h;
  StartWithTwoMachines(h);
  for (const char* input : {"<01>", "<011>", "<0111>", "<01111>"}) {  // n from 1: a 0 would stop the fit
    h.loadInput(QString::fromLatin1(input));
    h.runToEnd();
  }
  QVERIFY(h.visible("GroupBox7"));
  QVERIFY(h.visible("GroupBox8"));
  h.click("Button30");
  QVERIFY(!h.visible("GroupBox7"));
  QVERIFY(!h.visible("GroupBox8"));
  LoadMachine(h, "Rechazo");
  QVERIFY(!h.visible("GroupBox7"));
  QVERIFY(!h.visible("GroupBox8"));
  QVERIFY(h.activate());
  h.press(Qt::Key_F4);
  QVERIFY(h.visible("GroupBox10"));
  QVERIFY(!h.form().isCovered(h.get<QWidget>("Edit29")));
}

// After a machine's accepted run, another machine is loaded and its run is rejected: the
// report's count and "Complejidad" (F9) both say there is no case.
void EndedRunTest::reportCountAgreesWithComplejidad() {
  FormHarness h;
  StartWithTwoMachines(h);
  h.loadInput(QStringLiteral("<01>"));
  h.runToEnd();
  QCOMPARE(h.text("Label46"), QStringLiteral("1"));
  h.click("Button13");
  h.click("Button30");
  LoadMachine(h, "Rechazo");
  h.loadInput(QStringLiteral("<01>"));
  h.runToEnd();
  QVERIFY(h.visible("GroupBox7"));
  QCOMPARE(h.text("Label37"), QStringLiteral("NO ALCANZADO"));
  QCOMPARE(h.session().cases().caseCount, 0);
  QCOMPARE(h.text("Label46"), QStringLiteral("X"));  // no case recorded, as before the first one
  h.click("Button13");
  h.click("Button27");
  QCOMPARE(h.lastText(), QStringLiteral("Hay 0 casos y son necesarios 4"));
}

QTEST_MAIN(EndedRunTest)
#include "ended_run_test.moc"
