// Every floating panel opened for the first time, in each order the commands allow: its controls
// stand where they are designed, sized to their texts, in their designed fonts and under their
// design names, the same whatever was opened before, and the keyboard goes into the panel.
#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <array>
#include <string_view>

#include "harness.h"

using namespace mtsim;
using namespace mtsim::testing;

namespace {

// A panel a command opens on a fresh window (the notice closed, a machine in the folder but none
// loaded), with the button that closes it again.
struct FreshPanel {
  const char* command;
  const char* panel;
  const char* closer;
};

constexpr std::array<FreshPanel, 3> kFreshPanels{{
    {"Button8", "GroupBox6", "Button11"},   // "Parámetros", "Ignora y cierra"
    {"Button20", "GroupBox11", "Button24"}, // "Nueva Máquina", "Ignora y cierra"
    {"Button5", "GroupBox3", "Button31"},   // "Lee Máquina", "Ignora"
}};

// The exponents are placed after their n's, not at a designed place.
bool PlacedByItsLine(std::string_view name) { return name == "Label58" || name == "Label59"; }

// What a control of a panel shows when the panel is first shown.
struct Shown {
  QRect geometry;
  QFont font;
};

}  // namespace

class FirstShowTest : public QObject {
  Q_OBJECT

 private slots:
  void freshPanelsInEveryOrder_data();
  void freshPanelsInEveryOrder();
  void runPanelsWithParametersAnywhere_data();
  void runPanelsWithParametersAnywhere();

 private:
  // Checks the panel just opened for the first time; the faults found, none when it is right.
  QStringList PanelFaults(const FormHarness& h, const char* panelName);
  QHash<QString, Shown> firstShown_;  // by control, from whichever test saw it first
};

QStringList FirstShowTest::PanelFaults(const FormHarness& h, const char* panelName) {
  QStringList faults;
  auto* panel = h.get<QWidget>(panelName);
  if (!panel->isVisible()) return {QStringLiteral("%1 not shown").arg(panelName)};
  const QWidget* focus = QApplication::focusWidget();
  if (!focus || !panel->isAncestorOf(focus)) {
    faults << QStringLiteral("focus on %1, not in %2").arg(focus ? focus->objectName() : "nothing", panelName);
  }
  int controls = 0;
  for (const ControlDesign& design : FormDesign()) {
    if (std::string_view(design.parent) != panelName) continue;
    ++controls;
    const QString name = QString::fromUtf8(design.name);
    auto* control = panel->findChild<QWidget*>(name);
    if (!control) {
      faults << name + QStringLiteral(" missing");
      continue;
    }
    if (!control->isVisible()) faults << name + QStringLiteral(" hidden");
    if (!PlacedByItsLine(design.name) && control->pos() != QPoint(design.left, design.top)) {
      faults << QStringLiteral("%1 at %2,%3").arg(name).arg(control->x()).arg(control->y());
    }
    const QFont font = control->font();
    if (design.font.family &&
        (font.family() != QString::fromUtf8(design.font.family) || font.bold() != design.font.bold ||
         font.italic() != design.font.italic || font.pixelSize() > design.font.pixelSize)) {
      faults << QStringLiteral("%1 in %2 %3").arg(name, font.family()).arg(font.pixelSize());
    }
    const bool sizedToText = design.width <= 0 || design.height <= 0;
    if (!sizedToText && control->size() != QSize(design.width, design.height)) {
      faults << QStringLiteral("%1 sized %2x%3").arg(name).arg(control->width()).arg(control->height());
    }
    if (auto* label = qobject_cast<QLabel*>(control); label && sizedToText) {
      // The whole text shows: the label is as wide as its text in its own font.
      const int textWidth = QFontMetrics(label->font()).horizontalAdvance(label->text());
      if (label->width() < textWidth || label->width() != label->sizeHint().width()) {
        faults << QStringLiteral("%1 %2 wide for a text of %3").arg(name).arg(label->width()).arg(textWidth);
      }
      const int height = design.height > 0 ? design.height : label->sizeHint().height();
      if (label->height() != height) faults << QStringLiteral("%1 %2 high").arg(name).arg(label->height());
    }
    // Whatever was opened before, the first show looks the same.
    const Shown shown{control->geometry(), font};
    const auto seen = firstShown_.constFind(name);
    if (seen == firstShown_.constEnd()) {
      firstShown_.insert(name, shown);
    } else if (seen->geometry != shown.geometry || seen->font != shown.font) {
      faults << name + QStringLiteral(" differs from an earlier first show");
    }
  }
  if (controls == 0) faults << QStringLiteral("%1 has no designed controls").arg(panelName);
  return faults;
}

void FirstShowTest::freshPanelsInEveryOrder_data() {
  QTest::addColumn<QList<int>>("order");
  QList<int> order;
  for (std::size_t i = 0; i < kFreshPanels.size(); ++i) order << static_cast<int>(i);
  do {
    QString id;
    for (int i : order) id += QString::fromUtf8(kFreshPanels[static_cast<std::size_t>(i)].panel) + ' ';
    QTest::newRow(id.trimmed().toUtf8().constData()) << order;
  } while (std::next_permutation(order.begin(), order.end()));
}

void FirstShowTest::freshPanelsInEveryOrder() {
  QFETCH(QList<int>, order);
  FormHarness h;
  h.writeMachine(WalkerMachine(), "");
  h.start();
  QVERIFY(h.activate());
  h.click("Button14");  // the notice away
  for (int i : order) {
    const FreshPanel& opened = kFreshPanels[static_cast<std::size_t>(i)];
    QVERIFY2(!h.visible(opened.panel), opened.panel);
    h.click(opened.command);
    const QStringList faults = PanelFaults(h, opened.panel);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    h.click(opened.closer);
    QVERIFY2(!h.visible(opened.panel), opened.panel);
  }
  QVERIFY(h.dialogs.empty());
}

// The input, the report and the fit come in the order of a run; the parameters panel may be
// opened first before, between or after them.
void FirstShowTest::runPanelsWithParametersAnywhere_data() {
  QTest::addColumn<int>("parametersAt");
  for (int at = 0; at <= 3; ++at) QTest::newRow(QByteArray::number(at).constData()) << at;
}

void FirstShowTest::runPanelsWithParametersAnywhere() {
  QFETCH(int, parametersAt);
  FormHarness h;
  h.writeMachine(WalkerMachine(), "");
  h.start();
  QVERIFY(h.activate());
  h.click("Button14");
  const auto openParameters = [&] {
    h.click("Button8");
    const QStringList faults = PanelFaults(h, "GroupBox6");
    h.click("Button11");
    return faults;
  };
  QStringList faults;
  if (parametersAt == 0) faults = openParameters();
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  h.click("Button5");
  h.clickLine("ListBox2", 0);
  // The machine's description under the grid, hidden until a machine is loaded.
  auto* description = h.get<QLabel>("Label74");
  QVERIFY(description->isVisible());
  QCOMPARE(description->pos(), QPoint(270, 357));
  QCOMPARE(description->size(), description->sizeHint());
  QCOMPARE(description->font().family(), QStringLiteral("Arial"));
  QCOMPARE(description->font().pixelSize(), 15);
  h.click("Button21");
  faults = PanelFaults(h, "GroupBox10");
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  h.type("Edit29", Ones(2));
  h.click("Button23");
  if (parametersAt == 1) faults = openParameters();
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  h.runToEnd();
  faults = PanelFaults(h, "GroupBox7");
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  h.click("Button13");
  if (parametersAt == 2) faults = openParameters();
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  // The fourth run of a new size shows the fit.
  for (int k : {3, 4, 5}) {
    QVERIFY(!h.visible("GroupBox8"));
    h.loadInput(Ones(k));
    h.runToEnd();
    if (k < 5) h.click("Button13");
  }
  faults = PanelFaults(h, "GroupBox8");
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  h.click("Button13");
  if (parametersAt == 3) faults = openParameters();
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

QTEST_MAIN(FirstShowTest)
#include "first_show_test.moc"
