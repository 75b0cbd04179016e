#include "ui/focus_ring_style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStyleFactory>
#include <QPainter>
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

void UseWindowStyle(QApplication&) {
  QApplication::setStyle(new FocusRingStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

}  // namespace mtsim
