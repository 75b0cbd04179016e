#include "ui/window_style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QImageReader>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <qdrawutil.h>

namespace mtsim {

void WindowStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
  QProxyStyle::drawControl(element, option, painter, widget);
  const auto* button = qobject_cast<const QAbstractButton*>(widget);
  if (element != CE_PushButton || !button || !(option->state & State_HasFocus)) return;
  // Around the whole button, not only its text: the text colour is the one the window keeps
  // readable on the button's face.
  const QRect outer = button->rect().adjusted(kRingInset, kRingInset, -kRingInset, -kRingInset);
  const QColor colour = button->palette().color(QPalette::ButtonText);
  painter->fillRect(QRect(outer.left(), outer.top(), outer.width(), kRingWidth), colour);
  painter->fillRect(QRect(outer.left(), outer.bottom() + 1 - kRingWidth, outer.width(), kRingWidth), colour);
  painter->fillRect(QRect(outer.left(), outer.top(), kRingWidth, outer.height()), colour);
  painter->fillRect(QRect(outer.right() + 1 - kRingWidth, outer.top(), kRingWidth, outer.height()), colour);
}

namespace {

// Fusion's picture of a group box's frame, from the toolkit's own resources; null where a build
// of the toolkit has none, and Fusion then draws the frame itself.
const QPixmap& GroupBoxFramePicture() {
  static const QPixmap picture = [] {
    QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
  }();
  return picture;
}

// Where Fusion puts the frame's top below the title.
constexpr int kGroupBoxTopMargin = 3;

}  // namespace

// The frame as Fusion lays it: below the title (or just the margin when a box has neither title
// nor check box), the picture's edges six pixels wide.
void WindowStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
  const QPixmap& picture = GroupBoxFramePicture();
  if (element != PE_FrameGroupBox || picture.isNull()) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  const auto* box = qobject_cast<const QGroupBox*>(widget);
  const int top = box && !box->isCheckable() && box->title().isEmpty()
                      ? kGroupBoxTopMargin
                      : qMax(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height()) +
                            kGroupBoxTopMargin;
  qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0), QMargins(6, 6, 6, 6), picture);
}

// The text is drawn within rect, which the painting may leave out: what is painted is the painter's
// own clip, if any, within the region the paint engine was given.
void WindowStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                                  bool enabled, const QString& text, QPalette::ColorRole textRole) const {
  if (!(flags & Qt::TextDontClip)) {
    const QRect onDevice = painter->deviceTransform().mapRect(QRectF(rect)).toAlignedRect();
    const QRegion painted = painter->paintEngine()->systemClip();
    const bool outside = (!painted.isEmpty() && !painted.intersects(onDevice)) ||
                         (painter->hasClipping() && !painter->clipBoundingRect().intersects(QRectF(rect)));
    if (outside) return;
  }
  QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
}

void UseWindowStyle(QApplication&) {
  QApplication::setStyle(new WindowStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

}  // namespace mtsim
