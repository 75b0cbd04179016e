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

#include "files/file_io.h"
#include "lote/lote.h"

namespace mtsim::lote {

using json = nlohmann::ordered_json;

// 'path' as given, for messages.
std::string Quoted(const std::filesystem::path& path);
// "no se puede leer '<path>': <reason>"
CommandError ReadError(const std::filesystem::path& path, const std::string& reason);

// Text as valid UTF-8: bytes that do not form UTF-8 (file names need not) become U+FFFD.
std::string ValidUtf8(std::string_view text);
// Text for a terminal or a line-based reader (UTF-8, one line): what would move the cursor, end
// a line, recolour the terminal or reorder the text is written as an escape instead: "\n", "\r",
// "\t", "\x1b", "\u2028" (U+FFFE and U+FFFF too). Bytes that do not form UTF-8 become U+FFFD.
// The result holds only characters XML 1.0 allows.
std::string Printable(std::string_view text);
// Windows-1252 bytes for a reader: UTF-8, with control characters as U+FFFD.
std::string Shown(std::string_view bytes);
std::string Shown(char byte);

// One JSON document or line: pretty with two spaces, or on one line for JSON lines.
std::string JsonText(const json& value);
std::string JsonLine(const json& value);

// One field of RFC 4180 (rows end in CR LF), printable, and never read as a formula by a
// spreadsheet: a field that begins with '=', '+', '-' or '@' gets a leading apostrophe.
std::string CsvField(const std::string& text);
void CsvRow(std::ostream& out, const std::vector<std::string>& fields);

// Text for XML character data and attribute values (UTF-8 in, valid XML 1.0 out): a character
// XML 1.0 does not allow becomes U+FFFD; tab, line feed and carriage return are written as
// character references, so that an attribute keeps them.
std::string XmlText(std::string_view utf8);

// A regular file a user hands over, opened for reading without blocking; CommandError naming it
// when it does not exist, is no regular file or cannot be opened.
fileio::FileHandle OpenUserFile(const std::filesystem::path& path);
// "pasa de N bytes, más de lo que <what> puede ocupar", naming the file.
CommandError TooLargeError(const std::filesystem::path& path, std::uint64_t limit, const char* what);
// The bytes of a regular file of at most `limit` bytes, opened without blocking; "-" is the
// standard input. CommandError naming it otherwise.
std::string ReadUserFile(const std::filesystem::path& path, std::uint64_t limit,
                         const char* what);

// Decimal digits only, no sign, no base prefix and no blanks ("010" is ten), up to `most`;
// nothing for any other text.
std::optional<std::uint64_t> DecimalNumber(std::string_view text, std::uint64_t most);

// Throws OutputError when out no longer takes what is written to it.
void CheckOutput(std::ostream& out);

// A run from "Inicia proceso" watched for moves dropped at the ends of the tape.
struct EdgeWatch {
  RunEnding ending = RunEnding::StepLimit;  // StepLimit too when it stopped at the first drop
  bool accepted = false;
  std::uint32_t steps = 0;
  std::uint32_t firstDrop = 0;  // the counted step whose move was dropped first; 0 for none
  char firstDropMove = 0;       // its move: 'I' on cell 1, 'D' on the last cell
  std::uint32_t lastDrop = 0;
};
// watchLeft false: only the last cell is watched.
EdgeWatch WatchEdges(const FastMachine& fast, const MachineDefinition& machine,
                     std::string_view input, std::uint32_t maxSteps, bool cycleCheck,
                     bool stopAtFirstDrop, bool watchLeft);
// For a run whose configuration came back after step cycleFoundAt: "el cabezal quedó contra el
// borde de la cinta en el paso N" when its cycle drops a move at an end of the tape, else "".
std::string EdgeReason(const FastMachine& fast, const MachineDefinition& machine,
                       std::string_view input, std::uint32_t cycleFoundAt);

// A text taken from a user's file as Printable writes it, and at most `most` characters of it:
// what a message may echo.
std::string EchoText(std::string_view utf8, std::size_t most = 40);

}  // namespace mtsim::lote
