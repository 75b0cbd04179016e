// The cases file of prueba and califica: one case a line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <memory>

#include "files/file_io.h"
#include "lote/common.h"
#include "model/code_page.h"

namespace mtsim::lote {
namespace fs = std::filesystem;

namespace {

// A cases file is text a person writes: far below this.
constexpr std::uint64_t kMaxCasesFileBytes = 16u << 20;
constexpr std::uint32_t kMaxPointsHundredths = 100'000'000;  // a million points

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    const std::size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
    if (at > start) fields.push_back(line.substr(start, at - start));
  }
  return fields;
}

// A step count or a part of points: 32 bits at most.
std::optional<std::uint32_t> Decimal32(std::string_view text) {
  const std::optional<std::uint64_t> value = DecimalNumber(text, UINT32_MAX);
  if (!value) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

// "2", "0.5", "1.25": hundredths of a point.
std::optional<std::uint32_t> PointsOf(std::string_view text) {
  const std::size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view part = dot == std::string_view::npos ? "" : text.substr(dot + 1);
  if (dot != std::string_view::npos && (part.empty() || part.size() > 2)) return std::nullopt;
  const std::optional<std::uint32_t> units = Decimal32(whole);
  if (!units || *units > kMaxPointsHundredths / 100) return std::nullopt;
  std::uint32_t hundredths = *units * 100;
  if (!part.empty()) {
    const std::optional<std::uint32_t> fraction = Decimal32(part);
    if (!fraction) return std::nullopt;
    hundredths += part.size() == 1 ? *fraction * 10 : *fraction;
  }
  if (hundredths > kMaxPointsHundredths) return std::nullopt;
  return hundredths;
}

}  // namespace

const char* ExpectedWord(const CaseLine& c) {
  return c.notHalting ? kNotHaltingWord : VerdictWord(c.expected);
}

namespace {

// The lines of a cases file handed over one at a time (without their '\n'), each case parsed
// and passed on as soon as its line is whole.
class CaseLines {
 public:
  CaseLines(const std::string& name, bool jflapWords,
            const std::function<void(const CaseLine&)>& onCase)
      : name_(name), jflapWords_(jflapWords), onCase_(onCase) {}

  void Line(std::string_view line) {
    const int number = ++number_;
    if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::string& name = name_;
    const bool jflapWords = jflapWords_;
    const auto fail = [&](const std::string& why) {
      // The reason may quote the line: shown printable whole.
      return CommandError(Printable("no se puede leer '" + name + "': línea " +
                                    std::to_string(number) + ": " + why));
    };
    std::vector<std::string_view> fields = Fields(line);
    for (std::size_t k = 0; k < fields.size(); ++k) {
      if (fields[k].starts_with('#')) {
        fields.resize(k);  // the rest of the line is a comment
        break;
      }
    }
    if (fields.empty()) return;

    CaseLine c;
    c.lineNumber = number;
    c.jflap = jflapWords;
    if (jflapWords) {
      // A word of JFLAP goes on the tape after a blank cell and cell 0.
      const std::optional<std::string> word = JflapWordOf(fields[0]);
      if (!word) throw fail(JflapWordRule() + ": '" + ValidUtf8(fields[0]) + "'");
      c.input = *word;
    } else {
      try {
        c.input = InputFromArgument(fields[0]);
      } catch (const CommandError& error) {
        throw fail(error.what());
      }
    }
    c.notHalting = fields.size() > 1 && fields[1] == kNotHaltingWord;
    const std::optional<RunVerdict> expected =
        c.notHalting ? RunVerdict::Loops : fields.size() > 1 ? VerdictOfWord(fields[1]) : std::nullopt;
    if (!expected) {
      throw fail("el resultado debe ser acepta, rechaza, aborta, bucle, limite o no_termina");
    }
    c.expected = *expected;
    bool pointsGiven = false;
    for (std::size_t k = 2; k < fields.size(); ++k) {
      const std::string_view field = fields[k];
      const std::string text(field);
      const auto once = [&](bool given, const char* what) {
        if (given) throw fail(std::string(what) + " aparece dos veces");
      };
      if (field.starts_with("pasos<=") || field.starts_with("pasos=") ||
          (k == 2 && Decimal32(field))) {
        once(c.steps.has_value(), "pasos");
        c.stepsAtMost = field.starts_with("pasos<=");
        const std::string_view value = field.substr(field.find('=') + 1);
        c.steps = Decimal32(field.starts_with("pasos") ? value : field);
        if (!c.steps) throw fail("los pasos deben ser un número decimal de 0 a 4294967295: '" +
                                 Printable(text) + "'");
      } else if (field.starts_with("cinta=")) {
        once(c.tape.has_value(), "cinta");
        if (jflapWords) {
          // JFLAP's tape, as JFLAP shows it.
          c.tape = JflapTapeOf(field.substr(6));
          if (!c.tape) {
            throw fail("la cinta de JFLAP debe tener de 1 a " + std::to_string(kTapeLength) +
                       " caracteres de Windows-1252 o " +
                       std::string(kJflapBlankShown) + " (un blanco), o ser " + kEmptyJflapWord +
                       " (vacía): '" + Printable(text) + "'");
          }
          continue;
        }
        const std::optional<std::string> tape = CodePageFromUtf8(field.substr(6));
        if (!tape || tape->empty() || tape->size() > static_cast<std::size_t>(kTapeLength)) {
          throw fail("la cinta debe tener de 1 a 25 caracteres de Windows-1252: '" +
                     Printable(text) + "'");
        }
        c.tape = *tape;
      } else if (field.starts_with("puntos=")) {
        once(pointsGiven, "puntos");
        pointsGiven = true;
        const std::optional<std::uint32_t> points = PointsOf(field.substr(7));
        if (!points) {
          throw fail("los puntos deben ser un número decimal de 0 a 1000000 con dos decimales "
                     "como mucho: '" + Printable(text) + "'");
        }
        c.points = *points;
      } else if (field == "oculto") {
        once(c.hidden, "oculto");
        c.hidden = true;
      } else {
        throw fail("no se entiende '" + Printable(text) +
                   "' (se esperaba pasos=N, pasos<=N, cinta=CONTENIDO, puntos=P u oculto)");
      }
    }
    for (std::size_t k = 1; k < fields.size(); ++k) {
      if (k > 1) c.written += ' ';
      c.written += Printable(fields[k]);
    }
    onCase_(c);
    ++count_;
  }

  std::size_t Count() const {
    if (count_ == 0) {
      throw CommandError("no se puede leer '" + Printable(name_) + "': no tiene ningún caso");
    }
    return count_;
  }

 private:
  const std::string& name_;
  bool jflapWords_;
  const std::function<void(const CaseLine&)>& onCase_;
  std::size_t count_ = 0;
  int number_ = 0;
};

}  // namespace

std::size_t ForEachCase(std::string_view content, const std::string& name, bool jflapWords,
                        const std::function<void(const CaseLine&)>& onCase) {
  CaseLines lines(name, jflapWords, onCase);
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    lines.Line(content.substr(0, end));
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
  }
  return lines.Count();
}


std::vector<CaseLine> ParseCases(std::string_view content, const std::string& name,
                                 bool jflapWords) {
  std::vector<CaseLine> cases;
  ForEachCase(content, name, jflapWords, [&cases](const CaseLine& c) { cases.push_back(c); });
  return cases;
}

void CasesSummary::Add(const CaseLine& c) {
  ++count;
  maximum += c.points;
  for (const char symbol : c.input) {
    if (symbols.find(symbol) == std::string::npos) symbols += symbol;
  }
  if (!longest || c.input.size() > longest->input.size()) longest = c;
  if (!shortest || c.input.size() < shortest->input.size()) shortest = c;
}

// The bytes of a cases file, read from the start again for each pass: a regular file kept open,
// or standard input written once to a temporary file that has no name from the moment it is
// made, so that it goes away with the command whatever ends it.
struct CasesSource {
  fs::path path;
  fileio::FileHandle file;

  CommandError TooLarge() const { return TooLargeError(path, kMaxCasesFileBytes, "un archivo de casos"); }

  // Calls onChunk with the file's bytes in order, at most kMaxCasesFileBytes of them.
  template <typename OnChunk>
  void Read(int fd, bool fromStart, OnChunk&& onChunk) const {
    static constexpr std::size_t kChunk = 64 * 1024;
    const std::unique_ptr<char[]> buffer(new char[kChunk]);
    std::uint64_t total = 0;
    for (;;) {
      const ssize_t got = fromStart ? ::pread(fd, buffer.get(), kChunk, static_cast<off_t>(total))
                                    : ::read(fd, buffer.get(), kChunk);
      if (got < 0) {
        if (errno == EINTR) continue;
        throw ReadError(path, SystemReason(errno));
      }
      if (got == 0) return;
      total += static_cast<std::uint64_t>(got);
      if (total > kMaxCasesFileBytes) throw TooLarge();
      onChunk(std::string_view(buffer.get(), static_cast<std::size_t>(got)));
    }
  }

  std::size_t ForEachCase(const std::string& name, bool jflapWords,
                          const std::function<void(const CaseLine&)>& onCase) const {
    CaseLines lines(name, jflapWords, onCase);
    std::string pending;  // the line not yet ended
    Read(file.fd(), true, [&](std::string_view chunk) {
      for (std::size_t end; (end = chunk.find('\n')) != std::string_view::npos;) {
        if (pending.empty()) {
          lines.Line(chunk.substr(0, end));
        } else {
          pending.append(chunk.substr(0, end));
          lines.Line(pending);
          pending.clear();
        }
        chunk.remove_prefix(end + 1);
      }
      pending.append(chunk);
    });
    if (!pending.empty()) lines.Line(pending);
    return lines.Count();
  }
};

namespace {

// Standard input written whole to an unnamed temporary file.
fileio::FileHandle SpooledStandardInput(const CasesSource& source) {
  std::string pattern = (fs::temp_directory_path() / "mtsim-casos-XXXXXX").string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw ReadError(source.path, SystemReason(errno));
  fileio::FileHandle spool(fd);
  ::unlink(pattern.c_str());
  struct stat status {};
  if (::fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<std::uint64_t>(status.st_size) > kMaxCasesFileBytes) {
    throw source.TooLarge();
  }
  source.Read(STDIN_FILENO, false, [&](std::string_view chunk) {
    while (!chunk.empty()) {
      const ssize_t written = ::write(fd, chunk.data(), chunk.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        throw ReadError(source.path, SystemReason(errno));
      }
      chunk.remove_prefix(static_cast<std::size_t>(written));
    }
  });
  return spool;
}

}  // namespace

CasesFile ReadCasesFile(const fs::path& path, bool jflapWords) {
  CasesFile file;
  file.name = path == "-" ? "entrada estándar" : path.string();
  file.jflapWords = jflapWords;
  auto source = std::make_shared<CasesSource>();
  source->path = path;
  if (path == "-") {
    source->file = SpooledStandardInput(*source);
  } else {
    source->file = OpenUserFile(path);
    struct stat status {};
    if (::fstat(source->file.fd(), &status) == 0 &&
        static_cast<std::uint64_t>(status.st_size) > kMaxCasesFileBytes) {
      throw source->TooLarge();
    }
  }
  // Read through once, so that a bad line stops the command before any machine is graded.
  source->ForEachCase(file.name, jflapWords, [&file](const CaseLine& c) { file.Add(c); });
  file.source = std::move(source);
  return file;
}

void CasesFile::ForEach(const std::function<void(const CaseLine&)>& onCase) const {
  // The file may have been changed since it was checked: its cases must still be the ones counted.
  if (source->ForEachCase(name, jflapWords, onCase) != count) {
    throw CommandError("no se puede leer '" + Printable(name) + "': ha cambiado mientras se leía");
  }
}

}  // namespace mtsim::lote
