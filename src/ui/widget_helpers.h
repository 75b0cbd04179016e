// Small helpers shared by the window's source files.
#pragma once

#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <initializer_list>

namespace mtsim {

// A list of controls of several types, to show, hide or raise them together.
using Widgets = std::initializer_list<QWidget*>;

// Labels designed without a width are as wide as their text.
inline void SetLabelText(QLabel* label, const QString& text) {
  label->setText(text);
  label->adjustSize();
}

// Changing a palette costs a re-polish: only touch it when the colour really changes.
inline void SetColour(QWidget* widget, QPalette::ColorRole role, QRgb colour) {
  QPalette palette = widget->palette();
  if (palette.color(role).rgba() == colour) return;
  palette.setColor(role, QColor::fromRgba(colour));
  widget->setPalette(palette);
}

}  // namespace mtsim
