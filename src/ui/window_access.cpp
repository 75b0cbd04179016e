#include "ui/window_access.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>
#include <iterator>

#include "text/texts.h"
#include "ui/command_seam.h"
#include "ui/built_controls.h"
#include "ui/widget_helpers.h"

namespace mtsim {
namespace {

// The main windows and their layers, for the accessible interfaces, which know only a widget.
std::vector<std::pair<const QWidget*, const WindowAccess*>>& Layers() {
  static std::vector<std::pair<const QWidget*, const WindowAccess*>> layers;
  return layers;
}

// True when upper is drawn over lower: below their nearest common parent, upper's branch was
// raised later.
bool DrawnOver(const QWidget* upper, const QWidget* lower) {
  for (const QWidget* a = upper; a->parentWidget(); a = a->parentWidget()) {
    for (const QWidget* b = lower; b; b = b->parentWidget()) {
      if (b->parentWidget() != a->parentWidget()) continue;
      if (a == b) return false;
      const QObjectList& stack = a->parentWidget()->children();
      return stack.indexOf(a) > stack.indexOf(b);
    }
  }
  return false;
}

QRect PlaceIn(const QWidget& window, const QWidget* control) {
  return QRect(control->mapTo(&window, QPoint(0, 0)), control->size());
}

// A control under a panel or the cover picture is neither showing nor focusable.
void MarkCovered(const QWidget* control, QAccessible::State& state) {
  const WindowAccess* access = WindowAccess::Of(control->window());
  if (access && access->IsCovered(control)) {
    state.invisible = true;
    state.offscreen = true;
    state.focusable = false;
  }
}

// A command button as the toolkit exposes it, except that a button under a panel or the
// cover picture is not showing.
class CommandAccessible : public QAccessibleWidget {
 public:
  explicit CommandAccessible(QPushButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      return button()->text().remove(QLatin1Char('&'));
    }
    return QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (button()->isDown()) state.pressed = true;
    MarkCovered(widget(), state);
    return state;
  }

  QStringList actionNames() const override {
    return QStringList(pressAction()) << QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action) override {
    if (action != pressAction()) {
      QAccessibleWidget::doAction(action);
    } else if (button()->isEnabled() && !state().invisible) {
      button()->click();
    }
  }

  QStringList keyBindingsForAction(const QString& action) const override {
    if (action == pressAction() && !widget()->accessibleDescription().isEmpty()) {
      return {widget()->accessibleDescription().section(QLatin1Char(' '), 1)};
    }
    return QAccessibleWidget::keyBindingsForAction(action);
  }

 private:
  QPushButton* button() const { return static_cast<QPushButton*>(widget()); }
};

// An edit box as the toolkit exposes it (its text readable, selectable and editable), except
// that a box under a panel is not showing.
class EditAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
 public:
  explicit EditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return edit()->text();
    return QAccessibleWidget::text(kind);
  }

  void setText(QAccessible::Text kind, const QString& text) override {
    if (kind != QAccessible::Value) {
      QAccessibleWidget::setText(kind, text);
    } else if (!edit()->isReadOnly()) {
      edit()->setText(text);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (edit()->isReadOnly()) {
      state.readOnly = true;
    } else {
      state.editable = true;
    }
    state.selectableText = true;
    if (edit()->hasSelectedText()) state.selected = true;
    MarkCovered(widget(), state);
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // The text.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || !edit()->hasSelectedText()) return;
    *start = edit()->selectionStart();
    *end = *start + static_cast<int>(edit()->selectedText().size());
  }
  int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) edit()->deselect();
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) edit()->setSelection(start, end - start);
  }
  int cursorPosition() const override { return edit()->cursorPosition(); }
  void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
  QString text(int start, int end) const override {
    return start > end ? QString() : edit()->text().mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(edit()->text().size()); }
  QRect characterRect(int offset) const override {
    const QString text = edit()->text();
    const QFontMetrics metrics = edit()->fontMetrics();
    const QRect inside = edit()->contentsRect();
    const int width = metrics.horizontalAdvance(text);
    const int left = edit()->alignment() & Qt::AlignHCenter ? inside.center().x() - width / 2 : inside.left() + 2;
    const int x = left + metrics.horizontalAdvance(text.left(offset));
    const int advance = offset < text.size() ? metrics.horizontalAdvance(text.at(offset)) : 1;
    const QRect local(x, inside.center().y() - metrics.height() / 2, advance, metrics.height());
    return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
  }
  void scrollToSubstring(int start, int end) override {
    edit()->setCursorPosition(end);
    edit()->setCursorPosition(start);
  }
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

  // Editing.
  void deleteText(int start, int end) override { Edit(edit()->text().remove(start, end - start)); }
  void insertText(int offset, const QString& text) override { Edit(edit()->text().insert(offset, text)); }
  void replaceText(int start, int end, const QString& text) override {
    Edit(edit()->text().replace(start, end - start, text));
  }

 private:
  QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
  void Edit(const QString& text) {
    if (!edit()->isReadOnly()) edit()->setText(text);
  }
};

QAccessibleInterface* WindowAccessibleFactory(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget || !WindowAccess::Of(widget->window())) return nullptr;
  if (className == QLatin1String("QPushButton")) return new CommandAccessible(static_cast<QPushButton*>(widget));
  if (className == QLatin1String("QLineEdit")) return new EditAccessible(static_cast<QLineEdit*>(widget));
  return nullptr;
}

}  // namespace

// Before the first control is built: an assistive technology already listening asks for each
// control's interface as soon as it exists, and the first one given is kept.
void InstallWindowAccessibility() { QAccessible::installFactory(&WindowAccessibleFactory); }

NamedValue::NamedValue(const BuiltControls& controls, DesignedName<QWidget> name)
    : NamedValue(controls.At(name.index()), text::ReaderCaptionOf(kFormDesign[name.index()].name),
                 QString::fromUtf8(kFormDesign[name.index()].text)) {}

NamedLabel::NamedLabel(QLabel* label, std::string caption, QString shown)
    : NamedValue(label, std::move(caption), std::move(shown)), label_(label) {}

NamedLabel::NamedLabel(const BuiltControls& controls, DesignedName<QLabel> name)
    : NamedValue(controls, name), label_(controls.Get<QLabel>(name)) {}

void NamedLabel::Show(const QString& value) {
  SetLabelText(label_, value);
  NamedValue::Show(value);
}

void NamedValue::Name() {
  if (everNamed_ && shown_ == named_) return;
  everNamed_ = true;
  named_ = shown_;
  control_->setAccessibleName(QString::fromUtf8(text::ValueName(caption_, shown_.toUtf8().toStdString())));
}

WindowAccess::WindowAccess(QWidget& window, CommandSeam& seam) : window_(window), seam_(seam) {
  Layers().emplace_back(&window_, this);
}

WindowAccess::~WindowAccess() {
  auto& layers = Layers();
  layers.erase(std::remove(layers.begin(), layers.end(), std::pair<const QWidget*, const WindowAccess*>(&window_, this)),
               layers.end());
}

const WindowAccess* WindowAccess::Of(const QWidget* window) {
  for (const auto& [shown, access] : Layers()) {
    if (shown == window) return access;
  }
  return nullptr;
}

void WindowAccess::Build(const BuiltControls& controls, KeyCommands commands) {
  commands_ = std::move(commands);
  // The command column's keys leave the captions as designed. F10 (menus) and F12 are left to
  // the desktop; Alt+F4 asks the same exit question as Ctrl+Q.
  const auto button = [&controls](DesignedName<QPushButton> name) { return controls.Get<QPushButton>(name); };
  commandKeys_ = {{button("Button12"), QKeySequence(Qt::Key_F1), false},
                  {button("Button5"), QKeySequence(Qt::Key_F2), false},
                  {button("Button20"), QKeySequence(Qt::Key_F3), false},
                  {button("Button21"), QKeySequence(Qt::Key_F4), true},
                  {button("Button4"), QKeySequence(Qt::Key_F5), true},
                  {button("Button1"), QKeySequence(Qt::Key_F6), true},
                  {button("Button2"), QKeySequence(Qt::Key_F7), true},
                  {button("Button3"), QKeySequence(Qt::Key_F8), true},
                  {button("Button27"), QKeySequence(Qt::Key_F9), true},
                  {button("Button8"), QKeySequence(Qt::Key_F11), false},
                  {button("Button7"), QKeySequence(Qt::CTRL | Qt::Key_Q), false}};
  firstCommand_ = button("Button5");
  for (const CommandKey& command : commandKeys_) {
    command.button->setAccessibleDescription(QString::fromUtf8(text::kShortcutPrefix) +
                                             command.key.toString(QKeySequence::NativeText));
    if (command.runCommand) continue;
    auto* shortcut = new QShortcut(command.key, &window_);
    QObject::connect(shortcut, &QShortcut::activated, shortcut,
                     [this, pressed = command.button] { PressIfReachable(pressed); });
  }
  AddRunKeys(&window_);
  // Ctrl+B on the grid cell with the focus (the grid's cells have it in their menu); the
  // diagram marks its own focused transition.
  auto* breakpoint = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_B), &window_);
  QObject::connect(breakpoint, &QShortcut::activated, breakpoint, [this] { seam_.Run(commands_.toggleBreakpoint); });
  // The diagram window is a view, not a command: Ctrl+D opens and closes it whatever covers the
  // commands.
  auto* diagram = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), &window_);
  QObject::connect(diagram, &QShortcut::activated, diagram, [this] { commands_.toggleDiagram(); });

  coverings_ = {controls.Get<QFrame>("Panel1")};
  Attach(controls);
}

void WindowAccess::Attach(const BuiltControls& controls) {
  // In each panel Enter presses the button that has the focus, or else the panel's main one, and
  // Esc the one that closes it. In the machine list Enter loads the selected line.
  const auto button = [&controls](DesignedName<QPushButton> name) { return controls.Get<QPushButton>(name); };
  const auto panel = [&controls](DesignedName<QGroupBox> name) { return controls.Get<QGroupBox>(name); };
  struct PanelKeys {
    QWidget* panel;
    QPushButton* main;  // nullptr: the machine list
    QPushButton* close;
  };
  const PanelKeys panelKeys[] = {{panel("GroupBox10"), button("Button23"), button("Button22")},
                                 {panel("GroupBox3"), nullptr, button("Button31")},
                                 {panel("GroupBox7"), button("Button13"), button("Button13")},
                                 {panel("GroupBox8"), button("Button15"), button("Button6")},
                                 {panel("GroupBox9"), button("Button14"), button("Button14")},
                                 {panel("GroupBox11"), button("Button25"), button("Button24")},
                                 {panel("GroupBox6"), button("Button10"), button("Button11")}};
  for (const PanelKeys& keys : panelKeys) {
    if (!keys.panel || std::find(coverings_.begin(), coverings_.end(), keys.panel) != coverings_.end()) continue;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      auto* shortcut = new QShortcut(QKeySequence(key), keys.panel);
      shortcut->setContext(Qt::WidgetWithChildrenShortcut);
      if (key == Qt::Key_Escape) {
        QObject::connect(shortcut, &QShortcut::activated, shortcut, [this, close = keys.close] { PressIfReachable(close); });
      } else {
        QObject::connect(shortcut, &QShortcut::activated, shortcut,
                         [this, shown = keys.panel, main = keys.main] { PressPanelDefault(shown, main); });
      }
    }
    coverings_.push_back(keys.panel);
  }
  // Worked out afresh for what was just built.
  coveringPlaces_.clear();
  lists_[0] = controls.Get<QListView>("ListBox1");
  lists_[1] = controls.Get<QListWidget>("ListBox2");
  for (QWidget* control : window_.findChildren<QWidget*>()) {
    if (control->focusPolicy() == Qt::NoFocus) continue;
    const bool known = std::any_of(focusables_.begin(), focusables_.end(),
                                   [control](const auto& focusable) { return focusable.first == control; });
    if (!known) focusables_.emplace_back(control, control->focusPolicy());
  }

  // The fields are named by their titles; the values by the parts that show them.
  for (const ReaderCaption& caption : kReaderCaptions) {
    QWidget* field = controls.At(DesignIndex(caption.control));
    if (!IsReaderField(caption.control) || !field || !field->accessibleName().isEmpty()) continue;
    field->setAccessibleName(QString::fromUtf8(text::ReaderCaptionOf(caption.control)));
  }
  if (lists_[1]) lists_[1]->setAccessibleDescription(QString::fromUtf8(text::kCatalogueHint));
}

void WindowAccess::AddRunKeys(QWidget* window) {
  for (const CommandKey& command : commandKeys_) {
    if (!command.runCommand) continue;
    auto* shortcut = new QShortcut(command.key, window);
    QObject::connect(shortcut, &QShortcut::activated, shortcut,
                     [this, pressed = command.button] { PressIfReachable(pressed); });
  }
  // The commands over a run that have no button (also in the menus of the tape and the list).
  auto* back = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), window);
  QObject::connect(back, &QShortcut::activated, back, [this] { seam_.Run(commands_.stepBack); });
  auto* toEnd = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7), window);
  // A held key runs to the end once, not once for each repeat.
  toEnd->setAutoRepeat(false);
  QObject::connect(toEnd, &QShortcut::activated, toEnd, [this] { seam_.Run(commands_.runToEnd); });
}

bool WindowAccess::IsCovered(const QWidget* control) const {
  const QPoint centre = control->mapTo(&window_, control->rect().center());
  for (const QWidget* cover : coverings_) {
    if (cover == control || !cover->isVisible() || cover->isAncestorOf(control)) continue;
    if (PlaceIn(window_, cover).contains(centre) && DrawnOver(cover, control)) return true;
  }
  return false;
}

void WindowAccess::PressIfReachable(QPushButton* button) {
  if (button->isVisible() && button->isEnabled() && !IsCovered(button)) button->click();
}

void WindowAccess::PressPanelDefault(QWidget* panel, QPushButton* main) {
  auto* focused = qobject_cast<QPushButton*>(window_.focusWidget());
  if (focused && panel->isAncestorOf(focused)) {
    PressIfReachable(focused);
  } else if (main) {
    PressIfReachable(main);
  } else if (static_cast<QListWidget*>(lists_[1])->currentItem() && !IsCovered(lists_[1])) {
    // The current line, also the first one that the list marks when it takes the focus: with one
    // machine in the folder there is no other line to move to.
    seam_.Run(commands_.loadSelectedMachine);
  }
}

bool WindowAccess::Reachable(const QWidget* control) const {
  return control && control->window() == &window_ && control->isVisible() && control->isEnabled() &&
         (control->focusPolicy() & Qt::TabFocus) != 0;
}

void WindowAccess::ShowPanel(QWidget* panel, int left, int top) {
  panel->move(left, top);
  panel->show();
  const bool open = std::any_of(openedPanels_.begin(), openedPanels_.end(),
                                [panel](const OpenedPanel& opened) { return opened.panel == panel; });
  if (!open) {
    QPushButton* pressed = seam_.pressedCommand();
    openedPanels_.push_back({panel, pressed ? pressed : window_.focusWidget()});
  }
  panelToFocus_ = panel;
}

// Takes a covered control out of the Tab order and gives it back when uncovered; worked out
// again only when a panel or the cover picture has come, gone or moved.
void WindowAccess::UpdateCoverage() {
  std::vector<QRect> places;
  places.reserve(coverings_.size());
  for (const QWidget* cover : coverings_) places.push_back(cover->isVisible() ? PlaceIn(window_, cover) : QRect());
  if (places == coveringPlaces_) return;
  coveringPlaces_ = std::move(places);
  // The toolkit's list cannot be told that it is covered; a list wholly under a panel is hidden
  // instead, which shows the same. The window never hides its lists otherwise.
  for (QListView* list : lists_) {
    if (!list) continue;
    const QRect place = PlaceIn(window_, list);
    const bool wholly = std::any_of(coverings_.begin(), coverings_.end(), [&](const QWidget* cover) {
      return cover->isVisible() && !cover->isAncestorOf(list) && PlaceIn(window_, cover).contains(place) &&
             DrawnOver(cover, list);
    });
    if (list->isHidden() != wholly && (wholly || list->parentWidget()->isVisible())) list->setHidden(wholly);
  }
  for (const auto& [control, policy] : focusables_) {
    const Qt::FocusPolicy now = IsCovered(control) ? Qt::NoFocus : policy;
    if (control->focusPolicy() == now) continue;
    control->setFocusPolicy(now);
    QAccessible::State changes;
    changes.invisible = true;
    QAccessibleStateChangeEvent event(control, changes);
    QAccessible::updateAccessibility(&event);
  }
}

void WindowAccess::FocusInto(QWidget* panel) {
  for (QWidget* next = panel->nextInFocusChain(); next != panel; next = next->nextInFocusChain()) {
    if (panel->isAncestorOf(next) && Reachable(next)) {
      next->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

// After every command the focus is on a control that can be used: a panel just shown takes it,
// a panel just closed gives it back to what opened it, and a control that was hidden, disabled
// or covered hands it on to the next one.
void WindowAccess::KeepFocus() {
  QWidget* target = nullptr;
  for (auto it = openedPanels_.begin(); it != openedPanels_.end();) {
    if (it->panel->isVisible()) {
      ++it;
      continue;
    }
    if (!target) target = it->opener;
    it = openedPanels_.erase(it);
  }
  QWidget* shown = std::exchange(panelToFocus_, nullptr);
  if (shown && shown->isVisible() && !shown->isAncestorOf(window_.focusWidget())) {
    FocusInto(shown);
    return;
  }
  QWidget* from = target ? target : window_.focusWidget();
  if (Reachable(from)) {
    if (from != window_.focusWidget()) from->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Into the panel still open on top, or else on along the Tab order.
  for (auto it = openedPanels_.rbegin(); it != openedPanels_.rend(); ++it) {
    FocusInto(it->panel);
    if (it->panel->isAncestorOf(window_.focusWidget())) return;
  }
  if (!from) from = firstCommand_;
  for (QWidget* next = from->nextInFocusChain(); next != from; next = next->nextInFocusChain()) {
    if (Reachable(next)) {
      next->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

void WindowAccess::AnnounceValue(QObject* control, const QString& text) {
  QAccessibleValueChangeEvent event(control, text);
  QAccessible::updateAccessibility(&event);
  if (announced_) announced_(control, text);
}

}  // namespace mtsim
