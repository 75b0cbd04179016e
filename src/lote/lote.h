// mtsim-lote: batch runs, grading, fits, conversion, checks and diagrams on the same core as the
// window. Each command is a plain function over the core records writing to the streams it is
// given; main.cpp only hands over the process's arguments and streams.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "files/machine_faults.h"
#include "files/machine_file.h"
#include "jflap/jflap.h"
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

using mtsim::DamageOf;
using mtsim::MachineFile;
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

// The Spanish words of a system error (errno), e.g. "No queda espacio en el dispositivo", as
// the window gives them.
std::string SystemReason(int code);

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

// The expected result of a machine that must not halt: a loop or the step limit.
inline constexpr const char* kNotHaltingWord = "no_termina";

// One line of a cases file:
// ENTRADA RESULTADO [pasos=N | pasos<=N | N] [cinta=CONTENIDO] [puntos=P] [oculto] [# ...]
struct CaseLine {
  int lineNumber = 0;
  std::string input;  // Windows-1252: the tape, or a word of JFLAP
  bool jflap = false;  // the input is a word of JFLAP and the tape JFLAP's
  RunVerdict expected = RunVerdict::Accepts;
  bool notHalting = false;           // no_termina: bucle and limite both pass
  std::optional<std::uint32_t> steps;
  bool stepsAtMost = false;          // pasos<=N
  std::optional<std::string> tape;   // Windows-1252
  std::uint32_t points = 100;        // hundredths
  bool hidden = false;
  std::string written;               // what follows the input, as written (UTF-8)
};
// "acepta", ..., or "no_termina".
const char* ExpectedWord(const CaseLine& c);

// Reads a cases file case by case (a UTF-8 BOM, CRLF, '#' comments and blank lines allowed),
// handing each to onCase, which may keep none of them; returns how many there are. CommandError
// "'<name>': línea N: ..." for a bad line or a file without cases. With jflapWords an input is a
// word of JFLAP (the bare word, "0110"), which the machine's mapping lays on the tape; otherwise
// it is the tape from cell 0, as the window takes it.
std::size_t ForEachCase(std::string_view content, const std::string& name, bool jflapWords,
                        const std::function<void(const CaseLine&)>& onCase);
// All the cases of a file at once.
std::vector<CaseLine> ParseCases(std::string_view content, const std::string& name,
                                 bool jflapWords = false);

// What a grading must know of all the cases before it runs one: their count and points, and what
// a JFLAP machine must know of the words before it is tried on them (every symbol they hold,
// Windows-1252, each once, and the longest of them).
struct CasesSummary {
  std::size_t count = 0;
  std::uint64_t maximum = 0;  // hundredths
  std::string symbols;
  std::optional<CaseLine> longest;
  std::optional<CaseLine> shortest;
  void Add(const CaseLine& c);
};

// A cases file checked through once, then read again line by line for each machine, so that a
// grading keeps one case at a time however long the file is.
struct CasesSource;
struct CasesFile : CasesSummary {
  std::string name;
  std::shared_ptr<const CasesSource> source;  // the open file, or standard input spooled to one
  bool jflapWords = false;
  void ForEach(const std::function<void(const CaseLine&)>& onCase) const;
};
// "-" reads the standard input.
CasesFile ReadCasesFile(const std::filesystem::path& path, bool jflapWords = false);

struct CaseResult {
  const CaseLine* line = nullptr;
  RunVerdict obtained = RunVerdict::Rejects;
  std::uint32_t steps = 0;
  std::string tape;  // the final tape, Windows-1252 (for a JFLAP case, as JFLAP shows it)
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

// The notes of a conversion (renamings, the tape's mapping, the inputs that keep their verdicts)
// go to err, one line each.
int Convierte(const std::filesystem::path& from, const std::filesystem::path& to, bool force,
              std::ostream& out, std::ostream& err);

// JFLAP's .jff of a one-tape Turing machine, both ways: the mapping is the core's (jflap/jflap.h);
// the file is read here with expat.
using jflap::CheckVerdictRange;
using jflap::JflapExport;
using jflap::JflapMachine;
using jflap::JflapTapeOf;
using jflap::JflapWordOf;
using jflap::JflapWordRule;
using jflap::kEmptyJflapWord;
using jflap::kJflapBlankShown;
using jflap::ShownJflapTape;
using jflap::VerdictRangeNote;
// The machine of ejecuta, complejidad and diagrama and the inputs given for it: tapes for a .trn or
// .txt machine, JFLAP's words laid on the tape as its mapping says for a .jff one.
struct MachineToRun {
  MachineFile file;
  std::vector<std::string> inputs;  // Windows-1252 tapes
};
MachineToRun ReadMachineToRun(const std::filesystem::path& path,
                              const std::vector<std::string>& arguments);
// The .jff's bytes parsed and mapped: CommandError "no se puede convertir '<name>': ..." for what
// is no XML or cannot map (extraSymbols as jflap::ImportJflap takes them).
JflapMachine ImportJflap(std::string_view xml, const std::string& name,
                         std::string_view extraSymbols = {});
MachineFile MachineFromJflap(std::string_view xml, const std::string& name);
// The bytes of a .jff file (CommandError when it cannot be read or is too large for one), and
// the file imported.
std::string ReadJflapFile(const std::filesystem::path& path);
JflapMachine ReadJflapMachine(const std::filesystem::path& path, std::string_view extraSymbols = {});
// CommandError for a machine whose behaviour JFLAP cannot give.
JflapExport ExportJflap(const MachineFile& file);

struct CheckCommand {
  std::vector<std::filesystem::path> files;
  Format format = Format::Text;
};
int Valida(const CheckCommand& command, std::ostream& out);

std::string DiagramDot(const MachineDefinition& machine);
// How long dot may take and how much SVG it may write before it is stopped: a diagram of 12
// states takes a fraction of a second and some tens of kilobytes.
struct DotLimits {
  std::chrono::milliseconds time{20'000};
  std::size_t outputBytes = 16u << 20;
};
// The DOT text drawn by Graphviz's dot as SVG; CommandError when dot is missing, fails or goes
// past a limit (it is then stopped, with whatever it started).
std::string SvgFromDot(const std::string& dot, const DotLimits& limits = {});
int Diagrama(const std::filesystem::path& machine, Format format, std::ostream& out);

// The whole command line: parses argv, runs the command, prints a usage error or a
// CommandError as one "ERROR: ..." line on err and returns the exit code.
int Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
         const GradeProgress& progress = {});

}  // namespace mtsim::lote
