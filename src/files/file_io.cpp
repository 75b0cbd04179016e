#include "files/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "files/file_io_seam.h"

namespace mtsim::fileio {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporaryMark = ".~";
constexpr std::size_t kRandomLength = 6;
constexpr std::size_t kTemporaryOverhead = kTemporaryMark.size() + kRandomLength;
constexpr mode_t kOrdinaryMode = 0644;  // less the umask, applied by the system
constexpr int kCreateAttempts = 100;

// O_NONBLOCK: opening a FIFO must not wait for a writer, nor a device for its line.
constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens path with flags and keeps it only when it is a regular file; errno tells why not.
FileHandle OpenRegular(const fs::path& path, int flags) {
  struct stat before {};
  // Nothing but a regular file is opened at all: opening a device may already act on it.
  if (::stat(path.c_str(), &before) != 0) return FileHandle();
  if (!S_ISREG(before.st_mode)) {
    errno = S_ISDIR(before.st_mode) ? EISDIR : ENXIO;
    return FileHandle();
  }
  FileHandle handle(::open(path.c_str(), flags | kOpenFlags));
  if (!handle) return handle;
  struct stat opened {};
  // The name may have been given to something else between the look and the open.
  if (::fstat(handle.fd(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
    errno = ENXIO;
    return FileHandle();
  }
  return handle;
}

std::string ReasonOfFailedOpen(int code) {
  return code == ENXIO ? std::string(kNotARegularFile) : ReasonOf(code);
}

void WriteAll(int fd, std::string_view bytes, off_t at, const fs::path& file) {
  while (!bytes.empty()) {
    const ssize_t written = seam::Calls().pwrite(fd, bytes.data(), bytes.size(), at);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw IoErrorFromErrno("escribir", file);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    at += written;
  }
}

// The bytes from `at` up to `end`, or up to the end of the file if that comes first.
std::string ReadFrom(int fd, off_t at, const fs::path& file,
                     off_t end = std::numeric_limits<off_t>::max()) {
  std::string bytes;
  char buffer[64 * 1024];
  while (at < end) {
    const auto wanted = static_cast<std::size_t>(std::min<off_t>(end - at, sizeof buffer));
    const ssize_t got = ::pread(fd, buffer, wanted, at);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw IoErrorFromErrno("leer", file);
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
  return bytes;
}

void Sync(int fd, const fs::path& file) {
  if (seam::Calls().fsync(fd) != 0 && errno != EINVAL) throw IoErrorFromErrno("escribir", file);
}

void Truncate(int fd, off_t size, const fs::path& file) {
  if (seam::Calls().ftruncate(fd, size) != 0) throw IoErrorFromErrno("escribir", file);
}

// The length of the first at most `bytes` bytes of name, not cutting a UTF-8 sequence.
std::size_t HeadLength(std::string_view name, std::size_t bytes) {
  if (bytes >= name.size()) return name.size();
  while (bytes > 0 && (static_cast<unsigned char>(name[bytes]) & 0xC0) == 0x80) --bytes;
  return bytes;
}

std::string TemporaryPrefixFor(std::string_view targetName) {
  const std::size_t room =
      targetName.size() > kTemporaryOverhead ? targetName.size() - kTemporaryOverhead : 0;
  return std::string(kTemporaryMark) + std::string(targetName.substr(0, HeadLength(targetName, room)));
}

std::string RandomCharacters() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // Drawn anew each time: processes forked from one parent must not share a sequence.
  std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string text(kRandomLength, ' ');
  for (char& c : text) c = kAlphabet[pick(source)];
  return text;
}

// A new temporary file beside target, locked for as long as it is open: a locked one belongs to
// a save in progress, an unlocked one was left by a save that was killed.
struct Temporary {
  fs::path path;
  FileHandle handle;
};

Temporary CreateTemporary(const fs::path& folder, const std::string& targetName) {
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    Temporary temporary;
    temporary.path = folder / TemporaryNameFor(targetName, RandomCharacters());
    // O_EXCL: never an existing file, never through a link.
    temporary.handle = FileHandle(::open(temporary.path.c_str(),
                                         O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, kOrdinaryMode));
    if (!temporary.handle) {
      if (errno == EEXIST) continue;
      return {};
    }
    // Where the system has no locks, leftovers are simply never removed.
    ::flock(temporary.handle.fd(), LOCK_EX);
    struct stat opened {};
    struct stat named {};
    if (::fstat(temporary.handle.fd(), &opened) == 0 &&
        ::lstat(temporary.path.c_str(), &named) == 0 && SameFile(opened, named)) {
      return temporary;
    }
    // A cleaner of leftovers took it between its creation and the lock: another name.
  }
  errno = EEXIST;
  return {};
}

// Removes the temporary files of targetName that no save holds any more.
void RemoveStaleTemporaries(const fs::path& folder, const std::string& targetName,
                            const fs::path& own) {
  const std::string prefix = TemporaryPrefixFor(targetName);
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + kRandomLength || !name.starts_with(prefix) ||
        it->path() == own) {
      continue;
    }
    FileHandle leftover(::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | kOpenFlags));
    struct stat opened {};
    struct stat named {};
    if (!leftover || ::flock(leftover.fd(), LOCK_EX | LOCK_NB) != 0) continue;
    if (::fstat(leftover.fd(), &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::lstat(it->path().c_str(), &named) == 0 && SameFile(opened, named)) {
      ::unlink(it->path().c_str());
    }
  }
}

void SyncFolder(const fs::path& folder) {
  // The content is stored once the rename is done; a folder that cannot be synced changes
  // nothing about that.
  FileHandle handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle) ::fsync(handle.fd());
}

// The content as the new file holds it.
std::string NewFileContent(std::string_view content, Placement placement, const FileHandle& old,
                           const fs::path& file) {
  if (!old || placement == Placement::WholeFile) return std::string(content);
  if (placement == Placement::AtEnd) return ReadFrom(old.fd(), 0, file) + std::string(content);
  std::string whole(content);
  whole += ReadFrom(old.fd(), static_cast<off_t>(content.size()), file);
  return whole;
}

// What a save in place changes of the old file: enough to put it back as it was.
struct OldBytes {
  off_t size = 0;     // the old length
  off_t at = 0;       // where the bytes below start
  std::string bytes;  // every old byte the save overwrites or cuts off
};

// Puts the old file back after a failed save in place, as far as the system lets it: old bytes
// are written where blocks already exist, so this needs no new room on a full disk.
void Restore(int fd, const OldBytes& old) noexcept {
  std::string_view bytes = old.bytes;
  off_t at = old.at;
  while (!bytes.empty()) {
    const ssize_t written = seam::Calls().pwrite(fd, bytes.data(), bytes.size(), at);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(written));
    at += written;
  }
  seam::Calls().ftruncate(fd, old.size);
  seam::Calls().fsync(fd);
}

// The save in place, for a folder that takes no new file. A failure after the open puts the
// old bytes back and truncates to the old length, so the file is left as it was; only a
// process killed in the middle leaves a mix (nothing without a second file can be atomic).
void WriteInPlace(const FileHandle& handle, std::string_view content, Placement placement,
                  const fs::path& file) {
  const int fd = handle.fd();
  struct stat status {};
  if (::fstat(fd, &status) != 0) throw IoErrorFromErrno("escribir", file);
  OldBytes old;
  old.size = status.st_size;
  old.at = placement == Placement::AtEnd ? old.size : 0;
  const off_t end = old.at + static_cast<off_t>(content.size());
  const off_t overlapEnd = std::min(end, old.size);
  // A whole new file also cuts off the old bytes after its end.
  old.bytes = ReadFrom(fd, old.at, file, placement == Placement::WholeFile ? old.size : overlapEnd);
  try {
    // The part beyond the old end goes first: where the disk is full it fails before any old
    // byte has changed.
    if (end > old.size) {
      WriteAll(fd, content.substr(static_cast<std::size_t>(old.size - old.at)), old.size, file);
    }
    WriteAll(fd, content.substr(0, static_cast<std::size_t>(overlapEnd - old.at)), old.at, file);
    // Only once the whole new content is in the file is the old rest cut off.
    if (placement == Placement::WholeFile && end < old.size) Truncate(fd, end, file);
    Sync(fd, file);
  } catch (...) {
    Restore(fd, old);
    throw;
  }
}

}  // namespace

FileError::FileError(std::string text)
    : std::ios_base::failure(text), text_(std::move(text)) {}

FileError IoError(std::string_view action, const fs::path& file, std::string_view reason) {
  return FileError("Error de E/S al " + std::string(action) + " '" + file.filename().string() +
                   "': " + std::string(reason));
}

FileError IoErrorFromErrno(std::string_view action, const fs::path& file) {
  return IoError(action, file, ReasonOf(errno));
}

namespace {

// The system's reasons in the program's language, the same in the window and mtsim-lote.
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

std::string ReasonOf(int code) {
  for (const Reason& reason : kReasons) {
    if (reason.code == code) return reason.words;
  }
  return "error del sistema número " + std::to_string(code);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileHandle::~FileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

FileHandle OpenForReading(const fs::path& file) { return OpenRegular(file, O_RDONLY); }

FileHandle OpenForReadingAndWriting(const fs::path& file) { return OpenRegular(file, O_RDWR); }

std::size_t ReadSome(const FileHandle& handle, char* buffer, std::size_t size,
                     const fs::path& file) {
  std::size_t total = 0;
  while (total < size) {
    const ssize_t got = ::read(handle.fd(), buffer + total, size - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw IoErrorFromErrno("leer", file);
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

bool IsSaveTemporary(std::string_view fileName) {
  return fileName.starts_with(kTemporaryMark);
}

std::string TemporaryNameFor(std::string_view targetName, std::string_view random) {
  return TemporaryPrefixFor(targetName) + std::string(random);
}

StoreResult StoreFile(const fs::path& target, std::string_view content, Placement placement,
                      Opening opening) {
  const auto notStored = [](int code) { return StoreResult{false, ReasonOfFailedOpen(code)}; };
  struct stat linkStatus {};
  const bool present = ::lstat(target.c_str(), &linkStatus) == 0;
  if (!present && errno != ENOENT) return notStored(errno);
  if (!present && opening == Opening::Existing) return notStored(ENOENT);

  // The file the name leads to; a link whose end is missing or no regular file is not followed.
  fs::path file = target;
  struct stat old {};
  if (present) {
    if (::stat(target.c_str(), &old) != 0) return notStored(errno);
    if (!S_ISREG(old.st_mode)) return notStored(S_ISDIR(old.st_mode) ? EISDIR : ENXIO);
    if (S_ISLNK(linkStatus.st_mode)) {
      std::error_code ec;
      file = fs::canonical(target, ec);
      if (ec) return notStored(ec.value());
    }
  }

  // The writers' permission test, and the old bytes that the new file keeps.
  FileHandle existing;
  if (present && opening != Opening::CreateOrReplace) {
    existing = OpenRegular(file, O_RDWR);
    if (!existing) return notStored(errno);
  }

  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  const std::string fileName = file.filename().string();
  Temporary temporary = CreateTemporary(folder, fileName);
  if (!temporary.handle) {
    const int why = errno;
    if (!present) return notStored(why);
    // The folder takes no new file: the record goes into the file itself.
    if (!existing) existing = OpenRegular(file, O_RDWR);
    if (!existing) return notStored(errno);
    WriteInPlace(existing, content, placement, target);
    return {true, {}};
  }
  RemoveStaleTemporaries(folder, fileName, temporary.path);

  try {
    WriteAll(temporary.handle.fd(), NewFileContent(content, placement, existing, target), 0,
             target);
    if (present) {
      // A teacher's file keeps its permissions and owner, unless it could not even be read
      // by its owner; the owner stays when the system allows it.
      if (::fchown(temporary.handle.fd(), old.st_uid, old.st_gid) != 0) {
        // Giving a file away needs root's powers; the new file is then the saver's own.
      }
      const mode_t mode = old.st_mode & 07777;
      if ((mode & S_IRUSR) != 0) ::fchmod(temporary.handle.fd(), mode);
    }
    Sync(temporary.handle.fd(), target);
    if (::rename(temporary.path.c_str(), file.c_str()) != 0) {
      throw IoErrorFromErrno("reemplazar", target);
    }
  } catch (...) {
    ::unlink(temporary.path.c_str());
    throw;
  }
  SyncFolder(folder);
  return {true, {}};
}

namespace seam {

ChangeCalls& Calls() {
  static ChangeCalls calls{::pwrite, ::ftruncate, ::fsync};
  return calls;
}

}  // namespace seam

}  // namespace mtsim::fileio
