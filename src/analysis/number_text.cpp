#include "analysis/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace mtsim {

namespace {

// Only the space character counts as a blank around numbers.
bool IsBlank(char c) { return c == ' '; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "'<text>'<rest>", built by appending: g++ 12 warns falsely on "'" + std::string(...).
std::string Quoted(std::string_view text, std::string_view rest) {
  std::string message(1, '\'');
  message.append(text).append(1, '\'').append(rest);
  return message;
}

// Adds one to a string of decimal digits, growing it on a carry out of the first digit.
void Increment(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

}  // namespace

std::string FormatFixed(double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  std::string text;
  if (std::signbit(value)) text += '-';

  if (std::isnan(value) || std::isinf(value)) {
    text += std::isnan(value) ? "NAN" : "INF";
  } else {
    // The value's decimal expansion to 18 significant digits: d.ddddddddddddddddde+XX.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17Le", static_cast<long double>(std::fabs(value)));
    std::string expansion;
    expansion += buffer[0];
    expansion.append(buffer + 2, 17);
    const int exponent = std::atoi(buffer + 20);

    // digits := the expansion times 10^decimals, rounded half away from zero to a whole number.
    const int kept = exponent + 1 + decimals;
    std::string digits;
    if (kept >= static_cast<int>(expansion.size())) {
      digits = expansion + std::string(kept - expansion.size(), '0');
    } else if (kept >= 0) {
      digits = expansion.substr(0, kept);
      if (digits.empty()) digits.assign(1, '0');
      if (expansion[kept] >= '5') Increment(digits);
    } else {
      digits = "0";
    }

    const std::size_t firstNonZero = digits.find_first_not_of('0');
    digits.erase(0, firstNonZero == std::string::npos ? digits.size() : firstNonZero);
    if (digits.size() < static_cast<std::size_t>(decimals) + 1) {
      digits.insert(0, decimals + 1 - digits.size(), '0');
    }
    if (decimals > 0) digits.insert(digits.size() - decimals, 1, '.');
    text += digits;
  }

  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::int32_t ParseInteger(std::string_view text) {
  const auto fail = [&]() -> std::invalid_argument {
    return std::invalid_argument(Quoted(text, " is not a valid integer value."));
  };

  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }

  bool hex = false;
  if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
    hex = true;
    pos += 1;
  } else if (pos + 1 < text.size() && text[pos] == '0' &&
             (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
    hex = true;
    pos += 2;
  }
  if (pos == text.size()) throw fail();  // no digits at all

  // Hexadecimal covers all 32 bits and is read as two's complement ($FFFFFFFF is -1); decimal
  // must lie within the signed range.
  const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  std::uint64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    const int digit = hex ? HexDigit(text[pos]) : (IsDigit(text[pos]) ? text[pos] - '0' : -1);
    if (digit < 0) throw fail();  // trailing characters, blanks included
    magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    if (magnitude > limit) throw fail();
  }

  std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  return static_cast<std::int32_t>(bits);
}

double ParseDecimal(std::string_view text, char alternativeSymbol, char decimalSymbol,
                    char systemSeparator) {
  std::string replaced(text);
  if (alternativeSymbol != '\0' || decimalSymbol != '\0') {
    for (char& c : replaced) {
      if (c == alternativeSymbol) c = decimalSymbol;
    }
  }
  const auto fail = [&]() -> std::invalid_argument {
    return std::invalid_argument(Quoted(replaced, " is not a valid floating point value."));
  };

  // Rebuilt with '.' for a locale-free conversion once the form has been checked.
  std::string canonical;
  std::size_t pos = 0;
  const std::size_t size = replaced.size();
  while (pos < size && IsBlank(replaced[pos])) ++pos;
  if (pos < size && (replaced[pos] == '+' || replaced[pos] == '-')) {
    if (replaced[pos] == '-') canonical += '-';
    ++pos;
  }
  int mantissaDigits = 0;
  while (pos < size && IsDigit(replaced[pos])) {
    canonical += replaced[pos++];
    ++mantissaDigits;
  }
  if (pos < size && replaced[pos] == systemSeparator) {
    canonical += '.';
    ++pos;
    while (pos < size && IsDigit(replaced[pos])) {
      canonical += replaced[pos++];
      ++mantissaDigits;
    }
  }
  if (mantissaDigits == 0) throw fail();
  if (pos < size && (replaced[pos] == 'e' || replaced[pos] == 'E')) {
    canonical += 'e';
    ++pos;
    if (pos < size && (replaced[pos] == '+' || replaced[pos] == '-')) canonical += replaced[pos++];
    int exponentDigits = 0;
    while (pos < size && IsDigit(replaced[pos])) {
      canonical += replaced[pos++];
      ++exponentDigits;
    }
    if (exponentDigits == 0) throw fail();
  }
  while (pos < size && IsBlank(replaced[pos])) ++pos;
  if (pos != size) throw fail();

  const std::optional<double> value = ReadCanonicalDecimal(canonical);
  if (!value) throw fail();  // out of the double range, too
  return *value;
}

std::optional<double> ReadCanonicalDecimal(std::string_view canonical) {
#if defined(__cpp_lib_to_chars)
  double value = 0;
  const char* end = canonical.data() + canonical.size();
  const auto [ptr, ec] = std::from_chars(canonical.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
#else
  return ReadCanonicalDecimalByStream(canonical);
#endif
}

// For a standard library without from_chars of a double (the browser build's): the classic
// locale's stream reading, with a non-zero number that underflows to 0 refused as from_chars
// refuses it.
std::optional<double> ReadCanonicalDecimalByStream(std::string_view canonical) {
  std::istringstream stream{std::string(canonical)};
  stream.imbue(std::locale::classic());
  double value = 0;
  stream >> value;
  if (stream.fail() || stream.peek() != std::char_traits<char>::eof()) return std::nullopt;
  if (value == 0) {
    const std::string_view mantissa = canonical.substr(0, canonical.find('e'));
    if (mantissa.find_first_of("123456789") != std::string_view::npos) return std::nullopt;
  }
  return value;
}

std::optional<std::uint64_t> DecimalNumber(std::string_view text, std::uint64_t most) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (most - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace mtsim
