// Windows-1252 bytes of the model and Unicode: the one table of the code page, used by the
// window's converter and by the command line's UTF-8 texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mtsim {

// The character of a byte: the five bytes Windows-1252 leaves undefined are the C1 control of the
// same number, as Windows itself shows them.
char32_t UnicodeOf(unsigned char byte);

// A control character (C0, DEL or C1): nothing a reader can see.
constexpr bool IsControlCharacter(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0); }

// The byte of a character, or -1 when Windows-1252 cannot hold it.
int CodePageByteOf(char32_t c);

// The next code point of utf8 from pos, which is advanced past it (by one byte at least);
// nullopt for a malformed, overlong or surrogate sequence. pos is below utf8.size().
std::optional<char32_t> NextCodePoint(std::string_view utf8, std::size_t& pos);
// The UTF-8 bytes of a code point (below U+110000, no surrogate) added to out.
void AppendUtf8(std::string& out, char32_t c);
// Every byte becomes one character; the five bytes Windows-1252 leaves undefined become the C1
// control of the same number.
std::string Utf8FromCodePage(std::string_view bytes);

// nullopt for text that is not UTF-8 or holds a character Windows-1252 cannot hold: such a text
// is refused rather than stored as another one.
std::optional<std::string> CodePageFromUtf8(std::string_view utf8);

}  // namespace mtsim
