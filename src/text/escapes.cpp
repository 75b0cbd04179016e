#include "text/escapes.h"

#include <optional>

#include "model/code_page.h"

namespace mtsim::text {

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Characters a terminal or a line-based reader acts on: C0 and C1 controls, DEL, the Unicode
// line and paragraph separators and the marks that reorder text; and U+FFFE and U+FFFF, which
// are no characters (XML refuses them).
bool ActsOnReader(char32_t c) {
  return IsControlCharacter(c) || c == 0x2028 || c == 0x2029 || c == 0x200E ||
         c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
         c == 0xFFFE || c == 0xFFFF;
}

std::string EscapeOf(char32_t c) {
  switch (c) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: break;
  }
  constexpr char kDigits[] = "0123456789abcdef";
  std::string escape = c < 0x80 ? "\\x" : "\\u";
  for (int shift = c < 0x80 ? 4 : 12; shift >= 0; shift -= 4) escape += kDigits[(c >> shift) & 0xF];
  return escape;
}

bool AllowedInXml(char32_t c) {
  return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Calls onCharacter(code point, its UTF-8 bytes) for each character; a byte that starts no UTF-8
// sequence is U+FFFD.
template <typename OnCharacter>
void ForEachCharacter(std::string_view text, OnCharacter onCharacter) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t next = at;
    if (const std::optional<char32_t> c = NextCodePoint(text, next)) {
      onCharacter(*c, text.substr(at, next - at));
      at = next;
    } else {
      onCharacter(char32_t{0xFFFD}, std::string_view(kReplacement));
      ++at;
    }
  }
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
  std::string valid;
  ForEachCharacter(text, [&valid](char32_t, std::string_view sequence) { valid += sequence; });
  return valid;
}

std::string EchoText(std::string_view utf8, std::size_t most) {
  std::string text;
  std::size_t shown = 0;
  ForEachCharacter(utf8, [&](char32_t c, std::string_view sequence) {
    if (shown > most) return;
    if (shown++ == most) {
      text += "\u2026";  // an ellipsis for the rest
      return;
    }
    if (ActsOnReader(c)) {
      text += EscapeOf(c);
    } else {
      text += sequence;
    }
  });
  return text;
}

std::string Printable(std::string_view text) { return EchoText(text, std::string::npos); }

std::string XmlText(std::string_view utf8) {
  std::string text;
  ForEachCharacter(utf8, [&text](char32_t c, std::string_view sequence) {
    switch (c) {
      case '&': text += "&amp;"; break;
      case '<': text += "&lt;"; break;
      case '>': text += "&gt;"; break;
      case '"': text += "&quot;"; break;
      case '\'': text += "&apos;"; break;
      case '\t': text += "&#9;"; break;
      case '\n': text += "&#10;"; break;
      case '\r': text += "&#13;"; break;
      default: text += AllowedInXml(c) ? sequence : std::string_view(kReplacement);
    }
  });
  return text;
}

}  // namespace mtsim::text
