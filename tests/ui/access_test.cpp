// The window through a screen reader's eyes and from the keyboard: accessible names, roles and
// states of the tape, the grid, the values and the covered controls; the command keys, Enter and
// Esc in the panels and where the focus goes; the announcements of a run on the timer.
#include <QAccessible>
#include <QElapsedTimer>
#include <QSet>
#include <QTest>

#include "harness.h"

using namespace mtsim;
using namespace mtsim::testing;

namespace {

// Six states so that the sixth row, which stands on the window, belongs to the machine. On
// "<10>" it walks p 1 → q 0 → r > → s b, turns back with t and halts in u on '>': four counted
// steps over three used cells.
MachineDefinition SixStates() {
  return MakeMachine("Seis_estados", "pqrstu", "01<>b", 'p', 'u',
                     {{1, 2, "q, 1, D"}, {2, 1, "r, 0, D"}, {3, 4, "s, >, D"}, {4, 5, "t, b, I"},
                      {5, 4, "u, >, P"}},
                     "Seis estados");
}

QAccessibleInterface* Accessible(const FormHarness& h, const QString& name) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(h.get<QWidget>(name.toUtf8().constData()));
  if (!iface) qFatal("no accessible interface for %s", qPrintable(name));
  return iface;
}

// Every control that Tab reaches, going once round the whole chain.
QSet<QString> TabReached(const FormHarness& h) {
  QSet<QString> reached;
  for (int i = 0; i < 300; ++i) {
    h.press(Qt::Key_Tab);
    reached.insert(h.focused());
  }
  return reached;
}

enum Setup { NoticeOpen, NoticeClosed, InputLoaded, RunStarted, ListOpen, DefinitionOpen, InputUnderDefinition };

void Prepare(FormHarness& h, Setup setup) {
  h.writeMachine(SixStates(), "");
  h.start();
  if (!h.activate()) qFatal("the window did not become active");
  if (setup == NoticeOpen) return;
  h.press(Qt::Key_Return);  // the notice's "Cierra" has the focus
  if (setup == InputLoaded || setup == RunStarted) h.loadMachineAndInput(QStringLiteral("<10>"));
  if (setup == RunStarted) h.click("Button4");
  if (setup == ListOpen) h.press(Qt::Key_F2);
  if (setup == DefinitionOpen) h.press(Qt::Key_F3);
  if (setup == InputUnderDefinition) {  // "Edita" shows the definition over "Cadena de Entrada"
    h.loadMachineAndInput(QStringLiteral("<10>"));
    h.press(Qt::Key_F4);
    h.click("Button32");
  }
}

}  // namespace

class AccessTest : public QObject {
  Q_OBJECT

 private slots:
  void namesDuringARun_data();
  void namesDuringARun();
  void coveredControls_data();
  void coveredControls();
  void panelKeys_data();
  void panelKeys();
  void commandKeysOnlyWhereAClickWould_data();
  void commandKeysOnlyWhereAClickWould();
  void helpByKey();
  void machineListByKeys();
  void onlyMachineLoadsWithEnter();
  void automaticRunAnnouncedAFewTimesASecond();
};

void AccessTest::namesDuringARun_data() {
  QTest::addColumn<int>("steps");  // -1: run to the end
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("role");
  const int text = QAccessible::EditableText;
  const int value = QAccessible::StaticText;
  QTest::newRow("head's cell at start") << 0 << TapeCellName(1) << "Celda 1: 1, cabezal" << text;
  QTest::newRow("marker cell") << 0 << TapeCellName(0) << "Celda 0: <" << text;
  QTest::newRow("blank cell") << 0 << TapeCellName(24) << "Celda 24: b" << text;
  QTest::newRow("first transition is current") << 0 << GridCellName(1, 2) << "p, 1: q, 1, D, transición actual" << text;
  QTest::newRow("head moved on") << 1 << TapeCellName(2) << "Celda 2: 0, cabezal" << text;
  QTest::newRow("head's old cell") << 1 << TapeCellName(1) << "Celda 1: 1" << text;
  QTest::newRow("head moved back left") << 4 << TapeCellName(3) << "Celda 3: >, cabezal" << text;
  QTest::newRow("cell the head left to the left") << 4 << TapeCellName(4) << "Celda 4: b" << text;
  QTest::newRow("current transition moved on") << 1 << GridCellName(2, 1) << "q, 0: r, 0, D, transición actual" << text;
  QTest::newRow("previous transition") << 1 << GridCellName(1, 2) << "p, 1: q, 1, D" << text;
  QTest::newRow("sixth row") << 1 << GridCellName(6, 1) << "u, 0: -, -, -" << text;
  QTest::newRow("sixth row's last symbol") << 1 << GridCellName(6, 5) << "u, b: -, -, -" << text;
  QTest::newRow("outside the machine") << 1 << GridCellName(7, 6) << "Fila 7, columna 6:" << text;
  QTest::newRow("current state") << 1 << "Label3" << "Estado actual: q" << value;
  QTest::newRow("previous state") << 1 << "Label9" << "Estado anterior: p" << value;
  QTest::newRow("head position") << 1 << "Label11" << "Posición del cabezal: 2" << value;
  QTest::newRow("steps") << 1 << "Label4" << "Intervalos de tiempo: 1" << value;
  QTest::newRow("last move") << 1 << "Label10" << "Ultimo mov. cabezal: D" << value;
  QTest::newRow("condition") << 1 << "Label50" << "Condición: Manual" << value;
  QTest::newRow("halted state") << -1 << "Label3" << "Estado actual: u" << value;
  QTest::newRow("no transition current after the halt, under the report") << -1 << GridCellName(5, 4) << "t, >: u, >, P" << text;
  QTest::newRow("final state") << -1 << "Label37" << "Estado final: ALCANZADO" << value;
  QTest::newRow("head at end") << -1 << "Label38" << "Posición de cabezal: EXTREMO CADENA" << value;
  QTest::newRow("input traversed") << -1 << "Label39" << "Cadena de entrada: RECORRIDA" << value;
  QTest::newRow("structural") << -1 << "Label42" << "Complejidad Estructural: 30" << value;
  QTest::newRow("spatial") << -1 << "Label41" << "Complejidad Espacial: 3" << value;
  QTest::newRow("temporal") << -1 << "Label40" << "Complejidad Temporal: 4" << value;
  QTest::newRow("cases") << -1 << "Label46" << "Cantidad de casos: 1" << value;
  QTest::newRow("condition after the halt") << -1 << "Label50" << "Condición: Disponible" << value;
}

void AccessTest::namesDuringARun() {
  QFETCH(int, steps);
  QFETCH(QString, control);
  QFETCH(QString, name);
  QFETCH(int, role);
  FormHarness h;
  Prepare(h, InputLoaded);
  h.press(Qt::Key_F5);
  if (steps < 0) {
    for (int i = 0; i < 10 && !h.visible("GroupBox7"); ++i) h.press(Qt::Key_F6);
    QVERIFY(h.visible("GroupBox7"));
  }
  for (int i = 0; i < steps; ++i) h.press(Qt::Key_F6);
  QAccessibleInterface* iface = Accessible(h, control);
  QCOMPARE(iface->text(QAccessible::Name), name);
  QCOMPARE(static_cast<int>(iface->role()), role);
  // After the halt the report lies over part of the grid.
  QCOMPARE(bool(iface->state().invisible), h.form().isCovered(h.get<QWidget>(control.toUtf8().constData())));
  // An edit box's text stays readable through the text interface.
  if (auto* edit = qobject_cast<QLineEdit*>(iface->object())) {
    QVERIFY(iface->textInterface());
    QCOMPARE(iface->textInterface()->text(0, iface->textInterface()->characterCount()), edit->text());
    QCOMPARE(iface->text(QAccessible::Value), edit->text());
  }
}

void AccessTest::coveredControls_data() {
  QTest::addColumn<int>("setup");
  QTest::addColumn<QString>("control");
  QTest::addColumn<bool>("covered");  // by its centre: out of the Tab order
  QTest::addColumn<bool>("showing");  // to a screen reader; a list only hides when wholly covered
  QTest::newRow("commands under the notice") << int(NoticeOpen) << "Button5" << true << false;
  QTest::newRow("exit below the notice") << int(NoticeOpen) << "Button7" << false << true;
  QTest::newRow("notice's own button") << int(NoticeOpen) << "Button14" << false << true;
  for (const char* run : {"Button4", "Button1", "Button2", "Button3"}) {
    QTest::addRow("%s under the picture", run) << int(NoticeClosed) << run << true << false;
  }
  QTest::newRow("start uncovered with an input") << int(InputLoaded) << "Button4" << false << true;
  QTest::newRow("list under the machine list") << int(ListOpen) << "ListBox1" << true << false;
  QTest::newRow("machine list itself") << int(ListOpen) << "ListBox2" << false << true;
  QTest::newRow("list partly under the notice") << int(NoticeOpen) << "ListBox1" << true << true;
  QTest::newRow("list uncovered") << int(NoticeClosed) << "ListBox1" << false << true;
  QTest::newRow("grid cell under the definition") << int(DefinitionOpen) << GridCellName(3, 1) << true << false;
  QTest::newRow("grid cell above the definition") << int(DefinitionOpen) << GridCellName(1, 1) << false << true;
  QTest::newRow("sixth row under the definition") << int(DefinitionOpen) << GridCellName(6, 2) << true << false;
  QTest::newRow("input box under the definition") << int(InputUnderDefinition) << "Edit29" << true << false;
  QTest::newRow("input's button under the definition") << int(InputUnderDefinition) << "Button23" << true << false;
  QTest::newRow("Edita below the definition") << int(InputUnderDefinition) << "Button32" << false << true;
}

void AccessTest::coveredControls() {
  QFETCH(int, setup);
  QFETCH(QString, control);
  QFETCH(bool, covered);
  QFETCH(bool, showing);
  FormHarness h;
  Prepare(h, static_cast<Setup>(setup));
  auto* widget = h.get<QWidget>(control.toUtf8().constData());
  QVERIFY(widget->parentWidget()->isVisible());
  QCOMPARE(h.form().isCovered(widget), covered);
  QAccessibleInterface* iface = Accessible(h, control);
  QCOMPARE(bool(iface->state().invisible), !showing);
  QCOMPARE(bool(iface->state().focusable), !covered);
  QCOMPARE(TabReached(h).contains(control), !covered);
}

void AccessTest::panelKeys_data() {
  QTest::addColumn<int>("setup");
  QTest::addColumn<int>("openKey");
  QTest::addColumn<QString>("panel");
  QTest::addColumn<QString>("firstFocus");
  QTest::addColumn<QString>("opener");
  QTest::newRow("Lee Máquina") << int(NoticeClosed) << int(Qt::Key_F2) << "GroupBox3" << "ListBox2" << "Button5";
  QTest::newRow("Nueva Máquina") << int(NoticeClosed) << int(Qt::Key_F3) << "GroupBox11" << "Edit30" << "Button20";
  QTest::newRow("Define entrada") << int(InputLoaded) << int(Qt::Key_F4) << "GroupBox10" << "Edit29" << "Button21";
  QTest::newRow("Parámetros") << int(NoticeClosed) << int(Qt::Key_F11) << "GroupBox6" << "Edit22" << "Button8";
}

// A panel opened by its key takes the focus; Esc closes it and gives the focus back.
void AccessTest::panelKeys() {
  QFETCH(int, setup);
  QFETCH(int, openKey);
  QFETCH(QString, panel);
  QFETCH(QString, firstFocus);
  QFETCH(QString, opener);
  FormHarness h;
  Prepare(h, static_cast<Setup>(setup));
  h.press(static_cast<Qt::Key>(openKey));
  QVERIFY(h.visible(panel.toUtf8().constData()));
  QCOMPARE(h.focused(), firstFocus);
  h.press(Qt::Key_Escape);
  QVERIFY(!h.visible(panel.toUtf8().constData()));
  QCOMPARE(h.focused(), opener);
  QVERIFY(h.dialogs.empty());
}

void AccessTest::commandKeysOnlyWhereAClickWould_data() {
  QTest::addColumn<int>("setup");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("condition");   // after the key
  QTest::addColumn<QString>("shownPanel");  // empty: none
  QTest::addColumn<QString>("message");     // empty: none
  const QString none;
  QTest::newRow("F2 under the notice") << int(NoticeOpen) << int(Qt::Key_F2) << "No cargada" << none << none;
  QTest::newRow("F3 under the notice") << int(NoticeOpen) << int(Qt::Key_F3) << "No cargada" << none << none;
  QTest::newRow("F5 under the picture") << int(NoticeClosed) << int(Qt::Key_F5) << "No cargada" << none << none;
  QTest::newRow("F8 under the picture") << int(NoticeClosed) << int(Qt::Key_F8) << "No cargada" << none << none;
  QTest::newRow("F6 disabled before the start") << int(InputLoaded) << int(Qt::Key_F6) << "Disponible" << none << none;
  QTest::newRow("F5 starts") << int(InputLoaded) << int(Qt::Key_F5) << "Inicia" << none << none;
  QTest::newRow("F6 steps") << int(RunStarted) << int(Qt::Key_F6) << "Manual" << none << none;
  QTest::newRow("F7 disabled before a step") << int(RunStarted) << int(Qt::Key_F7) << "Inicia" << none << none;
  QTest::newRow("F8 aborts") << int(RunStarted) << int(Qt::Key_F8) << "Suspendida" << none
                             << "Proceso de simulación abortado";
  QTest::newRow("F3 opens the definition") << int(NoticeClosed) << int(Qt::Key_F3) << "En edición" << "GroupBox11" << none;
  QTest::newRow("F2 with a machine loaded") << int(InputLoaded) << int(Qt::Key_F2) << "Disponible" << none
                                            << "ERROR: Máquina cargada";
  QTest::newRow("F4 without a machine") << int(NoticeClosed) << int(Qt::Key_F4) << "No cargada" << none
                                        << "ERROR: No hay MT cargada";
  QTest::newRow("F9 without cases") << int(InputLoaded) << int(Qt::Key_F9) << "Disponible" << none
                                    << "Hay 0 casos y son necesarios 4";
  QTest::newRow("F11 opens the parameters") << int(NoticeClosed) << int(Qt::Key_F11) << "No cargada" << "GroupBox6" << none;
}

void AccessTest::commandKeysOnlyWhereAClickWould() {
  QFETCH(int, setup);
  QFETCH(int, key);
  QFETCH(QString, condition);
  QFETCH(QString, shownPanel);
  QFETCH(QString, message);
  FormHarness h;
  Prepare(h, static_cast<Setup>(setup));
  const std::size_t dialogs = h.dialogs.size();
  h.press(static_cast<Qt::Key>(key));
  QCOMPARE(h.text("Label50"), condition);
  for (const char* panel : {"GroupBox3", "GroupBox6", "GroupBox7", "GroupBox10", "GroupBox11"}) {
    QCOMPARE(h.visible(panel), shownPanel == QLatin1String(panel));
  }
  QCOMPARE(h.dialogs.size(), dialogs + (message.isEmpty() ? 0 : 1));
  if (!message.isEmpty()) QCOMPARE(h.lastText(), message);
  QWidget* focus = QApplication::focusWidget();
  QVERIFY(focus && focus->isVisible() && focus->isEnabled() && !h.form().isCovered(focus));
}

// F1 shows the help and hides it again, as its button does.
void AccessTest::helpByKey() {
  FormHarness h;
  h.writeFile("RE_Duvodizid_Ayuda.txt", "AYUDA\r\nSegunda linea\r\n");
  Prepare(h, NoticeClosed);
  h.press(Qt::Key_F1);
  QCOMPARE(h.text("Button12"), QStringLiteral("Cierra ayuda"));
  QCOMPARE(h.lines("ListBox1"), (QStringList{"AYUDA", "Segunda linea"}));
  h.press(Qt::Key_F1);
  QCOMPARE(h.text("Button12"), QStringLiteral("Muestra ayuda"));
  QVERIFY(h.lines("ListBox1").isEmpty());
}

// The arrows move the selection, Enter loads the current line as a click on it does, and the
// focus goes back to "Lee Máquina".
void AccessTest::machineListByKeys() {
  FormHarness h;
  h.writeMachine(WalkerMachine(), "<10>");
  h.writeMachine(SixStates(), "");
  h.start();
  QVERIFY(h.activate());
  h.press(Qt::Key_Escape);  // the notice
  QVERIFY(!h.visible("GroupBox9"));
  QCOMPARE(h.focused(), QStringLiteral("Button12"));
  h.press(Qt::Key_F2);
  QCOMPARE(h.focused(), QStringLiteral("ListBox2"));
  const QStringList lines = h.lines("ListBox2");
  QCOMPARE(lines.size(), 2);
  const int six = lines[0].endsWith(QStringLiteral("Seis_estados")) ? 0 : 1;
  for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) h.press(key);
  QCOMPARE(h.get<QListWidget>("ListBox2")->currentRow(), 0);
  if (six == 1) h.press(Qt::Key_Down);
  QCOMPARE(h.get<QListWidget>("ListBox2")->currentRow(), six);
  QVERIFY(h.get<QListWidget>("ListBox2")->currentItem()->isSelected());
  QVERIFY(h.visible("GroupBox3"));
  h.press(Qt::Key_Return);
  QVERIFY(!h.visible("GroupBox3"));
  QCOMPARE(h.text("Label50"), QStringLiteral("Disponible"));
  QVERIFY(h.text("GroupBox5").endsWith(QStringLiteral("de Seis_estados")));
  QCOMPARE(h.focused(), QStringLiteral("Button5"));
  QVERIFY(h.dialogs.empty());
}

// With one machine in the folder the list has no other line to move to: Enter loads the line
// that is current when the list takes the focus.
void AccessTest::onlyMachineLoadsWithEnter() {
  FormHarness h;
  h.writeMachine(WalkerMachine(), "<10>");
  h.start();
  QVERIFY(h.activate());
  h.press(Qt::Key_Escape);  // the notice
  h.press(Qt::Key_F2);
  QCOMPARE(h.focused(), QStringLiteral("ListBox2"));
  QCOMPARE(h.get<QListWidget>("ListBox2")->currentRow(), 0);
  h.press(Qt::Key_Return);
  QVERIFY(!h.visible("GroupBox3"));
  QVERIFY(h.session().machine().loaded);
  QCOMPARE(h.text("Label50"), QStringLiteral("Disponible"));
  QVERIFY(h.dialogs.empty());
}

// On the timer a step comes every tick, but the run's lines are announced at most twice a
// second; the condition once when it changes. (The offscreen platform has no assistive
// technology to take the events, so the window's own notice of each is counted.)
void AccessTest::automaticRunAnnouncedAFewTimesASecond() {
  FormHarness h;
  h.writeMachine(EndlessMachine(), "");
  h.start();
  QVERIFY(h.activate());
  h.press(Qt::Key_Return);
  h.press(Qt::Key_F11);
  h.get<QLineEdit>("Edit22")->setText(QStringLiteral("0"));
  h.press(Qt::Key_Return);  // "Guarda config"
  QVERIFY(!h.visible("GroupBox6"));
  h.loadMachineAndInput(Ones(3));
  h.form().findChild<QTimer*>(QStringLiteral("Timer1"))->setInterval(5);
  h.press(Qt::Key_F5);
  h.press(Qt::Key_F6);

  // What a screen reader would be told, and when.
  struct Announcement {
    QObject* control;
    qint64 at;  // ms
  };
  std::vector<Announcement> announcements;
  QElapsedTimer clock;
  clock.start();
  connect(&h.form(), &TForm1::announced, this,
          [&](QObject* control, const QString&) { announcements.push_back({control, clock.elapsed()}); });
  const int linesBefore = h.lines("ListBox1").size();
  h.press(Qt::Key_F7);
  QCOMPARE(h.text("Label50"), QStringLiteral("Automático"));
  QTest::qWait(2200);
  h.press(Qt::Key_F7);  // back to manual: the newest line is announced at once
  disconnect(&h.form(), &TForm1::announced, this, nullptr);
  const int linesAdded = h.lines("ListBox1").size() - linesBefore;

  QObject* list = h.get<QListView>("ListBox1");
  QObject* condition = h.get<QLabel>("Label50");
  std::vector<qint64> lineTimes;
  int conditionEvents = 0;
  for (const Announcement& announcement : announcements) {
    if (announcement.control == list) lineTimes.push_back(announcement.at);
    if (announcement.control == condition) ++conditionEvents;
  }
  QVERIFY2(linesAdded > 20, qPrintable(QString::number(linesAdded)));
  QCOMPARE(conditionEvents, 2);  // "Automático", then "Manual"
  QVERIFY2(lineTimes.size() >= 2, qPrintable(QString::number(lineTimes.size())));  // a loaded machine ticks less
  QVERIFY2(lineTimes.size() <= 7, qPrintable(QString::number(lineTimes.size())));
  // Apart from the last one, announced when the timer stopped, they keep their distance.
  for (std::size_t i = 1; i + 1 < lineTimes.size(); ++i) QVERIFY(lineTimes[i] - lineTimes[i - 1] >= 500);
  QCOMPARE(h.get<QListView>("ListBox1")->accessibleDescription(), h.lines("ListBox1").last());
}

QTEST_MAIN(AccessTest)
#include "access_test.moc"
