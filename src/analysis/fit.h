// The cubic fit T(n) = a·n³ + b·n² + c·n + d through four test cases.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/report.h"

namespace mtsim {

struct ComplexityFit {
  double a = 0, b = 0, c = 0, d = 0;
  bool operator==(const ComplexityFit&) const = default;
};

// Gaussian elimination in natural order, no row exchanges, no scaling, then back substitution;
// each update evaluated in extended precision and rounded once to a double. Works on copies.
// Throws std::domain_error("Floating point division by zero.") on a zero pivot.
std::vector<double> SolveByElimination(int n, std::vector<std::vector<double>> matrix,
                                       std::vector<double> rhs);

// nullopt when two of the four sizes are equal (the caller shows its message); throws as
// SolveByElimination when a size 0 stands among cases 1 to 3.
std::optional<ComplexityFit> FitComplexity(const TestCaseTable& table);

// n·(n·(n·a)) + n·(n·b) + n·c + d from left to right in extended precision, rounded once.
double EvaluateCubic(double n, const ComplexityFit& fit);

// a, b, c, d as the expression panel shows them: FormatFixed(x, 6, 4), without the sign of a
// value that rounds to zero ("0.0000", never "-0.0000").
std::array<std::string, 4> CoefficientTexts(const ComplexityFit& fit);

// The value of T(n) as "Calcula" shows it: FormatFixed(T, 4, 0).
std::string TimeValueText(double T);
// "Calcula": the shown coefficients read back as a typed number is read (every
// alternativeSymbol becomes decimalSymbol, then systemSeparator is the only separator), and
// T(n) evaluated with them. Throws std::invalid_argument for a text that then reads as no number.
double EvaluateShown(const std::array<std::string, 4>& texts, double n, char alternativeSymbol,
                     char decimalSymbol, char systemSeparator);

}  // namespace mtsim
