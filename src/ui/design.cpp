#include "ui/design.h"

namespace mtsim {

QString GridCellName(int row, int column) {
  return QString::fromStdString(GridCellDesignName(row, column));
}

QString TapeCellName(int cell) { return QString::fromStdString(TapeCellDesignName(cell)); }

}  // namespace mtsim
