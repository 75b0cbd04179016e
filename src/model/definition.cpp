#include "model/definition.h"

#include <algorithm>

namespace mtsim {
namespace {

bool IsAlphabet(const TypedText& text, int capacity) {
  return text.representable && !text.bytes.empty() &&
         text.bytes.size() <= static_cast<std::size_t>(capacity);
}

// Characters of a UTF-8 text: every byte but the continuation bytes starts one.
std::size_t CharacterCount(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

void StoreAlphabet(const TypedText& alphabet, std::array<char, kSlotCapacity + 1>& slots,
                   std::uint8_t& count) {
  for (std::size_t i = 0; i < alphabet.bytes.size(); ++i) slots[i + 1] = alphabet.bytes[i];
  count = static_cast<std::uint8_t>(alphabet.bytes.size());
}

bool IsStateField(const MachineDefinition& machine, const TypedText& field) {
  return field.representable && !field.bytes.empty() && IsStateChar(machine, field.bytes[0]);
}

}  // namespace

bool IsSafeMachineName(std::string_view name) {
  if (name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
  });
}

bool IsValidMachineName(std::string_view name, bool representable) {
  const std::size_t characters = CharacterCount(name);
  return representable && characters >= kShortestMachineName && characters <= kLongestMachineName &&
         name.find('.') == std::string_view::npos && IsSafeMachineName(name);
}

DefinitionFault DefineMachine(const TypedDefinition& typed, MachineDefinition& machine) {
  if (!IsAlphabet(typed.states, kMaxStates)) return DefinitionFault::States;
  StoreAlphabet(typed.states, machine.states, machine.stateCount);
  if (!IsAlphabet(typed.symbols, kMaxSymbols)) return DefinitionFault::Symbols;
  StoreAlphabet(typed.symbols, machine.symbols, machine.symbolCount);
  if (!IsStateField(machine, typed.initialState)) return DefinitionFault::InitialState;
  if (!IsStateField(machine, typed.finalState)) return DefinitionFault::FinalState;
  if (!IsValidMachineName(typed.name, typed.nameRepresentable)) return DefinitionFault::Name;
  machine.initialState = typed.initialState.bytes[0];
  machine.finalState = typed.finalState.bytes[0];
  machine.name = typed.name;
  SetDescription(machine, typed.description);
  return DefinitionFault::None;
}

CellFault CheckTypedCell(const MachineDefinition& machine, std::string_view bytes,
                         std::span<const int> unheldPositions) {
  const CellFault fault = CheckCellText(machine, bytes);
  if (unheldPositions.empty() || fault == CellFault::Length) return fault;
  CellFault placeFault = CellFault::None;
  for (const int i : unheldPositions) {
    const CellFault here = i == 0   ? CellFault::State
                           : i == 3 ? CellFault::Symbol
                           : i == 6 ? CellFault::Movement
                                    : CellFault::Separator;
    if (placeFault == CellFault::None || here < placeFault) placeFault = here;
  }
  if (fault == CellFault::None || placeFault < fault) return placeFault;
  return fault;
}

}  // namespace mtsim
