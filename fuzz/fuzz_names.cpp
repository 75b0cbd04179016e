// The name-to-path and time-text functions: a machine name never leads out of the folder or to
// another kind of file, a temporary name fits wherever its file fits, and the cut texts of the
// catalogue stay within their sizes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/catalogue.h"
#include "files/file_io.h"
#include "files/machine_file.h"
#include "fuzz_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mtsim;
  namespace fs = std::filesystem;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const fs::path folder = "/scratch/folder";

  for (const char kind : {'B', 'T'}) {
    const std::optional<fs::path> path = MachineFilePath(folder, text, kind);
    fuzz::Require(path.has_value() == IsSafeMachineName(text));
    if (!path) continue;
    fuzz::Require(path->parent_path() == folder);
    const std::string fileName = path->filename().string();
    fuzz::Require(fileName == std::string("VedOD-") + text + (kind == 'B' ? ".trn" : ".txt"));
    const std::string temporary = fileio::TemporaryNameFor(fileName, "AbCdEf");
    fuzz::Require(temporary.size() <= fileName.size());
    fuzz::Require(fileio::IsSaveTemporary(temporary) && !fileio::IsSaveTemporary(fileName));
    fuzz::Require(temporary.find('/') == std::string::npos);
  }

  const std::string shortTime = ShortTimeText(text);
  fuzz::Require(shortTime.size() <= text.size());
  fuzz::Require(text.starts_with(shortTime.substr(0, std::min<std::size_t>(shortTime.size(), 1))));
  const std::string machineName = MachineNameOf(text);
  fuzz::Require(machineName.size() <= text.size());
  fuzz::Require(text.find(machineName) != std::string::npos);

  MachineCatalogue catalogue;
  catalogue.entryCount = 1;
  catalogue.entries[0] = {text, shortTime};
  const std::string line = CatalogueLine(catalogue, 1);
  fuzz::Require(line == "001 " + shortTime + " " + text);
  return 0;
}
