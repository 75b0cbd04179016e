#include "model/code_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace mtsim {
namespace {

TEST(CodePage, ConvertsBothWays) {
  struct Case {
    const char* name;
    std::string bytes;  // Windows-1252
    std::string utf8;
  };
  const std::vector<Case> cases = {
      {"ASCII", "<1011>", "<1011>"},
      {"Latin-1 letters", "\xF1\xE1\xDC", "\xC3\xB1\xC3\xA1\xC3\x9C"},        // ñáÜ
      {"euro sign", "\x80", "\xE2\x82\xAC"},                                  // €
      {"quotes and dashes", "\x93\x94\x96\x97", "\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\x93\xE2\x80\x94"},
      {"Z caron, Y diaeresis", "\x8E\x9F", "\xC5\xBD\xC5\xB8"},
      {"an undefined byte is its C1 control", "\x81\x9D", "\xC2\x81\xC2\x9D"},
      {"no-break space and y diaeresis", "\xA0\xFF", "\xC2\xA0\xC3\xBF"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8FromCodePage(c.bytes), c.utf8) << c.name;
    EXPECT_EQ(CodePageFromUtf8(c.utf8), std::optional<std::string>(c.bytes)) << c.name;
  }
}

TEST(CodePage, RefusesWhatWindows1252CannotHold) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"Greek alpha", "\xCE\xB1"},
      {"U+0080 (the euro's byte has another meaning)", "\xC2\x80"},
      {"an emoji", "\xF0\x9F\x98\x80"},
      {"a lone continuation byte", "\x80"},
      {"a cut sequence", "a\xC3"},
      {"an overlong slash", "\xC0\xAF"},
      {"a surrogate", "\xED\xA0\x80"},
      {"Latin-1 bytes that are not UTF-8", "\xF1"},
  };
  for (const auto& [name, text] : cases) EXPECT_EQ(CodePageFromUtf8(text), std::nullopt) << name;
}

}  // namespace
}  // namespace mtsim
