#include "analysis/number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace mtsim {
namespace {

TEST(FormatFixed, SignRoundingPointAndPadding) {
  struct Case {
    double value;
    int width, decimals;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {2.5, 4, 0, "   3"},
      {-2.5, 4, 0, "  -3"},
      {0.5, 6, 4, "0.5000"},
      {-1.25, 6, 4, "-1.2500"},
      {12.5, 6, 4, "12.5000"},
      {195, 4, 0, " 195"},
      {-5, 4, 0, "  -5"},
      {-0.0, 6, 4, "-0.0000"},
      {-0.00001, 6, 4, "-0.0000"},
      {0.00005, 6, 4, "0.0001"},
      {9.99996, 6, 4, "10.0000"},
      {0.01405, 6, 4, "0.0141"},  // ...0499999999999999988897 is 0.0140500000000000000 to 18 digits
      {12345, 4, 0, "12345"},
      {-123456789.125, 6, 4, "-123456789.1250"},
      {1e20, 6, 4, "100000000000000000000.0000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals), c.expected)
        << c.value << " w" << c.width << " p" << c.decimals;
  }
}

TEST(ParseInteger, PlatformStyleConversion) {
  struct Case {
    const char* text;
    std::int32_t expected;
  };
  const std::vector<Case> cases = {
      {"0", 0},         {"256", 256},    {"300", 300},   {"$1F", 31},
      {" -1", -1},      {"+7", 7},       {"0x10", 16},   {"x10", 16},
      {"0X1f", 31},     {"007", 7},      {"-$10", -16},  {"-2147483648", INT_MIN},
      {"2147483647", INT_MAX},           {"$FFFFFFFF", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseInteger(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(ParseInteger, RejectsWithThePlatformMessage) {
  const std::vector<std::string> texts = {"abc", "",   "2147483648", "-2147483649", "$100000000",
                                          "12 ", "1a", "$",          "0x",          "- 1"};
  for (const std::string& text : texts) {
    try {
      ParseInteger(text);
      ADD_FAILURE() << '"' << text << "\" was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value.");
    }
  }
}

TEST(ParseDecimal, ReplacesTheAlternativeSymbolAndUsesTheSystemSeparator) {
  struct Case {
    const char* name;
    const char* text;
    char alternative, decimal, system;
    double expected;
  };
  const std::vector<Case> cases = {
      {"'.' settings on a '.' system", "-1.2500", ',', '.', '.', -1.25},
      {"',' settings on a ',' system", "0.5000", '.', ',', ',', 0.5},
      {"zero bytes replace nothing", "12.5000", '\0', '\0', '.', 12.5},
      {"blanks, sign and exponent", " +1.5E2 ", ',', '.', '.', 150},
      {"no fraction digits", "7.", ',', '.', '.', 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDecimal(c.text, c.alternative, c.decimal, c.system), c.expected) << c.name;
  }
  EXPECT_TRUE(std::signbit(ParseDecimal("-0.0000", ',', '.', '.')));
}

TEST(ParseDecimal, RejectsWithTheReplacedText) {
  struct Case {
    const char* text;
    char alternative, decimal, system;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"0.5000", '.', ',', '.', "'0,5000' is not a valid floating point value."},
      {"0.5000", '\0', '\0', ',', "'0.5000' is not a valid floating point value."},
      {"", ',', '.', '.', "'' is not a valid floating point value."},
      {".", ',', '.', '.', "'.' is not a valid floating point value."},
      {"1.2.3", ',', '.', '.', "'1.2.3' is not a valid floating point value."},
      {"1e", ',', '.', '.', "'1e' is not a valid floating point value."},
      {"1e999", ',', '.', '.', "'1e999' is not a valid floating point value."},
  };
  for (const Case& c : cases) {
    try {
      ParseDecimal(c.text, c.alternative, c.decimal, c.system);
      ADD_FAILURE() << '"' << c.text << "\" was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.shown);
    }
  }
}

}  // namespace
}  // namespace mtsim

namespace mtsim {
namespace {

// The browser build reads decimals without from_chars: both readings agree on every checked text,
// the edges of the double's range included.
TEST(ReadCanonicalDecimal, TheStreamReadingAgreesWithFromChars) {
  const std::vector<std::string> texts = {
      "0",        "-0",       "1",        "-1",         "0.1",        "12.5e3",
      "7.",       "1e308",    "1e309",    "-1e309",     "1e-320",     "1e-400",
      "4.9e-324", "2.4703282292062327e-324",           "2.4703282292062328e-324",
      "1.7976931348623157e308",            "1.7976931348623159e308",  "0.000e-999",
      "0.0000000000000000000000000001e-300", "123456789012345678901234567890"};
  for (const std::string& text : texts) {
    const std::optional<double> expected = ReadCanonicalDecimal(text);
    const std::optional<double> byStream = ReadCanonicalDecimalByStream(text);
    ASSERT_EQ(byStream.has_value(), expected.has_value()) << text;
    if (expected) {
      EXPECT_EQ(*byStream, *expected) << text;
      EXPECT_EQ(std::signbit(*byStream), std::signbit(*expected)) << text;
    }
  }
  EXPECT_FALSE(ReadCanonicalDecimal("1e999").has_value());
  EXPECT_EQ(ReadCanonicalDecimal("-12.5e3"), -12500.0);
}

}  // namespace
}  // namespace mtsim
