// mtsim-lote's grading: the time of califica over 1,000 machines x 8 cases in every format, and
// the memory of prueba and califica over the largest cases file they read (16 MiB, about 1.2
// million cases), each run in a child process under an address-space cap, with its peak
// resident size. See README.md.
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "lote/lote.h"

namespace {

namespace fs = std::filesystem;

const fs::path kExamples = MTSIM_EXAMPLES_DIR;

// status is the raw word from wait4, not an exit code; Outcome decodes it. peakKilobytes is
// ru_maxrss, which Linux reports in KiB.
struct ChildRun {
  int status = 0;
  long peakKilobytes = 0;
  double seconds = 0;
};

// mtsim-lote ARGS in a child process whose standard output is /dev/null and whose address space
// is capped at capBytes (0: no cap).
ChildRun RunChild(const std::vector<std::string>& args, std::uint64_t capBytes) {
  // Taken before the fork, so seconds covers creating the child, its whole run and its teardown.
  const auto start = std::chrono::steady_clock::now();
  // A process for each run keeps its peak and its cap apart from the other runs. There is no exec:
  // the child starts with the parent's mappings, and they count towards the cap.
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    // Set only in the child, after the fork, so the parent stays unlimited and can start the next
    // run.
    if (capBytes > 0) {
      const rlimit cap{capBytes, capBytes};
      ::setrlimit(RLIMIT_AS, &cap);
    }
    std::vector<const char*> argv = {"mtsim-lote"};
    // The pointers borrow from args, which outlives the call to Main.
    for (const std::string& a : args) argv.push_back(a.c_str());
    mtsim::lote::DescriptorOutput standardOutput(STDOUT_FILENO);
    std::ostream out(&standardOutput);
    std::ostringstream err;
    const int code = mtsim::lote::Main(static_cast<int>(argv.size()), argv.data(), out, err);
    // _Exit runs no destructors, so anything still buffered in out has to be written here.
    out.flush();
    // Leaves without the exit handlers and stdio buffers copied from the parent.
    std::_Exit(code);
  }
  ChildRun run;
  rusage usage{};
  ::wait4(child, &run.status, 0, &usage);
  run.peakKilobytes = usage.ru_maxrss;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return run;
}

// A raw status of 256 gives "código 1"; a child ended by abort gives "señal 6".
std::string Outcome(int status) {
  if (WIFEXITED(status)) return "código " + std::to_string(WEXITSTATUS(status));
  return "señal " + std::to_string(WTERMSIG(status));
}

}  // namespace

int main(int argc, char** argv) {
  // In MiB. 0, or text that is not a number, becomes a cap of 0, which RunChild takes as no cap.
  const std::uint64_t capMegabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 32;
  // A writable array, because mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/bench-grading-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const fs::path folder = pattern;
  const fs::path machine = kExamples / "VedOD-Palindromo.trn";

  // 1,000 machines x 8 cases.
  const fs::path entregas = folder / "entregas";
  fs::create_directory(entregas);
  for (int k = 0; k < 1000; ++k) {
    fs::copy_file(machine, entregas / ("VedOD-alumno" + std::to_string(k) + ".trn"));
  }
  const fs::path eight = folder / "ocho.txt";
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // child reads it.
  std::ofstream(eight) << "<0110> acepta\n<0111> rechaza\n<1001001> acepta\n<10> rechaza\n"
                          "<0> acepta\n<11> acepta\n<101> acepta oculto\n<1100> rechaza\n";
  std::cout << "califica, 1000 máquinas x 8 casos (tiempo total del proceso hijo)\n";
  for (const char* format : {"texto", "csv", "json", "jsonl", "junit", "tap"}) {
    const ChildRun run = RunChild({"califica", eight.string(), entregas.string(), "--formato", format}, 0);
    std::printf("  %-6s %7.3f s  %6ld KiB  %s\n", format, run.seconds, run.peakKilobytes,
                Outcome(run.status).c_str());
  }

  // The largest cases file: 16 MiB of "<0110> acepta" lines.
  const fs::path many = folder / "muchos.txt";
  {
    std::ofstream out(many);
    const std::string line = "<0110> acepta\n";
    // Whole lines only: 14 bytes each, so 1,198,372 lines make 16,777,208 bytes, 8 short of 16
    // MiB.
    for (std::uint64_t written = 0; written + line.size() <= (16u << 20); written += line.size()) out << line;
  }
  const std::uint64_t cap = capMegabytes << 20;
  // 14 is the length of the line written above, newline included; the two must change together.
  std::cout << "\nun archivo de casos de 16 MiB (" << fs::file_size(many) / 14
            << " casos), memoria limitada a " << capMegabytes << " MiB (ulimit -v)\n";
  for (const char* format : {"texto", "csv", "json", "jsonl", "junit", "tap", "gradescope", "vpl"}) {
    const ChildRun run = RunChild({"prueba", machine.string(), many.string(), "--formato", format}, cap);
    std::printf("  prueba   %-10s %7.2f s  pico %7ld KiB  %s\n", format, run.seconds, run.peakKilobytes,
                Outcome(run.status).c_str());
  }
  for (const char* format : {"texto", "csv", "json", "jsonl", "junit", "tap"}) {
    // The same machine twice, so the large cases file is asked for against two machines in one
    // run.
    const ChildRun run =
        RunChild({"califica", many.string(), machine.string(), machine.string(), "--formato", format}, cap);
    std::printf("  califica %-10s %7.2f s  pico %7ld KiB  %s\n", format, run.seconds, run.peakKilobytes,
                Outcome(run.status).c_str());
  }
  fs::remove_all(folder);
  // A child that fails shows only in its printed outcome; the exit code stays 0.
  return 0;
}
