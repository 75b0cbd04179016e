// The transition grid: 12 x 10 cells on their raster in " Máquina de Turing ", with one header
// per row (a state) and per column (a symbol). A cell's mark is what its colour says: blank
// (white), a cell of the machine (silver), the transition being applied (yellow), a cell that
// failed its check (red); a breakpoint is framed in red.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "session/session.h"
#include "ui/window_context.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPoint;
class QWidget;

namespace mtsim {

class TransitionGrid {
 public:
  explicit TransitionGrid(const WindowContext& context);

  // What the window's first paint shows of the grid: where the cells lie on whole device pixels, a
  // picture of its blank cells drawn as the edit boxes draw them, which are built right after that
  // paint; elsewhere the cells themselves.
  void BuildForFirstPaint();
  // The cells and headers, which come after every designed control in the Tab order; they show
  // what the grid was told to show before they were built.
  void BuildCells();
  bool built() const { return cells_[1][1] != nullptr; }
  // The cells row by row, then the row and the column headers: their order in the Tab order.
  std::vector<QWidget*> widgets() const;
  // The sixth row stands on the window, in line with the others: above the areas, under above.
  void StackRowOnWindowUnder(QWidget* above);
  // The diagram's entry in the grid's menu: whether it is open, and opening or closing it.
  void setDiagram(std::function<bool()> shown, std::function<void()> toggle);

  // No machine: blank white cells and blank headers.
  void ShowNoMachine();
  void Blank();
  void Prefill(int rows, int columns);
  void ClearUnused();
  void ShowMachine(int rows, int columns);
  void ShowStateHeaders();
  void ShowSymbolHeaders();
  void ResetStateHeaders();
  void ResetSymbolHeaders();

  // The cells as typed.
  TypedGrid TypedCells() const;
  // Every cell of the machine is checked; each fault is told in turn and its cell turns red.
  bool Check(TypedGrid& grid);

  // "Punto de parada" on the cell that has the focus.
  void ToggleBreakpointAtFocus();
  // A state (column 0: its row) or a transition chosen in the diagram takes the focus here.
  void ShowPlace(int row, int column);

 private:
  enum class CellMark { Blank, Plain, Current, Faulty };
  QString Cell(int row, int column) const;
  void SetCell(int row, int column, const QString& text);
  void SetMark(int row, int column, CellMark mark);
  void SetStateHeader(int row, char c);
  void SetSymbolHeader(int column, char c);
  void NameCell(int row, int column);
  // The grid's context menu, for a cell or (row 0) the grid's frame.
  void ShowMenu(int row, int column, const QPoint& globalPos);

  const WindowContext& context_;
  Session& session_;
  QGroupBox* box_;
  QWidget* picture_ = nullptr;     // until the cells are built
  bool noMachineBeforeCells_ = false;  // shown by the picture, then by the cells
  std::function<bool()> diagramShown_;
  std::function<void()> toggleDiagram_;
  std::array<std::array<QLineEdit*, kMaxSymbols + 1>, kMaxStates + 1> cells_{};
  std::array<std::array<CellMark, kMaxSymbols + 1>, kMaxStates + 1> marks_{};
  // What the cells and headers show, which their readers' names are made of.
  std::array<std::array<QString, kMaxSymbols + 1>, kMaxStates + 1> shownCells_{};
  std::array<QLabel*, kMaxStates + 1> rowHeaders_{};
  std::array<QLabel*, kMaxSymbols + 1> columnHeaders_{};
  std::array<QString, kMaxStates + 1> shownStates_{};
  std::array<QString, kMaxSymbols + 1> shownSymbols_{};
};

}  // namespace mtsim
