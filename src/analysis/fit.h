// The cubic fit T(n) = a·n³ + b·n² + c·n + d through four test cases, and its number texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/report.h"

namespace mtsim {

struct ComplexityFit {
  double a = 0, b = 0, c = 0, d = 0;
};

// Gaussian elimination in natural order, no row exchanges, no scaling, then back substitution;
// each update evaluated in extended precision and rounded once to a double. Works on copies.
// Throws std::domain_error("Floating point division by zero.") on a zero pivot.
std::vector<double> SolveByElimination(int n, std::vector<std::vector<double>> matrix,
                                       std::vector<double> rhs);

// nullopt when two of the four sizes are equal (the caller shows its message); throws as
// SolveByElimination when a size 0 stands among cases 1 to 3.
std::optional<ComplexityFit> FitComplexity(const TestCaseTable& table);

// Fixed notation: '-' for a set sign bit, half away from zero on the 18-significant-digit
// expansion, '.' always when decimals > 0, left-padded with blanks to width, never cut.
std::string FormatFixed(double value, int width, int decimals);

// Platform-style integer conversion: leading blanks, optional sign, decimal digits, or '$', 'x',
// '0x' before hexadecimal digits; 32-bit range. Throws std::invalid_argument with
// "'<text>' is not a valid integer value.". text is UTF-8.
std::int32_t ParseInteger(std::string_view text);

// Every alternativeSymbol becomes decimalSymbol (zero bytes: nothing replaced), then the text is
// converted with systemSeparator as the only decimal separator. Throws std::invalid_argument with
// "'<replaced text>' is not a valid floating point value.".
double ParseDecimal(std::string_view text, char alternativeSymbol, char decimalSymbol,
                    char systemSeparator);

// n·(n·(n·a)) + n·(n·b) + n·c + d from left to right in extended precision, rounded once.
double EvaluateCubic(double n, const ComplexityFit& fit);

}  // namespace mtsim
