#include "ui/codepage.h"

#include <array>

namespace mtsim {
namespace {

// Bytes 0x80 to 0x9F; 0 marks the five bytes that Windows-1252 leaves undefined (shown as
// the C1 control of the same number, as Windows itself does).
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t UnicodeOf(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F && kHighControls[byte - 0x80] != 0) {
    return kHighControls[byte - 0x80];
  }
  return byte;
}

}  // namespace

// A zero byte (an unset character, such as the state before the first run) shows as nothing:
// fonts have no glyph for it.
QString FromCodePage(char byte) {
  return byte == 0 ? QString() : QString(QChar(UnicodeOf(static_cast<unsigned char>(byte))));
}

QString FromCodePage(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (char byte : bytes) text.append(FromCodePage(byte));
  return text;
}

std::string ToCodePage(const QString& text, bool* representable) {
  if (representable) *representable = true;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text.at(i).unicode();
    int found = -1;
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
      found = unit;
    } else {
      for (int k = 0; k < 32; ++k) {
        if (kHighControls[k] == unit || (kHighControls[k] == 0 && unit == 0x80 + k)) found = 0x80 + k;
      }
    }
    if (found < 0) {
      if (representable) *representable = false;
      if (text.at(i).isHighSurrogate() && i + 1 < text.size()) ++i;  // one '?' per character
      found = '?';
    }
    bytes.push_back(static_cast<char>(found));
  }
  return bytes;
}

}  // namespace mtsim
