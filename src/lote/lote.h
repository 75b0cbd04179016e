// mtsim-lote: batch runs, grading, fits, conversion and diagrams on the same core as the window.
// Each command is a plain function over the core records writing to the streams it is given;
// main.cpp only hands over the process's arguments and streams.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/fast_run.h"
#include "model/machine.h"
#include "model/report.h"
#include "model/run.h"
#include "model/tape.h"

namespace mtsim::lote {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr std::uint32_t kDefaultMaxSteps = 100'000'000;

// Ends a command with exit code 2: one Spanish line (UTF-8) naming the file or argument and why.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A machine file as the window reads it: the kind comes from the extension ('B' for .trn, 'T'
// for .txt). Throws CommandError when the file cannot be read or is too short to be a machine.
struct MachineFile {
  MachineDefinition machine;
  Tape tape;
  InputString input;
};
char KindOfPath(const std::filesystem::path& path);  // 'B', 'T' or 0
MachineFile ReadMachinePath(const std::filesystem::path& path);

// A UTF-8 argument as the tape's Windows-1252 bytes, with the window's refusals.
std::string InputFromArgument(std::string_view utf8);

enum class Result { Accepts, Rejects, Aborts, Loops, Limit };
const char* ResultWord(Result result);  // "acepta", "rechaza", "aborta", "bucle", "limite"

struct InputRun {
  std::string input;  // Windows-1252
  Result result = Result::Rejects;
  RunState run;
  Tape tape;
  EndOfRunReport report;
};

// One run of input (Windows-1252, 2 to 25 bytes) from "Inicia proceso" to its end, as the window
// steps it; an accepted run is recorded in cases as the window records it. trace, when given,
// gets every instantaneous-description line (Windows-1252), the line of step 0 first.
InputRun RunInput(const MachineDefinition& machine, const FastMachine& fast,
                  const std::string& input, std::uint32_t maxSteps, TestCaseTable& cases,
                  const std::function<void(const std::string&)>* trace = nullptr);

enum class Format { Text, Csv, Json };

struct RunCommand {
  std::filesystem::path machine;
  std::vector<std::string> inputs;  // UTF-8 as typed
  bool trace = false;
  std::uint32_t maxSteps = kDefaultMaxSteps;
  Format format = Format::Text;
};
int Ejecuta(const RunCommand& command, std::ostream& out);

// One line of a cases file: "ENTRADA RESULTADO [PASOS]".
struct CaseLine {
  std::string input;  // Windows-1252
  bool accepts = false;
  std::optional<std::uint32_t> steps;
  int lineNumber = 0;
};
std::vector<CaseLine> ReadCasesFile(const std::filesystem::path& path);

struct TestCommand {
  std::filesystem::path machine;
  std::filesystem::path cases;
  std::uint32_t maxSteps = kDefaultMaxSteps;
  Format format = Format::Text;
};
int Prueba(const TestCommand& command, std::ostream& out);

// Called before each machine is graded: how many are done, of how many, and the next one.
using GradeProgress = std::function<void(std::size_t done, std::size_t total, const std::string& name)>;

struct GradeCommand {
  std::filesystem::path cases;
  std::vector<std::filesystem::path> targets;  // machine files and folders
  std::uint32_t maxSteps = kDefaultMaxSteps;
  Format format = Format::Text;
};
int Califica(const GradeCommand& command, std::ostream& out, std::ostream& err,
             const GradeProgress& progress = {});

struct FitCommand {
  std::filesystem::path machine;
  std::vector<std::string> inputs;       // four, UTF-8
  std::optional<std::string> calculate;  // the size typed for "Calcula"
  std::uint32_t maxSteps = kDefaultMaxSteps;
};
int Complejidad(const FitCommand& command, std::ostream& out, std::ostream& err);

int Convierte(const std::filesystem::path& from, const std::filesystem::path& to, bool force,
              std::ostream& out);

std::string DiagramDot(const MachineDefinition& machine);
int Diagrama(const std::filesystem::path& machine, std::ostream& out);

// The whole command line: parses argv, runs the command, prints a usage error or a
// CommandError as one "ERROR: ..." line on err and returns the exit code.
int Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
         const GradeProgress& progress = {});

}  // namespace mtsim::lote
