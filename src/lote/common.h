// Helpers shared by the commands of mtsim-lote: names in messages, texts for each output format,
// and bounded reads of the files a user hands over.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/number_text.h"
#include "files/file_io.h"
#include "lote/lote.h"
#include "text/escapes.h"
#include "text/texts.h"

namespace mtsim::lote {

using json = nlohmann::ordered_json;

// 'path' as given, for messages.
std::string Quoted(const std::filesystem::path& path);
// "no se puede leer '<path>': <reason>"
CommandError ReadError(const std::filesystem::path& path, const std::string& reason);

using text::EchoText;
using text::Printable;
using text::ValidUtf8;
using text::XmlText;
using text::ShownInMessage;

// One JSON document or line: pretty with two spaces, or on one line for JSON lines.
std::string JsonText(const json& value);
std::string JsonLine(const json& value);

// One field of RFC 4180 (rows end in CR LF), printable, and never read as a formula by a
// spreadsheet: a field that begins with '=', '+', '-' or '@' gets a leading apostrophe.
std::string CsvField(const std::string& text);
void CsvRow(std::ostream& out, const std::vector<std::string>& fields);

// A regular file a user hands over, opened for reading without blocking; CommandError naming it
// when it does not exist, is no regular file or cannot be opened.
fileio::FileHandle OpenUserFile(const std::filesystem::path& path);
// "pasa de N bytes, más de lo que <what> puede ocupar", naming the file.
CommandError TooLargeError(const std::filesystem::path& path, std::uint64_t limit, const char* what);
// The bytes of a regular file of at most `limit` bytes, opened without blocking; "-" is the
// standard input. CommandError naming it otherwise.
std::string ReadUserFile(const std::filesystem::path& path, std::uint64_t limit,
                         const char* what);

// Throws OutputError when out no longer takes what is written to it.
void CheckOutput(std::ostream& out);

}  // namespace mtsim::lote
