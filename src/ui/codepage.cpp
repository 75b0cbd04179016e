#include "ui/codepage.h"

#include "model/code_page.h"

namespace mtsim {

// A zero byte (an unset character, such as the state before the first run) shows as nothing:
// fonts have no glyph for it.
QString FromCodePage(char byte) {
  if (byte == 0) return {};
  return QString(QChar(static_cast<char16_t>(UnicodeOf(static_cast<unsigned char>(byte)))));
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
    int found = CodePageByteOf(unit);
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
