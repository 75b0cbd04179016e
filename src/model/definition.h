// The checks of a typed machine definition: the definition panel's fields and the grid's cells
// as the user typed them, before anything is stored.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "model/machine.h"

namespace mtsim {

// A typed text in Windows-1252; representable is false when one of its characters has no byte
// there (it then stands as '?' in bytes).
struct TypedText {
  std::string bytes;
  bool representable = true;
};

// The definition panel's fields. Only the first character of the two state fields counts: they
// hold just that character.
struct TypedDefinition {
  TypedText states;
  TypedText symbols;
  TypedText initialState;
  TypedText finalState;
  std::string name;  // UTF-8
  std::string description;
};

// The first fault of a definition, in the order the panel reports them.
enum class DefinitionFault {
  None,
  States,        // "ERROR: Conjunto de Estados sin definir o inválido"
  Symbols,       // "ERROR: Alfabeto de Cinta sin definir o inválido"
  InitialState,  // "ERROR: Estado inicial inválido"
  FinalState,    // "ERROR: Estado Final inválido"
  Name,          // "ERROR: Denominación inválida"
};

// A name that holds '/', '\\' or a control character, or is "." or "..", never reaches the file
// system: it could choose another folder.
bool IsSafeMachineName(std::string_view name);

// The name rule of the definition panel: at least 5 characters and safe as above.
bool IsValidMachineName(std::string_view name);

// Checks a definition in the order the panel reports its faults and stores it as it goes: the
// state alphabet once it passed, the tape alphabet once it passed, the rest (initial and final
// state, name and objective) only when everything passed. The transition table is left as it is.
DefinitionFault DefineMachine(const TypedDefinition& typed, MachineDefinition& machine);

// The confirmation test of a typed grid cell. unheldPositions are the places (from 0) of the
// characters that had no Windows-1252 byte: such a character fails the test of the place it
// stands in, so that nothing typed is stored as another character. The earliest fault in the
// order of CellFault is reported; a wrong length comes first.
CellFault CheckTypedCell(const MachineDefinition& machine, std::string_view bytes,
                         std::span<const int> unheldPositions);

}  // namespace mtsim
