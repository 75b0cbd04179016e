#include "files/catalogue.h"

#include <chrono>
#include <ctime>
#include <stdexcept>
#include <system_error>

#include "files/file_io.h"
#include "files/machine_file.h"
#include "model/zero_pad.h"

namespace mtsim {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBaseNameCapacity = 30;
constexpr std::size_t kMachineNameCapacity = 20;
constexpr std::uintmax_t kSmallestMachineFile = 6;  // files of 5 bytes or less are skipped

// Names and time texts are UTF-8, so "a character" is one UTF-8 sequence; a byte that starts
// no valid sequence counts as one character of its own.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                          : (lead >> 3) == 0x1E ? 4 : 1;
  if (at + length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

// Byte offset of character number `characters` (from 0), or the text's length.
std::size_t ByteOffsetOf(std::string_view text, std::size_t characters) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < characters && at < text.size(); ++n) at += CharacterLength(text, at);
  return at;
}

// Characters first .. first + count - 1 (from 0), as far as they exist.
std::string_view Characters(std::string_view text, std::size_t first, std::size_t count) {
  const std::size_t from = ByteOffsetOf(text, first);
  const std::string_view rest = text.substr(from);
  return rest.substr(0, ByteOffsetOf(rest, count));
}

bool MatchesKind(std::string_view fileName, char inputKind) {
  const std::string_view extension = inputKind == 'T' ? ".txt" : ".trn";
  const std::string_view prefix = kMachineFilePrefix;
  return fileName.size() >= prefix.size() + extension.size() && fileName.starts_with(prefix) &&
         fileName.ends_with(extension);
}

std::string BaseNameOf(std::string_view fileName) {
  const std::string_view head = Characters(fileName, 0, kBaseNameCapacity);
  const std::size_t dot = head.find('.');
  return dot == std::string_view::npos ? std::string() : std::string(head.substr(0, dot));
}

// The file clock's time as the system clock's seconds. A standard library whose file clock has no
// to_sys (the browser build's) counts it from the system clock's own epoch.
template <typename FileTime>
std::time_t SystemSeconds(FileTime changed) {
  using std::chrono::system_clock;
  if constexpr (requires { FileTime::clock::to_sys(changed); }) {
    return system_clock::to_time_t(FileTime::clock::to_sys(changed));
  } else {
    return system_clock::to_time_t(system_clock::time_point(
        std::chrono::duration_cast<system_clock::duration>(changed.time_since_epoch())));
  }
}

std::string LocalTimeText(fs::file_time_type changed) {
  const std::time_t seconds = SystemSeconds(changed);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  char text[64] = {};
  // The locale's own time of day; the program sets LC_TIME from the user's environment.
  if (std::strftime(text, sizeof text, "%X", &local) == 0) return std::string();
  return text;
}

}  // namespace

void ScanMachineFiles(const fs::path& folder, char inputKind, MachineCatalogue& catalogue) {
  catalogue.entryCount = 0;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  // A folder that cannot be searched simply holds no machines.
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (catalogue.entryCount == kCatalogueCapacity) break;  // further files are not listed
    const std::string fileName = it->path().filename().string();
    // The temporary file of a save in progress (or of a killed one) is no machine.
    if (fileio::IsSaveTemporary(fileName) || !MatchesKind(fileName, inputKind)) continue;
    std::error_code entryError;
    // Directories and other non-files are skipped like files too small to be machines.
    if (!it->is_regular_file(entryError) || entryError) continue;
    const std::uintmax_t size = it->file_size(entryError);
    if (entryError || size < kSmallestMachineFile) continue;
    const fs::file_time_type changed = it->last_write_time(entryError);
    if (entryError) continue;

    CatalogueEntry& entry = catalogue.entries[catalogue.entryCount];
    entry.baseName = BaseNameOf(fileName);
    entry.timeText = ShortTimeText(LocalTimeText(changed));
    ++catalogue.entryCount;
  }
}

std::string ShortTimeText(std::string_view text) {
  const std::string_view first10 = Characters(text, 0, 10);
  std::string cut(Characters(first10, 0, 6));
  cut += Characters(first10, 8, 2);
  return cut;
}

std::string CatalogueLine(const MachineCatalogue& catalogue, int i) {
  if (i < 1 || i > catalogue.entryCount) throw std::out_of_range("no catalogue entry " + std::to_string(i));
  const CatalogueEntry& entry = catalogue.entries[i - 1];
  return ZeroPad(static_cast<std::uint32_t>(i), 3) + " " + entry.timeText + " " + entry.baseName;
}

std::string MachineNameOf(std::string_view baseName) {
  const std::size_t prefixLength = std::string_view(kMachineFilePrefix).size();
  return std::string(Characters(baseName, prefixLength, kMachineNameCapacity));
}

}  // namespace mtsim
