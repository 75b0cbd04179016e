// The grading writers of mtsim-lote: a fuzzed file name, machine record and cases file graded in
// every format, and every report parsed back: one row per machine, no raw control character in
// a text report, RFC 4180 CSV without formulas, well-formed XML, TAP without directives, JSON.
#include <expat.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "files/machine_file.h"
#include "fuzz_invariants.h"
#include "lote/lote.h"

namespace {

namespace fs = std::filesystem;
using namespace mtsim;

// mkdtemp writes the chosen name over the X's, so the pattern must be a writable array. The static
// runs the lambda once, on the first call, and every later input in this process reuses the same
// folder.
const fs::path& Folder() {
  static const fs::path folder = [] {
    char pattern[] = "/tmp/fuzz-grading-XXXXXX";
    fuzz::Require(::mkdtemp(pattern) != nullptr);
    return fs::path(pattern);
  }();
  return folder;
}

// getline drops the newline and adds no empty line after a final one: "a\nb\n" and "a\nb" both
// give two lines, and an empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool OnlyPrintableLines(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Compared as unsigned, so that bytes from 0x80 up, such as those of UTF-8 letters, pass
    // instead of counting as negative. Tab and CR are refused.
    if ((byte < 0x20 && c != '\n') || byte == 0x7F) return false;
  }
  return true;
}

// RFC 4180: records of fields, each record ending in CR LF; nullopt for anything else.
std::optional<std::vector<std::vector<std::string>>> CsvRecords(const std::string& text) {
  // Starts with one record of one empty field, so back().back() exists from the first character
  // on.
  std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
  std::size_t at = 0;
  while (at < text.size()) {
    // Taken afresh on each pass, because adding a field or a record below can move the strings.
    std::string& field = records.back().back();
    if (text[at] == '"' && field.empty()) {
      for (++at;; ++at) {
        if (at >= text.size()) return std::nullopt;
        if (text[at] == '"') {
          // A doubled quote stands for one: the step here and the loop's own ++at pass both
          // characters, so """" reads as a single quote character.
          if (at + 1 < text.size() && text[at + 1] == '"') {
            field += '"';
            ++at;
            continue;
          }
          ++at;
          break;
        }
        field += text[at];
      }
      // After the closing quote only a comma, a CR or the end may follow. A CR without its LF is
      // refused on the next pass.
      if (at < text.size() && text[at] != ',' && text[at] != '\r') return std::nullopt;
      continue;
    }
    if (text[at] == ',') {
      records.back().emplace_back();
      ++at;
    } else if (text.compare(at, 2, "\r\n") == 0) {
      records.emplace_back(1);
      at += 2;
    } else if (text[at] == '\r' || text[at] == '\n' || text[at] == '"') {
      return std::nullopt;
    } else {
      field += text[at++];
    }
  }
  // The last CR LF has already opened a new record with one empty field, which is dropped here:
  // "a,b\r\n" returns one record. Without that CR LF, "a,b" leaves two fields in the last record
  // and is refused.
  if (records.back().size() != 1 || !records.back()[0].empty()) return std::nullopt;
  records.pop_back();
  return records;
}

bool WellFormedXml(const std::string& text) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  // The final 1 marks the text as complete, so an element left open is an error too.
  const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return ok;
}

// Lets a negative value such as "-12.5" through the formula check; a lone "-" or a leading "+"
// does not pass.
bool IsNumber(const std::string& field) {
  const std::size_t start = field.starts_with('-') ? 1 : 0;
  return field.size() > start && field.find_first_not_of("0123456789.", start) == std::string::npos;
}

// The report covers one machine, hence the fixed row counts; cases is the number of cases counted
// separately by the caller. Malformed JSON makes parse throw an exception that nothing here
// catches, which stops the fuzzer as a failed Require does.
void CheckReport(lote::Format format, const std::string& out, std::size_t cases) {
  using lote::Format;
  switch (format) {
    case Format::Text:
      fuzz::Require(OnlyPrintableLines(out) && Lines(out).size() == 1);
      break;
    case Format::Csv: {
      const auto records = CsvRecords(out);
      fuzz::Require(records.has_value() && records->size() == 2);
      for (const auto& record : *records) {
        fuzz::Require(record.size() == 7);
        for (const std::string& field : record) {
          fuzz::Require(OnlyPrintableLines(field) && field.find('\n') == std::string::npos);
          // A spreadsheet may take a field that starts with one of these characters as a formula.
          fuzz::Require(field.empty() || std::string("=+@-").find(field[0]) == std::string::npos ||
                        IsNumber(field));
        }
      }
      break;
    }
    case Format::Json:
      fuzz::Require(nlohmann::json::parse(out).size() == 1);
      break;
    case Format::JsonLines:
      fuzz::Require(Lines(out).size() == 1 && nlohmann::json::parse(out)["casos"].size() == cases);
      break;
    case Format::JUnit:
      fuzz::Require(WellFormedXml(out));
      break;
    case Format::Tap: {
      fuzz::Require(OnlyPrintableLines(out));
      const std::vector<std::string> lines = Lines(out);
      fuzz::Require(lines.size() >= 2 && lines[0] == "TAP version 13" &&
                    lines[1] == "1.." + std::to_string(cases));
      std::size_t tests = 0;
      for (std::size_t k = 2; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        if (line.starts_with("ok ") || line.starts_with("not ok ")) {
          ++tests;
          fuzz::Require(line.find('#') == std::string::npos);
        } else {
          fuzz::Require(line.starts_with("# ") || line == "  ---" || line == "  ..." ||
                        line.starts_with("  message: \""));
        }
      }
      fuzz::Require(tests == cases);
      break;
    }
    case Format::Vpl: {
      fuzz::Require(OnlyPrintableLines(out));
      const std::vector<std::string> lines = Lines(out);
      fuzz::Require(!lines.empty() && lines.back().starts_with("Grade :=>> "));
      // Every line before the last must be a comment, so text from the file name or the cases
      // cannot form a second grade line.
      for (std::size_t k = 0; k + 1 < lines.size(); ++k) fuzz::Require(lines[k].starts_with("Comment :=>>"));
      break;
    }
    case Format::Gradescope:
      fuzz::Require(nlohmann::json::parse(out)["tests"].size() == cases);
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The order of the reads divides the input: name first, then the record, then whatever remains
  // as cases. With its prefix and extension the file name has at most 130 bytes.
  FuzzedDataProvider provider(data, size);
  // Any byte but '/' and NUL may be in a file name.
  std::string name = provider.ConsumeRandomLengthString(120);
  for (char& c : name) {
    if (c == '/' || c == '\0') c = '_';
  }
  std::string record = provider.ConsumeBytesAsString(kMachineRecordSize);
  // Zeros fill a short record, so the machine file always holds a whole one.
  record.resize(kMachineRecordSize, '\0');
  const std::string cases = provider.ConsumeRemainingBytesAsString();

  const fs::path machine = Folder() / ("VedOD-" + name + ".trn");
  const fs::path casesFile = Folder() / "casos.txt";
  // Both streams are temporaries, closed at the end of their statements, so the bytes are in the
  // files before grading reads them.
  std::ofstream(machine, std::ios::binary) << record;
  std::ofstream(casesFile, std::ios::binary) << cases;

  // Stays 0 when the cases are refused, and only then may the grading calls below refuse as well.
  std::size_t count = 0;
  try {
    count = lote::ForEachCase(cases, "casos.txt", false, [](const lote::CaseLine&) {});
  } catch (const lote::CommandError& error) {
    fuzz::Require(OnlyPrintableLines(error.what()));
  }
  using lote::Format;
  for (const Format format : {Format::Text, Format::Csv, Format::Json, Format::JsonLines, Format::JUnit,
                              Format::Tap}) {
    std::ostringstream out, err;
    try {
      lote::Califica(lote::GradeCommand{casesFile, {machine}, 1000, format}, out, err);
      fuzz::Require(count > 0);
      CheckReport(format, out.str(), count);
    } catch (const lote::CommandError& error) {
      fuzz::Require(count == 0 && OnlyPrintableLines(error.what()));
    }
    // Checked after a report and after a refusal alike.
    fuzz::Require(OnlyPrintableLines(err.str()));
  }
  for (const Format format : {Format::Vpl, Format::Gradescope}) {
    std::ostringstream out, err;
    try {
      lote::Prueba(lote::TestCommand{machine, casesFile, 1000, format}, out, err);
      CheckReport(format, out.str(), count);
    } catch (const lote::CommandError& error) {
      fuzz::Require(count == 0 && OnlyPrintableLines(error.what()));
    }
    fuzz::Require(OnlyPrintableLines(err.str()));
  }
  std::error_code ec;
  // The machine's file name changes with the input, so its file is removed, while casos.txt is
  // simply overwritten next time. The error code keeps a failed removal from throwing.
  fs::remove(machine, ec);
  return 0;
}
