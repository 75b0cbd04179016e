// The program's style: the button with the keyboard focus wears a ring that is plain to see, on
// the light palette and on a dark desktop palette (two pixels wide all around, in a colour that
// stands out from the button's face); group boxes are framed as Fusion frames them, without
// loading an image plugin to do it.
#include <QFile>
#include <QGroupBox>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QStyleFactory>
#include <cmath>
#include <memory>

#include "harness.h"
#include "ui/window_style.h"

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
  const int inset = WindowStyle::kRingInset, width = WindowStyle::kRingWidth;
  for (int d = inset; d < inset + width; ++d) {
    for (int x = inset; x < size.width() - inset; ++x) band << QPoint(x, d) << QPoint(x, size.height() - 1 - d);
    for (int y = inset; y < size.height() - inset; ++y) band << QPoint(d, y) << QPoint(size.width() - 1 - d, y);
  }
  return band;
}

}  // namespace

class WindowStyleTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void firstPaintLoadsNoImagePlugin();
  void groupBoxFramedAsFusionFramesIt_data();
  void groupBoxFramedAsFusionFramesIt();
  void ringIsPlainToSee_data();
  void ringIsPlainToSee();
};

// The style the program sets for all its windows.
void WindowStyleTest::initTestCase() { UseWindowStyle(*qApp); }

// Run first, before anything else of the test has drawn: the window's first paint maps no image
// plugin and so not Qt SVG either (the diagram's export loads it when it is needed).
void WindowStyleTest::firstPaintLoadsNoImagePlugin() {
  FormHarness h;
  h.start();
  QVERIFY(h.form().isVisible());
  h.form().grab();
  QFile maps(QStringLiteral("/proc/self/maps"));
  QVERIFY(maps.open(QIODevice::ReadOnly));
  const QByteArray mapped = maps.readAll();
  QVERIFY2(!mapped.contains("/imageformats/"), "an image plugin was loaded");
  QVERIFY2(!mapped.contains("libQt6Svg"), "Qt SVG was loaded");
}

void WindowStyleTest::groupBoxFramedAsFusionFramesIt_data() {
  QTest::addColumn<QString>("title");
  QTest::addColumn<bool>("checkable");
  QTest::addColumn<int>("pixels");
  QTest::addColumn<bool>("dark");
  QTest::newRow("title, 13 px") << QStringLiteral(" Comandos ") << false << 13 << false;
  QTest::newRow("title, 11 px, dark") << QStringLiteral(" Comandos ") << false << 11 << true;
  QTest::newRow("title, 17 px") << QStringLiteral(" Parámetros de operación ") << false << 17 << false;
  QTest::newRow("no title") << QString() << false << 13 << false;
  QTest::newRow("no title, check box") << QString() << true << 13 << false;
  QTest::newRow("title, check box") << QStringLiteral(" Comandos ") << true << 11 << false;
}

void WindowStyleTest::groupBoxFramedAsFusionFramesIt() {
  QFETCH(QString, title);
  QFETCH(bool, checkable);
  QFETCH(int, pixels);
  QFETCH(bool, dark);
  std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  const auto shot = [&](QStyle* style) {
    QGroupBox box(title);
    box.setStyle(style);
    if (dark) box.setPalette(QPalette(QColor(53, 53, 53), QColor(53, 53, 53)));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(true);
    box.setFont(font);
    box.setCheckable(checkable);
    box.resize(220, 120);
    QImage image(box.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    box.render(&image);
    return image;
  };
  const QImage ours = shot(QApplication::style());
  QCOMPARE(ours, shot(fusion.get()));
  // A frame was drawn: its left edge shows on the white.
  bool framed = false;
  for (int x = 0; x < 3; ++x) framed |= ours.pixelColor(x, ours.height() * 2 / 3) != QColor(Qt::white);
  QVERIFY(framed);
}

void WindowStyleTest::ringIsPlainToSee_data() {
  QTest::addColumn<bool>("dark");
  QTest::addColumn<QString>("button");
  QTest::newRow("light, notice's Cierra") << false << QStringLiteral("Button14");
  QTest::newRow("light, Muestra ayuda") << false << QStringLiteral("Button12");
  QTest::newRow("dark, notice's Cierra") << true << QStringLiteral("Button14");
  QTest::newRow("dark, Muestra ayuda") << true << QStringLiteral("Button12");
}

void WindowStyleTest::ringIsPlainToSee() {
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

QTEST_MAIN(WindowStyleTest)
#include "window_style_test.moc"
