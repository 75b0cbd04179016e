#include "analysis/fit.h"
#include "analysis/number_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace mtsim {
namespace {

TestCaseTable TableOf(std::array<std::uint16_t, 4> sizes, std::array<std::uint32_t, 4> steps) {
  TestCaseTable table;
  for (std::size_t k = 0; k < 4; ++k) table.cases[k] = {sizes[k], steps[k]};
  table.caseCount = 4;
  return table;
}

// What "Calcula" makes of the shown coefficients: they are read back from their texts, so the
// evaluation uses the rounded values.
std::string Calculate(const std::array<std::string, 4>& texts, int n) {
  return FormatFixed(EvaluateShown(texts, n, ',', '.', '.'), 4, 0);
}

TEST(FitComplexity, WorkedFitsShowTheirCoefficientsAndEvaluate) {
  struct Case {
    const char* name;
    std::array<std::uint16_t, 4> sizes;
    std::array<std::uint32_t, 4> steps;
    std::array<std::string, 4> texts;
    int n;
    std::string value;
    bool aNegative = false;  // the sign of a, which its text no longer shows when a rounds to 0
  };
  const std::vector<Case> cases = {
      {"2n^2 - n + 5", {2, 4, 6, 8}, {11, 33, 71, 125},
       {"0.0000", "2.0000", "-1.0000", "5.0000"}, 10, " 195"},
      {"n^3 + 4n + 3, b a negative zero shown unsigned", {1, 2, 3, 4}, {8, 19, 42, 83},
       {"1.0000", "0.0000", "4.0000", "3.0000"}, 5, " 148"},
      {"0.5n^2 + 2n + 1.5, 7.5 rounds up", {1, 3, 5, 7}, {4, 12, 24, 40},
       {"0.0000", "0.5000", "2.0000", "1.5000"}, 2, "   8"},
      // a is -7.9e-17 in extended precision; updates rounded after each operation give +1.8e-16.
      {"n^2 + n + 4, a tiny negative a shown unsigned", {7, 10, 3, 5}, {60, 114, 16, 34},
       {"0.0000", "1.0000", "1.0000", "4.0000"}, 11, " 136", true},
  };
  for (const Case& c : cases) {
    const std::optional<ComplexityFit> fit = FitComplexity(TableOf(c.sizes, c.steps));
    ASSERT_TRUE(fit.has_value()) << c.name;
    const std::array<std::string, 4> texts = CoefficientTexts(*fit);
    EXPECT_EQ(texts, c.texts) << c.name;
    EXPECT_EQ(Calculate(texts, c.n), c.value) << c.name;
    EXPECT_EQ(std::signbit(fit->a), c.aNegative) << c.name;
  }
}

// Accepted runs recorded by the end-of-run report, counts beyond 16 bits among them: the fit is
// built from the true counts. T(n) = 1000n^2 + 65536 for n = 1, 3, 5, 7.
TEST(FitComplexity, LongRunsAreFittedFromTheirTrueCounts) {
  TestCaseTable table;
  MachineDefinition machine;
  machine.finalState = 'f';
  for (const std::uint32_t n : {1u, 3u, 5u, 7u}) {
    Tape tape;
    InputString input;
    LoadInput(tape, input, "<" + std::string(n + 1, '1') + ">");  // n = length - 3
    RunState run;
    run.currentState = 'f';
    run.stepCount = 1000 * n * n + 65536;
    ReportEndOfRun(false, machine, tape, input, run, table);
  }
  ASSERT_EQ(table.caseCount, 4);
  EXPECT_EQ(table.cases[3].T, 114536u);
  const std::optional<ComplexityFit> fit = FitComplexity(table);
  ASSERT_TRUE(fit.has_value());
  EXPECT_EQ(CoefficientTexts(*fit),
            (std::array<std::string, 4>{"0.0000", "1000.0000", "0.0000", "65536.0000"}));
  EXPECT_EQ(Calculate(CoefficientTexts(*fit), 2), "69536");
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
  const std::array<std::uint32_t, 4> steps = {8, 19, 42, 3};  // n^3 + 4n + 3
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

}  // namespace
}  // namespace mtsim
