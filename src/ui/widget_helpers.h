// Small helpers shared by the window's source files.
#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QStringList>
#include <QPalette>
#include <QStyledItemDelegate>
#include <QWidget>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace mtsim {

// A list of controls of several types, to show, hide or raise them together.
using Widgets = std::initializer_list<QWidget*>;

// What a user typed, as the session takes texts that are not machine bytes.
inline std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// Labels designed without a width are as wide as their text.
inline void SetLabelText(QLabel* label, const QString& text) {
  label->setText(text);
  label->adjustSize();
}

// A caption of a group box or a button shows a '&' as typed instead of taking it as the mark
// of a shortcut key.
inline QString Caption(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// List lines stand 16 pixels apart, whatever characters they hold (a font's accents and
// symbols would make some lines taller). Every line is as wide as its text; a list of uniform
// lines asks only the one line it takes as a sample.
class ListLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    constexpr int kLineHeight = 16;
    constexpr int kTextMargins = 8;  // the line's text margins on both sides
    return QSize(option.fontMetrics.horizontalAdvance(index.data().toString()) + kTextMargins, kLineHeight);
  }
};

// Many lines at once are laid out once.
inline void AddListLines(QListWidget* list, const QStringList& lines) { list->addItems(lines); }

// The largest pixel size, up to the designed one, at which text is at most width pixels wide:
// a value is shown whole in the place designed for it, and as designed when it fits.
inline void FitFontToWidth(QWidget* widget, const QString& text, int width, int designedPixelSize) {
  constexpr int kSmallestPixelSize = 6;
  QFont font = widget->font();
  int size = designedPixelSize;
  for (; size > kSmallestPixelSize; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).horizontalAdvance(text) <= width) break;
  }
  font.setPixelSize(size);
  if (widget->font() != font) widget->setFont(font);
}

// Exponents written as labels of their own over a line of text ("n  +  n  +"): each stands
// smaller and raised just right of the next occurrence of base in the line, as the line's font
// measures it, so that no exponent overlaps its letter.
inline void PlaceSuperscripts(const QLabel* line, QChar base, std::initializer_list<QLabel*> superscripts) {
  constexpr int kRaise = 3;
  QFont font = line->font();
  font.setPixelSize(font.pixelSize() * 2 / 3);
  const QFontMetrics metrics(line->font());
  const QString text = line->text();
  qsizetype at = -1;
  for (QLabel* superscript : superscripts) {
    at = text.indexOf(base, at + 1);
    if (at < 0) return;
    // Not measured now: the smaller font is loaded when the panel is first shown, not at start-up.
    superscript->setFont(font);
    superscript->move(line->x() + metrics.horizontalAdvance(text.left(at + 1)) + 1, line->y() - kRaise);
  }
}

// A colour that is only inherited is not the widget's own: it would follow a change of theme.
inline bool HasOwnColour(const QPalette& palette, QPalette::ColorRole role, QRgb colour) {
  return palette.isBrushSet(QPalette::Active, role) && palette.color(role).rgba() == colour;
}

// Changing a palette costs a re-polish: only touch it when the colour really changes.
inline void SetColour(QWidget* widget, QPalette::ColorRole role, QRgb colour) {
  QPalette palette = widget->palette();
  if (HasOwnColour(palette, role, colour)) return;
  palette.setColor(role, QColor::fromRgba(colour));
  widget->setPalette(palette);
}

// A child built once its parent is shown stays hidden until shown; built before, it shows with its
// parent.
inline void ShowWithParent(QWidget* child) {
  if (child->parentWidget()->isVisible()) child->show();
}

// The widget and those inside it, as they follow one another in the window's focus chain.
inline std::vector<QWidget*> InFocusChain(QWidget* outer) {
  std::vector<QWidget*> chain{outer};
  for (QWidget* next = outer->nextInFocusChain(); outer->isAncestorOf(next); next = next->nextInFocusChain()) {
    chain.push_back(next);
  }
  return chain;
}

// Moves placed, in its order, to right after `after` in the window's focus chain (the order Tab
// takes). The toolkit moves only widgets that take the focus, so those that take none do for the
// time it takes.
inline void PlaceInFocusChain(QWidget* after, const std::vector<QWidget*>& placed) {
  std::vector<QWidget*> unfocused;
  const auto focusable = [&unfocused](QWidget* widget) {
    if (widget->focusPolicy() != Qt::NoFocus) return;
    unfocused.push_back(widget);
    widget->setFocusPolicy(Qt::TabFocus);
  };
  focusable(after);
  for (QWidget* widget : placed) {
    focusable(widget);
    QWidget::setTabOrder(after, widget);
    after = widget;
  }
  for (QWidget* widget : unfocused) widget->setFocusPolicy(Qt::NoFocus);
}

// Whether the widget's pixels are whole device pixels (a ratio of 1 or 2, not 1.5): there a picture
// drawn once and copied to several places shows what drawing it at each would.
inline bool OnWholeDevicePixels(const QWidget& widget) {
  const qreal ratio = widget.devicePixelRatioF();
  return ratio == std::floor(ratio);
}

// A field's palette: its parent's, with its own background and text colours.
inline QPalette FieldPalette(QPalette palette, QRgb background, QRgb text) {
  palette.setColor(QPalette::Base, QColor::fromRgba(background));
  palette.setColor(QPalette::Text, QColor::fromRgba(text));
  return palette;
}

// A fixed background comes with a fixed text colour, so that a dark desktop theme never puts its
// light text on it.
inline void SetFieldColours(QWidget* field, QRgb background, QRgb text) {
  const QPalette& shown = field->palette();
  if (HasOwnColour(shown, QPalette::Base, background) && HasOwnColour(shown, QPalette::Text, text)) return;
  field->setPalette(FieldPalette(shown, background, text));
}

}  // namespace mtsim
