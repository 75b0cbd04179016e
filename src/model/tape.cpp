#include "model/tape.h"

#include "model/machine.h"

namespace mtsim {

void ClearTape(Tape& tape) {
  tape.cells.fill(' ');
  tape.head = 0;
}

void LoadInput(Tape& tape, InputString& input, std::string_view text) {
  if (text.empty()) return;
  text = text.substr(0, kTapeLength);
  for (std::size_t k = 0; k < text.size(); ++k) {
    tape.cells[k] = text[k];
    input.chars[k] = text[k];
  }
  input.lastIndex = static_cast<std::uint8_t>(text.size() - 1);
  for (std::size_t k = text.size(); k < kTapeLength; ++k) tape.cells[k] = kBlank;
}

}  // namespace mtsim
