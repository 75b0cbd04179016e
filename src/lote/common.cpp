#include "lote/common.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "files/file_io.h"

namespace mtsim::lote {
namespace fs = std::filesystem;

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

}  // namespace mtsim::lote
