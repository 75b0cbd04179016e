#include "analysis/fit.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace mtsim {
namespace {

TestCaseTable TableOf(std::array<std::uint16_t, 4> sizes, std::array<std::uint16_t, 4> steps) {
  TestCaseTable table;
  for (std::size_t k = 0; k < 4; ++k) table.cases[k] = {sizes[k], steps[k]};
  table.caseCount = 4;
  return table;
}

// What the expression panel shows for a fit, and what "Calcula" makes of it: the coefficients
// are read back from their texts, so the evaluation uses the rounded values.
std::array<std::string, 4> CoefficientTexts(const ComplexityFit& fit) {
  return {FormatFixed(fit.a, 6, 4), FormatFixed(fit.b, 6, 4), FormatFixed(fit.c, 6, 4),
          FormatFixed(fit.d, 6, 4)};
}

std::string Calculate(const std::array<std::string, 4>& texts, int n) {
  const ComplexityFit readBack{ParseDecimal(texts[0], ',', '.', '.'),
                               ParseDecimal(texts[1], ',', '.', '.'),
                               ParseDecimal(texts[2], ',', '.', '.'),
                               ParseDecimal(texts[3], ',', '.', '.')};
  return FormatFixed(EvaluateCubic(n, readBack), 4, 0);
}

TEST(FitComplexity, WorkedFitsShowTheirCoefficientsAndEvaluate) {
  struct Case {
    const char* name;
    std::array<std::uint16_t, 4> sizes, steps;
    std::array<std::string, 4> texts;
    int n;
    std::string value;
  };
  const std::vector<Case> cases = {
      {"2n^2 - n + 5", {2, 4, 6, 8}, {11, 33, 71, 125},
       {"0.0000", "2.0000", "-1.0000", "5.0000"}, 10, " 195"},
      {"n^3 + 4n + 3, b a negative zero", {1, 2, 3, 4}, {8, 19, 42, 83},
       {"1.0000", "-0.0000", "4.0000", "3.0000"}, 5, " 148"},
      {"0.5n^2 + 2n + 1.5, 7.5 rounds up", {1, 3, 5, 7}, {4, 12, 24, 40},
       {"0.0000", "0.5000", "2.0000", "1.5000"}, 2, "   8"},
      // a is -7.9e-17 in extended precision; updates rounded after each operation give +1.8e-16.
      {"n^2 + n + 4, extended precision decides a's sign", {7, 10, 3, 5}, {60, 114, 16, 34},
       {"-0.0000", "1.0000", "1.0000", "4.0000"}, 11, " 136"},
  };
  for (const Case& c : cases) {
    const std::optional<ComplexityFit> fit = FitComplexity(TableOf(c.sizes, c.steps));
    ASSERT_TRUE(fit.has_value()) << c.name;
    const std::array<std::string, 4> texts = CoefficientTexts(*fit);
    EXPECT_EQ(texts, c.texts) << c.name;
    EXPECT_EQ(Calculate(texts, c.n), c.value) << c.name;
  }
}

TEST(FitComplexity, ZeroSizeAmongTheFirstThreeIsAZeroPivot) {
  const std::vector<std::array<std::uint16_t, 4>> failing = {{0, 1, 2, 3}, {1, 0, 2, 3},
                                                             {1, 2, 0, 3}};
  for (const auto& sizes : failing) {
    try {
      FitComplexity(TableOf(sizes, {5, 6, 7, 8}));
      ADD_FAILURE() << "no zero pivot for size 0 at place " << (&sizes - failing.data()) + 1;
    } catch (const std::domain_error& e) {
      EXPECT_STREQ(e.what(), "Floating point division by zero.");
    }
  }
}

TEST(FitComplexity, ZeroSizeLastStillFitsThePoints) {
  const std::array<std::uint16_t, 4> sizes = {1, 2, 3, 0};
  const std::array<std::uint16_t, 4> steps = {8, 19, 42, 3};  // n^3 + 4n + 3
  const std::optional<ComplexityFit> fit = FitComplexity(TableOf(sizes, steps));
  ASSERT_TRUE(fit.has_value());
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(EvaluateCubic(sizes[k], *fit), steps[k], 1e-9) << "n = " << sizes[k];
  }
}

TEST(FitComplexity, RepeatedSizesAreRefusedBeforeAnythingIsSolved) {
  const std::vector<std::array<std::uint16_t, 4>> repeated = {
      {5, 7, 5, 9}, {1, 2, 3, 3}, {4, 1, 2, 4}, {1, 6, 2, 6},
      {0, 1, 2, 0},  // would meet the zero pivot if it were solved
  };
  for (const auto& sizes : repeated) {
    EXPECT_FALSE(FitComplexity(TableOf(sizes, {9, 9, 9, 9})).has_value())
        << sizes[0] << "," << sizes[1] << "," << sizes[2] << "," << sizes[3];
  }
}

TEST(SolveByElimination, KeepsTheNaturalRowOrder) {
  // Solvable with a row exchange, but the leading zero is a pivot of the plain elimination.
  EXPECT_THROW(SolveByElimination(2, {{0, 1}, {1, 0}}, {1, 2}), std::domain_error);
  const std::vector<double> x = SolveByElimination(2, {{2, 1}, {1, 3}}, {5, 10});
  EXPECT_DOUBLE_EQ(x[0], 1.0);
  EXPECT_DOUBLE_EQ(x[1], 3.0);
}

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
