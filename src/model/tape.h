// The 25-cell tape with its head, and the input string that belongs to the loaded machine.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace mtsim {

inline constexpr int kTapeLength = 25;
inline constexpr int kLastCell = kTapeLength - 1;

struct Tape {
  std::array<char, kTapeLength> cells{};
  std::uint8_t head = 0;
};

struct InputString {
  std::array<char, kTapeLength> chars{};
  std::uint8_t lastIndex = 0;  // length - 1; 0 means no usable input
};

// The size n of an input of this many characters: its end markers and one more are not counted,
// so "<1>" has n = 0 and "<>" has n = -1.
constexpr int InputSize(std::size_t length) { return static_cast<int>(length) - 3; }

// Every cell a space, head on cell 0.
void ClearTape(Tape& tape);

// Copies a text of 1 to kTapeLength bytes onto the tape and into the input string and fills the
// rest of the tape with blanks. Longer texts are cut, an empty text changes nothing (the caller
// refuses both with its message).
void LoadInput(Tape& tape, InputString& input, std::string_view text);

}  // namespace mtsim
