// ScanMachineFiles in a folder of 10,000 files: the mean and the best of several scans, in ms.
// Usage: bench_scan [runs]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/catalogue.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 10000;

// A fresh folder of kFiles files named VedOD-Maquina_NNNNN + extension, each of size bytes.
fs::path MakeFolder(const std::string& label, const std::string& extension, std::size_t size) {
  const fs::path folder =
      fs::temp_directory_path() / ("mtsim-bench-scan-" + std::to_string(::getpid()) + "-" + label);
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string content(size, 'x');
  for (int i = 0; i < kFiles; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "VedOD-Maquina_%05d%s", i, extension.c_str());
    std::ofstream(folder / name, std::ios::binary) << content;
  }
  return folder;
}

void Measure(const char* what, const fs::path& folder, int runs) {
  mtsim::MachineCatalogue catalogue;
  mtsim::ScanMachineFiles(folder, 'B', catalogue);  // warms the directory cache
  std::vector<double> ms;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    mtsim::ScanMachineFiles(folder, 'B', catalogue);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  double sum = 0;
  for (double m : ms) sum += m;
  std::printf("%-52s entries %2d   mean %8.3f ms   best %8.3f ms   (%d runs)\n", what,
              catalogue.entryCount, sum / runs, *std::min_element(ms.begin(), ms.end()), runs);
}

}  // namespace

int main(int argc, char* argv[]) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  struct Case {
    const char* what;
    const char* label;
    const char* extension;
    std::size_t size;
  };
  const Case cases[] = {
      {"10,000 .trn files (the first 50 are kept)", "trn", ".trn", 64},
      {"10,000 .txt files, binary kind wanted (none kept)", "txt", ".txt", 64},
      {"10,000 .trn files of 5 bytes (each one looked at)", "small", ".trn", 5},
  };
  for (const Case& c : cases) {
    const fs::path folder = MakeFolder(c.label, c.extension, c.size);
    Measure(c.what, folder, runs);
    fs::remove_all(folder);
  }
  return 0;
}
