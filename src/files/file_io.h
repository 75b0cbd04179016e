// File helpers shared by the settings and machine-file writers and readers (internal to files/).
#pragma once

#include <filesystem>
#include <functional>
#include <ios>
#include <ostream>
#include <string>

namespace mtsim::fileio {

// The short English message of an I/O error after a successful open, e.g.
// "I/O error reading 'VedOD-x.trn'."
std::ios_base::failure IoError(const char* action, const std::filesystem::path& file);

// True when path names an existing regular file (symbolic links followed).
bool IsRegularFile(const std::filesystem::path& path);

// The writers' permission test: true when the existing file can be opened for reading and
// writing. Opening this way changes nothing in it.
bool CanOpenForReadWrite(const std::filesystem::path& path);

// Writes a new content beside target (target + ".~tmp") and renames it over target only once it
// is complete, so target is either the old file or the new one, never half of each. The new file
// takes the permissions of the old one. Returns false, with nothing changed, when the temporary
// file cannot be created; throws std::ios_base::failure (target unchanged, the temporary file
// removed) when writing it or putting it in place fails.
bool ReplaceFile(const std::filesystem::path& target,
                 const std::function<void(std::ostream&)>& writeContent);

}  // namespace mtsim::fileio
