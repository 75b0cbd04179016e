// Writes its input as one of the files the program reads (the first byte chooses: binary
// machine, text machine, Config.dat or the help text) in a scratch folder, and takes it through
// the same functions the window uses: read, store again, read back, scan. Whatever the file
// held, nothing but the documented input/output error may end an action, a save of a file that
// was read must succeed and keep what it must keep, and no temporary file is ever left behind.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/catalogue.h"
#include "files/file_io.h"
#include "files/help_text.h"
#include "files/machine_file.h"
#include "files/settings.h"
#include "fuzz_invariants.h"

namespace {

namespace fs = std::filesystem;
using namespace mtsim;

// A folder of its own for the whole run, removed when the fuzzer ends.
struct Scratch {
  fs::path folder;
  Scratch() {
    // Memory-backed when there is such a folder: every save syncs its file.
    const fs::path base =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "mtsim-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

const fs::path& ScratchFolder() {
  static const Scratch scratch;
  return scratch.folder;
}

void Empty(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  fuzz::Require(out.good());
}

struct World {
  MachineDefinition machine;
  Tape tape;
  InputString input;
  World() { machine.name = "fuzz"; }
  bool Read(char kind, const fs::path& folder) {
    return ReadMachineFile(kind, folder, machine, tape, input);
  }
};

void MachineFileEntry(char kind, std::string_view content, const fs::path& folder) {
  const fs::path file = *MachineFilePath(folder, "fuzz", kind);
  Put(file, content);
  World world;
  try {
    if (!world.Read(kind, folder)) std::abort();
  } catch (const std::ios_base::failure&) {
    // Only a binary file shorter than one record is an input/output error.
    fuzz::Require(kind == 'B' && content.size() < kMachineRecordSize);
    return;
  }
  fuzz::CheckLimits(world.machine, world.input);

  fuzz::Require(SaveInputToMachineFile(kind, folder, world.machine, world.input));
  const std::string saved = Bytes(file);
  if (kind == 'T') {
    fuzz::Require(saved == std::string(content) + EncodeTextInputLine(world.input));
  } else {
    fuzz::Require(saved.size() == content.size());
    fuzz::Require(saved.substr(kMachineRecordSize) == content.substr(kMachineRecordSize));
  }
  World again;
  fuzz::Require(again.Read(kind, folder));
  // An appended line is a line of its own only after a complete last line and before any
  // Ctrl-Z, as with any text file appended to.
  const bool appendedLineCounts = content.empty() || content.back() == '\n' || content.back() == '\r';
  if (kind == 'B' || (appendedLineCounts && content.find('\x1A') == std::string_view::npos)) {
    fuzz::Require(again.input.lastIndex == world.input.lastIndex);
  }

  fuzz::Require(WriteMachineFile(kind, folder, world.machine, world.input));
  if (kind == 'B') {
    fuzz::Require(Bytes(file).substr(kMachineRecordSize) == content.substr(kMachineRecordSize));
  }
  MachineCatalogue catalogue;
  ScanMachineFiles(folder, kind, catalogue);
  fuzz::Require(catalogue.entryCount == 1);
}

void SettingsFile(std::string_view content, const fs::path& folder) {
  Put(folder / kSettingsFileName, content);
  const LoadedSettings loaded = LoadOperatingParameters(folder);
  if (loaded.origin != SettingsOrigin::Read) {
    // Only a file shorter than a record is refused; it stays as it was.
    fuzz::Require(loaded.origin == SettingsOrigin::Defaults && !loaded.problem.empty());
    fuzz::Require(content.size() < kSettingsRecordSize);
    fuzz::Require(Bytes(folder / kSettingsFileName) == content);
    return;
  }
  const OperatingParameters& params = loaded.params;
  fuzz::Require(loaded.problem.empty());
  fuzz::Require(params.inputKind == 'B' || params.inputKind == 'T');
  fuzz::Require(SaveOperatingParameters(folder, params));
  const std::string saved = Bytes(folder / kSettingsFileName);
  fuzz::Require(saved.size() == content.size());
  fuzz::Require(saved.substr(kSettingsRecordSize) == content.substr(kSettingsRecordSize));
  const LoadedSettings again = LoadOperatingParameters(folder);
  fuzz::Require(again.origin == SettingsOrigin::Read);
  fuzz::Require(EncodeSettings(again.params) == EncodeSettings(params));
}

void HelpFile(std::string_view content, const fs::path& folder) {
  Put(folder / kHelpTextFileName, content);
  const auto lines = ReadHelpText(folder);
  fuzz::Require(lines.has_value() && lines->size() <= kHelpTextLineLimit);
  std::size_t bytes = 0;
  for (const std::string& line : *lines) {
    fuzz::Require(line.find('\n') == std::string::npos);
    bytes += line.size() + 1;
  }
  fuzz::Require(bytes <= content.size() + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const fs::path& folder = ScratchFolder();
  Empty(folder);
  const std::string_view content(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: MachineFileEntry('B', content, folder); break;
    case 1: MachineFileEntry('T', content, folder); break;
    case 2: SettingsFile(content, folder); break;
    default: HelpFile(content, folder); break;
  }
  // No save leaves a temporary file behind.
  for (const auto& entry : fs::directory_iterator(folder)) {
    fuzz::Require(!fileio::IsSaveTemporary(entry.path().filename().string()));
  }
  return 0;
}
