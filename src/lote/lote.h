// mtsim-lote: batch runs, grading, fits, conversion, checks and diagrams on the same core as the
// window. Each command is a plain function over the core records writing to the streams it is
// given; main.cpp only hands over the process's arguments and streams.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "files/machine_file.h"
#include "model/fast_run.h"
#include "model/machine.h"
#include "model/tape.h"
#include "model/whole_run.h"
#include "text/texts.h"

namespace mtsim::lote {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr std::uint32_t kDefaultMaxSteps = 100'000'000;

// Ends a command with exit code 2: one Spanish line (UTF-8) naming the file or argument and why.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A file that holds no machine: "Máquina dañada: '<file>': <reason>".
struct DamagedMachine : CommandError {
  DamagedMachine(const std::filesystem::path& file, std::string reason);
  std::string reason;  // without the file's name
};

// The standard output or the -o file could not take what was written.
struct OutputError : CommandError {
  using CommandError::CommandError;
};

// --- machines ----------------------------------------------------------------------------------

// The kind of a machine file by its extension, in any case: 'B' for .trn, 'T' for .txt, 'J' for
// JFLAP's .jff (convierte only); 0 for any other.
char KindOfPath(const std::filesystem::path& path);

// A machine file as the window reads it, with the sizes of its alphabets as the file gives them.
struct MachineFile {
  MachineDefinition machine;
  Tape tape;
  InputString input;
  AlphabetSizes sizes;
};

// Why a machine read from a file is no machine, each reason in Spanish: no states or symbols,
// control characters or repeats in the alphabets, an initial or final state that is none of the
// states, more states or symbols than the grid holds. Empty for a machine.
std::vector<std::string> DamageOf(const MachineFile& file);
// The cells of the grid that the definition check refuses (the window loads them and aborts a
// run there), one line each.
std::vector<std::string> CellWarnings(const MachineDefinition& machine);

// Reads a .trn or .txt machine file: CommandError when it cannot be read, DamagedMachine when it
// holds no machine. Cell faults stay, as the window loads them.
MachineFile ReadMachinePath(const std::filesystem::path& path);
// The same without the checks of DamageOf: only a file too short or too large is refused.
MachineFile ReadMachineContent(const std::filesystem::path& path);

// A UTF-8 argument as the tape's Windows-1252 bytes, with the window's refusals.
std::string InputFromArgument(std::string_view utf8);

using text::VerdictWord;
std::optional<RunVerdict> VerdictOfWord(std::string_view word);

// The final tape from cell 0 to its last cell that is not the blank, Windows-1252.
std::string FinalTape(const Tape& tape);

// Hundredths of a point as written: "1", "0.5", "2.25".
std::string PointsText(std::uint64_t hundredths);

// --- output ------------------------------------------------------------------------------------

enum class Format { Text, Csv, Json, JsonLines, JUnit, Tap, Gradescope, Vpl, Dot, Svg };

// The standard output as a stream that remembers why a write failed (errno), so that the command
// can end with the system's reason.
class DescriptorOutput : public std::streambuf {
 public:
  explicit DescriptorOutput(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
  ~DescriptorOutput() override { sync(); }
  int failure() const { return failure_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

 private:
  bool Drain();
  int fd_;
  int failure_ = 0;
  char buffer_[64 * 1024];
};

// The Spanish words of a system error (errno), e.g. "No queda espacio en el dispositivo".
std::string SystemReason(int code);
// The same text with an English system reason at its end put into Spanish.
std::string InSpanish(std::string text);

// --- ejecuta -----------------------------------------------------------------------------------

struct RunCommand {
  std::filesystem::path machine;
  std::vector<std::string> inputs;  // UTF-8 as typed
  bool trace = false;
  std::uint32_t maxSteps = kDefaultMaxSteps;
  Format format = Format::Text;
};
int Ejecuta(const RunCommand& command, std::ostream& out);

// --- cases, prueba and califica ----------------------------------------------------------------

// One line of a cases file:
// ENTRADA RESULTADO [pasos=N | pasos<=N | N] [cinta=CONTENIDO] [puntos=P] [oculto] [# ...]
struct CaseLine {
  int lineNumber = 0;
  std::string input;  // Windows-1252
  RunVerdict expected = RunVerdict::Accepts;
  std::optional<std::uint32_t> steps;
  bool stepsAtMost = false;          // pasos<=N
  std::optional<std::string> tape;   // Windows-1252
  std::uint32_t points = 100;        // hundredths
  bool hidden = false;
  std::string written;               // what follows the input, as written (UTF-8)
};
// Parses a whole cases file (a UTF-8 BOM, CRLF, '#' comments and blank lines allowed);
// CommandError "'<name>': línea N: ..." for a bad line or a file without cases.
std::vector<CaseLine> ParseCases(std::string_view content, const std::string& name);
// "-" reads the standard input.
std::vector<CaseLine> ReadCasesFile(const std::filesystem::path& path);

struct CaseResult {
  const CaseLine* line = nullptr;
  RunVerdict obtained = RunVerdict::Rejects;
  std::uint32_t steps = 0;
  std::string tape;  // the final tape, Windows-1252
  bool ok = false;
  std::string why;   // for a failed case, in Spanish
};

struct MachineGrade {
  std::string machine;  // the path as given
  std::vector<CaseResult> cases;
  int passed = 0;
  int total = 0;
  std::uint64_t points = 0;   // hundredths
  std::uint64_t maximum = 0;  // hundredths
  std::uint64_t steps = 0;    // of the passed cases
  std::string error;          // why the machine could not be graded; empty when it was
  std::string errorLine;      // the same naming the file, for a command of one machine
};
MachineGrade GradeMachine(const std::filesystem::path& machine, const std::string& name,
                          const std::vector<CaseLine>& cases, std::uint32_t maxSteps);

struct TestCommand {
  std::filesystem::path machine;
  std::filesystem::path cases;
  std::uint32_t maxSteps = kDefaultMaxSteps;
  Format format = Format::Text;
};
int Prueba(const TestCommand& command, std::ostream& out, std::ostream& err);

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

// --- complejidad, convierte, valida, diagrama --------------------------------------------------

struct FitCommand {
  std::filesystem::path machine;
  std::vector<std::string> inputs;       // four, UTF-8
  std::optional<std::string> calculate;  // the size typed for "Calcula"
  std::uint32_t maxSteps = kDefaultMaxSteps;
};
int Complejidad(const FitCommand& command, std::ostream& out, std::ostream& err);

int Convierte(const std::filesystem::path& from, const std::filesystem::path& to, bool force,
              std::ostream& out);

// JFLAP's .jff of a one-tape Turing machine, both ways (see jflap.cpp for the mapping).
std::string JflapFromMachine(const MachineFile& file);
MachineFile MachineFromJflap(std::string_view xml, const std::string& name);

struct CheckCommand {
  std::vector<std::filesystem::path> files;
  Format format = Format::Text;
};
int Valida(const CheckCommand& command, std::ostream& out);

std::string DiagramDot(const MachineDefinition& machine);
// The DOT text drawn by Graphviz's dot as SVG; CommandError when dot is missing or fails.
std::string SvgFromDot(const std::string& dot);
int Diagrama(const std::filesystem::path& machine, Format format, std::ostream& out);

// The whole command line: parses argv, runs the command, prints a usage error or a
// CommandError as one "ERROR: ..." line on err and returns the exit code.
int Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
         const GradeProgress& progress = {});

}  // namespace mtsim::lote
