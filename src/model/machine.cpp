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

bool IsExecutableCell(const MachineDefinition& machine, const TransitionCell& cell) {
  if (cell.size() < kCellLength) return false;
  return IsStateChar(machine, cell[0]) && IsTapeChar(machine, cell[3]) && IsMovement(cell[6]);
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
  char& movement = cellText[6];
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
  if (cellText[1] != ',' || cellText[4] != ',') return CellFault::Separator;
  if (!IsStateChar(machine, cellText[0])) return CellFault::State;
  if (!IsTapeChar(machine, cellText[3])) return CellFault::Symbol;
  const char movement = cellText[6];
  if (!(IsMovement(movement) || movement == kUndefined || movement == kEmptyField)) {
    return CellFault::Movement;
  }
  const int undefinedFields = (cellText[0] == kUndefined) + (cellText[3] == kUndefined) +
                              (movement == kUndefined);
  if (undefinedFields != 0 && undefinedFields != 3) return CellFault::Incomplete;
  return CellFault::None;
}

}  // namespace mtsim
