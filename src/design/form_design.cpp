/*
 * Turns one-based grid positions and zero-based tape positions into designed control names.
 */
#include "design/form_design.h"

namespace mtsim {

// The formula alone would give 115, then 116, for row 8's swapped pair, so they are tested first.
std::string GridCellDesignName(int row, int column) {
  if (row == 8 && column == 6) return "Edit116";
  if (row == 8 && column == 7) return "Edit115";
  return "Edit" + std::to_string(40 + 10 * (row - 1) + (column - 1));
}

// Any cell from 24 up yields Edit37.
std::string TapeCellDesignName(int cell) {
  if (cell < 20) return "Edit" + std::to_string(cell + 1);
  if (cell < 24) return "Edit" + std::to_string(cell + 5);
  return "Edit37";
}

}  // namespace mtsim
