// The window from the keyboard and through a screen reader: the command keys, Enter and Esc in
// the panels, controls under a panel or the cover picture taken out of reach, the focus kept on
// a control that can be used, and names that say what the tape, the grid and the values show.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>
#include <utility>

#include "ui/design.h"
#include "ui/form1.h"
#include "text/texts.h"
#include "ui/widget_helpers.h"

namespace mtsim {
namespace {

// At most this often a line of a run on the timer is announced, in ms.
constexpr qint64 kAnnouncementGap = 500;

// What a tape cell's name was made from: its text, and this after it when the head is there.
// A cell not yet named has a key no text gives.
const QChar kMarkedKey(0x1);
const QString kUnnamedKey(QChar(0x2));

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

// A caption without its leaders: "Estado final . . .   " and "Condición : " give "Estado final"
// and "Condición".
QString CaptionOf(const QString& designed) {
  return QString::fromUtf8(text::CaptionOf(designed.toUtf8().toStdString()));
}

// A control under a panel or the cover picture is neither showing nor focusable.
void MarkCovered(const QWidget* control, QAccessible::State& state) {
  const auto* form = qobject_cast<const TForm1*>(control->window());
  if (form && form->isCovered(control)) {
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
  if (!widget || !qobject_cast<TForm1*>(widget->window())) return nullptr;
  if (className == QLatin1String("QPushButton")) return new CommandAccessible(static_cast<QPushButton*>(widget));
  if (className == QLatin1String("QLineEdit")) return new EditAccessible(static_cast<QLineEdit*>(widget));
  return nullptr;
}

}  // namespace

// Before the first control is built: an assistive technology already listening asks for each
// control's interface as soon as it exists, and the first one given is kept.
void InstallWindowAccessibility() { QAccessible::installFactory(&WindowAccessibleFactory); }

// The command column's keys leave the captions as designed. F10 (menus) and F12 are left to
// the desktop; Alt+F4 asks the same exit question as Ctrl+Q.
std::vector<std::pair<QPushButton*, QKeySequence>> TForm1::CommandKeys() const {
  return {{Button12, QKeySequence(Qt::Key_F1)}, {Button5, QKeySequence(Qt::Key_F2)},
          {Button20, QKeySequence(Qt::Key_F3)}, {Button21, QKeySequence(Qt::Key_F4)},
          {Button4, QKeySequence(Qt::Key_F5)},  {Button1, QKeySequence(Qt::Key_F6)},
          {Button2, QKeySequence(Qt::Key_F7)},  {Button3, QKeySequence(Qt::Key_F8)},
          {Button27, QKeySequence(Qt::Key_F9)}, {Button8, QKeySequence(Qt::Key_F11)},
          {Button7, QKeySequence(Qt::CTRL | Qt::Key_Q)}};
}

bool TForm1::IsRunCommand(const QPushButton* button) const {
  const Widgets runCommands{Button21, Button4, Button1, Button2, Button3, Button27};
  return std::find(runCommands.begin(), runCommands.end(), button) != runCommands.end();
}

// The run's keys in window, this one or the diagram's: a student watching the diagram steps on.
void TForm1::AddRunKeys(QWidget* window) {
  for (const auto& [button, key] : CommandKeys()) {
    if (!IsRunCommand(button)) continue;
    auto* shortcut = new QShortcut(key, window);
    connect(shortcut, &QShortcut::activated, this, [this, command = button] { PressIfReachable(command); });
  }
  // The commands over a run that have no button (also in the menus of the tape and the list).
  const std::pair<QKeySequence, void (TForm1::*)()> runKeys[] = {
      {QKeySequence(Qt::SHIFT | Qt::Key_F6), &TForm1::StepBackCommand},
      {QKeySequence(Qt::SHIFT | Qt::Key_F7), &TForm1::RunToEndCommand}};
  for (const auto& [key, command] : runKeys) {
    auto* shortcut = new QShortcut(key, window);
    // A held key runs to the end once, not once for each repeat.
    if (command == &TForm1::RunToEndCommand) shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, [this, handler = command] { Guard(handler); });
  }
}

void TForm1::BuildAccess() {
  for (const auto& [button, key] : CommandKeys()) {
    button->setAccessibleDescription(QString::fromUtf8(text::kShortcutPrefix) + key.toString(QKeySequence::NativeText));
    if (IsRunCommand(button)) continue;
    auto* shortcut = new QShortcut(key, this);
    connect(shortcut, &QShortcut::activated, this, [this, command = button] { PressIfReachable(command); });
  }
  AddRunKeys(this);
  // Ctrl+B on the grid cell with the focus (the grid's cells have it in their menu, ShowGridMenu);
  // the diagram marks its own focused transition.
  auto* breakpoint = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_B), this);
  connect(breakpoint, &QShortcut::activated, this, [this] { Guard(&TForm1::ToggleBreakpointCommand); });
  for (QWidget* runView : Widgets{ListBox1, GroupBox1}) {
    runView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(runView, &QWidget::customContextMenuRequested, this,
            [this, runView](const QPoint& position) { ShowRunMenu(runView, position); });
  }
  for (QLineEdit* cell : tapeCells_) {
    cell->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cell, &QWidget::customContextMenuRequested, this,
            [this, cell](const QPoint& position) { ShowRunMenu(cell, position); });
  }
  // The diagram window is a view, not a command: Ctrl+D opens and closes it whatever covers the
  // commands.
  auto* diagram = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this);
  connect(diagram, &QShortcut::activated, this, [this] { ToggleDiagram(); });

  // In each panel Enter presses the button that has the focus, or else the panel's main one,
  // and Esc the one that closes it. In the machine list Enter loads the selected line.
  struct PanelKeys {
    QWidget* panel;
    QPushButton* main;  // nullptr: the machine list
    QPushButton* close;
  };
  const PanelKeys panelKeys[] = {{GroupBox10, Button23, Button22}, {GroupBox3, nullptr, Button31},
                                 {GroupBox7, Button13, Button13},  {GroupBox8, Button15, Button6},
                                 {GroupBox9, Button14, Button14},  {GroupBox11, Button25, Button24},
                                 {GroupBox6, Button10, Button11}};
  for (const PanelKeys& keys : panelKeys) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      auto* shortcut = new QShortcut(QKeySequence(key), keys.panel);
      shortcut->setContext(Qt::WidgetWithChildrenShortcut);
      if (key == Qt::Key_Escape) {
        connect(shortcut, &QShortcut::activated, this, [this, close = keys.close] { PressIfReachable(close); });
      } else {
        connect(shortcut, &QShortcut::activated, this,
                [this, panel = keys.panel, main = keys.main] { PressPanelDefault(panel, main); });
      }
    }
  }

  coverings_ = {Panel1, GroupBox10, GroupBox3, GroupBox7, GroupBox8, GroupBox9, GroupBox11, GroupBox6};
  for (QWidget* control : findChildren<QWidget*>()) {
    if (control->focusPolicy() != Qt::NoFocus) focusables_.emplace_back(control, control->focusPolicy());
  }

  // Names: the edit boxes and the machine list by their captions, the values by caption and value.
  const std::pair<QWidget*, QString> captioned[] = {
      {Edit29, GroupBox10->title()}, {Edit30, Label60->text()}, {Edit31, Label61->text()},
      {Edit33, Label62->text()},     {Edit34, Label76->text()}, {Edit32, Label43->text()},
      {Edit38, Label44->text()},     {Edit22, Label23->text()}, {Edit23, Label24->text()},
      {Edit36, Label68->text()},     {ListBox2, GroupBox3->title()}};
  for (const auto& [control, caption] : captioned) control->setAccessibleName(CaptionOf(caption));
  ListBox2->setAccessibleDescription(QString::fromUtf8(text::kCatalogueHint));
  namedValues_ = {{Label3, CaptionOf(Label1->text()), {}},    {Label9, CaptionOf(Label47->text()), {}},
                  {Label11, CaptionOf(Label2->text()), {}},   {Label4, CaptionOf(Label48->text()), {}},
                  {Label10, CaptionOf(Label8->text()), {}},   {Label50, CaptionOf(Label49->text()), {}},
                  {Label37, CaptionOf(Label13->text()), {}},  {Label38, CaptionOf(Label14->text()), {}},
                  {Label39, CaptionOf(Label33->text()), {}},  {Label42, CaptionOf(Label36->text()), {}},
                  {Label41, CaptionOf(Label35->text()), {}},  {Label40, CaptionOf(Label34->text()), {}},
                  {Label46, CaptionOf(Label22->text()), {}},  {Label63, QString::fromUtf8(text::kCoefficientNames[0]), {}},
                  {Label64, QString::fromUtf8(text::kCoefficientNames[1]), {}},
                  {Label65, QString::fromUtf8(text::kCoefficientNames[2]), {}},
                  {Label66, QString::fromUtf8(text::kCoefficientNames[3]), {}},         {Label70, CaptionOf(Label69->text()), {}},
                  {Button26, CaptionOf(Label45->text()), {}}, {Button9, CaptionOf(Label25->text()), {}},
                  {Button17, CaptionOf(Label87->text()), {}}};
  NameValues();

  for (int r = 1; r <= kMaxStates; ++r) {
    for (int c = 1; c <= kMaxSymbols; ++c) {
      connect(gridCells_[r][c], &QLineEdit::textChanged, this, [this, r, c] { NameGridCell(r, c); });
      NameGridCell(r, c);
    }
  }
  namedTape_.fill(kUnnamedKey);
  NameTapeCells();
}

bool TForm1::isCovered(const QWidget* control) const {
  const QPoint centre = control->mapTo(this, control->rect().center());
  for (const QWidget* cover : coverings_) {
    if (cover == control || !cover->isVisible() || cover->isAncestorOf(control)) continue;
    if (QRect(cover->mapTo(this, QPoint(0, 0)), cover->size()).contains(centre) && DrawnOver(cover, control)) {
      return true;
    }
  }
  return false;
}

// Exactly what a click does, when a click could reach the button.
void TForm1::PressIfReachable(QPushButton* button) {
  if (button->isVisible() && button->isEnabled() && !isCovered(button)) button->click();
}

void TForm1::PressPanelDefault(QWidget* panel, QPushButton* main) {
  auto* focused = qobject_cast<QPushButton*>(focusWidget());
  if (focused && panel->isAncestorOf(focused)) {
    PressIfReachable(focused);
  } else if (main) {
    PressIfReachable(main);
  } else if (ListBox2->currentItem() && !isCovered(ListBox2)) {
    // The current line, also the first one that the list marks when it takes the focus: with one
    // machine in the folder there is no other line to move to.
    Guard(&TForm1::ListBox2Click);
  }
}

bool TForm1::Reachable(const QWidget* control) const {
  return control && control->window() == this && control->isVisible() && control->isEnabled() &&
         (control->focusPolicy() & Qt::TabFocus) != 0;
}

// Takes a covered control out of the Tab order and gives it back when uncovered; worked out
// again only when a panel or the cover picture has come, gone or moved.
void TForm1::UpdateCoverage() {
  std::vector<QRect> places;
  places.reserve(coverings_.size());
  for (const QWidget* cover : coverings_) {
    places.push_back(cover->isVisible() ? QRect(cover->mapTo(this, QPoint(0, 0)), cover->size()) : QRect());
  }
  if (places == coveringPlaces_) return;
  coveringPlaces_ = std::move(places);
  // The toolkit's list cannot be told that it is covered; a list wholly under a panel is hidden
  // instead, which shows the same. The window never hides its lists otherwise.
  for (QListWidget* list : {ListBox1, ListBox2}) {
    const QRect place(list->mapTo(this, QPoint(0, 0)), list->size());
    const bool wholly = std::any_of(coverings_.begin(), coverings_.end(), [&](const QWidget* cover) {
      return cover->isVisible() && !cover->isAncestorOf(list) &&
             QRect(cover->mapTo(this, QPoint(0, 0)), cover->size()).contains(place) && DrawnOver(cover, list);
    });
    if (list->isHidden() != wholly && (wholly || list->parentWidget()->isVisible())) list->setHidden(wholly);
  }
  for (const auto& [control, policy] : focusables_) {
    const Qt::FocusPolicy now = isCovered(control) ? Qt::NoFocus : policy;
    if (control->focusPolicy() == now) continue;
    control->setFocusPolicy(now);
    QAccessible::State changes;
    changes.invisible = true;
    QAccessibleStateChangeEvent event(control, changes);
    QAccessible::updateAccessibility(&event);
  }
}

void TForm1::FocusInto(QWidget* panel) {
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
void TForm1::KeepFocus() {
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
  if (shown && shown->isVisible() && !shown->isAncestorOf(focusWidget())) {
    FocusInto(shown);
    return;
  }
  QWidget* from = target ? target : focusWidget();
  if (Reachable(from)) {
    if (from != focusWidget()) from->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Into the panel still open on top, or else on along the Tab order.
  for (auto it = openedPanels_.rbegin(); it != openedPanels_.rend(); ++it) {
    FocusInto(it->panel);
    if (it->panel->isAncestorOf(focusWidget())) return;
  }
  if (!from) from = Button5;
  for (QWidget* next = from->nextInFocusChain(); next != from; next = next->nextInFocusChain()) {
    if (Reachable(next)) {
      next->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

// "Celda 3: 1, cabezal", the head being where the strip last marked it; renamed only where the
// symbol or the mark has changed.
void TForm1::NameTapeCells() {
  for (int k = 0; k < kTapeLength; ++k) {
    QLineEdit* cell = tapeCells_[k];
    const QString symbol = cell->text();
    const bool marked = k == shownHead_;
    const QString shown = marked ? symbol + kMarkedKey : symbol;
    if (shown == namedTape_[k]) continue;
    namedTape_[k] = shown;
    cell->setAccessibleName(QString::fromUtf8(text::TapeCellName(k, symbol.toUtf8().toStdString(), marked)));
  }
}

// "p, 0: q, 1, D" from the row's state, the column's symbol and the text; the mark the colour
// shows is said too.
void TForm1::NameGridCell(int row, int column) {
  if (row < 1 || row > kMaxStates || column < 1 || column > kMaxSymbols) return;
  QLineEdit* cell = gridCells_[row][column];
  const std::string place = text::GridPlaceName(row, column, rowHeaders_[row]->text().toUtf8().toStdString(),
                                                columnHeaders_[column]->text().toUtf8().toStdString());
  const QString name = QString::fromUtf8(text::TransitionCellName(
      place, cell->text().toUtf8().toStdString(), cellMarks_[row][column] == CellMark::Current,
      cellMarks_[row][column] == CellMark::Faulty, session_.IsBreakpoint({row, column})));
  if (cell->accessibleName() != name) cell->setAccessibleName(name);
}

void TForm1::AnnounceValue(QObject* control, const QString& text) {
  QAccessibleValueChangeEvent event(control, text);
  QAccessible::updateAccessibility(&event);
  emit announced(control, text);
}

// "Estado actual: u", "Estado final: ALCANZADO".
void TForm1::NameValues() {
  for (NamedValue& named : namedValues_) {
    const auto* label = qobject_cast<const QLabel*>(named.value);
    const QString value = label ? label->text() : static_cast<const QPushButton*>(named.value)->text();
    if (value == named.named && !named.value->accessibleName().isEmpty()) continue;
    named.named = value;
    named.value->setAccessibleName(
        QString::fromUtf8(text::ValueName(named.caption.toUtf8().toStdString(), value.toUtf8().toStdString())));
  }
}

// The condition when it changes, and the newest line of the run; on the timer at most one line
// each kAnnouncementGap, the last one once the timer stops.
void TForm1::Announce() {
  const QString condition = Label50->text();
  if (condition != announcedCondition_) {
    announcedCondition_ = condition;
    AnnounceValue(Label50, condition);
  }
  if (unannouncedLine_.isEmpty()) return;
  if (session_.run().automatic && lastAnnouncement_.isValid() && lastAnnouncement_.elapsed() < kAnnouncementGap) {
    return;
  }
  lastAnnouncement_.start();
  ListBox1->setAccessibleDescription(unannouncedLine_);
  AnnounceValue(ListBox1, std::exchange(unannouncedLine_, QString()));
}

}  // namespace mtsim
