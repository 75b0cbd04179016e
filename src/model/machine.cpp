#include "model/machine.h"

namespace mtsim {
namespace {

bool IsMovement(char c) { return c == 'D' || c == 'I' || c == 'N' || c == 'P'; }

bool InAlphabet(const std::array<char, kSlotCapacity + 1>& slots, int count, char c) {
  if (c == kEmptyField || c == kUndefined) return true;
  const int limit = count < kSlotCapacity ? count : kSlotCapacity;
  for (int i = 1; i <= limit; ++i) {
    if (slots[i] == c) return true;
  }
  return false;
}

int FirstSlot(const std::array<char, kSlotCapacity + 1>& slots, int lastSlot, char c) {
  for (int i = 1; i <= lastSlot; ++i) {
    if (slots[i] == c) return i;
  }
  return lastSlot;
}

}  // namespace

bool IsStateChar(const MachineDefinition& machine, char c) {
  return InAlphabet(machine.states, machine.stateCount, c);
}

bool IsTapeChar(const MachineDefinition& machine, char c) {
  return InAlphabet(machine.symbols, machine.symbolCount, c);
}

int StateIndex(const MachineDefinition& machine, char c) {
  return FirstSlot(machine.states, kMaxStates, c);
}

int SymbolIndex(const MachineDefinition& machine, char c) {
  return FirstSlot(machine.symbols, kMaxSymbols, c);
}

std::optional<Transition> ParseTransition(std::string_view cell) {
  if (cell.size() < kCellLength) return std::nullopt;
  return Transition{cell[kNextPosition], cell[kWritePosition], cell[kMovePosition]};
}

std::optional<Transition> ExecutableTransition(const MachineDefinition& machine, std::string_view cell) {
  const std::optional<Transition> t = ParseTransition(cell);
  if (!t || !IsStateChar(machine, t->next) || !IsTapeChar(machine, t->write) || !IsMovement(t->move)) {
    return std::nullopt;
  }
  return t;
}

bool IsExecutableCell(const MachineDefinition& machine, const TransitionCell& cell) {
  return ExecutableTransition(machine, cell).has_value();
}

void ClearAlphabets(MachineDefinition& machine) {
  for (int i = 1; i <= kMaxStates; ++i) machine.states[i] = kUndefined;
  for (int j = 1; j <= kMaxSymbols; ++j) machine.symbols[j] = kUndefined;
}

void SetTableCell(TransitionTable& table, int row, int column, std::string_view text) {
  if (row < 1 || row > kSlotCapacity || column < 1 || column > kSlotCapacity) return;
  table.cells[row][column] = std::string(text.substr(0, kCellLength));
}

void SetDescription(MachineDefinition& machine, std::string_view text) {
  machine.description = std::string(text.substr(0, kDescriptionCapacity));
}

bool RaiseMovementLetter(std::string& cellText) {
  if (cellText.size() != kCellLength) return false;
  char& movement = cellText[kMovePosition];
  switch (movement) {
    case 'd': movement = 'D'; return true;
    case 'i': movement = 'I'; return true;
    case 'n': movement = 'N'; return true;
    case 'p': movement = 'P'; return true;
    default: return false;
  }
}

CellFault CheckCellText(const MachineDefinition& machine, std::string_view cellText) {
  if (cellText.size() != kCellLength) return CellFault::Length;
  for (const std::size_t at : kSeparatorPositions) {
    if (cellText[at] != ',') return CellFault::Separator;
  }
  const Transition t = *ParseTransition(cellText);
  if (!IsStateChar(machine, t.next)) return CellFault::State;
  if (!IsTapeChar(machine, t.write)) return CellFault::Symbol;
  if (!(IsMovement(t.move) || t.move == kUndefined || t.move == kEmptyField)) {
    return CellFault::Movement;
  }
  const int undefinedFields = (t.next == kUndefined) + (t.write == kUndefined) + (t.move == kUndefined);
  if (undefinedFields != 0 && undefinedFields != 3) return CellFault::Incomplete;
  return CellFault::None;
}

}  // namespace mtsim
