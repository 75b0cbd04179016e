#include "model/code_page.h"

#include <array>
#include <cstdint>

namespace mtsim {
namespace {

// Bytes 0x80 to 0x9F; 0 marks the five undefined ones.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::optional<char32_t> NextCodePoint(std::string_view utf8, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(utf8[pos++]);
  if (lead < 0x80) return lead;
  int length;
  char32_t c;
  if ((lead & 0xE0) == 0xC0) {
    length = 1, c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 2, c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 3, c = lead & 0x07;
  } else {
    return std::nullopt;
  }
  for (int k = 0; k < length; ++k) {
    if (pos >= utf8.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(utf8[pos++]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  constexpr std::array<char32_t, 4> kSmallest = {0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return c;
}

char32_t UnicodeOf(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F && kHighControls[byte - 0x80] != 0) {
    return kHighControls[byte - 0x80];
  }
  return byte;
}

int CodePageByteOf(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int k = 0; k < 32; ++k) {
    if (kHighControls[k] == c || (kHighControls[k] == 0 && c == char32_t(0x80 + k))) return 0x80 + k;
  }
  return -1;
}

std::string Utf8FromCodePage(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char byte : bytes) AppendUtf8(out, UnicodeOf(static_cast<unsigned char>(byte)));
  return out;
}

std::optional<std::string> CodePageFromUtf8(std::string_view utf8) {
  std::string bytes;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::optional<char32_t> c = NextCodePoint(utf8, pos);
    if (!c) return std::nullopt;
    const int found = CodePageByteOf(*c);
    if (found < 0) return std::nullopt;
    bytes += static_cast<char>(found);
  }
  return bytes;
}

}  // namespace mtsim
