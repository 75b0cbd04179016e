// The texts the window shows, for the page. Until the core holds every one of them in its own
// text layer, the ones still written in the desktop window's code are gathered here, in this one
// place, so that the page writes none of its own.
#include "web/window_texts.h"

#include <string>

#include "model/definition.h"
#include "model/run.h"

namespace mtsim {

using emscripten::val;

namespace {

const char* ConditionWords(Condition condition) {
  switch (condition) {
    case Condition::Operating: return "operando";
    case Condition::NotLoaded: return "No cargada";
    case Condition::Available: return "Disponible";
    case Condition::Editing: return "En edición";
    case Condition::NoDataAbandoned: return "Sin datos";
    case Condition::NoDataClosed: return "Sin Datos";
    case Condition::Started: return "Inicia";
    case Condition::Manual: return "Manual";
    case Condition::Automatic: return "Automático";
    case Condition::Suspended: return "Suspendida";
    case Condition::Stopped: return "Parada";
    case Condition::Cycling: return "En ciclo";
    case Condition::Limit: return "Límite";
  }
  return "";
}

const char* CellFaultWords(CellFault fault) {
  switch (fault) {
    case CellFault::None: return "";
    case CellFault::Length: return "ERROR: campo de largo inválido (7 caracteres)";
    case CellFault::Separator: return "ERROR: separador inválido";
    case CellFault::State: return "ERROR: Estado inválido";
    case CellFault::Symbol: return "ERROR: Símbolo inválido";
    case CellFault::Movement: return "ERROR: Movimiento inválido";
    case CellFault::Incomplete: return "ERROR: Campo incompleto";
  }
  return "";
}

const char* DefinitionFaultWords(DefinitionFault fault) {
  switch (fault) {
    case DefinitionFault::None: return "";
    case DefinitionFault::States: return "ERROR: Conjunto de Estados sin definir o inválido";
    case DefinitionFault::Symbols: return "ERROR: Alfabeto de Cinta sin definir o inválido";
    case DefinitionFault::InitialState: return "ERROR: Estado inicial inválido";
    case DefinitionFault::FinalState: return "ERROR: Estado Final inválido";
    case DefinitionFault::Name: return "ERROR: Denominación inválida";
  }
  return "";
}

void Set(val& object, const char* key, const char* text) { object.set(key, std::string(text)); }

}  // namespace

val WindowTexts() {
  val out = val::object();
  val conditions = val::array();
  for (int c = 0; c <= static_cast<int>(Condition::Limit); ++c) {
    conditions.call<void>("push", std::string(ConditionWords(static_cast<Condition>(c))));
  }
  out.set("conditions", conditions);
  val cellFaults = val::array();
  for (int f = 0; f <= static_cast<int>(CellFault::Incomplete); ++f) {
    cellFaults.call<void>("push", std::string(CellFaultWords(static_cast<CellFault>(f))));
  }
  out.set("cellFaults", cellFaults);
  val definitionFaults = val::array();
  for (int f = 0; f <= static_cast<int>(DefinitionFault::Name); ++f) {
    definitionFaults.call<void>("push", std::string(DefinitionFaultWords(static_cast<DefinitionFault>(f))));
  }
  out.set("definitionFaults", definitionFaults);

  val refusals = val::object();
  Set(refusals, "MachineLoaded", "ERROR: Máquina cargada");
  Set(refusals, "NoMachine", "ERROR: No hay MT cargada");
  Set(refusals, "NotStarted", "Máquina NO iniciada - Comando inválido");
  Set(refusals, "NoInput", "MT no fue cargada o entrada no definida");
  out.set("refusals", refusals);

  val messages = val::object();
  Set(messages, "machineNotLoaded", "ERROR: Máquina no pudo ser cargada");
  Set(messages, "machineEditing", "ERROR: Máquina en edición");
  Set(messages, "replaceQuestion", "CUIDADO: Ya existe una máquina con ese nombre. ¿Reemplazarla?");
  Set(messages, "stored", "Máquina resguardada OK");
  Set(messages, "notStored", "Máquina NO pudo ser resguardada");
  Set(messages, "inputSaved", "Entrada preservada");
  Set(messages, "inputNotSaved", "ERROR: Entrada NO pudo ser preservada");
  Set(messages, "casesNeeded", "Hay %1 casos y son necesarios 4");
  Set(messages, "repeatedRecords", "Calculo de complejidad suspendido - registros repetidos");
  Set(messages, "configNotStored", "CUIDADO: La configuración no pudo ser almacenada");
  Set(messages, "inputRefused", "ERROR: Cadena de entrada sin definir o excedida");
  Set(messages, "abortedByCell", "Proceso de simulación abortado por transición errónea");
  Set(messages, "aborted", "Proceso de simulación abortado");
  Set(messages, "cycle", "CUIDADO: La máquina repite en el paso %1 la configuración del paso %2 y no se detendrá");
  Set(messages, "exitQuestion", "Cierra dorevadev od Arodiru de Zivodi?");
  out.set("messages", messages);

  val captions = val::object();
  Set(captions, "machineCaption", "Máquina de Turing : Función de Transición ");
  Set(captions, "machineOf", "de ");
  Set(captions, "showHelp", "Muestra ayuda");
  Set(captions, "closeHelp", "Cierra ayuda");
  Set(captions, "listCaption", " Arbol de Descripciones Inst. ");
  Set(captions, "helpCaption", " Instrucciones de operación ");
  Set(captions, "catalogueCaption", " Selección de Máquinas ");
  Set(captions, "conditionCaption", "Condición");
  Set(captions, "automatic", "Automático");
  Set(captions, "manual", "Manual");
  Set(captions, "stepBack", "Paso atrás");
  Set(captions, "runToEnd", "Hasta el final");
  Set(captions, "breakpoint", "Punto de parada");
  Set(captions, "diagram", "Diagrama de estados");
  val blanks = val::array();
  for (const char* blank : {" ", " ", "00", "000", " "}) blanks.call<void>("push", std::string(blank));
  captions.set("statusBlanks", blanks);
  out.set("captions", captions);

  val example = val::object();
  Set(example, "states", "pqrstu");
  Set(example, "symbols", "1234><");
  Set(example, "initial", "p");
  Set(example, "final", "u");
  Set(example, "name", "Ejemplo_007");
  Set(example, "description", "Mostrar llenado de campos");
  out.set("exampleDefinition", example);

  val readers = val::object();
  Set(readers, "tapeCell", "Celda %1: %2");
  Set(readers, "head", ", cabezal");
  Set(readers, "gridPlace", "Fila %1, columna %2");
  Set(readers, "current", ", transición actual");
  Set(readers, "faulty", ", errónea");
  Set(readers, "breakpoint", ", punto de parada");
  Set(readers, "state", "Estado %1");
  Set(readers, "initial", ", inicial");
  Set(readers, "final", ", final");
  Set(readers, "active", ", actual");
  Set(readers, "shortcut", "Atajo: ");
  Set(readers, "catalogueHint", "Elija con las flechas y cargue con Enter");
  out.set("readers", readers);

  val diagram = val::object();
  Set(diagram, "title", "Diagrama de estados");
  Set(diagram, "edgeLabel", "%1 / %2, %3");
  Set(diagram, "curveName", "Complejidad temporal");
  Set(diagram, "formula", "T(n) = %1·n³ + %2·n² + %3·n + %4");
  Set(diagram, "noFit", "T(n): se ajusta con 4 casos de prueba");
  Set(diagram, "noCases", "Sin casos de prueba: cada corrida aceptada registra uno (n, T)");
  Set(diagram, "axisN", "n: tamaño de la entrada (símbolos)");
  Set(diagram, "axisT", "T: tiempo (pasos)");
  Set(diagram, "point", "(%1, %2)");
  out.set("diagram", diagram);
  return out;
}

}  // namespace mtsim
