#include "files/file_io.h"

#include <fstream>
#include <system_error>

namespace mtsim::fileio {

namespace fs = std::filesystem;

std::ios_base::failure IoError(const char* action, const fs::path& file) {
  return std::ios_base::failure("I/O error " + std::string(action) + " '" +
                                file.filename().string() + "'.");
}

bool IsRegularFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool CanOpenForReadWrite(const fs::path& path) {
  // A directory or a device is no file to store into; test the kind before opening so that a
  // FIFO never blocks the program.
  if (!IsRegularFile(path)) return false;
  std::fstream probe(path, std::ios::in | std::ios::out | std::ios::binary);
  return probe.is_open();
}

bool ReplaceFile(const fs::path& target, const std::function<void(std::ostream&)>& writeContent) {
  fs::path temporary = target;
  temporary += ".~tmp";
  std::error_code ec;
  // A leftover of an interrupted save is ours to overwrite; anything else there (a directory)
  // makes the creation fail below.
  if (fs::is_symlink(temporary, ec)) fs::remove(temporary, ec);

  std::ofstream out(temporary, std::ios::out | std::ios::binary | std::ios::trunc);
  if (!out.is_open()) return false;

  const auto discard = [&temporary] {
    std::error_code ignored;
    fs::remove(temporary, ignored);
  };
  try {
    writeContent(out);
    out.flush();
    if (!out) throw IoError("writing", target);
    out.close();
    if (out.fail()) throw IoError("writing", target);
  } catch (...) {
    if (out.is_open()) out.close();
    discard();
    throw;
  }

  // A teacher's file keeps the permissions it had.
  const fs::file_status old = fs::status(target, ec);
  if (!ec && fs::exists(old)) fs::permissions(temporary, old.permissions(), ec);

  fs::rename(temporary, target, ec);
  if (ec) {
    discard();
    throw IoError("replacing", target);
  }
  return true;
}

}  // namespace mtsim::fileio
