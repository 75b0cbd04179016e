// Texts the window shows for values of the model.
#pragma once

#include <QString>

#include "model/machine.h"
#include "model/run.h"

namespace mtsim {

QString ConditionText(Condition condition);

// The message of a cell that failed the confirmation test; empty for CellFault::None.
QString CellFaultMessage(CellFault fault);

}  // namespace mtsim
