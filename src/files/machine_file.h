// Machine files: "VedOD-" + name + ".trn" (one 3401-byte record) or ".txt" (CRLF text lines).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_io.h"
#include "model/definition.h"
#include "model/machine.h"
#include "model/tape.h"

namespace mtsim {

inline constexpr std::size_t kMachineRecordSize = 3401;
inline constexpr const char* kMachineFilePrefix = "VedOD-";
// A real text machine file has a few kilobytes; a larger one is refused before it is read.
inline constexpr std::uint64_t kMaxTextMachineBytes = std::uint64_t{1} << 20;

// The sizes of the alphabets as a file gives them, before the reader bounds them to the grid's
// 12 states and 10 symbols: a binary record's count bytes; the values of the last '4' and '3'
// lines of a text file that hold any (0 without such a line).
struct AlphabetSizes {
  int states = 0;
  int symbols = 0;
};

// A file that cannot hold a machine: a binary file shorter than one record, a text file larger
// than kMaxTextMachineBytes. what() is the error box's text ("Error de E/S al leer '<file>':
// ..."), reason() the reason alone, in Spanish.
class DamagedMachineFile : public fileio::FileError {
 public:
  DamagedMachineFile(std::string text, std::string reason)
      : fileio::FileError(std::move(text)), reason_(std::move(reason)) {}
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

// A machine file as the window reads it, with the sizes of its alphabets as the file gives them.
struct MachineFile {
  MachineDefinition machine;
  Tape tape;
  InputString input;
  AlphabetSizes sizes;
};

// folder / ("VedOD-" + name + ".trn" or ".txt"); nullopt for an unsafe name or a kind other than
// 'B' and 'T'. name is UTF-8.
std::optional<std::filesystem::path> MachineFilePath(const std::filesystem::path& folder,
                                                     std::string_view name, char kind);
// The kind of a machine file by its extension, in any case: 'B' for .trn, 'T' for .txt, 'J' for
// JFLAP's .jff; 0 for any other.
char MachineFileKind(const std::filesystem::path& path);
// The machine a file from outside the folder is taken as: its stem, without "VedOD-" when it
// begins so ("VedOD-x.trn" and "x.trn" both hold x).
std::string MachineNameOfFile(const std::filesystem::path& path);

// kind is 'B' (binary) or 'T' (text). True when written, false when the file cannot be opened or
// created (or the name is unsafe); nothing is changed then. A new binary file carries
// input.lastIndex + 1 blanks as its stored input; a new text file has no input line. The binary
// record is record 0 of the file: bytes after it stay. A machine file that is a symbolic link is
// written through the link. Readers see the old file or the new one, whole (see StoreFile).
// Throws std::ios_base::failure on an I/O error after the open; the file is then left as it was,
// byte for byte.
bool WriteMachineFile(char kind, const std::filesystem::path& folder,
                      const MachineDefinition& machine, const InputString& input);

// Stores input in the existing machine file of that kind: true when stored, false when there is no
// such file or it cannot be written. The binary kind changes only the stored input of record 0;
// the text kind appends one "6 Contenido de cinta" line. Throws std::ios_base::failure on an I/O
// error after the open; the file is then left as it was, byte for byte (no part of the line).
bool SaveInputToMachineFile(char kind, const std::filesystem::path& folder,
                            const MachineDefinition& machine, const InputString& input);

// Reads the file of machine.name into every field but name and loaded, the input string and
// the first tape cells, as ReadMachineFileAt does.
bool ReadMachineFile(char kind, const std::filesystem::path& folder, MachineDefinition& machine,
                     Tape& tape, InputString& input);

// Reads the machine file `file` of that kind: the one reader of the window and the command line.
// False with nothing changed when the file cannot be opened (errno tells why; anything but a
// regular file counts so). A binary file is read as its first record, the bytes after it left
// unread; a text file only when its size is within kMaxTextMachineBytes, and then through
// DecodeTextMachine. Damaged content is bounded, never read or written outside the records.
// Throws DamagedMachineFile for a file that cannot hold a machine and std::ios_base::failure on a
// read error, both before anything is copied. sizes, when given, gets the file's alphabet sizes.
bool ReadMachineFileAt(char kind, const std::filesystem::path& file, MachineDefinition& machine,
                       Tape& tape, InputString& input, AlphabetSizes* sizes = nullptr);

// Why the text layout would not give this machine back as it is, in Spanish: a description
// holding what ends its line, the file or the description (CR, LF, Ctrl-Z, ';'), or any other
// field the layout cannot hold (a cell of other than 7 characters, a line end in an alphabet or
// the input). The input counts only when one is stored (lastIndex above 0). Empty when the text
// file reads back the same machine.
std::string TextLayoutRefusal(const MachineDefinition& machine, const InputString& input);

// The pure halves of the above, for tests and fuzzing: bytes in, bytes out.
std::string EncodeBinaryMachine(const MachineDefinition& machine, const InputString& input);
// The record with input stored in it, as "Confirma" and then "Guarda entrada" leave a binary
// file (an input of one character or none: as "Confirma" alone leaves it).
std::string EncodeBinaryMachineWithInput(const MachineDefinition& machine, const InputString& input);
std::string EncodeTextMachine(const MachineDefinition& machine);
std::string EncodeTextInputLine(const InputString& input);  // "6 Contenido de cinta: ...;\r\n"
// record must be exactly kMachineRecordSize bytes (std::invalid_argument otherwise). Counts above
// the grid's 12 states and 10 symbols are taken as those, a stored input longer than the tape as
// 25 characters.
void DecodeBinaryMachine(std::string_view record, MachineDefinition& machine, Tape& tape,
                         InputString& input, AlphabetSizes* sizes = nullptr);
// Lines end with CR LF, LF or a lone CR; Ctrl-Z ends the content. Only the first 255 bytes of a
// line are read. A value or cell that does not lie wholly inside its line leaves its field
// unchanged; '3' lines give at most 10 symbols, '4' lines 12 states, '6' lines 25 characters;
// '5' lines beyond the 20th are ignored, and without a symbol count a '5' line is bounded by its
// ';' or the table's 20 columns.
void DecodeTextMachine(std::string_view content, MachineDefinition& machine, Tape& tape,
                       InputString& input, AlphabetSizes* sizes = nullptr);

}  // namespace mtsim
