#include "files/machine_faults.h"

#include "model/code_page.h"

namespace mtsim {

namespace {

bool IsControlByte(char c) { return IsControlCharacter(UnicodeOf(static_cast<unsigned char>(c))); }

void AlphabetFaults(const char* name, const std::array<char, kSlotCapacity + 1>& slots, int count,
                    std::vector<std::string>& faults) {
  for (int i = 1; i <= count; ++i) {
    if (IsControlByte(slots[i])) {
      faults.push_back(std::string("el alfabeto de ") + name + " tiene " + MachineCharacterText(slots[i]) +
                       " en la posición " + std::to_string(i));
    }
    for (int j = 1; j < i; ++j) {
      if (slots[j] == slots[i] && !IsControlByte(slots[i])) {
        faults.push_back(std::string("el alfabeto de ") + name + " repite " +
                         MachineCharacterText(slots[i]) + " en las posiciones " + std::to_string(j) +
                         " y " + std::to_string(i));
        break;
      }
    }
  }
}

bool IsOneOfTheStates(const MachineDefinition& machine, char state) {
  for (int i = 1; i <= machine.stateCount; ++i) {
    if (machine.states[i] == state) return true;
  }
  return false;
}

}  // namespace

std::string MachineCharacterText(char c) {
  if (IsControlByte(c)) {
    return "el carácter de control de código " + std::to_string(static_cast<unsigned char>(c));
  }
  std::string quoted(1, '\'');
  quoted += Utf8FromCodePage(std::string_view(&c, 1));
  quoted += '\'';
  return quoted;
}

std::vector<std::string> DamageOf(const MachineFile& file) {
  const MachineDefinition& m = file.machine;
  std::vector<std::string> faults;
  if (m.stateCount == 0) faults.push_back("no tiene estados");
  if (m.symbolCount == 0) faults.push_back("no tiene símbolos");
  if (file.sizes.states > kMaxStates) {
    faults.push_back("tiene " + std::to_string(file.sizes.states) +
                     " estados y una máquina tiene a lo sumo " + std::to_string(kMaxStates));
  }
  if (file.sizes.symbols > kMaxSymbols) {
    faults.push_back("tiene " + std::to_string(file.sizes.symbols) +
                     " símbolos y una máquina tiene a lo sumo " + std::to_string(kMaxSymbols));
  }
  AlphabetFaults("estados", m.states, m.stateCount, faults);
  AlphabetFaults("símbolos", m.symbols, m.symbolCount, faults);
  if (m.stateCount != 0 && !IsOneOfTheStates(m, m.initialState)) {
    faults.push_back("el estado inicial " + MachineCharacterText(m.initialState) +
                     " no es uno de los estados");
  }
  if (m.stateCount != 0 && !IsOneOfTheStates(m, m.finalState)) {
    faults.push_back("el estado final " + MachineCharacterText(m.finalState) +
                     " no es uno de los estados");
  }
  return faults;
}

}  // namespace mtsim
