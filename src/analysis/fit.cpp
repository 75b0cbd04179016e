#include "analysis/fit.h"

#include <stdexcept>

#include "analysis/number_text.h"

namespace mtsim {

namespace {

// long double is the x86-64 80-bit format: one update a - b*m keeps a 64-bit significand and is
// rounded to a double only when it is stored.
double Update(double a, double b, double m) {
  return static_cast<double>(static_cast<long double>(a) -
                             static_cast<long double>(b) * static_cast<long double>(m));
}

double Divide(double numerator, double pivot) {
  if (pivot == 0.0) throw std::domain_error("Floating point division by zero.");
  return numerator / pivot;
}

}  // namespace

std::vector<double> SolveByElimination(int n, std::vector<std::vector<double>> matrix,
                                       std::vector<double> rhs) {
  if (n < 1 || matrix.size() < static_cast<std::size_t>(n) ||
      rhs.size() < static_cast<std::size_t>(n)) {
    throw std::invalid_argument("SolveByElimination: system smaller than its size");
  }
  for (int i = 0; i < n; ++i) {
    if (matrix[i].size() < static_cast<std::size_t>(n)) {
      throw std::invalid_argument("SolveByElimination: row shorter than the size");
    }
  }
  auto& A = matrix;
  auto& r = rhs;

  // Natural order, no row exchanges: a zero pivot is an error, not a reason to pivot.
  for (int k = 0; k < n - 1; ++k) {
    for (int i = k + 1; i < n; ++i) {
      const double m = Divide(A[i][k], A[k][k]);
      for (int j = k; j < n; ++j) A[i][j] = Update(A[i][j], A[k][j], m);
      r[i] = Update(r[i], r[k], m);
    }
  }

  std::vector<double> x(n);
  x[n - 1] = Divide(r[n - 1], A[n - 1][n - 1]);
  for (int i = n - 2; i >= 0; --i) {
    double s = r[i];
    for (int j = i + 1; j < n; ++j) s = Update(s, A[i][j], x[j]);
    x[i] = Divide(s, A[i][i]);
  }
  return x;
}

std::optional<ComplexityFit> FitComplexity(const TestCaseTable& table) {
  const auto& cases = table.cases;
  // Every pair is compared before anything is solved; the step counts play no part.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (std::size_t j = i + 1; j < cases.size(); ++j) {
      if (cases[i].n == cases[j].n) return std::nullopt;
    }
  }

  std::vector<std::vector<double>> A;
  std::vector<double> rhs;
  for (const TestCase& c : cases) {
    const double n = c.n;
    const double n2 = n * n;    // exact for 16-bit sizes
    const double n3 = n * n2;   // exact too: below 2^48
    A.push_back({n3, n2, n, 1.0});
    rhs.push_back(static_cast<double>(c.T));
  }
  const std::vector<double> x = SolveByElimination(4, std::move(A), std::move(rhs));
  return ComplexityFit{x[0], x[1], x[2], x[3]};
}

double EvaluateCubic(double n, const ComplexityFit& fit) {
  const long double x = n;
  const long double t = x * (x * (x * fit.a)) + x * (x * fit.b) + x * fit.c + fit.d;
  return static_cast<double>(t);
}

namespace {

// A coefficient that rounds to zero is zero to the reader: "-0.0000" would only puzzle.
std::string CoefficientText(double value) {
  std::string text = FormatFixed(value, 6, 4);
  if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
  return text;
}

}  // namespace

std::string TimeValueText(double T) { return FormatFixed(T, 4, 0); }

std::array<std::string, 4> CoefficientTexts(const ComplexityFit& fit) {
  return {CoefficientText(fit.a), CoefficientText(fit.b), CoefficientText(fit.c), CoefficientText(fit.d)};
}

double EvaluateShown(const std::array<std::string, 4>& texts, double n, char alternativeSymbol,
                     char decimalSymbol, char systemSeparator) {
  std::array<double, 4> values{};
  for (std::size_t k = 0; k < values.size(); ++k) {
    values[k] = ParseDecimal(texts[k], alternativeSymbol, decimalSymbol, systemSeparator);
  }
  return EvaluateCubic(n, ComplexityFit{values[0], values[1], values[2], values[3]});
}

}  // namespace mtsim
