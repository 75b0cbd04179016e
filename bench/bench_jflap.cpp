// JFLAP's .jff in mtsim-lote: the import and the export of a 12-state machine, each with the
// words tried one by one as convierte tries them, against their budget of 10 ms; and a file of
// entities that would grow to hundreds of megabytes, read in a child process under a memory cap,
// against a bound of time and memory.
// Usage: bench_jflap [runs]   (50 by default); exit code 1 when a bound is not met.
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lote/lote.h"
#include "model/machine.h"

using namespace mtsim;

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Ten states that count a's modulo ten over nine symbols, the eleventh final: with the added
// initial one, the twelve states a machine can have.
std::string TwelveStateJflap() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?><!--Created with "
                    "JFLAP 6.4.--><structure>&#13;\n<type>turing</type>&#13;\n<automaton>&#13;\n";
  for (int s = 0; s <= 10; ++s) {
    xml += "<block id=\"" + std::to_string(s) + "\" name=\"q" + std::to_string(s) + "\"><tag>Machine" +
           std::to_string(s) + "</tag><x>0.0</x><y>0.0</y>" + (s == 0 ? "<initial/>" : "") +
           (s == 10 ? "<final/>" : "") + "</block>&#13;\n";
  }
  const std::string symbols = "acdeghjkm";
  for (int s = 0; s < 10; ++s) {
    for (const char c : symbols) {
      const int to = c == 'a' ? (s + 1) % 10 : s;
      xml += "<transition><from>" + std::to_string(s) + "</from><to>" + std::to_string(to) +
             "</to><read>" + c + "</read><write>" + c + "</write><move>R</move></transition>&#13;\n";
    }
  }
  xml += "<transition><from>0</from><to>10</to><read/><write/><move>L</move></transition>&#13;\n";
  xml += "<!--The list of automata-->&#13;\n";
  for (int s = 0; s <= 10; ++s) xml += "<Machine" + std::to_string(s) + "/>&#13;\n";
  return xml + "</automaton>&#13;\n</structure>";
}

template <typename Work>
double MeanMs(int runs, Work work) {
  work();  // warm-up
  const double start = Now();
  for (int k = 0; k < runs; ++k) work();
  return (Now() - start) * 1000.0 / runs;
}

// One entity of 280 bytes referenced 1.3 million times: a file of about 4 MB that would grow to
// 364 MB.
std::string EntityFile() {
  std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE structure [<!ENTITY e \"";
  xml += std::string(280, 'x');
  xml += "\">]><structure><type>turing</type><automaton><state id=\"0\" name=\"q0\"><initial/>"
         "</state><transition><from>0</from><to>0</to><read>";
  for (int k = 0; k < 1'300'000; ++k) xml += "&e;";
  return xml + "</read><write/><move>R</move></transition></automaton></structure>";
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  bool met = true;
  const auto report = [&met](const char* what, double ms, double bound) {
    std::printf("%-44s %8.3f ms (bound %.0f ms)%s\n", what, ms, bound, ms <= bound ? "" : "  OVER");
    met = met && ms <= bound;
  };

  const std::string xml = TwelveStateJflap();
  lote::JflapMachine imported = lote::ImportJflap(xml, "doce.jff");
  std::printf("12-state machine: %d states, %d symbols; %s\n", imported.file.machine.stateCount,
              imported.file.machine.symbolCount,
              lote::VerdictRangeNote(lote::CheckVerdictRange(imported), false).c_str());
  report("import", MeanMs(runs, [&] { (void)lote::ImportJflap(xml, "doce.jff"); }), 10);
  report("import with the words tried", MeanMs(runs, [&] {
           const lote::JflapMachine j = lote::ImportJflap(xml, "doce.jff");
           (void)lote::CheckVerdictRange(j);
         }), 10);
  lote::MachineFile file = imported.file;
  file.machine.name = "doce";
  const lote::JflapExport exported = lote::ExportJflap(file);
  std::printf("export: %s\n", exported.notes.back().c_str());
  report("export with the inputs tried", MeanMs(runs, [&] { (void)lote::ExportJflap(file); }), 10);

  // The entity file in a child process whose address space is capped: it must be refused, in
  // little time and memory.
  const std::string entities = EntityFile();
  constexpr rlim_t kCap = 512u << 20;
  constexpr double kMostSeconds = 2.0, kMostMegabytes = 128.0;
  std::fflush(stdout);  // the child must not print it again
  const double start = Now();
  const pid_t child = fork();
  if (child == 0) {
    const rlimit cap{kCap, kCap};
    setrlimit(RLIMIT_AS, &cap);
    try {
      (void)lote::ImportJflap(entities, "risas.jff");
    } catch (const lote::CommandError& refusal) {
      std::printf("entities: %s\n", refusal.what());
      std::fflush(stdout);
      _exit(0);
    }
    _exit(2);  // read as a machine
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const double seconds = Now() - start;
  const double megabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  const bool refused = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::printf("entity file of %.1f MB: %s in %.3f s (bound %.1f s), %.1f MB resident (bound %.0f MB)\n",
              static_cast<double>(entities.size()) / 1e6, refused ? "refused" : "NOT REFUSED",
              seconds, kMostSeconds, megabytes, kMostMegabytes);
  met = met && refused && seconds <= kMostSeconds && megabytes <= kMostMegabytes;
  return met ? 0 : 1;
}
