// Texts the window shows for values of the model.
#pragma once

#include <QString>

#include "model/definition.h"
#include "model/machine.h"
#include "model/run.h"

namespace mtsim {

QString ConditionText(Condition condition);

// The message of a cell that failed the confirmation test; empty for CellFault::None.
QString CellFaultMessage(CellFault fault);

// The message of a definition that failed its check; empty for DefinitionFault::None.
QString DefinitionFaultMessage(DefinitionFault fault);

}  // namespace mtsim
