#include "ui/form1.h"

#include <QCloseEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QHash>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <QWindow>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "files/catalogue.h"
#include "files/help_text.h"
#include "files/settings.h"
#include "ui/codepage.h"
#include "ui/design.h"
#include "ui/diagram/diagram_window.h"
#include "ui/form1_controls.h"
#include "ui/jpeg_image.h"
#include "ui/session_signals.h"
#include "text/texts.h"
#include "ui/widget_helpers.h"

// The picture is compiled into the window's static library, which must register it.
static void RegisterWindowResources() { Q_INIT_RESOURCE(resources); }

namespace mtsim {
namespace {

constexpr int kTimerInterval = 100;        // ms
constexpr int kListRefreshInterval = 100;  // ms, while the timer steps
constexpr int kBreakpointFrame = 2;        // px, the red frame of a marked transition
constexpr QRgb kLightFace = 0xFFEFEFEF;        // a light theme's button face
constexpr QRgb kLightGreyedText = 0xFFBEBEBE;  // and its disabled caption

// Each distinct design font is made once and shared by every control that shows it.
const QFont& FontOf(const FontDesign& design) {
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

// The designed caption colour on a light face whatever the desktop's theme; a disabled button
// shows the platform's greyed caption, or on a dark theme the greyed caption of a light one.
void SetButtonColours(QPushButton* button, QRgb caption) {
  const QPalette platform = QApplication::palette(button);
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

// The blanks of a label (its longest run of them) leave room for a control that lies over them. Letter and word spacing
// change as little as needed for the text before the blanks to end before the control, the
// text after them to start after it, and all of it to end by rightEdge; the font keeps its size
// unless no spacing is enough.
void FitAroundControl(QLabel* label, const QWidget* control, int rightEdge) {
  const QString text = label->text();
  qsizetype runStart = 0, runLength = 0;
  for (qsizetype i = 0; i < text.size();) {
    qsizetype j = i;
    while (j < text.size() && text.at(j) == QLatin1Char(' ')) ++j;
    if (j > i && j - i >= runLength) {  // the longest run, the last of equal ones
      runStart = i;
      runLength = j - i;
    }
    i = j == i ? i + 1 : j;
  }
  const QString before = text.left(runStart);
  const QString through = text.left(runStart + runLength);
  const bool textAfter = runStart + runLength < text.size();
  const auto fits = [&](const QFont& font) {
    const QFontMetricsF metrics(font);
    const qreal left = label->x();
    return left + metrics.horizontalAdvance(before) <= control->x() - 1 &&
           (!textAfter || left + metrics.horizontalAdvance(through) >= control->geometry().right() + 2) &&
           left + metrics.horizontalAdvance(text) <= rightEdge;
  };
  QFont font = label->font();
  for (int size = font.pixelSize(); size > 6; --size) {
    font.setPixelSize(size);
    for (int letter = 0; letter >= -10; --letter) {  // tenths of a pixel
      font.setLetterSpacing(QFont::AbsoluteSpacing, letter / 10.0);
      for (int step = 0; step <= 60; ++step) {  // word spacing 0, +0.1, -0.1, +0.2 ... pixels
        const qreal word = (step % 2 ? 1 : -1) * ((step + 1) / 2) / 10.0;
        font.setWordSpacing(word);
        if (!fits(font)) continue;
        label->setFont(font);
        label->adjustSize();
        return;
      }
    }
  }
}

// The width a line edit shows its text in: inside its frame and its own margins of 2 pixels.
int LineEditTextWidth(const QLineEdit* edit) {
  const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
  const QMargins margins = edit->textMargins();
  return edit->width() - 2 * frame - 4 - margins.left() - margins.right();
}

// A grid cell is an ordinary edit box; when its transition is a breakpoint it is framed in red
// over what it draws.
class GridCellEdit : public QLineEdit {
 public:
  GridCellEdit(QWidget* parent, std::function<bool()> marked) : QLineEdit(parent), marked_(std::move(marked)) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    QLineEdit::paintEvent(event);
    if (!marked_()) return;
    QPainter painter(this);
    painter.setPen(QPen(QColor::fromRgb(kRed), kBreakpointFrame, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = kBreakpointFrame / 2.0;
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
  }

 private:
  std::function<bool()> marked_;
};

// Measuring a text loads its font: a control designed to fit its text is only placed when it is
// created, and sized here when it is first needed.
void SizeToText(QWidget* widget, int designedHeight) {
  widget->adjustSize();
  if (designedHeight > 0) widget->resize(widget->width(), designedHeight);
}

QWidget* CreateControl(const ControlDesign& design, QWidget* parent) {
  const QString text = QString::fromUtf8(design.text);
  QWidget* widget = nullptr;
  switch (design.kind) {
    case ControlKind::GroupBox: {
      auto* box = new QGroupBox(text, parent);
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
      widget = new QLineEdit(text, parent);
      break;
    case ControlKind::Button:
      widget = new QPushButton(text, parent);
      widget->setFocusPolicy(Qt::StrongFocus);
      break;
    case ControlKind::ListBox: {
      auto* list = new QListWidget(parent);
      list->setUniformItemSizes(true);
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
  if (design.font.family) widget->setFont(FontOf(design.font));
  // Every text stands on a designed background (the window's, a panel's or its own), so its
  // colour is fixed too: the designed one, else black.
  const QRgb foreground = design.foreground ? design.foreground : kBlack;
  if (design.kind == ControlKind::Label) SetColour(widget, QPalette::WindowText, foreground);
  if (design.kind == ControlKind::Button) {
    SetButtonColours(static_cast<QPushButton*>(widget), foreground);
  }
  if ((design.kind == ControlKind::LineEdit || design.kind == ControlKind::ListBox) &&
      design.background) {
    SetFieldColours(widget, design.background, foreground);
  }
  if (design.width > 0 && design.height > 0) {
    widget->setGeometry(design.left, design.top, design.width, design.height);
  } else {
    widget->move(design.left, design.top);
  }
  return widget;
}

}  // namespace

struct TForm1::OwnedSession {
  explicit OwnedSession(std::filesystem::path folder) : session(std::move(folder)), followed(session) {}
  Session session;
  SessionSignals followed;
};

TForm1::TForm1(std::filesystem::path folder, QWidget* parent)
    : TForm1(std::make_unique<OwnedSession>(std::move(folder)), parent) {}

TForm1::TForm1(std::unique_ptr<OwnedSession> owned, QWidget* parent) : TForm1(owned->session, owned->followed, parent) {
  owned_ = std::move(owned);
}

TForm1::TForm1(Session& session, SessionSignals& followed, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      session_(session),
      sessionSignals_(followed) {
  BuildControls();
  FollowSession();
  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("Timer1"));
  timer_->setInterval(kTimerInterval);
  // Never early: a coarse timer may fire up to 5 % before its time.
  timer_->setTimerType(Qt::PreciseTimer);
  connect(timer_, &QTimer::timeout, this, [this] { Guard(&TForm1::Timer1Timer); });
  timer_->start();
  listRefresh_ = new QTimer(this);
  listRefresh_->setSingleShot(true);
  listRefresh_->setInterval(kListRefreshInterval);
  connect(listRefresh_, &QTimer::timeout, this, &TForm1::FlushDescriptions);
}

// The views that follow the session go before the session itself.
TForm1::~TForm1() {
  delete diagram_;
  // Nothing of this window follows the session any more, whatever outlives it.
  disconnect(&sessionSignals_, nullptr, this, nullptr);
}

template <typename Handler>
void TForm1::Connect(QPushButton* button, Handler handler) {
  // The pressed command is remembered so that a panel it opens can give the focus back to it.
  connect(button, &QPushButton::clicked, this, [this, button, handler] {
    QPushButton* outer = std::exchange(pressedCommand_, button);
    Guard(handler);
    pressedCommand_ = outer;
  });
}

void TForm1::BuildControls() {
  InstallWindowAccessibility();
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf8(kWindowCaption));
  setAutoFillBackground(true);
  SetColour(this, QPalette::Window, kWindowColour);
  SetColour(this, QPalette::WindowText, kBlack);
  setFont(FontOf(kWindowFont));
  move(kWindowLeft, kWindowTop);
  // Fixed from the start: a window manager that frames resizable windows differently (openbox
  // adds a grip below them) then gives its final frame when the window is first shown.
  setFixedSize(kWindowWidth, kWindowHeight);

  // The designed controls, built in the design table's order and bound to their members in
  // the same order (form1_controls.h is checked against the table when it compiles).
  // Controls sized to their texts are measured once their parents are known: now for what the
  // first paint shows, when first shown for what lies in a floating panel.
  QHash<QString, QWidget*> byName;
  std::vector<QWidget*> built;
  std::vector<std::pair<QWidget*, int>> toSize;  // with the designed height, 0: the text's
  built.reserve(FormDesign().size());
  for (const ControlDesign& design : FormDesign()) {
    const QString parentName = QString::fromUtf8(design.parent);
    QWidget* parent = parentName == objectName() ? this : byName.value(parentName);
    QWidget* widget = CreateControl(design, parent);
    if (design.width <= 0 || design.height <= 0) toSize.emplace_back(widget, design.height);
    byName.insert(widget->objectName(), widget);
    built.push_back(widget);
  }
  std::size_t next = 0;
#define MTSIM_BIND_CONTROL(Type, Name) Name = static_cast<Type*>(built[next++]);
  MTSIM_FORM1_CONTROLS(MTSIM_BIND_CONTROL)
#undef MTSIM_BIND_CONTROL
  // What the first paint does not show: the floating panels, and the machine's description,
  // which start-up hides anyway.
  const Widgets floatingPanels{GroupBox10, GroupBox3, GroupBox7, GroupBox8, GroupBox11, GroupBox6};
  const Widgets description{Label74, Label75};
  for (const Widgets& shownLater : {floatingPanels, description}) {
    for (QWidget* later : shownLater) {
      later->installEventFilter(this);
      unmeasured_.push_back({later, {}});
    }
  }
  for (const auto& [widget, height] : toSize) {
    const auto later = std::find_if(unmeasured_.begin(), unmeasured_.end(), [&](const Unmeasured& each) {
      return each.shownLater == widget || each.shownLater == widget->parentWidget();
    });
    if (later == unmeasured_.end()) {
      SizeToText(widget, height);
    } else {
      later->toSize.emplace_back(widget, height);
    }
  }

  PlaceSuperscripts(Label56, QLatin1Char('n'), {Label58, Label59});

  // The grid: rows other than the sixth in GroupBox5, the sixth on the window in line with them.
  auto* gridBox = GroupBox5;
  const QFont cellFont = FontOf(kGridCellFont);
  for (int r = 1; r <= kMaxStates; ++r) {
    for (int c = 1; c <= kMaxSymbols; ++c) {
      const bool onWindow = r == kGridRowOnWindow;
      auto* cell = new GridCellEdit(onWindow ? static_cast<QWidget*>(this) : gridBox,
                                    [this, r, c] { return session_.IsBreakpoint({r, c}); });
      cell->setObjectName(GridCellName(r, c));
      cell->setFont(cellFont);
      cell->setTextMargins(0, 0, 0, 0);
      SetFieldColours(cell, kWhite, kBlack);
      const QPoint origin = onWindow ? gridBox->pos() : QPoint(0, 0);
      cell->setGeometry(origin.x() + kGridColumnLefts[c - 1], origin.y() + kGridRowTops[r - 1],
                       kGridCellWidth, kGridCellHeight);
      cell->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(cell, &QWidget::customContextMenuRequested, this,
              [this, cell, r, c](const QPoint& pos) { ShowGridMenu(r, c, cell->mapToGlobal(pos)); });
      gridCells_[r][c] = cell;
    }
  }
  gridBox->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(gridBox, &QWidget::customContextMenuRequested, this,
          [this, gridBox](const QPoint& pos) { ShowGridMenu(0, 0, gridBox->mapToGlobal(pos)); });
  const QFont headerFont = FontOf({"Arial", kGridHeaderPixelSize, true, false});
  for (int r = 1; r <= kMaxStates; ++r) {
    auto* header = new QLabel(gridBox);
    header->setTextFormat(Qt::PlainText);
    header->setText(QStringLiteral("X"));
    header->setObjectName(QString::fromUtf8(kRowHeaderNames[r - 1]));
    header->setFont(headerFont);
    SetColour(header, QPalette::WindowText, kBlack);
    header->setGeometry(kRowHeaderLeft, kRowHeaderTops[r - 1], kHeaderWidth, kHeaderHeight);
    rowHeaders_[r] = header;
  }
  for (int c = 1; c <= kMaxSymbols; ++c) {
    auto* header = new QLabel(gridBox);
    header->setTextFormat(Qt::PlainText);
    header->setText(QStringLiteral("X"));
    header->setObjectName(QString::fromUtf8(kColumnHeaderNames[c - 1]));
    header->setFont(headerFont);
    SetColour(header, QPalette::WindowText, kBlack);
    header->setGeometry(kColumnHeaderLefts[c - 1], kColumnHeaderTop, kHeaderWidth, kHeaderHeight);
    columnHeaders_[c] = header;
  }

  // The tape strip.
  auto* strip = GroupBox1;
  const QFont tapeFont = FontOf(kTapeCellFont);
  for (int k = 0; k < kTapeLength; ++k) {
    auto* cell = new QLineEdit(QStringLiteral("-"), strip);
    cell->setObjectName(TapeCellName(k));
    cell->setFont(tapeFont);
    cell->setAlignment(Qt::AlignCenter);
    cell->setTextMargins(0, 0, 0, 0);
    cell->setReadOnly(true);  // it only shows the tape; nothing reads it back
    SetFieldColours(cell, kWhite, kBlack);
    cell->setFocusPolicy(Qt::NoFocus);
    if (k < kLastCell) {
      cell->setGeometry(kTapeCellLeft + kTapeCellWidth * k, kTapeCellTop, kTapeCellWidth,
                        kTapeCellHeight);
    } else {
      cell->setGeometry(kLastTapeCellLeft, kLastTapeCellTop, kTapeCellWidth, kTapeCellHeight);
    }
    tapeCells_[k] = cell;
  }

  // Fixed stacking order of the window's areas and panels, bottom to top.
  for (QWidget* area : Widgets{GroupBox1, GroupBox2, GroupBox4, GroupBox5}) area->raise();
  for (int c = 1; c <= kMaxSymbols; ++c) gridCells_[kGridRowOnWindow][c]->raise();
  for (QWidget* panel : Widgets{GroupBox10, GroupBox3, GroupBox7, GroupBox8, GroupBox9, GroupBox11,
                                GroupBox6}) {
    panel->raise();
  }
  // The floating panels only ever appear when a command shows them.
  for (QWidget* panel : floatingPanels) panel->hide();
  for (QWidget* label : description) label->hide();

  // Every value the parameters panel can show stands whole in its place.
  for (QLineEdit* edit : {Edit22, Edit23}) {
    const int designedSize = edit->font().pixelSize();
    connect(edit, &QLineEdit::textChanged, this, [edit, designedSize](const QString& text) {
      FitFontToWidth(edit, text, LineEditTextWidth(edit), designedSize);
    });
  }

  RegisterWindowResources();
  QFile picture(QStringLiteral(":/images/cover.jpg"));
  if (picture.open(QIODevice::ReadOnly)) {
    const QImage image = DecodeJpeg(picture.readAll());
    if (!image.isNull()) Image3->setPixmap(QPixmap::fromImage(image));
  }

  Connect(Button14, &TForm1::Button14Click);
  Connect(Button12, &TForm1::Button12Click);
  Connect(Button7, &TForm1::Button7Click);
  Connect(Button21, &TForm1::Button21Click);
  Connect(Button23, &TForm1::Button23Click);
  Connect(Button22, &TForm1::Button22Click);
  Connect(Button4, &TForm1::Button4Click);
  Connect(Button1, &TForm1::Button1Click);
  Connect(Button2, &TForm1::Button2Click);
  Connect(Button3, &TForm1::Button3Click);
  Connect(Button5, &TForm1::Button5Click);
  Connect(Button31, &TForm1::Button31Click);
  Connect(Button20, &TForm1::Button20Click);
  Connect(Button25, &TForm1::Button25Click);
  Connect(Button24, &TForm1::Button24Click);
  Connect(Button18, &TForm1::Button18Click);
  Connect(Button29, &TForm1::Button29Click);
  Connect(Button30, &TForm1::Button30Click);
  Connect(Button32, &TForm1::Button32Click);
  Connect(Button16, &TForm1::Button16Click);
  Connect(Button13, &TForm1::Button13Click);
  Connect(Button27, &TForm1::Button27Click);
  Connect(Button15, &TForm1::Button15Click);
  Connect(Button6, &TForm1::Button6Click);
  Connect(Button8, &TForm1::Button8Click);
  Connect(Button9, &TForm1::Button9Click);
  Connect(Button17, &TForm1::Button17Click);
  Connect(Button26, &TForm1::Button26Click);
  Connect(Button10, &TForm1::Button10Click);
  Connect(Button11, &TForm1::Button11Click);
  connect(ListBox2, &QListWidget::itemClicked, this,
          [this] { Guard(&TForm1::ListBox2Click); });
  BuildAccess();
}

// The window shows what changes in the session as it changes: the condition, the yellow cell of
// the grid and the lines of the run.
void TForm1::FollowSession() {
  connect(&sessionSignals_, &SessionSignals::conditionChanged, this, &TForm1::ShowCondition);
  connect(&sessionSignals_, &SessionSignals::parametersChanged, this, &TForm1::ShowParameterKinds);
  connect(&sessionSignals_, &SessionSignals::highlightChanged, this, [this](GridPlace unlit, GridPlace lit) {
    if (!unlit.empty()) SetGridCellMark(unlit.row, unlit.column, CellMark::Plain);
    if (!lit.empty()) SetGridCellMark(lit.row, lit.column, CellMark::Current);
  });
  // Forgotten cases (another machine loaded) leave the report's count as before the first one,
  // as "Complejidad" counts them.
  connect(&sessionSignals_, &SessionSignals::casesChanged, this, [this] {
    if (session_.cases().caseCount == 0) SetLabelText(Label46, QStringLiteral("X"));
  });
  connect(&sessionSignals_, &SessionSignals::runStarted, this, [this] {
    ClearDescriptions();
    AddInstantaneousDescription();
  });
  connect(&sessionSignals_, &SessionSignals::stepApplied, this, [this](const StepChange& change) {
    // The halting step adds no line.
    if (!change.halting) AddInstantaneousDescription();
  });
  connect(&sessionSignals_, &SessionSignals::stepUndone, this, [this](const StepChange& change) {
    if (!change.halting) RemoveNewestDescription();
  });
  connect(&sessionSignals_, &SessionSignals::runAdvanced, this,
          [this](const RunAdvance& advance) { AddDescriptions(advance.descriptions); });
  connect(&sessionSignals_, &SessionSignals::breakpointsChanged, this, [this] {
    for (int r = 1; r <= kMaxStates; ++r) {
      for (int c = 1; c <= kMaxSymbols; ++c) {
        gridCells_[r][c]->update();
        NameGridCell(r, c);
      }
    }
  });
}

// The one place where a failed action ends: the error box shows what the platform reported.
void TForm1::Guard(void (TForm1::*handler)()) {
  try {
    (this->*handler)();
  } catch (const std::exception& failure) {
    ShowError(QString::fromUtf8(failure.what()));
  }
  // Outside automatic mode every line shows as soon as its command is done.
  const bool automatic = session_.run().automatic;
  if (!automatic) FlushDescriptions();
  UpdateCoverage();
  KeepFocus();
  // While the timer steps, the names follow the list a few times a second.
  if (!automatic) {
    NameTapeCells();
    NameValues();
  }
  Announce();
}

// Every box goes through here: the tests' hook answers it, or the real modal box does.
bool TForm1::Ask(DialogKind kind, const QString& text) {
  const DialogRequest request{kind, QCoreApplication::applicationName(), text};
  return dialogHook_ ? dialogHook_(request) : ShowModalDialog(this, request);
}

void TForm1::ShowMessage(const QString& text) { Ask(DialogKind::Message, text); }

void TForm1::ShowError(const QString& text) { Ask(DialogKind::Error, text); }

bool TForm1::Confirm(const QString& text) { return Ask(DialogKind::Confirmation, text); }

void TForm1::ShowPanel(QWidget* panel, int left, int top) {
  panel->move(left, top);
  panel->show();
  const bool open = std::any_of(openedPanels_.begin(), openedPanels_.end(),
                                [panel](const OpenedPanel& opened) { return opened.panel == panel; });
  if (!open) openedPanels_.push_back({panel, pressedCommand_ ? pressedCommand_ : focusWidget()});
  panelToFocus_ = panel;
}

namespace {

enum Switch { kOff, kOn, kKeep };

struct RunPhaseDesign {
  Switch start, next, automatic, abort;  // Button4, Button1, Button2, Button3 enabled
  const char* automaticCaption;          // Button2's caption; nullptr: as it is
  Switch covered;                        // Panel1 lies over the four
};

// The run commands in each phase of a run, indexed by RunPhase.
constexpr RunPhaseDesign kRunPhases[] = {
    //  Inicia  Próximo Automát. Aborta  Button2       Panel1
    {kKeep, kKeep, kKeep, kKeep, nullptr, kOn},          // NoInput
    {kOn, kOff, kOff, kOff, "Automático", kOff},         // Ready
    {kOff, kOn, kOff, kOn, nullptr, kKeep},              // Started
    {kOff, kOn, kOn, kOn, "Automático", kKeep},          // Manual
    {kOff, kOff, kKeep, kOn, "Manual", kKeep},           // Automatic
    {kKeep, kKeep, kKeep, kKeep, nullptr, kOn},          // Ended
    {kOff, kOn, kOn, kOn, "Automático", kOff},           // Resumed: stepped back, stopped early
};

void Apply(Switch value, void (*apply)(QWidget*, bool), QWidget* control) {
  if (value != kKeep) apply(control, value == kOn);
}

}  // namespace

void TForm1::SetRunPhase(RunPhase phase) {
  const RunPhaseDesign& design = kRunPhases[static_cast<int>(phase)];
  const auto enable = [](QWidget* control, bool on) { control->setEnabled(on); };
  Apply(design.start, enable, Button4);
  Apply(design.next, enable, Button1);
  Apply(design.automatic, enable, Button2);
  Apply(design.abort, enable, Button3);
  if (design.automaticCaption) Button2->setText(QString::fromUtf8(design.automaticCaption));
  Apply(design.covered, [](QWidget* panel, bool on) { panel->setVisible(on); }, Panel1);
}

void TForm1::ShowCondition() { SetLabelText(Label50, QString::fromUtf8(text::ConditionWords(session_.run().condition))); }

void TForm1::ToggleDiagram(bool activate) {
  if (!diagram_) {
    diagram_ = new DiagramWindow(session_, sessionSignals_, this);
    diagram_->setErrorHook([this](const QString& text) { ShowError(text); });
    connect(diagram_, &DiagramWindow::toggleRequested, this, [this] { ToggleDiagram(); });
    connect(diagram_, &DiagramWindow::gridPlaceChosen, this, &TForm1::ShowGridPlace);
    connect(diagram_, &DiagramWindow::breakpointRequested, this,
            [this](int row, int column) { session_.ToggleBreakpoint({row, column}); });
    AddRunKeys(diagram_);
  }
  if (diagram_->isVisible()) {
    diagram_->hide();
    activateWindow();
    return;
  }
  // The run stays in sight: the commands and the tape with its status line above all, the
  // list when the screen leaves room for it.
  const auto global = [](const QWidget* area) { return QRect(area->mapToGlobal(QPoint(0, 0)), area->size()); };
  diagram_->OpenBeside(*this, {{global(GroupBox1), global(GroupBox2), global(GroupBox4)}, {global(GroupBox1), global(GroupBox2)}},
                       activate);
}

// ---------------------------------------------------------------- start-up, notice, help, exit

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Start-up runs once, before the window is first painted, so its designed placeholder
  // texts are never seen.
  if (!startupDone_) {
    startupDone_ = true;
    windowHandle()->installEventFilter(this);
    Guard(&TForm1::FormActivate);
  }
}

// The outer size includes whatever frame the window manager adds, which some managers only
// tell once the window is on the screen: applied again when the frame changes.
void TForm1::ApplyOuterSize() {
  const QSize frame = frameGeometry().size() - geometry().size();
  const QSize client(kWindowWidth - frame.width(), kWindowHeight - frame.height());
  if (size() != client) setFixedSize(client);
}

void TForm1::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (startupDone_) ApplyOuterSize();
}

void TForm1::FormActivate() {
  ApplyOuterSize();

  for (QWidget* control : Widgets{GroupBox6, GroupBox7, GroupBox8, GroupBox10, GroupBox11, Button29,
                                  Button30, Button32, GroupBox3, Label74, Label75}) {
    control->hide();
  }
  BlankGrid();
  helpShown_ = false;
  ResetStateHeaders();
  ResetSymbolHeaders();
  // A bad settings file is told about; the session goes on with the defaults.
  const std::string settingsProblem = session_.StartUp();
  if (!settingsProblem.empty()) ShowError(QString::fromUtf8(settingsProblem));
  Button14->setFocus();
}

void TForm1::Button14Click() {
  GroupBox9->hide();
  Button12->setFocus();
}

void TForm1::Button12Click() {
  if (!helpShown_) {
    LoadHelpText();
    helpShown_ = true;
    Button12->setText(QString::fromUtf8(text::kCloseHelp));
    GroupBox4->setTitle(QString::fromUtf8(text::kHelpTitle));
  } else {
    // The run's lines come back: the session kept them while the help was shown.
    ClearDescriptions();
    AddDescriptions(session_.descriptions());
    FlushDescriptions();
    helpShown_ = false;
    Button12->setText(QString::fromUtf8(text::kShowHelp));
    GroupBox4->setTitle(QString::fromUtf8(text::kDescriptionsTitle));
  }
}

void TForm1::LoadHelpText() {
  // Missing, unreadable or no regular file: quietly nothing, and the list keeps its lines.
  const std::optional<std::vector<std::string>> lines = ReadHelpText(session_.folder());
  if (!lines) return;
  ClearDescriptions();
  QStringList shown;
  for (const std::string& line : *lines) shown << FromCodePage(line);
  AddListLines(ListBox1, shown);
}

// The question is asked by closeEvent, for this button and the window manager's close alike;
// the last window closed ends the event loop.
void TForm1::Button7Click() { close(); }

void TForm1::closeEvent(QCloseEvent* event) {
  if (!exitConfirmed_) {
    exitQuestionOpen_ = true;
    const bool confirmed = Confirm(QString::fromUtf8(text::kExitQuestion));
    exitQuestionOpen_ = false;
    if (!confirmed) {
      event->ignore();
      return;
    }
  }
  exitConfirmed_ = true;
  event->accept();
}

// While the exit question is open, a further close request (the window manager's close, Alt+F4)
// would be taken as granted by the window that is already closing: it is refused here, so that
// only the question's OK ends the program.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    MeasureShownLater(static_cast<QWidget*>(watched));
  }
  if (watched == windowHandle() && event->type() == QEvent::Close && exitQuestionOpen_) {
    event->ignore();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// What the first paint does not show is measured, and its fonts loaded, when it is first shown:
// a floating panel's texts, the machine's description.
void TForm1::MeasureShownLater(QWidget* shown) {
  const auto later = std::find_if(unmeasured_.begin(), unmeasured_.end(),
                                  [shown](const Unmeasured& each) { return each.shownLater == shown; });
  if (later == unmeasured_.end()) return;
  for (const auto& [widget, height] : later->toSize) SizeToText(widget, height);
  unmeasured_.erase(later);
  if (shown == GroupBox6) {
    // Every caption leaves room for the value that lies over its blanks.
    const int panelRight = GroupBox6->width() - 3;
    FitAroundControl(Label23, Edit22, panelRight);
    FitAroundControl(Label24, Edit23, panelRight);
    FitAroundControl(Label45, Button26, panelRight);
    FitAroundControl(Label25, Button9, panelRight);
    FitAroundControl(Label87, Button17, panelRight);
  }
}

// ---------------------------------------------------------------- tape, input, status line

void TForm1::ShowTape(bool headMarked) {
  const Tape& tape = session_.tape();
  const RunState& run = session_.run();
  shownHead_ = headMarked ? tape.head : -1;
  for (int k = 0; k < kTapeLength; ++k) {
    QLineEdit* cell = tapeCells_[k];
    shownTape_[k] = FromCodePage(tape.cells[k]);
    if (cell->text() != shownTape_[k]) cell->setText(shownTape_[k]);
    SetFieldColours(cell, k == shownHead_ ? kYellow : kWhite, kBlack);
  }
  ShowStatusLine(text::StatusLineOf(run, tape));
}

void TForm1::ShowStatusLine(const text::StatusLine& line) {
  SetLabelText(Label3, QString::fromUtf8(line.currentState));
  SetLabelText(Label9, QString::fromUtf8(line.previousState));
  SetLabelText(Label11, QString::fromUtf8(line.head));
  ShowStepCount(QString::fromUtf8(line.steps));
  SetLabelText(Label10, QString::fromUtf8(line.lastMove));
}

// A long count takes a smaller font rather than running into "Ultimo mov. cabezal:".
void TForm1::ShowStepCount(const QString& text) {
  FitFontToWidth(Label4, text, Label8->x() - Label4->x() - kStatusValueGap, kStatusValuePixelSize);
  SetLabelText(Label4, text);
}

void TForm1::ClearStatusLine() { ShowStatusLine(text::ClearedStatusLine()); }

void TForm1::Button21Click() {
  const Session::Refusal refusal = session_.BeginInput();
  if (refusal != Session::Refusal::None) {
    ShowRefusal(refusal);
    return;
  }
  // The tape was cleared; the input stays the machine's.
  const InputString& input = session_.input();
  if (input.lastIndex > 0) {
    Edit29->setText(FromCodePage(std::string_view(input.chars.data(), input.lastIndex + 1u)));
  } else {
    Edit29->clear();
  }
  ShowPanel(GroupBox10, 90, 200);
}

void TForm1::Button23Click() {
  bool representable = true;
  const std::string bytes = ToCodePage(Edit29->text(), &representable);
  if (session_.LoadInput(bytes, representable) == Session::InputLoad::Refused) {
    ShowMessage(QString::fromUtf8(text::InputRefusedMessage()));
    return;
  }
  GroupBox10->hide();
  ShowTape(false);
  SetRunPhase(RunPhase::Ready);
}

void TForm1::Button22Click() { GroupBox10->hide(); }

// ---------------------------------------------------------------- run control

// What a step shows beyond the lines and the yellow cell, which follow the session.
void TForm1::ShowStep(const StepReport& step) {
  switch (step.result) {
    case StepResult::UndefinedEnd:
    case StepResult::Halted:
      ShowEndOfRun(step.report);
      break;
    case StepResult::Aborted:
      ShowMessage(QString::fromUtf8(text::kAbortedByFaultyCell));
      break;
    case StepResult::Stepped:
      break;
  }
}

void TForm1::ShowRefusal(Session::Refusal refusal) {
  const std::string message = text::RefusalMessage(refusal);
  if (!message.empty()) ShowMessage(QString::fromUtf8(message));
}

void TForm1::Button4Click() {
  const Session::Refusal refusal = session_.Start();
  if (refusal != Session::Refusal::None) {
    ShowRefusal(refusal);
    return;
  }
  ShowTape(true);
  SetRunPhase(RunPhase::Started);
  Button32->hide();
}

void TForm1::Button1Click() {
  const Session::CommandedStep command = session_.StepByHand();
  if (command.refusal != Session::Refusal::None) {
    ShowRefusal(command.refusal);
    return;
  }
  ShowStep(command.step);
  ShowTape(true);
  SetRunPhase(RunPhase::Manual);
}

void TForm1::Button2Click() {
  const bool entering = !session_.run().automatic;
  const Session::CommandedStep command = session_.ToggleAutomatic();
  if (command.refusal != Session::Refusal::None) {
    ShowRefusal(command.refusal);
    return;
  }
  if (entering) {
    ShowStep(command.step);
    ShowTape(true);
    SetRunPhase(RunPhase::Automatic);
  } else {
    SetRunPhase(RunPhase::Manual);
    ShowStep(command.step);
    ShowTape(true);
  }
}

void TForm1::Button3Click() {
  const Session::Refusal refusal = session_.Abort();
  if (refusal != Session::Refusal::None) {
    ShowRefusal(refusal);
    return;
  }
  ShowMessage(QString::fromUtf8(text::kAbortedByUser));
}

void TForm1::Timer1Timer() {
  const std::optional<StepReport> step = session_.Tick();
  if (!step) return;
  if (step->breakpoint) {
    // Stopped before a marked transition: on by hand from here.
    SetRunPhase(RunPhase::Resumed);
    return;
  }
  ShowStep(*step);
  ShowTape(true);
  if (step->cycle) {
    // Going round: on by hand from here, as after a run to the end that found the cycle.
    SetRunPhase(RunPhase::Resumed);
    ShowMessage(QString::fromUtf8(text::CycleWarning(step->cycle->repeatStep, step->cycle->earlierStep)));
  }
}

// "Paso atrás": the report of a run that had ended closes, since the run is open again.
void TForm1::StepBackCommand() {
  const Session::StepBackOutcome outcome = session_.StepBack();
  if (outcome.refusal != Session::Refusal::None) {
    ShowRefusal(outcome.refusal);
    return;
  }
  if (outcome.reopened) {
    GroupBox7->hide();
    GroupBox8->hide();
  }
  ShowTape(true);
  SetRunPhase(RunPhase::Resumed);
}

// "Hasta el final": the lines come a slice at a time, then the end shows as a step's end does.
// Between slices the window stays in hand: F8 aborts, closing the machine ends the run, and the
// command itself, pressed again or held, starts no second run.
void TForm1::RunToEndCommand() {
  if (runToEnd_.going) return;
  runToEnd_ = {true, 0, false, 0, 0};
  ContinueRunToEnd();
}

void TForm1::ContinueRunToEnd() {
  const Session::FullRunSlice slice{kRunToEndSlice, runToEnd_.counted, runToEnd_.resumed};
  if (runToEnd_.resumed) {
    // Any other command since the last slice ends the run to the end where it stands.
    const bool untouched = session_.run().runStarted && !session_.runEnded() &&
                           session_.run().stepCount == runToEnd_.stepCount &&
                           session_.stepsToTakeBack() == runToEnd_.stepsToTakeBack;
    if (!untouched) {
      runToEnd_.going = false;
      return;
    }
  }
  const Session::FullRun run = session_.RunToEnd(slice);
  if (run.end == Session::FullRunEnd::Paused && run.refusal == Session::Refusal::None) {
    runToEnd_.counted += run.counted;
    runToEnd_.resumed = true;
    runToEnd_.stepCount = session_.run().stepCount;
    runToEnd_.stepsToTakeBack = session_.stepsToTakeBack();
    FlushDescriptions();
    ShowTape(true);
    QTimer::singleShot(0, this, [this] { Guard(&TForm1::ContinueRunToEnd); });
    return;
  }
  runToEnd_.going = false;
  if (run.refusal != Session::Refusal::None) {
    ShowRefusal(run.refusal);
    return;
  }
  FlushDescriptions();
  if (run.end != Session::FullRunEnd::Ended) SetRunPhase(RunPhase::Resumed);
  ShowTape(true);
  switch (run.end) {
    case Session::FullRunEnd::Ended:
    case Session::FullRunEnd::Aborted:
      ShowStep(run.last);
      break;
    case Session::FullRunEnd::Cycle:
      ShowMessage(QString::fromUtf8(text::CycleWarning(run.repeatStep, run.earlierStep)));
      break;
    case Session::FullRunEnd::Breakpoint:
    case Session::FullRunEnd::Limit:
    case Session::FullRunEnd::Paused:  // not here: the slice goes on above
      break;
  }
}

// "Punto de parada" on the grid cell that has the focus.
void TForm1::ToggleBreakpointCommand() {
  for (int r = 1; r <= kMaxStates; ++r) {
    for (int c = 1; c <= kMaxSymbols; ++c) {
      if (gridCells_[r][c]->hasFocus()) session_.ToggleBreakpoint({r, c});
    }
  }
}

// The tape's and the list's menu: the run commands that have no button.
void TForm1::ShowRunMenu(QWidget* over, const QPoint& position) {
  QMenu menu(this);
  const bool started = session_.run().runStarted;
  QAction* back = menu.addAction(QString::fromUtf8(text::kStepBackCommand));
  back->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));
  back->setEnabled(started && session_.stepsToTakeBack() > 0);
  QAction* toEnd = menu.addAction(QString::fromUtf8(text::kRunToEndCommand));
  toEnd->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7));
  toEnd->setEnabled(started && !session_.runEnded());
  QAction* chosen = menu.exec(over->mapToGlobal(position));
  if (chosen == back) Guard(&TForm1::StepBackCommand);
  if (chosen == toEnd) Guard(&TForm1::RunToEndCommand);
}

// The list lays all its lines out again whenever lines are added, so while the timer steps
// the new lines are added together a few times a second: a step then costs the same however
// long the list has grown.
void TForm1::AddInstantaneousDescription() {
  pendingDescriptions_ << FromCodePage(InstantaneousDescription(session_.run(), session_.tape()));
  if (!listRefresh_->isActive()) listRefresh_->start();
}

// The list keeps the newest lines the session keeps, as many as it does.
void TForm1::FlushDescriptions() {
  listRefresh_->stop();
  if (pendingDescriptions_.isEmpty()) return;
  const auto toDrop = [](qsizetype held) { return static_cast<int>(Session::LinesToDrop(static_cast<std::size_t>(held))); };
  if (const int dropped = toDrop(pendingDescriptions_.size())) pendingDescriptions_.remove(0, dropped);
  auto* list = ListBox1;
  AddListLines(list, pendingDescriptions_);
  if (const int dropped = toDrop(list->count())) list->model()->removeRows(0, dropped);
  unannouncedLine_ = pendingDescriptions_.last();
  pendingDescriptions_.clear();
  list->scrollToBottom();
  NameTapeCells();
  NameValues();
  Announce();
}

template <typename Lines>
void TForm1::AddDescriptions(const Lines& lines) {
  for (const std::string& line : lines) pendingDescriptions_ << FromCodePage(line);
  if (!listRefresh_->isActive()) listRefresh_->start();
}

// The line of the step taken back: still waiting to be added, or the list's last one.
void TForm1::RemoveNewestDescription() {
  if (!pendingDescriptions_.isEmpty()) {
    pendingDescriptions_.removeLast();
  } else if (ListBox1->count() > 0) {
    delete ListBox1->takeItem(ListBox1->count() - 1);
  }
  unannouncedLine_ = ListBox1->count() > 0 ? ListBox1->item(ListBox1->count() - 1)->text() : QString();
}

void TForm1::ClearDescriptions() {
  listRefresh_->stop();
  pendingDescriptions_.clear();
  unannouncedLine_.clear();
  ListBox1->clear();
}

}  // namespace mtsim
