#include "files/help_text.h"

#include <string_view>

#include "files/file_io.h"

namespace mtsim {

std::optional<std::vector<std::string>> ReadHelpText(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kHelpTextFileName;
  const fileio::FileHandle in = fileio::OpenForReading(file);
  if (!in) return std::nullopt;
  std::string bytes(kHelpTextByteLimit, '\0');
  bytes.resize(fileio::ReadSome(in, bytes.data(), bytes.size(), file));

  std::vector<std::string> lines;
  std::string_view rest = bytes;
  while (!rest.empty() && lines.size() < kHelpTextLineLimit) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
  }
  return lines;
}

}  // namespace mtsim
