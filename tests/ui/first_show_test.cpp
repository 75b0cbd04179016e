// What the window's first paint does not show is built after it: that paint finds none of it and
// shows the same picture as the window built whole, and whichever way the rest comes (a command
// before the event loop runs, the loop while the window is not shown, the loop after the first
// paint) it takes its designed place in the Tab order, with its names and keys. Every floating
// panel opened for the first time, in each order the commands allow: its controls stand where
// they are designed, sized to their texts, in their designed fonts and under their design names,
// the same whatever was opened before, and the keyboard goes into the panel.
#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QSet>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "harness.h"
#include "text/texts.h"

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

// The panels that float over the areas, apart from the notice, which the first paint shows.
constexpr std::array<std::string_view, 6> kHiddenPanels{"GroupBox10", "GroupBox3", "GroupBox7",
                                                          "GroupBox8",  "GroupBox11", "GroupBox6"};

// The window's controls in the order they are designed to take in the Tab order: the table's,
// then the grid's cells row by row, its row and column headers, and the tape's cells.
QStringList DesignedOrder() {
  QStringList order;
  for (const ControlDesign& design : FormDesign()) order << QString::fromUtf8(design.name);
  for (int r = 1; r <= kMaxStates; ++r) {
    for (int c = 1; c <= kMaxSymbols; ++c) order << GridCellName(r, c);
  }
  for (const char* header : kRowHeaderNames) order << QString::fromUtf8(header);
  for (const char* header : kColumnHeaderNames) order << QString::fromUtf8(header);
  for (int k = 0; k < kTapeLength; ++k) order << TapeCellName(k);
  return order;
}

// What the first paint does not show: the hidden panels with their controls and the machine's
// controls under the grid; and, where the rasters' cells lie on whole device pixels (and a
// picture of one cell stands for many), the grid's cells and headers and the tape's cells
// between its first and last.
QStringList NotInTheFirstPaint() {
  const auto hidden = [](std::string_view panel) {
    return std::find(kHiddenPanels.begin(), kHiddenPanels.end(), panel) != kHiddenPanels.end();
  };
  QStringList rest;
  for (const ControlDesign& design : FormDesign()) {
    if (hidden(design.name) || hidden(design.parent) || std::string_view(design.parent) == "GroupBox5") {
      rest << QString::fromUtf8(design.name);
    }
  }
  const qreal ratio = qApp->devicePixelRatio();
  if (ratio != std::floor(ratio)) return rest;
  const QStringList designed = DesignedOrder();
  for (qsizetype k = static_cast<qsizetype>(FormDesign().size()); k < designed.size(); ++k) {
    if (designed[k] != TapeCellName(0) && designed[k] != TapeCellName(kLastCell)) rest << designed[k];
  }
  return rest;
}

QStringList Existing(const QWidget& window, const QStringList& names) {
  QStringList existing;
  for (const QString& name : names) {
    if (window.findChild<QWidget*>(name)) existing << name;
  }
  return existing;
}

// How the window stands once everything is built, as it would had it been built whole: the
// designed controls in their Tab order, every field named for a screen reader, Enter and Esc in
// every panel once, and the timer going.
QStringList BuiltWholeFaults(const QWidget& window) {
  QStringList faults;
  const QStringList designed = DesignedOrder();
  const QSet<QString> wanted(designed.begin(), designed.end());
  QStringList chain;
  for (QWidget* next = window.nextInFocusChain(); next != &window; next = next->nextInFocusChain()) {
    if (wanted.contains(next->objectName())) chain << next->objectName();
  }
  if (chain != designed) {
    qsizetype at = 0;
    while (at < chain.size() && at < designed.size() && chain[at] == designed[at]) ++at;
    faults << QStringLiteral("Tab order leaves the design at %1: %2 for %3")
                  .arg(at)
                  .arg(chain.value(at), designed.value(at));
  }
  for (const ReaderCaption& caption : kReaderCaptions) {
    if (!IsReaderField(caption.control)) continue;
    const auto* field = window.findChild<QWidget*>(QString::fromUtf8(caption.control));
    const QString name = QString::fromUtf8(text::ReaderCaptionOf(caption.control));
    if (!field || field->accessibleName() != name) {
      faults << QStringLiteral("%1 not named \"%2\"").arg(QString::fromUtf8(caption.control), name);
    }
  }
  for (std::string_view panel : kHiddenPanels) {
    const auto* box = window.findChild<QWidget*>(QString::fromUtf8(panel.data(), static_cast<qsizetype>(panel.size())));
    const auto keys = box ? box->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly).size() : 0;
    if (keys != 3) faults << QStringLiteral("%1 with %2 keys").arg(QString::fromUtf8(panel.data())).arg(keys);
  }
  const auto* timer = window.findChild<QTimer*>(QStringLiteral("Timer1"));
  if (!timer || !timer->isActive()) faults << QStringLiteral("Timer1 not going");
  return faults;
}

// Records what of the rest exists when the window is first painted, and right after, with the
// picture the window then shows; the rest is built once the event loop comes round again.
class FirstPaintWatch : public QObject {
 public:
  explicit FirstPaintWatch(QWidget& window) : window_(window) { window.installEventFilter(this); }

  bool painted = false;
  QStringList atPaint;
  QStringList afterPaint;
  QImage picture;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Paint && !painted) {
      painted = true;
      atPaint = Existing(window_, NotInTheFirstPaint());
      // Posted before the window posts the rest: it runs first.
      QTimer::singleShot(0, this, [this] {
        afterPaint = Existing(window_, NotInTheFirstPaint());
        picture = window_.grab().toImage();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget& window_;
};

// What a control of a panel shows when the panel is first shown.
struct Shown {
  QRect geometry;
  QFont font;
};

}  // namespace

class FirstShowTest : public QObject {
  Q_OBJECT

 private slots:
  void firstPaintBuildsWhatItShows();
  void restBuiltAsDesigned_data();
  void restBuiltAsDesigned();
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

// The first paint finds nothing of the rest, nor does the event loop right after it; the picture
// it shows is the picture of the window once the rest is built.
void FirstShowTest::firstPaintBuildsWhatItShows() {
  QTemporaryDir folder;
  WindowOnFolder shown(folder.path().toStdString());
  shown.form.setDialogHook([](const DialogRequest&) { return true; });
  QCOMPARE(Existing(shown.form, NotInTheFirstPaint()), QStringList());
  FirstPaintWatch watch(shown.form);
  shown.form.show();
  QTRY_VERIFY(!watch.picture.isNull());
  QVERIFY(shown.form.startupDone());
  QCOMPARE(watch.atPaint, QStringList());
  QCOMPARE(watch.afterPaint, QStringList());
  QTRY_COMPARE(Existing(shown.form, NotInTheFirstPaint()), NotInTheFirstPaint());
  const QImage built = shown.form.grab().toImage();
  QCOMPARE(built.size(), watch.picture.size());
  int differing = 0;
  for (int y = 0; y < built.height(); ++y) {
    for (int x = 0; x < built.width(); ++x) differing += built.pixel(x, y) != watch.picture.pixel(x, y);
  }
  QCOMPARE(differing, 0);
  const QStringList faults = BuiltWholeFaults(shown.form);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

enum class RestComes { WithACommand, WithTheLoopNotShown, AfterTheFirstPaint };

void FirstShowTest::restBuiltAsDesigned_data() {
  QTest::addColumn<RestComes>("way");
  QTest::newRow("a command before the event loop runs") << RestComes::WithACommand;
  QTest::newRow("the event loop, the window not shown") << RestComes::WithTheLoopNotShown;
  QTest::newRow("the event loop after the first paint") << RestComes::AfterTheFirstPaint;
}

// However the rest comes, the window stands as built whole, and what the command asked for is
// done.
void FirstShowTest::restBuiltAsDesigned() {
  QFETCH(RestComes, way);
  QTemporaryDir folder;
  WindowOnFolder window(folder.path().toStdString());
  window.form.setDialogHook([](const DialogRequest&) { return true; });
  switch (way) {
    case RestComes::WithACommand:
      window.form.findChild<QPushButton*>(QStringLiteral("Button8"))->click();  // "Parámetros"
      QVERIFY(window.form.findChild<QWidget*>(QStringLiteral("GroupBox6"))->isVisibleTo(&window.form));
      break;
    case RestComes::WithTheLoopNotShown:
      QCoreApplication::processEvents();
      QVERIFY(!window.form.isVisible());
      break;
    case RestComes::AfterTheFirstPaint:
      window.form.show();
      QTRY_VERIFY(window.form.findChild<QWidget*>(QStringLiteral("GroupBox6")));
      break;
  }
  QCOMPARE(Existing(window.form, NotInTheFirstPaint()), NotInTheFirstPaint());
  const QStringList faults = BuiltWholeFaults(window.form);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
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
