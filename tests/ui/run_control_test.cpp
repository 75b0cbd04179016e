// Command over a run in the window: stepping back, breakpoints and the run to the end, by key and
// by the menus of the tape, the list and the grid.
#include <QAccessible>
#include <QMenu>
#include <QTest>

#include "harness.h"

using namespace mtsim;
using namespace mtsim::testing;

namespace {

// What the window shows of a run at one step.
struct Shown {
  QStringList lines;
  QStringList status;  // state, previous state, head, steps, last move, condition
  QStringList tape;
  QString yellow;  // the accessible name of the grid cell marked as the transition applied
};

QString YellowCell(const FormHarness& h) {
  for (int r = 1; r <= kMaxStates; ++r) {
    for (int c = 1; c <= kMaxSymbols; ++c) {
      auto* cell = h.get<QWidget>(GridCellName(r, c).toUtf8().constData());
      const QString name = QAccessible::queryAccessibleInterface(cell)->text(QAccessible::Name);
      if (name.contains(QStringLiteral("transición actual"))) return name;
    }
  }
  return {};
}

Shown ShownBy(const FormHarness& h) {
  Shown shown;
  shown.lines = h.lines("ListBox1");
  for (const char* label : {"Label3", "Label9", "Label11", "Label4", "Label10"}) shown.status << h.text(label);
  for (int k = 0; k < kTapeLength; ++k) shown.tape << h.text(TapeCellName(k).toUtf8().constData());
  shown.yellow = YellowCell(h);
  return shown;
}

void Compare(const Shown& actual, const Shown& expected, int step) {
  QVERIFY2(actual.lines == expected.lines, qPrintable(QStringLiteral("lines at step %1: %2 / %3")
                                                          .arg(step)
                                                          .arg(actual.lines.join(' '))
                                                          .arg(expected.lines.join(' '))));
  QVERIFY2(actual.status == expected.status,
           qPrintable(QStringLiteral("status at step %1: %2").arg(step).arg(actual.status.join(' '))));
  QVERIFY2(actual.tape == expected.tape, qPrintable(QStringLiteral("tape at step %1").arg(step)));
  QVERIFY2(actual.yellow == expected.yellow,
           qPrintable(QStringLiteral("yellow at step %1: %2").arg(step).arg(actual.yellow)));
}

// Stays between a 0 and the 1 after it for ever when it starts in q.
MachineDefinition ShuttleMachine() {
  return MakeMachine("Lanzadera", "q", "01<>b", 'q', 'q', {{1, 1, "q, 0, D"}, {1, 2, "q, 1, I"}});
}

// Chooses the entry of the context menu that is open now.
void ChooseFromMenu(const QString& entry) {
  QTimer::singleShot(0, [entry] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* action : menu->actions()) {
      if (action->text().section(QLatin1Char('\t'), 0, 0) == entry) {
        menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
        return;
      }
    }
    menu->close();
  });
}

void OpenMenuOn(QWidget* widget) {
  QContextMenuEvent event(QContextMenuEvent::Keyboard, widget->rect().center(),
                          widget->mapToGlobal(widget->rect().center()));
  QApplication::sendEvent(widget, &event);
}

}  // namespace

class RunControlTest : public QObject {
  Q_OBJECT

 private slots:
  void backAndForthShowsWhatAStraightRunShows();
  void breakpointStopsTheTimerBeforeItsTransition();
  void runToTheEndStopsAtARepeatAndAtTheLimit();
  void menusOfTheTapeListAndGrid();
  void automaticModeStopsInACycle();
  void aNewRunShowsItsOwnStepZeroOnly();
  void aRunToTheEndStaysInHand_data();
  void aRunToTheEndStaysInHand();
  void theHelpLeavesTheRunsLinesAsTheyWere();
  void aStepTakenBackUnderTheHelpLeavesTheHelpWhole();
};

// Forward by hand, back with Shift+F6 to step 0 and forward with F6 again: at every step the
// list, the status line, the tape and the yellow cell are what the straight run showed; the
// report closes when its end is taken back and its case is recorded once.
void RunControlTest::backAndForthShowsWhatAStraightRunShows() {
  FormHarness h;
  h.writeMachine(WalkerMachine(), "");
  h.start();
  QVERIFY(h.activate());
  h.click("Button14");  // the notice
  h.loadMachineAndInput(QStringLiteral("<0110>"));
  h.click("Button4");
  std::vector<Shown> straight{ShownBy(h)};
  while (h.text("Label50") != QStringLiteral("Disponible")) {
    h.click("Button1");
    if (h.text("Label50") != QStringLiteral("Disponible")) straight.push_back(ShownBy(h));
  }
  QVERIFY(h.visible("GroupBox7"));
  QCOMPARE(h.text("Label46"), QStringLiteral("1"));
  const Shown end = ShownBy(h);

  h.press(Qt::Key_F6, Qt::ShiftModifier);  // the halt taken back
  QVERIFY(!h.visible("GroupBox7"));
  QVERIFY(!h.visible("Panel1"));
  QCOMPARE(h.text("Label50"), QStringLiteral("Manual"));
  Compare(ShownBy(h), straight.back(), int(straight.size()) - 1);
  QCOMPARE(h.text("Label3"), QStringLiteral("p"));
  for (int k = int(straight.size()) - 2; k >= 0; --k) {
    h.press(Qt::Key_F6, Qt::ShiftModifier);
    Compare(ShownBy(h), straight[k], k);
  }
  h.press(Qt::Key_F6, Qt::ShiftModifier);  // at step 0: nothing
  Compare(ShownBy(h), straight[0], 0);
  QVERIFY(h.dialogs.empty());
  for (std::size_t k = 1; k < straight.size(); ++k) {
    h.press(Qt::Key_F6);
    Compare(ShownBy(h), straight[k], int(k));
  }
  h.press(Qt::Key_F6);
  QVERIFY(h.visible("GroupBox7"));
  QCOMPARE(ShownBy(h).lines, end.lines);
  QCOMPARE(ShownBy(h).status, end.status);
  QCOMPARE(h.text("Label37"), QStringLiteral("ALCANZADO"));
  QCOMPARE(h.text("Label46"), QStringLiteral("1"));
  QCOMPARE(int(h.session().cases().caseCount), 1);
}

// A marked transition stops the timer before it is applied: manual mode, condition "Parada". The
// cell is framed in red and its name says so.
void RunControlTest::breakpointStopsTheTimerBeforeItsTransition() {
  FormHarness h;
  h.writeMachine(WalkerMachine(), "");
  h.start();
  QVERIFY(h.activate());
  h.click("Button8");
  h.type("Edit22", QStringLiteral("0"));
  h.click("Button10");
  h.loadMachineAndInput(QStringLiteral("<0110>"));

  // The transition of p reading '>'.
  auto* cell = h.get<QLineEdit>(GridCellName(1, 4).toUtf8().constData());
  const QColor before = cell->grab().toImage().pixelColor(0, 0);
  cell->setFocus();
  h.press(Qt::Key_B, Qt::ControlModifier);
  QVERIFY(QAccessible::queryAccessibleInterface(cell)->text(QAccessible::Name).endsWith(QStringLiteral(", punto de parada")));
  QCOMPARE(cell->grab().toImage().pixelColor(0, 0), QColor(255, 0, 0));
  QVERIFY(before != QColor(255, 0, 0));

  h.click("Button4");
  h.click("Button1");
  h.click("Button2");
  QTRY_COMPARE_WITH_TIMEOUT(h.text("Label50"), QStringLiteral("Parada"), 10000);
  QCOMPARE(h.text("Label4"), QStringLiteral("4"));
  QCOMPARE(h.text("Label11"), QStringLiteral("5"));  // on the '>', not yet moved past it
  QVERIFY(h.get<QPushButton>("Button1")->isEnabled());
  QCOMPARE(h.text("Button2"), QStringLiteral("Automático"));
  QTest::qWait(300);
  QCOMPARE(h.text("Label4"), QStringLiteral("4"));

  // By hand the marked transition is applied; unmarked, the frame goes.
  h.click("Button1");
  QCOMPARE(h.text("Label4"), QStringLiteral("5"));
  cell->setFocus();
  h.press(Qt::Key_B, Qt::ControlModifier);
  QCOMPARE(cell->grab().toImage().pixelColor(0, 0), before);
  QVERIFY(!QAccessible::queryAccessibleInterface(cell)->text(QAccessible::Name).contains(QStringLiteral("parada")));
}

// Shift+F7: a machine that comes back to a configuration stops with the warning, stays steppable;
// one that does not stops at the step limit and goes on for as many steps with the next press.
void RunControlTest::runToTheEndStopsAtARepeatAndAtTheLimit() {
  FormHarness h;
  h.writeMachine(ShuttleMachine(), "");
  h.writeMachine(WalkerMachine(), "");
  h.start();
  QVERIFY(h.activate());
  const QStringList machines = h.lines("ListBox2").isEmpty() ? QStringList() : h.lines("ListBox2");
  h.click("Button5");
  const int shuttle = h.lines("ListBox2")[0].endsWith(QStringLiteral("Lanzadera")) ? 0 : 1;
  h.clickLine("ListBox2", shuttle);
  h.loadInput(QStringLiteral("<0011>"));
  h.click("Button4");
  h.press(Qt::Key_F7, Qt::ShiftModifier);
  QCOMPARE(h.texts(),
           QStringList{QStringLiteral("CUIDADO: La máquina repite en el paso 3 la configuración del paso 1 y no se detendrá")});
  QCOMPARE(h.text("Label50"), QStringLiteral("En ciclo"));
  QCOMPARE(h.lines("ListBox1").size(), 4);
  QVERIFY(h.get<QPushButton>("Button1")->isEnabled());
  QVERIFY(h.get<QPushButton>("Button3")->isEnabled());
  h.click("Button1");
  QCOMPARE(h.text("Label4"), QStringLiteral("4"));
  h.click("Button3");
  QCOMPARE(h.text("Label50"), QStringLiteral("Suspendida"));
  h.click("Button30");

  h.click("Button8");
  h.type("Edit23", QStringLiteral("4"));
  h.click("Button10");
  h.click("Button5");
  h.clickLine("ListBox2", 1 - shuttle);
  h.loadInput(QStringLiteral("<0101010101>"));
  h.click("Button4");
  h.dialogs.clear();
  for (const char* steps : {"4", "8"}) {
    h.press(Qt::Key_F7, Qt::ShiftModifier);
    QCOMPARE(h.text("Label50"), QStringLiteral("Límite"));
    QCOMPARE(h.text("Label4"), QString::fromLatin1(steps));
  }
  h.press(Qt::Key_F7, Qt::ShiftModifier);
  QVERIFY(h.visible("GroupBox7"));
  QCOMPARE(h.text("Label50"), QStringLiteral("Disponible"));
  QCOMPARE(h.text("Label40"), QStringLiteral("11"));
  QCOMPARE(h.lines("ListBox1").size(), 12);
  QCOMPARE(h.text("Label46"), QStringLiteral("1"));
  QVERIFY(h.dialogs.empty());
  Q_UNUSED(machines);
}

// The same commands from the menus: "Hasta el final" and "Paso atrás" on the tape and the list,
// "Punto de parada" on a grid cell (beside the cell's own editing entries).
void RunControlTest::menusOfTheTapeListAndGrid() {
  FormHarness h;
  h.writeMachine(WalkerMachine(), "");
  h.start();
  QVERIFY(h.activate());
  h.loadMachineAndInput(QStringLiteral("<01>"));
  h.click("Button4");

  auto* cell = h.get<QLineEdit>(GridCellName(1, 2).toUtf8().constData());
  ChooseFromMenu(QStringLiteral("Punto de parada"));
  OpenMenuOn(cell);
  QTRY_VERIFY(h.session().IsBreakpoint({1, 2}));

  ChooseFromMenu(QStringLiteral("Hasta el final"));
  OpenMenuOn(h.get<QWidget>(TapeCellName(3).toUtf8().constData()));
  QCOMPARE(h.text("Label50"), QStringLiteral("Parada"));
  QCOMPARE(h.text("Label4"), QStringLiteral("1"));

  ChooseFromMenu(QStringLiteral("Paso atrás"));
  OpenMenuOn(h.get<QWidget>("ListBox1"));
  QCOMPARE(h.text("Label4"), QStringLiteral("0"));
  QCOMPARE(h.lines("ListBox1").size(), 1);
  QVERIFY(h.dialogs.empty());
}

// "Automático" looks for a configuration that comes back as Shift+F7 does: it stops there, in
// manual mode, with the same condition and warning.
void RunControlTest::automaticModeStopsInACycle() {
  FormHarness h;
  h.writeMachine(ShuttleMachine(), "");
  h.start();
  QVERIFY(h.activate());
  h.click("Button8");
  h.type("Edit22", QStringLiteral("0"));
  h.click("Button10");
  h.loadMachineAndInput(QStringLiteral("<0011>"));
  h.click("Button4");
  h.click("Button1");  // "Automático" is offered from the first step on
  h.dialogs.clear();
  h.click("Button2");
  QTRY_COMPARE_WITH_TIMEOUT(h.text("Label50"), QStringLiteral("En ciclo"), 10000);
  QCOMPARE(h.texts(),
           QStringList{QStringLiteral("CUIDADO: La máquina repite en el paso 3 la configuración del paso 1 y no se detendrá")});
  QCOMPARE(h.text("Label4"), QStringLiteral("3"));
  QCOMPARE(h.lines("ListBox1").size(), 4);
  QCOMPARE(h.text("Button2"), QStringLiteral("Automático"));
  QVERIFY(h.get<QPushButton>("Button1")->isEnabled());
  QTest::qWait(300);
  QCOMPARE(h.text("Label4"), QStringLiteral("3"));
  QCOMPARE(h.dialogs.size(), std::size_t(1));
  h.click("Button1");
  QCOMPARE(h.text("Label4"), QStringLiteral("4"));
}

// After a run that ended (and a machine closed and loaded again), "Inicia proceso" shows step 0
// of the new run only: no state before it and no move yet.
void RunControlTest::aNewRunShowsItsOwnStepZeroOnly() {
  FormHarness h;
  h.writeMachine(WalkerMachine(), "");
  h.start();
  QVERIFY(h.activate());
  h.loadMachineAndInput(QStringLiteral("<01>"));
  h.click("Button4");
  h.press(Qt::Key_F7, Qt::ShiftModifier);
  QCOMPARE(h.text("Label10"), QStringLiteral("P"));
  for (const bool reload : {false, true}) {
    if (reload) {
      h.click("Button13");  // the report
      h.click("Button30");  // "Cierra"
      h.loadMachineAndInput(QStringLiteral("<01>"));
    } else {
      h.loadInput(QStringLiteral("<01>"));
    }
    h.click("Button4");
    QCOMPARE(h.text("Label3"), QStringLiteral("p"));
    QVERIFY2(h.text("Label9").trimmed().isEmpty(), qPrintable(h.text("Label9")));
    QVERIFY2(h.text("Label10").trimmed().isEmpty(), qPrintable(h.text("Label10")));
    QCOMPARE(h.text("Label4"), QStringLiteral("0"));
    h.press(Qt::Key_F7, Qt::ShiftModifier);
  }
}

// Counts up in binary between the markers: no configuration ever comes back, and a run of the
// largest step limit goes on for several slices.
MachineDefinition CounterMachine() {
  return MakeMachine("Contador", "pqh", "01<>b", 'p', 'h',
                     {{1, 1, "p, 0, D"}, {1, 2, "p, 1, D"}, {1, 3, "p, <, D"}, {1, 4, "q, >, I"},
                      {2, 1, "p, 1, D"}, {2, 2, "q, 0, I"}, {2, 3, "h, <, P"}});
}

enum RunToEndRoad { AbortedAtOnce, PressedAgain, ClosedAtOnce };

void RunControlTest::aRunToTheEndStaysInHand_data() {
  QTest::addColumn<int>("road");
  QTest::newRow("F8 stops it at once") << int(AbortedAtOnce);
  QTest::newRow("pressed again, it runs once") << int(PressedAgain);
  QTest::newRow("closing the machine ends it") << int(ClosedAtOnce);
}

// Shift+F7 on a long run leaves the window in hand between its slices.
void RunControlTest::aRunToTheEndStaysInHand() {
  QFETCH(int, road);
  FormHarness h;
  h.writeMachine(CounterMachine(), "");
  h.start();
  QVERIFY(h.activate());
  h.click("Button14");  // the notice, over the commands
  h.click("Button8");
  h.type("Edit23", QStringLiteral("65535"));
  h.click("Button10");
  h.loadMachineAndInput(QStringLiteral("<000000000000000000>"));
  h.click("Button4");
  h.dialogs.clear();
  h.press(Qt::Key_F7, Qt::ShiftModifier);
  const QString firstSlice = h.text("Label4");
  QVERIFY2(firstSlice.toInt() > 0 && firstSlice.toInt() < 65535, qPrintable(firstSlice));
  switch (road) {
    case AbortedAtOnce:
      h.press(Qt::Key_F8);
      QCOMPARE(h.text("Label50"), QStringLiteral("Suspendida"));
      QCOMPARE(h.texts(), QStringList{QStringLiteral("Proceso de simulación abortado")});
      QTest::qWait(200);
      QCOMPARE(h.text("Label4"), firstSlice);
      QCOMPARE(h.lines("ListBox1").size(), firstSlice.toInt() + 1);
      break;
    case PressedAgain:
      h.press(Qt::Key_F7, Qt::ShiftModifier);
      h.press(Qt::Key_F7, Qt::ShiftModifier);
      QTRY_COMPARE_WITH_TIMEOUT(h.text("Label50"), QStringLiteral("Límite"), 30000);
      QTest::qWait(200);
      QCOMPARE(h.text("Label4"), QStringLiteral("65535"));
      // Once more: the list keeps the newest lines, as many as the session keeps.
      h.press(Qt::Key_F7, Qt::ShiftModifier);
      QTRY_COMPARE_WITH_TIMEOUT(h.text("Label4"), QStringLiteral("131070"), 30000);
      {
        const auto kept = [](std::size_t lines) {
          return lines <= Session::kDescriptionLimit &&
                 lines >= Session::kDescriptionLimit - Session::kDescriptionLimit / 16;
        };
        const QStringList shown = h.lines("ListBox1");
        const std::deque<std::string>& lines = h.session().descriptions();
        QVERIFY2(kept(lines.size()), qPrintable(QString::number(lines.size())));
        QVERIFY2(kept(std::size_t(shown.size())), qPrintable(QString::number(shown.size())));
        QCOMPARE(shown.last().toStdString(), lines.back());
        // The newest lines of both are the same lines.
        const std::size_t common = std::min<std::size_t>(lines.size(), shown.size());
        QCOMPARE(shown[qsizetype(shown.size() - common)].toStdString(), lines[lines.size() - common]);
      }
      QVERIFY(h.dialogs.empty());
      break;
    case ClosedAtOnce:
      h.click("Button30");
      QCOMPARE(h.text("Label50"), QStringLiteral("Sin Datos"));
      QCOMPARE(h.session().stepsToTakeBack(), std::size_t(0));
      QVERIFY(h.session().descriptions().empty());
      QTest::qWait(200);
      QVERIFY(h.lines("ListBox1").isEmpty());
      QVERIFY(h.dialogs.empty());
      break;
  }
}

namespace {

// The walker two steps into "<0110>", with a help file to show; false when the window could not
// take the keyboard.
bool TwoStepsUnderAHelp(FormHarness& h, const std::string& help) {
  h.writeFile("RE_Duvodizid_Ayuda.txt", help);
  h.writeMachine(WalkerMachine(), "");
  h.start();
  if (!h.activate()) return false;
  h.click("Button14");
  h.loadMachineAndInput(QStringLiteral("<0110>"));
  h.click("Button4");
  h.click("Button1");
  h.click("Button1");
  return true;
}

}  // namespace

// Showing the help and hiding it again brings back the run's lines, which the session kept.
void RunControlTest::theHelpLeavesTheRunsLinesAsTheyWere() {
  FormHarness h;
  QVERIFY(TwoStepsUnderAHelp(h, "AYUDA\r\n"));
  const QStringList lines = h.lines("ListBox1");
  QCOMPARE(lines.size(), 3);
  h.click("Button12");
  QCOMPARE(h.lines("ListBox1"), QStringList{QStringLiteral("AYUDA")});
  h.click("Button12");
  QCOMPARE(h.lines("ListBox1"), lines);
  h.click("Button1");
  QCOMPARE(h.lines("ListBox1").size(), 4);
}

// The help shows the lines that came after it, never fewer lines of its own: a step taken back
// takes away its line, which the help had replaced.
void RunControlTest::aStepTakenBackUnderTheHelpLeavesTheHelpWhole() {
  FormHarness h;
  QVERIFY(TwoStepsUnderAHelp(h, "AYUDA\r\nSegunda linea\r\n"));
  const QStringList run = h.lines("ListBox1");
  h.click("Button12");
  const QStringList help{QStringLiteral("AYUDA"), QStringLiteral("Segunda linea")};
  QCOMPARE(h.lines("ListBox1"), help);
  h.press(Qt::Key_F6, Qt::ShiftModifier);
  QCOMPARE(h.lines("ListBox1"), help);
  h.click("Button1");
  QCOMPARE(h.lines("ListBox1"), help + QStringList{run.last()});
  h.click("Button1");
  QCOMPARE(h.lines("ListBox1").size(), help.size() + 2);
  h.press(Qt::Key_F6, Qt::ShiftModifier);
  QCOMPARE(h.lines("ListBox1"), help + QStringList{run.last()});
  h.click("Button12");
  QCOMPARE(h.lines("ListBox1"), run);
}

QTEST_MAIN(RunControlTest)
#include "run_control_test.moc"
