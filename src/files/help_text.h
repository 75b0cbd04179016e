// The help text RE_Duvodizid_Ayuda.txt, shown line by line in the list of the window.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mtsim {

inline constexpr const char* kHelpTextFileName = "RE_Duvodizid_Ayuda.txt";
// No real help text comes near these; a larger file is shown up to them.
inline constexpr std::size_t kHelpTextByteLimit = 1024 * 1024;
inline constexpr std::size_t kHelpTextLineLimit = 10000;

// The lines of the help file in folder, Windows-1252 bytes without their line ends (LF, or CR
// LF). nullopt when the file is missing, cannot be opened, or is not a regular file (a folder,
// FIFO or device of that name): the caller then shows nothing. Reads at most kHelpTextByteLimit
// bytes and kHelpTextLineLimit lines. Throws std::ios_base::failure on a read error after the
// open.
std::optional<std::vector<std::string>> ReadHelpText(const std::filesystem::path& folder);

}  // namespace mtsim
