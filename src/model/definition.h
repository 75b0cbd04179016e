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
  bool nameRepresentable = true;  // false when a character of the name has no Windows-1252 byte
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

inline constexpr std::size_t kShortestMachineName = 5;
inline constexpr std::size_t kLongestMachineName = 20;  // as many as the catalogue gives back
// The name rule of the definition panel: 5 to 20 characters (Unicode characters of the UTF-8
// name), no '.', safe as above, and every character one that Windows-1252 holds
// (representable). The catalogue gives back the file name's characters up to the first '.' and
// at most 20 of them, so only such a name can be loaded again once it is stored.
bool IsValidMachineName(std::string_view name, bool representable);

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
