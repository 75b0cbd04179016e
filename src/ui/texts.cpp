#include "ui/texts.h"

namespace mtsim {

QString ConditionText(Condition condition) {
  switch (condition) {
    case Condition::Operating: return QStringLiteral("operando");
    case Condition::NotLoaded: return QStringLiteral("No cargada");
    case Condition::Available: return QStringLiteral("Disponible");
    case Condition::Editing: return QStringLiteral("En edición");
    case Condition::NoDataAbandoned: return QStringLiteral("Sin datos");
    case Condition::NoDataClosed: return QStringLiteral("Sin Datos");
    case Condition::Started: return QStringLiteral("Inicia");
    case Condition::Manual: return QStringLiteral("Manual");
    case Condition::Automatic: return QStringLiteral("Automático");
    case Condition::Suspended: return QStringLiteral("Suspendida");
  }
  return {};
}

QString CellFaultMessage(CellFault fault) {
  switch (fault) {
    case CellFault::None: return {};
    case CellFault::Length: return QStringLiteral("ERROR: campo de largo inválido (7 caracteres)");
    case CellFault::Separator: return QStringLiteral("ERROR: separador inválido");
    case CellFault::State: return QStringLiteral("ERROR: Estado inválido");
    case CellFault::Symbol: return QStringLiteral("ERROR: Símbolo inválido");
    case CellFault::Movement: return QStringLiteral("ERROR: Movimiento inválido");
    case CellFault::Incomplete: return QStringLiteral("ERROR: Campo incompleto");
  }
  return {};
}

}  // namespace mtsim
