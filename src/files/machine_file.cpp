#include "files/machine_file.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <sys/stat.h>

#include "files/file_io.h"

namespace mtsim {

namespace fs = std::filesystem;

namespace {

// Offsets of the binary record.
constexpr std::size_t kDescriptionOffset = 0;
constexpr std::size_t kSymbolCountOffset = 31;
constexpr std::size_t kStateCountOffset = 32;
constexpr std::size_t kLastIndexOffset = 33;
constexpr std::size_t kInitialStateOffset = 34;
constexpr std::size_t kFinalStateOffset = 35;
constexpr std::size_t kSymbolsOffset = 36;
constexpr std::size_t kStatesOffset = 56;
constexpr std::size_t kCellsOffset = 76;
constexpr std::size_t kCellSize = 8;
constexpr std::size_t kRowSize = kCellSize * kSlotCapacity;
constexpr std::size_t kInputOffset = 3276;

// A text line is kept to this many bytes; the rest of a longer line is dropped.
constexpr std::size_t kMaxLineLength = 255;
constexpr char kEndOfFile = '\x1A';
constexpr const char* kCrLf = "\r\n";

const std::string kBannerRule(62, '=');
constexpr const char* kBannerTitle =
    "====== SIMULADOR DE MAQUINA DE TURING - LIBRO QUIRVANEL ======";

int ClampCount(std::uint8_t count, int capacity) { return std::min<int>(count, capacity); }

std::size_t CellOffset(int row, int column) {
  return kCellsOffset + (row - 1) * kRowSize + (column - 1) * kCellSize;
}

// --- binary -----------------------------------------------------------------------------------

void PutShortText(std::string& record, std::size_t offset, std::string_view text,
                  std::size_t capacity) {
  const std::size_t length = std::min(text.size(), capacity);
  record[offset] = static_cast<char>(length);
  text.copy(&record[offset + 1], length);
}

std::string GetShortText(std::string_view record, std::size_t offset, std::size_t capacity) {
  const std::size_t length = std::min<std::size_t>(static_cast<std::uint8_t>(record[offset]),
                                                   capacity);
  return std::string(record.substr(offset + 1, length));
}

// --- text -------------------------------------------------------------------------------------

// One numbered line, positions counted from 1 as in the layout; a position outside the line
// has no character.
struct Line {
  std::string_view text;
  bool Has(std::size_t position) const { return position >= 1 && position <= text.size(); }
  char At(std::size_t position) const { return text[position - 1]; }
  std::size_t Find(char c) const {
    const std::size_t at = text.find(c);
    return at == std::string_view::npos ? 0 : at + 1;
  }
};

// Fills slots[1..] from the values at p+2, p+4, ... up to capacity or the value followed by ';'.
// Returns the number of values the line holds, counting on past capacity (those are not taken);
// 0 when the line holds none, and then nothing is changed.
template <typename PutValue>
int ReadValueList(const Line& line, std::size_t p, int capacity, PutValue put) {
  int held = 0;
  for (int k = 1;; ++k) {
    const std::size_t at = p + 2 * k;
    if (!line.Has(at)) break;
    if (k <= capacity) put(k, line.At(at));
    held = k;
    if (line.Has(at + 1) && line.At(at + 1) == ';') break;
  }
  return held;
}

struct TextReadState {
  int row = 0;  // '5' lines seen so far
  AlphabetSizes sizes;
};

void DecodeTextLine(std::string_view text, TextReadState& state, MachineDefinition& machine,
                    Tape& tape, InputString& input) {
  const Line line{text};
  if (text.empty() || text[0] < '0' || text[0] > '6') return;
  const std::size_t p = line.Find(':');
  const std::size_t q = line.Find(';');

  switch (text[0]) {
    case '0':
      if (p + 2 < q) SetDescription(machine, text.substr(p + 1, q - (p + 2)));
      break;
    case '1':
      if (line.Has(p + 2)) machine.initialState = line.At(p + 2);
      break;
    case '2':
      if (line.Has(p + 2)) machine.finalState = line.At(p + 2);
      break;
    case '3': {
      const int n = ReadValueList(line, p, kMaxSymbols,
                                  [&machine](int k, char c) { machine.symbols[k] = c; });
      if (n > 0) {
        machine.symbolCount = static_cast<std::uint8_t>(std::min(n, kMaxSymbols));
        state.sizes.symbols = n;
      }
      break;
    }
    case '4': {
      const int n = ReadValueList(line, p, kMaxStates,
                                  [&machine](int k, char c) { machine.states[k] = c; });
      if (n > 0) {
        machine.stateCount = static_cast<std::uint8_t>(std::min(n, kMaxStates));
        state.sizes.states = n;
      }
      break;
    }
    case '5': {
      const int row = ++state.row;
      if (row > kSlotCapacity) break;  // the table has no room for more rows
      // Without a symbol count the line's own ';' ends it, or the table's last column.
      const int columns =
          machine.symbolCount == 0 ? kSlotCapacity : ClampCount(machine.symbolCount, kSlotCapacity);
      for (int k = 1; k <= columns; ++k) {
        const std::size_t first = p + 2 + kCellSize * (k - 1);
        const std::size_t last = first + kCellLength - 1;
        if (!line.Has(first) || !line.Has(last)) break;  // a cut cell is not taken
        SetTableCell(machine.transitions, row, k, text.substr(first - 1, kCellLength));
        if (line.Has(last + 1) && line.At(last + 1) == ';') break;
      }
      break;
    }
    case '6': {
      const int n = ReadValueList(line, p, kTapeLength, [&](int k, char c) {
        input.chars[k - 1] = c;
        tape.cells[k - 1] = c;
      });
      if (n > 0) input.lastIndex = static_cast<std::uint8_t>(std::min(n, kTapeLength) - 1);
      break;
    }
    default:
      break;
  }
}

// Splits the content into lines (CR LF, LF or a lone CR end a line; Ctrl-Z ends the file),
// keeping the first kMaxLineLength bytes of each line; the last line counts also without its
// line end.
template <typename OnLine>
void ForEachTextLine(std::string_view content, OnLine onLine) {
  std::string line;
  bool afterCr = false;
  for (const char c : content) {
    if (afterCr) {
      afterCr = false;
      if (c == '\n') continue;
    }
    if (c == kEndOfFile) break;
    if (c == '\r' || c == '\n') {
      onLine(std::string_view(line));
      line.clear();
      afterCr = c == '\r';
    } else if (line.size() < kMaxLineLength) {
      line.push_back(c);
    }
  }
  if (!line.empty()) onLine(std::string_view(line));
}

// --- files ---------------------------------------------------------------------------------

std::string ReadBinaryRecord(const fs::path& file, const fileio::FileHandle& in) {
  std::string record(kMachineRecordSize, '\0');
  const std::size_t got = fileio::ReadSome(in, record.data(), record.size(), file);
  if (got != record.size()) {
    throw DamagedMachineFile(fileio::IoError("leer", file, fileio::kUnexpectedEnd).what(),
                             "tiene " + std::to_string(got) + " bytes y una máquina ocupa " +
                                 std::to_string(kMachineRecordSize));
  }
  return record;
}

DamagedMachineFile TooLargeForAText(const fs::path& file, std::uint64_t size) {
  const std::string reason = "tiene " + std::to_string(size) +
                             " bytes y una máquina de texto no pasa de " +
                             std::to_string(kMaxTextMachineBytes);
  return DamagedMachineFile(fileio::IoError("leer", file, reason).what(), reason);
}

// The whole content of a text machine file, refused by its size before anything is read; a file
// that grows meanwhile is read no further than one byte past the bound.
std::string ReadBoundedText(const fs::path& file, const fileio::FileHandle& in) {
  struct stat status {};
  if (::fstat(in.fd(), &status) != 0) throw fileio::IoErrorFromErrno("leer", file);
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (size > kMaxTextMachineBytes) throw TooLargeForAText(file, size);
  // One byte more than the size tells a file that grew since.
  std::string content(static_cast<std::size_t>(size) + 1, '\0');
  std::size_t got = fileio::ReadSome(in, content.data(), content.size(), file);
  if (got == content.size()) {
    content.resize(kMaxTextMachineBytes + 1);
    got += fileio::ReadSome(in, content.data() + got, content.size() - got, file);
    if (got > kMaxTextMachineBytes) throw TooLargeForAText(file, got);
  }
  content.resize(got);
  return content;
}

// What "Guarda entrada" changes in a binary record: the stored input, its length included.
void PutStoredInput(std::string& record, const InputString& input) {
  const int last = std::min<int>(input.lastIndex, kLastCell);
  record[kLastIndexOffset] = static_cast<char>(last);
  for (int k = 0; k <= last; ++k) record[kInputOffset + k] = input.chars[k];
}

bool EndsATextLine(char c) { return c == '\r' || c == '\n' || c == kEndOfFile; }

// The first field of `read` that differs from `written` in what the text layout stores, named
// for a message; empty when none does.
std::string FirstDifference(const MachineDefinition& written, const MachineDefinition& read) {
  const std::string_view description = std::string_view(written.description).substr(0, kDescriptionCapacity);
  if (description != read.description) return "el comentario";
  const auto sameSlots = [](const auto& a, const auto& b, int count) {
    return std::equal(a.begin() + 1, a.begin() + 1 + count, b.begin() + 1);
  };
  if (written.symbolCount != read.symbolCount ||
      !sameSlots(written.symbols, read.symbols, ClampCount(written.symbolCount, kSlotCapacity))) {
    return "el alfabeto de entrada";
  }
  if (written.stateCount != read.stateCount ||
      !sameSlots(written.states, read.states, ClampCount(written.stateCount, kSlotCapacity))) {
    return "el alfabeto de estados";
  }
  if (written.initialState != read.initialState) return "el estado inicial";
  if (written.finalState != read.finalState) return "el estado final";
  for (int r = 1; r <= ClampCount(written.stateCount, kSlotCapacity); ++r) {
    for (int c = 1; c <= ClampCount(written.symbolCount, kSlotCapacity); ++c) {
      const std::string& cell = written.transitions.cells[r][c];
      if (cell != read.transitions.cells[r][c]) {
        return "la celda de la fila " + std::to_string(r) + " y la columna " + std::to_string(c) +
               (cell.size() != kCellLength ? " (no tiene 7 caracteres)" : "");
      }
    }
  }
  return {};
}

}  // namespace

std::string TextLayoutRefusal(const MachineDefinition& machine, const InputString& input) {
  const std::string_view description = std::string_view(machine.description).substr(0, kDescriptionCapacity);
  const std::string prefix = "un archivo de texto no puede guardar ";
  for (const char c : description) {
    if (c == ';') return prefix + "';' en el comentario, que allí termina el comentario";
    if (c == '\r' || c == '\n') return prefix + "un salto de línea en el comentario, que allí parte la línea";
    if (c == kEndOfFile) return prefix + "Ctrl-Z en el comentario, que allí termina el archivo";
  }
  const bool stored = input.lastIndex > 0;
  const int last = std::min<int>(input.lastIndex, kLastCell);
  for (int k = 0; stored && k <= last; ++k) {
    if (EndsATextLine(input.chars[k])) return prefix + "un salto de línea o Ctrl-Z en la entrada guardada";
  }
  // Anything else the layout cannot hold shows as a field read back otherwise.
  MachineDefinition read;
  Tape tape;
  InputString readInput;
  DecodeTextMachine(EncodeTextMachine(machine) + (stored ? EncodeTextInputLine(input) : ""), read,
                    tape, readInput);
  MachineDefinition expected = machine;
  if (description.empty()) expected.description.clear();
  std::string difference = FirstDifference(expected, read);
  if (difference.empty() && stored &&
      (readInput.lastIndex != last ||
       !std::equal(input.chars.begin(), input.chars.begin() + last + 1, readInput.chars.begin()))) {
    difference = "la entrada guardada";
  }
  return difference.empty() ? std::string() : prefix + difference + " tal como está";
}

std::optional<fs::path> MachineFilePath(const fs::path& folder, std::string_view name, char kind) {
  if (!IsSafeMachineName(name)) return std::nullopt;
  if (kind != 'B' && kind != 'T') return std::nullopt;
  // The name is UTF-8 whatever the platform's narrow encoding is.
  std::u8string fileName(kMachineFilePrefix, kMachineFilePrefix + 6);
  fileName.append(name.begin(), name.end());
  fileName += kind == 'B' ? u8".trn" : u8".txt";
  return folder / fs::path(fileName);
}

char MachineFileKind(const fs::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".trn") return 'B';
  if (extension == ".txt") return 'T';
  if (extension == ".jff") return 'J';
  return 0;
}

std::string MachineNameOfFile(const fs::path& path) {
  std::string stem = path.stem().string();
  const std::string_view prefix = kMachineFilePrefix;
  if (stem.starts_with(prefix)) stem.erase(0, prefix.size());
  return stem;
}

std::string EncodeBinaryMachine(const MachineDefinition& machine, const InputString& input) {
  // Bytes without meaning are zeros.
  std::string record(kMachineRecordSize, '\0');
  const int symbolCount = ClampCount(machine.symbolCount, kSlotCapacity);
  const int stateCount = ClampCount(machine.stateCount, kSlotCapacity);
  PutShortText(record, kDescriptionOffset, machine.description, kDescriptionCapacity);
  record[kSymbolCountOffset] = static_cast<char>(symbolCount);
  record[kStateCountOffset] = static_cast<char>(stateCount);
  record[kInitialStateOffset] = machine.initialState;
  record[kFinalStateOffset] = machine.finalState;
  for (int j = 1; j <= symbolCount; ++j) record[kSymbolsOffset + j - 1] = machine.symbols[j];
  for (int i = 1; i <= stateCount; ++i) record[kStatesOffset + i - 1] = machine.states[i];
  for (int r = 1; r <= stateCount; ++r) {
    for (int c = 1; c <= symbolCount; ++c) {
      PutShortText(record, CellOffset(r, c), machine.transitions.cells[r][c], kCellLength);
    }
  }
  // A newly stored machine carries blanks as long as the current input.
  InputString blanks;
  blanks.lastIndex = input.lastIndex;
  blanks.chars.fill(kBlank);
  PutStoredInput(record, blanks);
  return record;
}

std::string EncodeBinaryMachineWithInput(const MachineDefinition& machine, const InputString& input) {
  std::string record = EncodeBinaryMachine(machine, input);
  if (input.lastIndex > 0) PutStoredInput(record, input);
  return record;
}

std::string EncodeTextMachine(const MachineDefinition& machine) {
  const int symbolCount = ClampCount(machine.symbolCount, kSlotCapacity);
  const int stateCount = ClampCount(machine.stateCount, kSlotCapacity);
  std::string text;
  const auto endLine = [&text] { text += ";"; text += kCrLf; };

  text += kBannerRule + kCrLf + kBannerTitle + kCrLf + kBannerRule + kCrLf;
  text += "0 Comentario .......: ";
  text += std::string_view(machine.description).substr(0, kDescriptionCapacity);
  endLine();
  text += "1 Estado inicial... : ";
  text += machine.initialState;
  endLine();
  text += "2 Estado final .... : ";
  text += machine.finalState;
  endLine();
  text += "3 Alfabeto entrada. :";
  for (int j = 1; j <= symbolCount; ++j) (text += ' ') += machine.symbols[j];
  endLine();
  text += "4 Alfabeto estados. :";
  for (int i = 1; i <= stateCount; ++i) (text += ' ') += machine.states[i];
  endLine();
  for (int r = 1; r <= stateCount; ++r) {
    text += r == 1 ? "5 Funci\xF3n transici\xF3n:" : "5                   :";
    for (int c = 1; c <= symbolCount; ++c) {
      text += ' ';
      text += std::string_view(machine.transitions.cells[r][c]).substr(0, kCellLength);
    }
    endLine();
  }
  text += kBannerRule + kCrLf;
  return text;
}

std::string EncodeTextInputLine(const InputString& input) {
  const int last = std::min<int>(input.lastIndex, kLastCell);
  std::string line = "6 Contenido de cinta:";
  for (int k = 0; k <= last; ++k) (line += ' ') += input.chars[k];
  line += ";";
  line += kCrLf;
  return line;
}

void DecodeBinaryMachine(std::string_view record, MachineDefinition& machine, Tape& tape,
                         InputString& input, AlphabetSizes* sizes) {
  if (record.size() != kMachineRecordSize) {
    throw std::invalid_argument("a machine record has 3401 bytes");
  }
  const auto byte = [record](std::size_t offset) {
    return static_cast<std::uint8_t>(record[offset]);
  };
  machine.description = GetShortText(record, kDescriptionOffset, kDescriptionCapacity);
  // A machine has at most 12 states and 10 symbols, as many as the grid shows and the step
  // engine looks up: larger counts in a damaged record are taken as those.
  const int symbolCount = ClampCount(byte(kSymbolCountOffset), kMaxSymbols);
  const int stateCount = ClampCount(byte(kStateCountOffset), kMaxStates);
  machine.symbolCount = static_cast<std::uint8_t>(symbolCount);
  machine.stateCount = static_cast<std::uint8_t>(stateCount);
  if (sizes) *sizes = AlphabetSizes{byte(kStateCountOffset), byte(kSymbolCountOffset)};
  machine.initialState = record[kInitialStateOffset];
  machine.finalState = record[kFinalStateOffset];
  for (int j = 1; j <= symbolCount; ++j) machine.symbols[j] = record[kSymbolsOffset + j - 1];
  for (int i = 1; i <= stateCount; ++i) machine.states[i] = record[kStatesOffset + i - 1];
  for (int r = 1; r <= stateCount; ++r) {
    for (int c = 1; c <= symbolCount; ++c) {
      machine.transitions.cells[r][c] = GetShortText(record, CellOffset(r, c), kCellLength);
    }
  }
  // An input longer than the tape is taken as the whole tape.
  const int last = std::min<int>(byte(kLastIndexOffset), kLastCell);
  input.lastIndex = static_cast<std::uint8_t>(last);
  for (int k = 0; k <= last; ++k) {
    input.chars[k] = record[kInputOffset + k];
    tape.cells[k] = record[kInputOffset + k];
  }
}

void DecodeTextMachine(std::string_view content, MachineDefinition& machine, Tape& tape,
                       InputString& input, AlphabetSizes* sizes) {
  input.lastIndex = 0;
  TextReadState state;
  ForEachTextLine(content, [&](std::string_view line) {
    DecodeTextLine(line, state, machine, tape, input);
  });
  if (sizes) *sizes = state.sizes;
}

bool WriteMachineFile(char kind, const fs::path& folder, const MachineDefinition& machine,
                      const InputString& input) {
  const std::optional<fs::path> file = MachineFilePath(folder, machine.name, kind);
  if (!file) return false;
  // The binary record is record 0 of the file and bytes after it stay; the text file is new.
  const std::string content =
      kind == 'B' ? EncodeBinaryMachine(machine, input) : EncodeTextMachine(machine);
  const auto placement = kind == 'B' ? fileio::Placement::LeadingRecord : fileio::Placement::WholeFile;
  return fileio::StoreFile(*file, content, placement, fileio::Opening::ExistingOrNew).stored;
}

bool SaveInputToMachineFile(char kind, const fs::path& folder, const MachineDefinition& machine,
                            const InputString& input) {
  const std::optional<fs::path> file = MachineFilePath(folder, machine.name, kind);
  if (!file) return false;
  fileio::StoreResult stored;
  if (kind == 'B') {
    // Opened for writing too: a file the user may not write is not read either.
    const fileio::FileHandle in = fileio::OpenForReadingAndWriting(*file);
    if (!in) return false;
    std::string record = ReadBinaryRecord(*file, in);
    PutStoredInput(record, input);
    stored = fileio::StoreFile(*file, record, fileio::Placement::LeadingRecord,
                               fileio::Opening::Existing);
  } else {
    stored = fileio::StoreFile(*file, EncodeTextInputLine(input), fileio::Placement::AtEnd,
                               fileio::Opening::Existing);
  }
  return stored.stored;
}

bool ReadMachineFile(char kind, const fs::path& folder, MachineDefinition& machine, Tape& tape,
                     InputString& input) {
  const std::optional<fs::path> file = MachineFilePath(folder, machine.name, kind);
  if (!file) return false;
  return ReadMachineFileAt(kind, *file, machine, tape, input);
}

bool ReadMachineFileAt(char kind, const fs::path& file, MachineDefinition& machine, Tape& tape,
                       InputString& input, AlphabetSizes* sizes) {
  // Read-only access is enough, so a teacher's read-only copy loads.
  const fileio::FileHandle in = fileio::OpenForReading(file);
  if (!in) return false;
  if (kind == 'B') {
    DecodeBinaryMachine(ReadBinaryRecord(file, in), machine, tape, input, sizes);
  } else {
    DecodeTextMachine(ReadBoundedText(file, in), machine, tape, input, sizes);
  }
  return true;
}

}  // namespace mtsim
