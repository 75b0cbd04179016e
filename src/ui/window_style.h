// The window's style: Fusion, the same on every desktop, with three changes. A button with the
// keyboard focus wears a ring two pixels wide in its text colour, plainly visible on a light or a
// dark desktop (the toolkit's own is a faint line of one pixel). A text wholly outside what is
// being painted is not laid out at all (a title under the notice at the first paint, a group box
// drawn only for what lies under a cell). And a group box's frame, the same picture Fusion draws,
// is read as the PNG it is: Fusion's own reading of it tries every image plugin on it first,
// which at the first paint loaded them all, Qt SVG with them.
#pragma once

#include <QProxyStyle>

class QApplication;

namespace mtsim {

class WindowStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  static constexpr int kRingWidth = 2;
  static constexpr int kRingInset = 2;  // inside the button's own frame

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
  void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                    const QString& text, QPalette::ColorRole textRole) const override;
};

// The program's style for every window: Fusion, the same on every desktop, with the ring.
void UseWindowStyle(QApplication& app);

}  // namespace mtsim
