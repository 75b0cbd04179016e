// The number texts of the fit panel and the parameters panel: fixed notation out, the
// platform-style integer and decimal conversions in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mtsim {

// Fixed notation: '-' for a set sign bit, half away from zero on the 18-significant-digit
// expansion, '.' always when decimals > 0, left-padded with blanks to width, never cut.
std::string FormatFixed(double value, int width, int decimals);

// Platform-style integer conversion: leading blanks, optional sign, decimal digits, or '$', 'x',
// '0x' before hexadecimal digits; 32-bit range. Throws std::invalid_argument with
// "'<text>' is not a valid integer value.". text is UTF-8.
std::int32_t ParseInteger(std::string_view text);

// Decimal digits only, no sign, no base prefix and no blanks ("010" is ten), up to `most`;
// nothing for any other text.
std::optional<std::uint64_t> DecimalNumber(std::string_view text, std::uint64_t most);

// Every alternativeSymbol becomes decimalSymbol (zero bytes: nothing replaced), then the text is
// converted with systemSeparator as the only decimal separator. Throws std::invalid_argument with
// "'<replaced text>' is not a valid floating point value.".
double ParseDecimal(std::string_view text, char alternativeSymbol, char decimalSymbol,
                    char systemSeparator);

// A checked decimal text ("-12.5e3": optional '-', digits with at most one '.', an optional
// exponent) as the nearest double; nothing out of the double's range, underflow included.
std::optional<double> ReadCanonicalDecimal(std::string_view canonical);
// The same without from_chars, for standard libraries that lack it for doubles.
std::optional<double> ReadCanonicalDecimalByStream(std::string_view canonical);

}  // namespace mtsim
