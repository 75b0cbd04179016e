// The button with the keyboard focus wears a ring that is plain to see, on the light palette
// and on a dark desktop palette: two pixels wide all around, in a colour that stands out from
// the button's face.
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "harness.h"
#include "ui/focus_ring_style.h"

using namespace mtsim;
using namespace mtsim::testing;

namespace {

// WCAG's relative luminance and contrast ratio.
double Luminance(const QColor& colour) {
  const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pixels of the ring's band: kRingWidth rows or columns, kRingInset in from each edge.
QList<QPoint> RingBand(const QSize& size) {
  QList<QPoint> band;
  const int inset = FocusRingStyle::kRingInset, width = FocusRingStyle::kRingWidth;
  for (int d = inset; d < inset + width; ++d) {
    for (int x = inset; x < size.width() - inset; ++x) band << QPoint(x, d) << QPoint(x, size.height() - 1 - d);
    for (int y = inset; y < size.height() - inset; ++y) band << QPoint(d, y) << QPoint(size.width() - 1 - d, y);
  }
  return band;
}

}  // namespace

class FocusRingTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void ringIsPlainToSee_data();
  void ringIsPlainToSee();
};

// The style the program sets for all its windows.
void FocusRingTest::initTestCase() { UseWindowStyle(*qApp); }

void FocusRingTest::ringIsPlainToSee_data() {
  QTest::addColumn<bool>("dark");
  QTest::addColumn<QString>("button");
  QTest::newRow("light, notice's Cierra") << false << QStringLiteral("Button14");
  QTest::newRow("light, Muestra ayuda") << false << QStringLiteral("Button12");
  QTest::newRow("dark, notice's Cierra") << true << QStringLiteral("Button14");
  QTest::newRow("dark, Muestra ayuda") << true << QStringLiteral("Button12");
}

void FocusRingTest::ringIsPlainToSee() {
  QFETCH(bool, dark);
  QFETCH(QString, button);
  const QPalette before = QApplication::palette();
  if (dark) QApplication::setPalette(QPalette(QColor(53, 53, 53), QColor(53, 53, 53)));  // as a dark desktop gives it
  {
    FormHarness h;
    h.start();
    QVERIFY(h.activate());
    if (button != QStringLiteral("Button14")) h.click("Button14");  // the notice's Cierra gives Button12 the focus
    auto* focused = h.get<QPushButton>(button.toUtf8().constData());
    focused->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(focused->hasFocus());
    const QImage ringed = focused->grab().toImage();
    h.get<QPushButton>("Button7")->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!focused->hasFocus());
    const QImage plain = focused->grab().toImage();
    QCOMPARE(ringed.size(), plain.size());
    const QSize size = ringed.size() / ringed.devicePixelRatio();
    const QColor ring = focused->palette().color(QPalette::ButtonText);
    int inRing = 0, standingOut = 0;
    const QList<QPoint> band = RingBand(size);
    for (const QPoint& point : band) {
      const QPoint pixel = point * ringed.devicePixelRatio();
      inRing += ringed.pixelColor(pixel) == ring;
      standingOut += Contrast(ringed.pixelColor(pixel), plain.pixelColor(pixel)) >= 3.0;
    }
    QVERIFY2(inRing >= band.size() * 95 / 100, qPrintable(QStringLiteral("%1 of %2").arg(inRing).arg(band.size())));
    QVERIFY2(standingOut >= band.size() * 95 / 100,
             qPrintable(QStringLiteral("%1 of %2").arg(standingOut).arg(band.size())));
  }
  QApplication::setPalette(before);
}

QTEST_MAIN(FocusRingTest)
#include "focus_ring_test.moc"
