// Windows-1252 bytes of the model and UTF-8 texts of a terminal, without Qt (the window has its
// own converter for its Unicode texts).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mtsim {

// Every byte becomes one character; the five bytes Windows-1252 leaves undefined become the C1
// control of the same number.
std::string Utf8FromCodePage(std::string_view bytes);

// nullopt for text that is not UTF-8 or holds a character Windows-1252 cannot hold: such a text
// is refused rather than stored as another one.
std::optional<std::string> CodePageFromUtf8(std::string_view utf8);

}  // namespace mtsim
