// Text taken from a user's file or typed on a command line, made safe for what shows it: a
// terminal, a line-based reader, an XML file. UTF-8 in and out.
#pragma once

#include <string>
#include <string_view>

namespace mtsim::text {

// Text as valid UTF-8: bytes that do not form UTF-8 (file names need not) become U+FFFD.
std::string ValidUtf8(std::string_view text);
// Text for a terminal or a line-based reader (UTF-8, one line): what would move the cursor, end
// a line, recolour the terminal or reorder the text is written as an escape instead: "\n", "\r",
// "\t", "\x1b", "\u2028" (U+FFFE and U+FFFF too). Bytes that do not form UTF-8 become U+FFFD.
// The result holds only characters XML 1.0 allows.
std::string Printable(std::string_view text);
// A text taken from a user's file as Printable writes it, and at most `most` characters of it:
// what a message may echo.
std::string EchoText(std::string_view utf8, std::size_t most = 40);

// Text for XML character data and attribute values (UTF-8 in, valid XML 1.0 out): a character
// XML 1.0 does not allow becomes U+FFFD; tab, line feed and carriage return are written as
// character references, so that an attribute keeps them.
std::string XmlText(std::string_view utf8);

}  // namespace mtsim::text
