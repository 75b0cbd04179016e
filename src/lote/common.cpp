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

}  // namespace

DamagedMachine::DamagedMachine(const fs::path& file, std::string why)
    : CommandError("Máquina dañada: " + Quoted(file) + ": " + why), reason(std::move(why)) {}

std::string Quoted(const fs::path& path) {
  std::string quoted(1, '\'');
  quoted += ValidUtf8(path.string());
  quoted += '\'';
  return quoted;
}

CommandError ReadError(const fs::path& path, const std::string& reason) {
  return CommandError("no se puede leer " + Quoted(path) + ": " + reason);
}

std::string ValidUtf8(std::string_view text) {
  std::string valid;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t next = at;
    if (NextCodePoint(text, next)) {
      valid.append(text.substr(at, next - at));
      at = next;
    } else {
      valid += kReplacement;
      ++at;
    }
  }
  return valid;
}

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

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

void CsvRow(std::ostream& out, const std::vector<std::string>& fields) {
  for (std::size_t k = 0; k < fields.size(); ++k) out << (k ? "," : "") << CsvField(fields[k]);
  out << "\n";
}

std::string XmlText(std::string_view utf8) {
  const std::string valid = ValidUtf8(utf8);
  std::string text;
  for (const char c : valid) {
    switch (c) {
      case '&': text += "&amp;"; break;
      case '<': text += "&lt;"; break;
      case '>': text += "&gt;"; break;
      case '"': text += "&quot;"; break;
      case '\'': text += "&apos;"; break;
      default:
        // XML 1.0 holds no control characters but tab, line feed and carriage return.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
          text += kReplacement;
        } else {
          text += c;
        }
    }
  }
  return text;
}

std::string ReadUserFile(const fs::path& path, std::uint64_t limit, const char* what) {
  fileio::FileHandle opened;
  int fd = STDIN_FILENO;
  if (path != "-") {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) throw ReadError(path, "no existe");
    if (!fs::is_regular_file(status)) throw ReadError(path, "no es un archivo");
    opened = fileio::OpenForReading(path);
    if (!opened) throw ReadError(path, SystemReason(errno));
    fd = opened.fd();
  }
  const auto tooLarge = [&] {
    return ReadError(path, std::string("pasa de ") + std::to_string(limit) + " bytes, más de lo que " +
                               what + " puede ocupar");
  };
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

namespace {

struct Reason {
  int code;
  const char* words;
};
constexpr Reason kReasons[] = {
    {ENOENT, "No existe el archivo o la carpeta"},
    {EACCES, "Permiso denegado"},
    {EPERM, "Operación no permitida"},
    {ENOSPC, "No queda espacio en el dispositivo"},
    {EDQUOT, "Cuota de disco superada"},
    {EROFS, "Sistema de archivos de solo lectura"},
    {EISDIR, "Es una carpeta"},
    {ENOTDIR, "Una parte de la ruta no es una carpeta"},
    {EIO, "Error de entrada/salida"},
    {EFBIG, "Archivo demasiado grande"},
    {ENAMETOOLONG, "Nombre de archivo demasiado largo"},
    {ELOOP, "Demasiados niveles de enlaces simbólicos"},
    {EMFILE, "Demasiados archivos abiertos"},
    {ENFILE, "Demasiados archivos abiertos en el sistema"},
    {ENOMEM, "No hay memoria suficiente"},
    {EBUSY, "Dispositivo o recurso ocupado"},
    {ETXTBSY, "Archivo de texto ocupado"},
    {EEXIST, "El archivo ya existe"},
    {EXDEV, "Enlace entre dispositivos distintos"},
    {EAGAIN, "Recurso no disponible por ahora"},
    {EPIPE, "Tubería rota"},
    {EINVAL, "Argumento no válido"},
    {ENXIO, "No es un archivo normal"},
    {EBADF, "Descriptor de archivo no válido"},
};

}  // namespace

std::string SystemReason(int code) {
  for (const Reason& reason : kReasons) {
    if (reason.code == code) return reason.words;
  }
  return "error del sistema número " + std::to_string(code);
}

std::string InSpanish(std::string text) {
  const auto replaceEnd = [&text](const std::string& english, const std::string& spanish) {
    if (!english.empty() && text.ends_with(english)) {
      text.replace(text.size() - english.size(), english.size(), spanish);
      return true;
    }
    return false;
  };
  if (replaceEnd(fileio::kNotARegularFile, "No es un archivo normal")) return text;
  if (replaceEnd(fileio::kUnexpectedEnd, "Fin de archivo inesperado")) return text;
  for (const Reason& reason : kReasons) {
    if (replaceEnd(fileio::ReasonOf(reason.code), reason.words)) return text;
  }
  return text;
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

}  // namespace mtsim::lote
