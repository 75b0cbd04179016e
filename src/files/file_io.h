// File helpers shared by the settings, machine-file and help-text readers and writers, and by
// the command line's reading and conversion of machine files.
//
// Every file is opened without blocking (a FIFO or a device at a file's name never freezes the
// program) and used only when it is a regular file; anything else counts as a file that cannot
// be opened. A symbolic link at a file's own name is followed: the file it leads to is read and
// written, and the link stays.
#pragma once

#include <cstddef>
#include <filesystem>
#include <ios>
#include <string>
#include <string_view>

namespace mtsim::fileio {

// The error that ends a user action. what() is the text of the error box, e.g.
// "Error de E/S al leer 'VedOD-x.trn': Permiso denegado": the file's name once and the
// system's reason.
class FileError : public std::ios_base::failure {
 public:
  explicit FileError(std::string text);
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

// "Error de E/S al <action> '<file name>': <reason>".
FileError IoError(std::string_view action, const std::filesystem::path& file,
                  std::string_view reason);
// The same with the system's reason for errno.
FileError IoErrorFromErrno(std::string_view action, const std::filesystem::path& file);

// The system's reason for an errno code in Spanish, e.g. "Permiso denegado".
std::string ReasonOf(int code);
inline constexpr const char* kNotARegularFile = "No es un archivo normal";
inline constexpr const char* kUnexpectedEnd = "Fin de archivo inesperado";

// An open file, closed with its owner.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();
  int fd() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Opens an existing regular file for reading; an empty handle when there is none, it cannot be
// opened, or the name holds something else (directory, FIFO, device, socket).
FileHandle OpenForReading(const std::filesystem::path& file);
// The same for reading and writing: the writers' permission test.
FileHandle OpenForReadingAndWriting(const std::filesystem::path& file);

// Reads up to size bytes at the current position, going on after interruptions; the count read
// is less than size only at the end of the file. Throws IoError("leer") on a read error.
std::size_t ReadSome(const FileHandle& handle, char* buffer, std::size_t size,
                     const std::filesystem::path& file);

// Where a writer's content goes in the file.
enum class Placement {
  WholeFile,      // content is the whole new file
  LeadingRecord,  // content replaces the first content.size() bytes; later bytes are kept
  AtEnd,          // content follows the old bytes
};

// What the writer may find at the file's name.
enum class Opening {
  Existing,          // an existing regular file that the user may write
  ExistingOrNew,     // the same, or no file at all: then it is created
  CreateOrReplace,   // created, or replaced whatever its permissions (WholeFile only)
};

struct StoreResult {
  bool stored = false;
  std::string reason;  // why the file could not be opened or created, when not stored
};

// Stores content in target. The new file is written to a temporary file of its own beside the
// file (created exclusively, so nothing found at any name is written through), flushed, synced
// and renamed over the file; the folder is synced after. A reader sees the old file or the new
// one, whole. Where the folder takes no new files but the file itself may be written, the
// content is written in place instead (first what lies beyond the old end, then the rest, and
// only then is the old rest cut off), then synced. The new file keeps the old one's
// permissions unless they would leave it unreadable to its owner; otherwise, and for a new
// file, it gets 0644 less the umask. Not stored, with nothing changed, when target cannot be
// opened or created; throws FileError when writing or putting the new file in place fails: the
// file is then left as it was, byte for byte (an in-place save puts the old bytes back and
// truncates to the old length), and the temporary file is removed. Only a process killed in the
// middle of an in-place save can leave a mix of old and new bytes.
StoreResult StoreFile(const std::filesystem::path& target, std::string_view content,
                      Placement placement, Opening opening);

// True when fileName is a temporary file of a save (of any file): such names are never listed.
bool IsSaveTemporary(std::string_view fileName);

// The name of a temporary file of targetName: "." + "~" + the head of targetName + the 6
// characters of random, no longer than targetName when that has 8 bytes or more, so that it
// fits wherever the file itself fits.
std::string TemporaryNameFor(std::string_view targetName, std::string_view random);

}  // namespace mtsim::fileio
