// Small machines and tapes for the model tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/machine.h"
#include "model/tape.h"

namespace mtsim::testing {

// One transition, named by the state of its row and the symbol of its column.
struct CellAt {
  char state;
  char symbol;
  std::string_view text;
};

// A machine with these states and symbols in slots 1, 2, ... ('-' in the slots after them, as
// after ClearAlphabets), starting in its first state. A cell goes to the first slot naming its
// state and symbol.
inline MachineDefinition MakeMachine(std::string_view states, std::string_view symbols,
                                     const std::vector<CellAt>& cells = {}) {
  MachineDefinition machine;
  ClearAlphabets(machine);
  machine.stateCount = static_cast<std::uint8_t>(states.size());
  machine.symbolCount = static_cast<std::uint8_t>(symbols.size());
  for (std::size_t i = 0; i < states.size(); ++i) machine.states.at(i + 1) = states[i];
  for (std::size_t j = 0; j < symbols.size(); ++j) machine.symbols.at(j + 1) = symbols[j];
  machine.initialState = states.empty() ? '\0' : states[0];
  for (const CellAt& cell : cells) {
    SetTableCell(machine.transitions, static_cast<int>(states.find(cell.state)) + 1,
                 static_cast<int>(symbols.find(cell.symbol)) + 1, cell.text);
  }
  return machine;
}

// A tape holding text from cell 0 on and `fill` after it, with the head on `head`.
inline Tape TapeOf(std::string_view text, int head, char fill = kBlank) {
  Tape tape;
  tape.cells.fill(fill);
  for (std::size_t k = 0; k < text.size(); ++k) tape.cells.at(k) = text[k];
  tape.head = static_cast<std::uint8_t>(head);
  return tape;
}

// An input string holding text (1 to 25 bytes), as "Carga entrada" leaves it.
inline InputString InputOf(std::string_view text) {
  InputString input;
  for (std::size_t k = 0; k < text.size(); ++k) input.chars.at(k) = text[k];
  input.lastIndex = static_cast<std::uint8_t>(text.size() - 1);
  return input;
}

// The characters of an input string, from 0 to lastIndex.
inline std::string InputText(const InputString& input) {
  return std::string(input.chars.data(), input.lastIndex + 1u);
}

}  // namespace mtsim::testing
