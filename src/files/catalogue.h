// The catalogue of machine files found in the working folder.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace mtsim {

inline constexpr int kCatalogueCapacity = 50;

struct CatalogueEntry {
  std::string baseName;  // file name up to its first '.', at most 30 characters; UTF-8
  std::string timeText;  // time of day of the last change, cut by ShortTimeText
};

struct MachineCatalogue {
  std::array<CatalogueEntry, kCatalogueCapacity> entries;  // entries[0] is entry 1
  std::uint16_t entryCount = 0;
};

// Rebuilds the catalogue from the "VedOD-*.trn" (kind 'B') or "VedOD-*.txt" (kind 'T') entries of
// folder, in the order the directory delivers them; entries that are no regular files or hold
// 5 bytes or less are skipped, and only the first 50 are kept. The time of day is the C
// library's "%X" of the local last-change time, so it follows the program's LC_TIME.
void ScanMachineFiles(const std::filesystem::path& folder, char inputKind,
                      MachineCatalogue& catalogue);

// Characters 1-6 and 9-10 of the first 10: '14:05:33' gives '14:05:'. Characters of the UTF-8
// text are whole sequences, here and in the names below.
std::string ShortTimeText(std::string_view text);

// "001 14:05: VedOD-Ejemplo_007" for entry number i (from 1); std::out_of_range when i is not
// 1 to entryCount.
std::string CatalogueLine(const MachineCatalogue& catalogue, int i);

// The machine name of a base name: the characters after "VedOD-", at most 20.
std::string MachineNameOf(std::string_view baseName);

}  // namespace mtsim
