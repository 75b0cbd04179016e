/*
 * Turns rows of the design table into Qt widgets and finds them again by row number. A
 * compile-time check first proves that the table and the list of widget classes agree, because
 * later casts rely on it. BuildRows then creates the widgets parent before child, keeps them in
 * built_, and settles the size of those designed to fit their text: at once, when their ShownLater
 * entry is first shown, or in SizeWaitingLabels. Entries of shownLater_ wait for one Show event,
 * which eventFilter catches, and are then dropped.
 */
#include "ui/built_controls.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "ui/widget_helpers.h"

namespace mtsim {
namespace {

constexpr QRgb kLightFace = 0xFFEFEFEF;        // a light theme's button face
constexpr QRgb kLightGreyedText = 0xFFBEBEBE;  // and its disabled caption
// One past the last row, so it is never a control's own index. It must be tested before a parent
// index is used to read built_.
constexpr std::size_t kWindowItself = std::size(kFormDesign);

// Row i of both tables must carry the same name and a class that fits the kind. CreateControl
// casts by the kind and Get casts by the listed class, both without a check at run time, so a
// mismatch has to stop the build here. A Picture is built as a QLabel, and a ListBox may be either
// list class.
constexpr bool ListMatchesDesign() {
  if (std::size(kListedControls) != std::size(kFormDesign)) return false;
  for (std::size_t i = 0; i < std::size(kFormDesign); ++i) {
    const ControlKind kind = kFormDesign[i].kind;
    bool matches = false;
    switch (kListedControls[i].built) {
      case BuiltClass::GroupBox: matches = kind == ControlKind::GroupBox; break;
      case BuiltClass::Label: matches = kind == ControlKind::Label || kind == ControlKind::Picture; break;
      case BuiltClass::LineEdit: matches = kind == ControlKind::LineEdit; break;
      case BuiltClass::PushButton: matches = kind == ControlKind::Button; break;
      case BuiltClass::ListView:
      case BuiltClass::ListWidget: matches = kind == ControlKind::ListBox; break;
      case BuiltClass::Frame: matches = kind == ControlKind::Panel; break;
    }
    if (kListedControls[i].name != kFormDesign[i].name || !matches) return false;
  }
  return true;
}
static_assert(ListMatchesDesign(), "form1_controls.h and the design table disagree");

// Where each control's parent stands in the table; kWindowItself for the window.
constexpr auto kParents = [] {
  std::array<std::size_t, std::size(kFormDesign)> parents{};
  for (std::size_t i = 0; i < std::size(kFormDesign); ++i) parents[i] = DesignIndex(kFormDesign[i].parent);
  return parents;
}();

// The designed caption colour on a light face whatever the desktop's theme; a disabled button
// shows the platform's greyed caption, or on a dark theme the greyed caption of a light one.
void SetButtonColours(QPushButton* button, QRgb caption) {
  // The application's palette for buttons, not this button's own, which can carry colours
  // inherited from its parent.
  const QPalette platform = QApplication::palette(button);
  // Lightness runs from 0 to 255, so 128 splits it in the middle: kLightFace, with 239 in each
  // channel, counts as light.
  const bool lightFace = platform.color(QPalette::Button).lightness() >= 128;
  QPalette palette = button->palette();
  palette.setColor(QPalette::Button, lightFace ? platform.color(QPalette::Button) : kLightFace);
  palette.setColor(QPalette::Active, QPalette::ButtonText, QColor::fromRgb(caption));
  palette.setColor(QPalette::Inactive, QPalette::ButtonText, QColor::fromRgb(caption));
  palette.setColor(QPalette::Disabled, QPalette::ButtonText,
                   lightFace ? platform.color(QPalette::Disabled, QPalette::ButtonText)
                             : QColor::fromRgb(kLightGreyedText));
  button->setPalette(palette);
}

// Creates one widget, owned by its parent and placed in the parent's coordinates. The argument
// built matters only for a ListBox; every other kind settles its class alone.
QWidget* CreateControl(const ControlDesign& design, BuiltClass built, QWidget* parent) {
  const QString text = QString::fromUtf8(design.text);
  QWidget* widget = nullptr;
  switch (design.kind) {
    case ControlKind::GroupBox: {
      auto* box = new QGroupBox(parent);
      // Without this the group box would not paint its Window colour, and what lies behind it
      // would show through.
      box->setAutoFillBackground(true);
      SetColour(box, QPalette::Window, design.background);
      SetColour(box, QPalette::WindowText, design.foreground);
      widget = box;
      break;
    }
    case ControlKind::Label: {
      // Labels show machines' and users' texts exactly as they are, never as markup.
      auto* label = new QLabel(parent);
      label->setTextFormat(Qt::PlainText);
      label->setText(text);
      widget = label;
      break;
    }
    case ControlKind::LineEdit:
      widget = new QLineEdit(parent);
      break;
    case ControlKind::Button:
      widget = new QPushButton(text, parent);
      // Focus by Tab and by click alike; the default policy of a button depends on the platform's
      // style.
      widget->setFocusPolicy(Qt::StrongFocus);
      break;
    case ControlKind::ListBox: {
      // A list of its own items, or a view of lines kept elsewhere (the run's, in the session).
      QListView* list = built == BuiltClass::ListWidget ? new QListWidget(parent) : new QListView(parent);
      // The view may then measure one line and use its size for all, which holds only while every
      // line is equally high.
      list->setUniformItemSizes(true);
      // setItemDelegate takes no ownership, so the list is made the delegate's parent to have it
      // deleted along with it.
      list->setItemDelegate(new ListLineDelegate(list));
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      widget = list;
      break;
    }
    case ControlKind::Panel: {
      auto* panel = new QFrame(parent);
      panel->setFrameShape(QFrame::Panel);
      panel->setFrameShadow(QFrame::Raised);
      widget = panel;
      break;
    }
    case ControlKind::Picture: {
      auto* picture = new QLabel(parent);
      picture->setScaledContents(true);
      widget = picture;
      break;
    }
  }
  widget->setObjectName(QString::fromUtf8(design.name));
  // A design without a family leaves the widget the font it inherits. DesignFont must not be
  // called for it, as it needs a family text.
  if (design.font.family) widget->setFont(DesignFont(design.font));
  // Given after the font: a group box measures its title, and an edit box lays its text out, as
  // soon as they have one.
  if (design.kind == ControlKind::GroupBox) static_cast<QGroupBox*>(widget)->setTitle(text);
  if (design.kind == ControlKind::LineEdit) static_cast<QLineEdit*>(widget)->setText(text);
  // Every text stands on a designed background (the window's, a panel's or its own), so its
  // colour is fixed too: the designed one, else black.
  const QRgb foreground = design.foreground ? design.foreground : kBlack;
  if (design.kind == ControlKind::Label) SetColour(widget, QPalette::WindowText, foreground);
  if (design.kind == ControlKind::Button) {
    SetButtonColours(static_cast<QPushButton*>(widget), foreground);
  }
  // A field with no designed background keeps the platform's pair of colours; setting only the
  // foreground could make its text unreadable on a dark theme.
  if ((design.kind == ControlKind::LineEdit || design.kind == ControlKind::ListBox) &&
      design.background) {
    SetFieldColours(widget, design.background, foreground);
  }
  // Both measures must be given for a fixed size. With width 0 and height 17 the widget is only
  // moved here, and BuildRows notes it for sizing with 17.
  if (design.width > 0 && design.height > 0) {
    widget->setGeometry(design.left, design.top, design.width, design.height);
  } else {
    widget->move(design.left, design.top);
  }
  return widget;
}

}  // namespace

// The key holds a view of the family name, not a copy, so that text must outlive the map.
// References handed out stay valid, since a std::map does not move its elements when others are
// added.
const QFont& DesignFont(const FontDesign& design) {
  using Key = std::tuple<std::string_view, int, bool, bool>;
  static std::map<Key, QFont> made;
  const Key key{design.family, design.pixelSize, design.bold, design.italic};
  auto found = made.find(key);
  if (found == made.end()) {
    QFont font(QString::fromUtf8(design.family));
    font.setPixelSize(design.pixelSize);
    font.setBold(design.bold);
    font.setItalic(design.italic);
    found = made.emplace(key, font).first;
  }
  return found->second;
}

// The width comes from the size hint. A hint of 62 by 15 with a designed height of 17 gives 62 by
// 17; with 0 it stays 62 by 15.
void SizeToText(QWidget* widget, int designedHeight) {
  widget->adjustSize();
  if (designedHeight > 0) widget->resize(widget->width(), designedHeight);
}

BuiltControls::BuiltControls(QWidget& window) : window_(window) {}

// A control's designs stand together in the table, right after it.
std::size_t BuiltControls::EndOfDesignsInside(std::size_t root) {
  // Rows belong to root while their parent is root or a row after it. With root 4, parents 4, 4
  // and 6 for rows 5 to 7, and the window for row 8, the result is 8. The window needs its own
  // test, because its index is larger than any root's and would pass the comparison.
  std::size_t end = root + 1;
  while (end < std::size(kFormDesign) && kParents[end] != kWindowItself && kParents[end] >= root) ++end;
  return end;
}

void BuiltControls::Build(DesignedName<QWidget> root, std::initializer_list<DesignedName<QWidget>> shownLater) {
  BuildRows(root.index(), EndOfDesignsInside(root.index()), shownLater);
}

void BuiltControls::BuildAlone(DesignedName<QWidget> root) { BuildRows(root.index(), root.index() + 1, {}); }

void BuiltControls::BuildInside(DesignedName<QWidget> root, std::initializer_list<DesignedName<QWidget>> shownLater) {
  // Starts after root's own row, so root must have been built before: its children look it up in
  // built_, which holds null until then.
  BuildRows(root.index() + 1, EndOfDesignsInside(root.index()), shownLater);
}

void BuiltControls::BuildRows(std::size_t first, std::size_t end,
                              std::initializer_list<DesignedName<QWidget>> shownLater) {
  // Sizing waits for a second pass, because it depends on shownLater_, which can be filled only
  // once the widgets exist.
  std::vector<std::pair<QWidget*, int>> toSize;
  for (std::size_t i = first; i < end; ++i) {
    const std::size_t parent = kParents[i];
    const ControlDesign& design = kFormDesign[i];
    QWidget* widget = CreateControl(design, kListedControls[i].built,
                                    parent == kWindowItself ? &window_ : built_[parent]);
    built_[i] = widget;
    if (design.width <= 0 || design.height <= 0) toSize.emplace_back(widget, design.height);
  }
  for (const DesignedName<QWidget>& later : shownLater) {
    QWidget* shown = built_[later.index()];
    shown->installEventFilter(this);
    shownLater_.push_back({shown, {}, {}});
  }
  // Only the widget itself or its direct parent is looked for; a control nested deeper in a
  // shownLater one is not put off. Entries left from earlier builds count too.
  for (const auto& [widget, height] : toSize) {
    const auto later = std::find_if(shownLater_.begin(), shownLater_.end(), [&](const ShownLater& each) {
      return each.shown == widget || each.shown == widget->parentWidget();
    });
    if (later != shownLater_.end()) {
      later->toSize.emplace_back(widget, height);
    } else if (height > 0 && qobject_cast<QLabel*>(widget)) {
      // A label at x 40 in a parent 300 wide becomes 260 wide for now.
      widget->resize(widget->parentWidget()->width() - widget->x(), height);
      waitingLabels_.emplace_back(widget, height);
    } else {
      SizeToText(widget, height);
    }
  }
}

void BuiltControls::SizeWaitingLabels() {
  // The list is emptied as it is taken, so a second call does nothing.
  for (const auto& [label, height] : std::exchange(waitingLabels_, {})) SizeToText(label, height);
}

void BuiltControls::WhenFirstShown(const QWidget* shown, std::function<void()> then) {
  // Once the widget has been shown its entry is gone, and then is dropped without being called.
  // Register it before the first show.
  for (ShownLater& later : shownLater_) {
    if (later.shown == shown) later.then.push_back(std::move(then));
  }
}

bool BuiltControls::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show) {
    const auto later = std::find_if(shownLater_.begin(), shownLater_.end(),
                                    [watched](const ShownLater& each) { return each.shown == watched; });
    if (later != shownLater_.end()) {
      // The entry is moved out and erased before anything is called: a callback may build more
      // controls or show this one again, which would change shownLater_ under the iterator or
      // repeat the work.
      const ShownLater first = std::move(*later);
      shownLater_.erase(later);
      first.shown->removeEventFilter(this);
      for (const auto& [widget, height] : first.toSize) SizeToText(widget, height);
      for (const std::function<void()>& then : first.then) then();
    }
  }
  // The base class returns false, so the widget still receives its Show event.
  return QObject::eventFilter(watched, event);
}

}  // namespace mtsim
