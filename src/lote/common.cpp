#include "lote/common.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "files/file_io.h"
#include "model/code_page.h"

namespace mtsim::lote {
namespace fs = std::filesystem;

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Characters a terminal or a line-based reader acts on: C0 and C1 controls, DEL, the Unicode
// line and paragraph separators and the marks that reorder text; and U+FFFE and U+FFFF, which
// are no characters (XML refuses them).
bool ActsOnReader(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x200E ||
         c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
         c == 0xFFFE || c == 0xFFFF;
}

std::string EscapeOf(char32_t c) {
  switch (c) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: break;
  }
  constexpr char kDigits[] = "0123456789abcdef";
  std::string escape = c < 0x80 ? "\\x" : "\\u";
  for (int shift = c < 0x80 ? 4 : 12; shift >= 0; shift -= 4) escape += kDigits[(c >> shift) & 0xF];
  return escape;
}

bool AllowedInXml(char32_t c) {
  return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Calls onCharacter(code point, its UTF-8 bytes) for each character; a byte that starts no UTF-8
// sequence is U+FFFD.
template <typename OnCharacter>
void ForEachCharacter(std::string_view text, OnCharacter onCharacter) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t next = at;
    if (const std::optional<char32_t> c = NextCodePoint(text, next)) {
      onCharacter(*c, text.substr(at, next - at));
      at = next;
    } else {
      onCharacter(char32_t{0xFFFD}, std::string_view(kReplacement));
      ++at;
    }
  }
}

}  // namespace

DamagedMachine::DamagedMachine(const fs::path& file, std::string why)
    : CommandError("Máquina dañada: " + Quoted(file) + ": " + why), reason(std::move(why)) {}

std::string Quoted(const fs::path& path) {
  std::string quoted(1, '\'');
  quoted += Printable(path.string());
  quoted += '\'';
  return quoted;
}

CommandError ReadError(const fs::path& path, const std::string& reason) {
  return CommandError("no se puede leer " + Quoted(path) + ": " + reason);
}

std::string ValidUtf8(std::string_view text) {
  std::string valid;
  ForEachCharacter(text, [&valid](char32_t, std::string_view sequence) { valid += sequence; });
  return valid;
}

std::string EchoText(std::string_view utf8, std::size_t most) {
  std::string text;
  std::size_t shown = 0;
  ForEachCharacter(utf8, [&](char32_t c, std::string_view sequence) {
    if (shown > most) return;
    if (shown++ == most) {
      text += "\u2026";  // an ellipsis for the rest
      return;
    }
    if (ActsOnReader(c)) {
      text += EscapeOf(c);
    } else {
      text += sequence;
    }
  });
  return text;
}

std::string Printable(std::string_view text) { return EchoText(text, std::string::npos); }

std::string Shown(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) {
    const char32_t c = UnicodeOf(static_cast<unsigned char>(byte));
    text += IsControlCharacter(c) ? std::string(kReplacement) : Utf8FromCodePage(std::string_view(&byte, 1));
  }
  return text;
}
std::string Shown(char byte) { return Shown(std::string_view(&byte, 1)); }

std::string JsonText(const json& value) {
  return value.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}
std::string JsonLine(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

namespace {

// "-1", "2.25": a number a spreadsheet reads as one, not a formula.
bool IsDecimalNumber(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  const std::size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view part = dot == std::string_view::npos ? "1" : text.substr(dot + 1);
  return DecimalNumber(whole, UINT64_MAX).has_value() && DecimalNumber(part, UINT64_MAX).has_value();
}

}  // namespace

std::string CsvField(const std::string& text) {
  std::string field = Printable(text);
  if (!field.empty() && std::string_view("=+-@").find(field[0]) != std::string_view::npos &&
      !IsDecimalNumber(field)) {
    field.insert(0, 1, '\'');
  }
  if (field.find_first_of(",\"") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

void CsvRow(std::ostream& out, const std::vector<std::string>& fields) {
  for (std::size_t k = 0; k < fields.size(); ++k) out << (k ? "," : "") << CsvField(fields[k]);
  out << "\r\n";
}

std::string XmlText(std::string_view utf8) {
  std::string text;
  ForEachCharacter(utf8, [&text](char32_t c, std::string_view sequence) {
    switch (c) {
      case '&': text += "&amp;"; break;
      case '<': text += "&lt;"; break;
      case '>': text += "&gt;"; break;
      case '"': text += "&quot;"; break;
      case '\'': text += "&apos;"; break;
      case '\t': text += "&#9;"; break;
      case '\n': text += "&#10;"; break;
      case '\r': text += "&#13;"; break;
      default: text += AllowedInXml(c) ? sequence : std::string_view(kReplacement);
    }
  });
  return text;
}

fileio::FileHandle OpenUserFile(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) throw ReadError(path, "no existe");
  if (!fs::is_regular_file(status)) throw ReadError(path, "no es un archivo");
  fileio::FileHandle opened = fileio::OpenForReading(path);
  if (!opened) throw ReadError(path, SystemReason(errno));
  return opened;
}

CommandError TooLargeError(const fs::path& path, std::uint64_t limit, const char* what) {
  return ReadError(path, std::string("pasa de ") + std::to_string(limit) + " bytes, más de lo que " + what +
                             " puede ocupar");
}

std::string ReadUserFile(const fs::path& path, std::uint64_t limit, const char* what) {
  fileio::FileHandle opened;
  int fd = STDIN_FILENO;
  if (path != "-") {
    opened = OpenUserFile(path);
    fd = opened.fd();
  }
  const auto tooLarge = [&] { return TooLargeError(path, limit, what); };
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<std::uint64_t>(status.st_size) > limit) {
    throw tooLarge();
  }
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw ReadError(path, SystemReason(errno));
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() > limit) throw tooLarge();
  }
  return bytes;
}

void CheckOutput(std::ostream& out) {
  if (!out) throw OutputError("no se puede escribir la salida");
}

// --- the standard output ----------------------------------------------------------------------

bool DescriptorOutput::Drain() {
  const char* at = pbase();
  while (at < pptr()) {
    const ssize_t written = ::write(fd_, at, static_cast<std::size_t>(pptr() - at));
    if (written < 0) {
      if (errno == EINTR) continue;
      failure_ = errno;
      break;
    }
    at += written;
  }
  setp(buffer_, buffer_ + sizeof buffer_);
  return failure_ == 0;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c) {
  if (failure_ != 0 || !Drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int DescriptorOutput::sync() { return failure_ == 0 && Drain() ? 0 : -1; }

std::streamsize DescriptorOutput::xsputn(const char* s, std::streamsize n) {
  // A block as large as the buffer goes out as it is, without a copy.
  if (n >= static_cast<std::streamsize>(sizeof buffer_) && failure_ == 0 && Drain()) {
    std::streamsize done = 0;
    while (done < n) {
      const ssize_t written = ::write(fd_, s + done, static_cast<std::size_t>(n - done));
      if (written < 0) {
        if (errno == EINTR) continue;
        failure_ = errno;
        return done;
      }
      done += written;
    }
    return done;
  }
  std::streamsize done = 0;
  while (done < n) {
    if (failure_ != 0) return done;
    if (pptr() == epptr() && !Drain()) return done;
    const std::streamsize room = epptr() - pptr();
    const std::streamsize part = std::min(room, n - done);
    traits_type::copy(pptr(), s + done, static_cast<std::size_t>(part));
    pbump(static_cast<int>(part));
    done += part;
  }
  return done;
}

// --- system reasons ---------------------------------------------------------------------------

std::string SystemReason(int code) { return fileio::ReasonOf(code); }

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

}  // namespace mtsim::lote
