// The transition grid: 12 x 10 cells on their raster with one header per row and per column.
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>
#include <vector>

#include "model/definition.h"
#include "ui/codepage.h"
#include "ui/design.h"
#include "ui/diagram/diagram_window.h"
#include "ui/form1.h"
#include "text/texts.h"
#include "ui/widget_helpers.h"

namespace mtsim {
namespace {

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

}  // namespace

QString TForm1::GetGridCell(int row, int column) const {
  if (!InGrid(row, column)) return {};
  return gridCells_[row][column]->text().left(static_cast<qsizetype>(kCellLength));
}

void TForm1::SetGridCell(int row, int column, const QString& text) {
  if (!InGrid(row, column)) return;
  gridCells_[row][column]->setText(text.left(static_cast<qsizetype>(kCellLength)));
}

void TForm1::SetGridCellMark(int row, int column, CellMark mark) {
  if (!InGrid(row, column)) return;
  static constexpr QRgb kMarkColours[] = {kWhite, kSilver, kYellow, kRed};
  cellMarks_[row][column] = mark;
  SetFieldColours(gridCells_[row][column], kMarkColours[static_cast<int>(mark)], kBlack);
  NameGridCell(row, column);
}

void TForm1::BlankGrid() {
  for (int r = 1; r <= kMaxStates; ++r) {
    for (int c = 1; c <= kMaxSymbols; ++c) {
      SetGridCell(r, c, QStringLiteral("       "));
      SetGridCellMark(r, c, CellMark::Blank);
    }
  }
}

void TForm1::PrefillGrid(int rows, int columns) {
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= columns; ++c) {
      SetGridCell(r, c, QStringLiteral("_, _, _"));
      SetGridCellMark(r, c, CellMark::Plain);
    }
  }
}

void TForm1::ClearUnusedCells() {
  const MachineDefinition& machine = session_.machine();
  for (int r = 1; r <= kMaxStates; ++r) {
    const int firstUnused = r <= machine.stateCount ? machine.symbolCount + 1 : 1;
    for (int c = firstUnused; c <= kMaxSymbols; ++c) SetGridCell(r, c, QStringLiteral(" "));
  }
}

void TForm1::ShowTableInGrid(int rows, int columns) {
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= columns; ++c) {
      SetGridCell(r, c, FromCodePage(session_.machine().transitions.cells[r][c]));
      SetGridCellMark(r, c, CellMark::Plain);
    }
  }
}

TypedGrid TForm1::TypedCells() const {
  TypedGrid grid;
  for (int r = 1; r <= kMaxStates; ++r) {
    for (int c = 1; c <= kMaxSymbols; ++c) {
      const QString text = GetGridCell(r, c);
      grid[r][c] = {ToCodePage(text), UnheldPositions(text)};
    }
  }
  return grid;
}

// Every cell of the machine is checked; each fault is reported in turn and its cell turns red.
bool TForm1::CheckGrid(TypedGrid& grid) {
  int badCells = 0;
  for (const CellCheck& check : session_.CheckGrid(grid)) {
    if (check.raised) {
      // A letter is raised only in a cell of seven bytes, and seven bytes come from seven
      // characters, so the movement's byte is the movement's character of the text.
      QString text = GetGridCell(check.row, check.column);
      text[kMovePosition] = QChar(static_cast<unsigned char>(grid[check.row][check.column].bytes[kMovePosition]));
      SetGridCell(check.row, check.column, text);
    }
    if (check.fault != CellFault::None) {
      ShowMessage(QString::fromUtf8(text::CellFaultMessage(check.fault)));
      SetGridCellMark(check.row, check.column, CellMark::Faulty);
      ++badCells;
    } else {
      SetGridCellMark(check.row, check.column, CellMark::Plain);
    }
  }
  return badCells == 0;
}

void TForm1::SetStateHeader(int row, char c) {
  if (row < 1 || row > kMaxStates) return;
  ShowHeader(rowHeaders_[row], FromCodePage(c));
  for (int column = 1; column <= kMaxSymbols; ++column) NameGridCell(row, column);
}

void TForm1::SetSymbolHeader(int column, char c) {
  if (column < 1 || column > kMaxSymbols) return;
  ShowHeader(columnHeaders_[column], FromCodePage(c));
  for (int row = 1; row <= kMaxStates; ++row) NameGridCell(row, column);
}

void TForm1::ShowStateHeaders() {
  const MachineDefinition& machine = session_.machine();
  for (int r = 1; r <= kMaxStates; ++r) {
    SetStateHeader(r, r <= machine.stateCount ? machine.states[r] : ' ');
  }
}

void TForm1::ShowSymbolHeaders() {
  const MachineDefinition& machine = session_.machine();
  for (int c = 1; c <= kMaxSymbols; ++c) {
    SetSymbolHeader(c, c <= machine.symbolCount ? machine.symbols[c] : ' ');
  }
}

void TForm1::ResetStateHeaders() {
  for (int r = 1; r <= kMaxStates; ++r) SetStateHeader(r, ' ');
}

void TForm1::ResetSymbolHeaders() {
  for (int c = 1; c <= kMaxSymbols; ++c) SetSymbolHeader(c, ' ');
}

// A cell's own editing entries, then the window's: the breakpoint of the cell's transition and
// the diagram.
void TForm1::ShowGridMenu(int row, int column, const QPoint& globalPos) {
  QMenu* menu = InGrid(row, column) ? gridCells_[row][column]->createStandardContextMenu() : new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  if (!menu->isEmpty()) menu->addSeparator();
  if (InGrid(row, column)) {
    QAction* breakpoint = menu->addAction(QString::fromUtf8(text::kBreakpointCommand) + QStringLiteral("\tCtrl+B"));
    breakpoint->setCheckable(true);
    breakpoint->setChecked(session_.IsBreakpoint({row, column}));
    breakpoint->setEnabled(session_.CanMarkBreakpoint({row, column}));
    connect(breakpoint, &QAction::triggered, this, [this, row, column] { session_.ToggleBreakpoint({row, column}); });
  }
  QAction* diagram = menu->addAction(QString::fromUtf8(text::kDiagramCommand) + QStringLiteral("\tCtrl+D"));
  diagram->setCheckable(true);
  diagram->setChecked(diagram_ && diagram_->isVisible());
  connect(diagram, &QAction::triggered, this, [this] { ToggleDiagram(true); });
  menu->popup(globalPos);
}

void TForm1::ShowGridPlace(int row, int column) {
  if (!InGrid(row, std::max(column, 1))) return;
  QLineEdit* cell = gridCells_[row][std::max(column, 1)];
  if (!Reachable(cell)) return;
  activateWindow();
  cell->setFocus(Qt::OtherFocusReason);
  cell->selectAll();
}

}  // namespace mtsim
