// The designed layout of the main window (design/form_design.h) with the names of the rasters'
// cells as the window's object names.
#pragma once

#include <QString>

#include "design/form_design.h"

namespace mtsim {

QString GridCellName(int row, int column);
QString TapeCellName(int cell);

}  // namespace mtsim
