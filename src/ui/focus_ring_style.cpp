#include "ui/focus_ring_style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace mtsim {

void FocusRingStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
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

// The text is drawn within rect, which the painting may leave out: what is painted is the painter's
// own clip, if any, within the region the paint engine was given.
void FocusRingStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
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
  QApplication::setStyle(new FocusRingStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

}  // namespace mtsim
