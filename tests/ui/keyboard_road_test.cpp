// The road of a typical use with the keyboard alone, no mouse event anywhere: settings, a machine
// defined and confirmed, closed, chosen from the list with the arrows and loaded with Enter, an
// input, steps by hand and on the timer, the report closed, steps taken back, a breakpoint and
// the run to the end, and the exit question answered.
#include <QAccessible>
#include <QTest>

#include "harness.h"

using namespace mtsim;
using namespace mtsim::testing;

namespace {

// Counts every mouse event the application sees.
class MouseCounter : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        ++count;
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }
};

// Tab until the named control has the focus; false when the whole chain went by without it.
bool TabTo(const FormHarness& h, const QString& name) {
  for (int i = 0; i < 300 && h.focused() != name; ++i) h.press(Qt::Key_Tab);
  return h.focused() == name;
}

void Retype(const FormHarness& h, const QString& text) {
  h.press(Qt::Key_A, Qt::ControlModifier);
  h.typeKeys(text);
}

// The focus is on a control that a user can see and use.
bool FocusUsable(FormHarness& h) {
  QWidget* focus = QApplication::focusWidget();
  return focus && focus->isVisible() && focus->isEnabled() && !h.form().isCovered(focus);
}

}  // namespace

class KeyboardRoadTest : public QObject {
  Q_OBJECT

 private slots:
  void road();
};

void KeyboardRoadTest::road() {
  MouseCounter mice;
  qApp->installEventFilter(&mice);
  FormHarness h;
  // A second machine in the folder, so that the arrows have somewhere to go.
  h.writeMachine(LoopMachine(), "");
  h.start();
  QVERIFY(h.activate());
  QCOMPARE(h.focused(), QStringLiteral("Button14"));
  h.press(Qt::Key_Return);
  QVERIFY(!h.visible("GroupBox9"));
  QVERIFY(FocusUsable(h));

  // Settings: a timer step on every tick.
  h.press(Qt::Key_F11);
  QVERIFY(h.visible("GroupBox6"));
  QCOMPARE(h.focused(), QStringLiteral("Edit22"));
  Retype(h, QStringLiteral("0"));
  h.press(Qt::Key_Return);
  QVERIFY(!h.visible("GroupBox6"));
  QCOMPARE(int(h.session().parameters().autoInterval), 0);
  QCOMPARE(h.focused(), QStringLiteral("Button8"));

  // Definition: the six fields in Tab order, Enter for "Define transiciones".
  h.press(Qt::Key_F3);
  QVERIFY(h.visible("GroupBox11"));
  QCOMPARE(h.focused(), QStringLiteral("Edit30"));
  const QString fields[] = {"pq", "01<>b", "p", "q", "Por_teclado", "Recorre la cadena"};
  for (const QString& field : fields) {
    h.typeKeys(field);
    h.press(Qt::Key_Tab);
  }
  QCOMPARE(h.focused(), QStringLiteral("Button24"));
  h.press(Qt::Key_Backtab);  // back into "Objetivo": Enter presses the main button
  h.press(Qt::Key_Return);
  QVERIFY(!h.visible("GroupBox11"));
  QVERIFY(h.dialogs.empty());
  QCOMPARE(h.focused(), QStringLiteral("Button20"));
  QCOMPARE(h.cell(2, 5), QStringLiteral("_, _, _"));

  // The grid: the first row's cells in Tab order, then "Confirma".
  QVERIFY(TabTo(h, GridCellName(1, 1)));
  const char* const row[] = {"p, 0, D", "p, 1, D", nullptr, "p, >, D", "q, b, P"};
  for (const char* text : row) {
    if (text) Retype(h, QString::fromLatin1(text));
    h.press(Qt::Key_Tab);
  }
  QCOMPARE(h.cell(1, 5), QStringLiteral("q, b, P"));
  QVERIFY(TabTo(h, QStringLiteral("Button29")));
  h.press(Qt::Key_Space);
  QCOMPARE(h.texts(), QStringList{QStringLiteral("Máquina resguardada OK")});
  QCOMPARE(h.text("Label50"), QStringLiteral("Disponible"));
  QVERIFY(FocusUsable(h));

  // Closed, then chosen from the list with the arrows and loaded with Enter.
  QVERIFY(TabTo(h, QStringLiteral("Button30")));
  h.press(Qt::Key_Space);
  QCOMPARE(h.text("Label50"), QStringLiteral("Sin Datos"));
  QVERIFY(FocusUsable(h));
  h.press(Qt::Key_F2);
  QVERIFY(h.visible("GroupBox3"));
  QCOMPARE(h.focused(), QStringLiteral("ListBox2"));
  const QStringList lines = h.lines("ListBox2");
  QCOMPARE(lines.size(), 2);
  const int ours = lines[0].endsWith(QStringLiteral("Por_teclado")) ? 0 : 1;
  for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) h.press(key);
  if (ours == 1) h.press(Qt::Key_Down);
  h.press(Qt::Key_Return);
  QVERIFY(!h.visible("GroupBox3"));
  QCOMPARE(h.text("Label50"), QStringLiteral("Disponible"));
  QCOMPARE(h.session().machine().name, std::string("Por_teclado"));
  QCOMPARE(h.cell(1, 4), QStringLiteral("p, >, D"));
  QCOMPARE(h.focused(), QStringLiteral("Button5"));

  // The input, typed into its panel and loaded with Enter.
  h.press(Qt::Key_F4);
  QCOMPARE(h.focused(), QStringLiteral("Edit29"));
  Retype(h, QStringLiteral("<1011>"));
  h.press(Qt::Key_Return);
  QVERIFY(!h.visible("GroupBox10"));
  QVERIFY(!h.visible("Panel1"));
  QCOMPARE(h.focused(), QStringLiteral("Button21"));

  // Two steps by hand, the rest on the timer; the head's cell says so.
  h.press(Qt::Key_F5);
  QCOMPARE(h.text("Label50"), QStringLiteral("Inicia"));
  QVERIFY(FocusUsable(h));
  h.press(Qt::Key_F6);
  h.press(Qt::Key_F6);
  QCOMPARE(h.session().tape().head, 3);
  auto* headCell = h.get<QWidget>(TapeCellName(3).toUtf8().constData());
  QCOMPARE(QAccessible::queryAccessibleInterface(headCell)->text(QAccessible::Name), QStringLiteral("Celda 3: 1, cabezal"));
  h.press(Qt::Key_F7);
  QCOMPARE(h.text("Label50"), QStringLiteral("Automático"));
  QVERIFY(FocusUsable(h));
  QTRY_VERIFY_WITH_TIMEOUT(h.visible("GroupBox7"), 20000);
  QCOMPARE(h.text("Label50"), QStringLiteral("Disponible"));
  QCOMPARE(h.text("Label37"), QStringLiteral("ALCANZADO"));
  QCOMPARE(h.text("Label40"), QStringLiteral("5"));
  QVERIFY2(QStringList({"Button16", "Button13"}).contains(h.focused()), qPrintable(h.focused()));

  // The report closed with Esc.
  h.press(Qt::Key_Escape);
  QVERIFY(!h.visible("GroupBox7"));
  QVERIFY(FocusUsable(h));

  // Back three steps: the halt, then two counted ones.
  QCOMPARE(h.lines("ListBox1").size(), 6);
  for (int k = 0; k < 3; ++k) h.press(Qt::Key_F6, Qt::ShiftModifier);
  QCOMPARE(h.text("Label4"), QStringLiteral("3"));
  QCOMPARE(h.text("Label50"), QStringLiteral("Manual"));
  QCOMPARE(h.lines("ListBox1").size(), 4);
  QVERIFY(!h.visible("Panel1"));
  QVERIFY(FocusUsable(h));

  // A breakpoint on the transition of p reading '>', and the run to the end stops before it.
  QVERIFY(TabTo(h, GridCellName(1, 4)));
  h.press(Qt::Key_B, Qt::ControlModifier);
  auto* breakCell = h.get<QWidget>(GridCellName(1, 4).toUtf8().constData());
  QVERIFY(QAccessible::queryAccessibleInterface(breakCell)->text(QAccessible::Name).endsWith(QStringLiteral("punto de parada")));
  h.press(Qt::Key_F6, Qt::ShiftModifier);
  h.press(Qt::Key_F7, Qt::ShiftModifier);
  QCOMPARE(h.text("Label50"), QStringLiteral("Parada"));
  QCOMPARE(h.text("Label4"), QStringLiteral("4"));
  h.press(Qt::Key_B, Qt::ControlModifier);  // the focus stayed on the cell: unmarked
  h.press(Qt::Key_F7, Qt::ShiftModifier);
  QVERIFY(h.visible("GroupBox7"));
  QCOMPARE(h.text("Label37"), QStringLiteral("ALCANZADO"));
  QCOMPARE(h.lines("ListBox1").size(), 6);
  QCOMPARE(int(h.session().cases().caseCount), 1);  // the end of one run is one case
  QVERIFY(h.dialogs.size() == 1);

  // The report closed again; the exit question answered No, then OK.
  h.press(Qt::Key_Escape);
  QVERIFY(!h.visible("GroupBox7"));
  QVERIFY(FocusUsable(h));
  h.answers = {false};
  h.press(Qt::Key_Q, Qt::ControlModifier);
  QCOMPARE(h.dialogs.back().kind, DialogKind::Confirmation);
  QVERIFY(h.form().isVisible());
  h.press(Qt::Key_Q, Qt::ControlModifier);
  QVERIFY(h.form().exitConfirmed());
  QVERIFY(!h.form().isVisible());
  QCOMPARE(h.dialogs.size(), std::size_t{3});

  qApp->removeEventFilter(&mice);
  QCOMPARE(mice.count, 0);
}

QTEST_MAIN(KeyboardRoadTest)
#include "keyboard_road_test.moc"
