#include "ui/transition_grid.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <utility>
#include <vector>

#include "model/definition.h"
#include "text/texts.h"
#include "ui/codepage.h"
#include "ui/command_seam.h"
#include "ui/design.h"
#include "ui/built_controls.h"
#include "ui/session_signals.h"
#include "ui/widget_helpers.h"
#include "ui/window_access.h"

namespace mtsim {
namespace {

constexpr int kBreakpointFrame = 2;  // px, the red frame of a marked transition

bool InGrid(int row, int column) {
  return row >= 1 && row <= kMaxStates && column >= 1 && column <= kMaxSymbols;
}

// The places of the typed characters that Windows-1252 cannot hold.
std::vector<int> UnheldPositions(const QString& text) {
  std::vector<int> positions;
  for (qsizetype i = 0; i < text.size(); ++i) {
    bool held = true;
    ToCodePage(text.mid(i, 1), &held);
    if (!held) positions.push_back(static_cast<int>(i));
  }
  return positions;
}

// A header is 10 pixels wide: a wide character ('W', '@') is drawn smaller to show whole.
void ShowHeader(QLabel* header, const QString& text) {
  FitFontToWidth(header, text, header->width(), kGridHeaderPixelSize);
  header->setText(text);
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

// A picture of what widget paints of itself at place (its background and drawing, none of its
// children), at the device pixel ratio given: a child painted on it shows as it would there.
QPixmap PaintedUnder(QWidget* widget, const QRect& place, qreal ratio) {
  QPixmap picture(place.size() * ratio);
  picture.setDevicePixelRatio(ratio);
  widget->render(&picture, QPoint(), QRegion(place), QWidget::DrawWindowBackground);
  return picture;
}

// The grid's blank cells as the window's first paint shows them, before the edit boxes are
// built: one cell drawn as an edit box draws itself when it shows blanks and has no focus (its
// panel alone), once for each palette on what the grid's area paints under it (the same under
// every cell), and copied to every place.
class BlankGridPicture : public QWidget {
 public:
  explicit BlankGridPicture(QGroupBox* box) : QWidget(box) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QPoint last(kGridColumnLefts[kMaxSymbols - 1] + kGridCellWidth, kGridRowTops[kMaxStates - 1] + kGridCellHeight);
    setGeometry(QRect(QPoint(kGridColumnLefts[0], kGridRowTops[0]), last - QPoint(1, 1)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The sixth row stands on the window, and its frame follows the window's palette.
    const QPalette palettes[2] = {FieldPalette(palette(), kWhite, kBlack),
                                  FieldPalette(window()->palette(), kWhite, kBlack)};
    const qreal ratio = devicePixelRatioF();
    // A row of cells for each palette, from one cell on what the grid's area paints under it.
    const QPixmap under = PaintedUnder(parentWidget(), QRect(pos(), QSize(kGridCellWidth, kGridCellHeight)), ratio);
    const QColor between = under.toImage().pixelColor(0, 0);
    QPixmap rows[2];
    for (int k = 0; k < 2; ++k) {
      QPixmap cell = under.copy();
      QPainter cellPainter(&cell);
      DrawCell(cellPainter, palettes[k]);
      cellPainter.end();
      rows[k] = QPixmap(QSize(width(), kGridCellHeight) * ratio);
      rows[k].setDevicePixelRatio(ratio);
      rows[k].fill(between);
      QPainter rowPainter(&rows[k]);
      for (int c = 1; c <= kMaxSymbols; ++c) rowPainter.drawPixmap(kGridColumnLefts[c - 1] - x(), 0, cell);
    }
    for (int r = 1; r <= kMaxStates; ++r) {
      painter.drawPixmap(0, kGridRowTops[r - 1] - y(), rows[r == kGridRowOnWindow ? 1 : 0]);
    }
  }

 private:
  // What QLineEdit's paint draws of a cell that shows blanks.
  void DrawCell(QPainter& painter, const QPalette& palette) const {
    QStyleOptionFrame panel;
    panel.initFrom(this);
    panel.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    panel.state |= QStyle::State_Sunken;
    panel.rect = QRect(0, 0, kGridCellWidth, kGridCellHeight);
    panel.palette = palette;
    panel.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, this);
    panel.midLineWidth = 0;
    panel.features = QStyleOptionFrame::None;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  }
};

QLabel* NewHeader(QWidget* parent, const char* name, const QFont& font, const QRect& place) {
  auto* header = new QLabel(parent);
  header->setTextFormat(Qt::PlainText);
  header->setText(QStringLiteral("X"));
  header->setObjectName(QString::fromUtf8(name));
  header->setFont(font);
  SetColour(header, QPalette::WindowText, kBlack);
  header->setGeometry(place);
  return header;
}

}  // namespace

TransitionGrid::TransitionGrid(const WindowContext& context)
    : context_(context), session_(context.session), box_(context.controls.Get<QGroupBox>("GroupBox5")) {
  // The grid shows the session's yellow cell and breakpoints, whoever changed them.
  SessionSignals& followed = context.followed;
  // Nothing lights or marks a cell before the cells are built: start-up leaves neither.
  QObject::connect(&followed, &SessionSignals::highlightChanged, &context.window, [this](GridPlace unlit, GridPlace lit) {
    if (!built()) return;
    if (!unlit.empty()) SetMark(unlit.row, unlit.column, CellMark::Plain);
    if (!lit.empty()) SetMark(lit.row, lit.column, CellMark::Current);
  });
  QObject::connect(&followed, &SessionSignals::breakpointsChanged, &context.window, [this] {
    if (!built()) return;
    for (int r = 1; r <= kMaxStates; ++r) {
      for (int c = 1; c <= kMaxSymbols; ++c) {
        cells_[r][c]->update();
        NameCell(r, c);
      }
    }
  });
}

void TransitionGrid::setDiagram(std::function<bool()> shown, std::function<void()> toggle) {
  diagramShown_ = std::move(shown);
  toggleDiagram_ = std::move(toggle);
}

void TransitionGrid::BuildForFirstPaint() {
  if (OnWholeDevicePixels(*box_)) {
    picture_ = new BlankGridPicture(box_);
  } else {
    BuildCells();
  }
}

void TransitionGrid::BuildCells() {
  if (built()) return;
  delete picture_;
  picture_ = nullptr;
  // The rows other than the sixth in GroupBox5, the sixth on the window in line with them.
  const QFont& cellFont = DesignFont(kGridCellFont);
  for (int r = 1; r <= kMaxStates; ++r) {
    for (int c = 1; c <= kMaxSymbols; ++c) {
      const bool onWindow = r == kGridRowOnWindow;
      auto* cell = new GridCellEdit(onWindow ? &context_.window : static_cast<QWidget*>(box_),
                                    [this, r, c] { return session_.IsBreakpoint({r, c}); });
      cell->setObjectName(GridCellName(r, c));
      cell->setFont(cellFont);
      cell->setTextMargins(0, 0, 0, 0);
      SetFieldColours(cell, kWhite, kBlack);
      const QPoint origin = onWindow ? box_->pos() : QPoint(0, 0);
      cell->setGeometry(origin.x() + kGridColumnLefts[c - 1], origin.y() + kGridRowTops[r - 1], kGridCellWidth,
                        kGridCellHeight);
      cell->setContextMenuPolicy(Qt::CustomContextMenu);
      QObject::connect(cell, &QWidget::customContextMenuRequested, &context_.window,
                       [this, cell, r, c](const QPoint& pos) { ShowMenu(r, c, cell->mapToGlobal(pos)); });
      ShowWithParent(cell);
      cells_[r][c] = cell;
    }
  }
  box_->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(box_, &QWidget::customContextMenuRequested, &context_.window,
                   [this](const QPoint& pos) { ShowMenu(0, 0, box_->mapToGlobal(pos)); });
  const QFont& headerFont = DesignFont({"Arial", kGridHeaderPixelSize, true, false});
  for (int r = 1; r <= kMaxStates; ++r) {
    rowHeaders_[r] = NewHeader(box_, kRowHeaderNames[r - 1], headerFont,
                               QRect(kRowHeaderLeft, kRowHeaderTops[r - 1], kHeaderWidth, kHeaderHeight));
    ShowWithParent(rowHeaders_[r]);
    shownStates_[r] = rowHeaders_[r]->text();
  }
  for (int c = 1; c <= kMaxSymbols; ++c) {
    columnHeaders_[c] = NewHeader(box_, kColumnHeaderNames[c - 1], headerFont,
                                  QRect(kColumnHeaderLefts[c - 1], kColumnHeaderTop, kHeaderWidth, kHeaderHeight));
    ShowWithParent(columnHeaders_[c]);
    shownSymbols_[c] = columnHeaders_[c]->text();
  }
  // Each cell is named by its place, its text and its marks, as they change.
  for (int r = 1; r <= kMaxStates; ++r) {
    for (int c = 1; c <= kMaxSymbols; ++c) {
      QObject::connect(cells_[r][c], &QLineEdit::textChanged, &context_.window, [this, r, c](const QString& text) {
        shownCells_[r][c] = text;
        NameCell(r, c);
      });
      NameCell(r, c);
    }
  }
  if (noMachineBeforeCells_) ShowNoMachine();
}

std::vector<QWidget*> TransitionGrid::widgets() const {
  std::vector<QWidget*> inOrder;
  for (int r = 1; r <= kMaxStates; ++r) inOrder.insert(inOrder.end(), cells_[r].begin() + 1, cells_[r].end());
  inOrder.insert(inOrder.end(), rowHeaders_.begin() + 1, rowHeaders_.end());
  inOrder.insert(inOrder.end(), columnHeaders_.begin() + 1, columnHeaders_.end());
  return inOrder;
}

void TransitionGrid::StackRowOnWindowUnder(QWidget* above) {
  if (!built()) return;
  for (int c = 1; c <= kMaxSymbols; ++c) cells_[kGridRowOnWindow][c]->stackUnder(above);
}

void TransitionGrid::ShowNoMachine() {
  if (!built()) {
    noMachineBeforeCells_ = true;
    return;
  }
  Blank();
  ResetStateHeaders();
  ResetSymbolHeaders();
}

QString TransitionGrid::Cell(int row, int column) const {
  if (!InGrid(row, column)) return {};
  return cells_[row][column]->text().left(static_cast<qsizetype>(kCellLength));
}

void TransitionGrid::SetCell(int row, int column, const QString& text) {
  if (!InGrid(row, column)) return;
  cells_[row][column]->setText(text.left(static_cast<qsizetype>(kCellLength)));
}

void TransitionGrid::SetMark(int row, int column, CellMark mark) {
  if (!InGrid(row, column)) return;
  static constexpr QRgb kMarkColours[] = {kWhite, kSilver, kYellow, kRed};
  marks_[row][column] = mark;
  SetFieldColours(cells_[row][column], kMarkColours[static_cast<int>(mark)], kBlack);
  NameCell(row, column);
}

void TransitionGrid::Blank() {
  for (int r = 1; r <= kMaxStates; ++r) {
    for (int c = 1; c <= kMaxSymbols; ++c) {
      SetCell(r, c, QStringLiteral("       "));
      SetMark(r, c, CellMark::Blank);
    }
  }
}

void TransitionGrid::Prefill(int rows, int columns) {
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= columns; ++c) {
      SetCell(r, c, QStringLiteral("_, _, _"));
      SetMark(r, c, CellMark::Plain);
    }
  }
}

void TransitionGrid::ClearUnused() {
  const MachineDefinition& machine = session_.machine();
  for (int r = 1; r <= kMaxStates; ++r) {
    const int firstUnused = r <= machine.stateCount ? machine.symbolCount + 1 : 1;
    for (int c = firstUnused; c <= kMaxSymbols; ++c) SetCell(r, c, QStringLiteral(" "));
  }
}

void TransitionGrid::ShowMachine(int rows, int columns) {
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= columns; ++c) {
      SetCell(r, c, FromCodePage(session_.machine().transitions.cells[r][c]));
      SetMark(r, c, CellMark::Plain);
    }
  }
}

TypedGrid TransitionGrid::TypedCells() const {
  TypedGrid grid;
  for (int r = 1; r <= kMaxStates; ++r) {
    for (int c = 1; c <= kMaxSymbols; ++c) {
      const QString text = Cell(r, c);
      grid[r][c] = {ToCodePage(text), UnheldPositions(text)};
    }
  }
  return grid;
}

bool TransitionGrid::Check(TypedGrid& grid) {
  int badCells = 0;
  for (const CellCheck& check : session_.CheckGrid(grid)) {
    if (check.raised) {
      // A letter is raised only in a cell of seven bytes, and seven bytes come from seven
      // characters, so the movement's byte is the movement's character of the text.
      QString text = Cell(check.row, check.column);
      text[kMovePosition] = QChar(static_cast<unsigned char>(grid[check.row][check.column].bytes[kMovePosition]));
      SetCell(check.row, check.column, text);
    }
    if (check.fault != CellFault::None) {
      context_.seam.ShowMessage(text::CellFaultMessage(check.fault));
      SetMark(check.row, check.column, CellMark::Faulty);
      ++badCells;
    } else {
      SetMark(check.row, check.column, CellMark::Plain);
    }
  }
  return badCells == 0;
}

void TransitionGrid::SetStateHeader(int row, char c) {
  if (row < 1 || row > kMaxStates) return;
  shownStates_[row] = FromCodePage(c);
  ShowHeader(rowHeaders_[row], shownStates_[row]);
  for (int column = 1; column <= kMaxSymbols; ++column) NameCell(row, column);
}

void TransitionGrid::SetSymbolHeader(int column, char c) {
  if (column < 1 || column > kMaxSymbols) return;
  shownSymbols_[column] = FromCodePage(c);
  ShowHeader(columnHeaders_[column], shownSymbols_[column]);
  for (int row = 1; row <= kMaxStates; ++row) NameCell(row, column);
}

void TransitionGrid::ShowStateHeaders() {
  const MachineDefinition& machine = session_.machine();
  for (int r = 1; r <= kMaxStates; ++r) SetStateHeader(r, r <= machine.stateCount ? machine.states[r] : ' ');
}

void TransitionGrid::ShowSymbolHeaders() {
  const MachineDefinition& machine = session_.machine();
  for (int c = 1; c <= kMaxSymbols; ++c) SetSymbolHeader(c, c <= machine.symbolCount ? machine.symbols[c] : ' ');
}

void TransitionGrid::ResetStateHeaders() {
  for (int r = 1; r <= kMaxStates; ++r) SetStateHeader(r, ' ');
}

void TransitionGrid::ResetSymbolHeaders() {
  for (int c = 1; c <= kMaxSymbols; ++c) SetSymbolHeader(c, ' ');
}

// "p, 0: q, 1, D" from the row's state, the column's symbol and the text; the mark the colour
// shows is said too.
void TransitionGrid::NameCell(int row, int column) {
  if (!InGrid(row, column)) return;
  QLineEdit* cell = cells_[row][column];
  const std::string place = text::GridPlaceName(row, column, shownStates_[row].toUtf8().toStdString(),
                                                shownSymbols_[column].toUtf8().toStdString());
  const CellMark mark = marks_[row][column];
  const QString name = QString::fromUtf8(text::TransitionCellName(
      place, shownCells_[row][column].toUtf8().toStdString(), mark == CellMark::Current, mark == CellMark::Faulty,
      session_.IsBreakpoint({row, column})));
  if (cell->accessibleName() != name) cell->setAccessibleName(name);
}

void TransitionGrid::ToggleBreakpointAtFocus() {
  for (int r = 1; r <= kMaxStates; ++r) {
    for (int c = 1; c <= kMaxSymbols; ++c) {
      if (cells_[r][c]->hasFocus()) session_.ToggleBreakpoint({r, c});
    }
  }
}

// A cell's own editing entries, then the window's: the breakpoint of the cell's transition and
// the diagram.
void TransitionGrid::ShowMenu(int row, int column, const QPoint& globalPos) {
  QMenu* menu = InGrid(row, column) ? cells_[row][column]->createStandardContextMenu() : new QMenu(&context_.window);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  if (!menu->isEmpty()) menu->addSeparator();
  if (InGrid(row, column)) {
    QAction* breakpoint = menu->addAction(QString::fromUtf8(text::kBreakpointCommand) + QStringLiteral("\tCtrl+B"));
    breakpoint->setCheckable(true);
    breakpoint->setChecked(session_.IsBreakpoint({row, column}));
    breakpoint->setEnabled(session_.CanMarkBreakpoint({row, column}));
    QObject::connect(breakpoint, &QAction::triggered, &context_.window,
                     [this, row, column] { session_.ToggleBreakpoint({row, column}); });
  }
  QAction* diagram = menu->addAction(QString::fromUtf8(text::kDiagramCommand) + QStringLiteral("\tCtrl+D"));
  diagram->setCheckable(true);
  diagram->setChecked(diagramShown_ && diagramShown_());
  QObject::connect(diagram, &QAction::triggered, &context_.window, [this] { toggleDiagram_(); });
  menu->popup(globalPos);
}

void TransitionGrid::ShowPlace(int row, int column) {
  if (!InGrid(row, std::max(column, 1))) return;
  QLineEdit* cell = cells_[row][std::max(column, 1)];
  if (!context_.access.Reachable(cell)) return;
  context_.window.activateWindow();
  cell->setFocus(Qt::OtherFocusReason);
  cell->selectAll();
}

}  // namespace mtsim
