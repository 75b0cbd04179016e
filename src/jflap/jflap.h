// JFLAP's .jff for a one-tape Turing machine, both ways, keeping the verdicts (jflap.cpp tells the
// mapping). A file comes in as its element tree, which mtsim-lote fills with expat and the page
// with the browser's XML parser; it goes out as XML text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "files/machine_file.h"
#include "jflap/element_tree.h"
#include "model/tape.h"

namespace mtsim::jflap {

// What keeps a file or a machine from mapping, in Spanish, without the file's name: "tiene varias
// cintas", "no es determinista: ...".
struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// JFLAP files are a few kilobytes.
inline constexpr std::uint64_t kMaxJflapBytes = 4u << 20;

// A JFLAP machine as mtsim runs it, and how JFLAP's words go onto its tape.
struct JflapMachine {
  MachineFile file;
  std::string inputPrefix;              // what precedes a word on the tape: "<b", or "<"
  std::array<char, 256> symbolFor{};    // a JFLAP symbol (Windows-1252) as mtsim's
  int longestWord = 0;                  // the most symbols after the prefix the tape holds
  std::string wordSymbols;              // the symbols a word may have, as JFLAP names them
  // The JFLAP machine keeps its head off the cell left of the word, as mtsim keeps it off
  // cell 0: a move dropped on cell 1 gives JFLAP's verdict too.
  bool leftEdgeMarked = false;
  bool rightEdgeMarked = false;  // the same for the last cell
  std::vector<std::string> notes;       // renamings and the tape's mapping, in Spanish
  // The mtsim input of a word (Windows-1252, JFLAP's symbols).
  std::string TapeInput(std::string_view word) const;
  // Why a word cannot be run on this machine's tape, or nothing.
  std::optional<std::string> WordDoesNotFit(std::string_view word) const;
  // The tape as JFLAP shows it: from its first written cell to its last, in JFLAP's symbols,
  // blanks inside as kJflapBlank; without cell 0 and the blank cell left of the word.
  std::string JflapTape(const Tape& tape) const;
};

// The machine of a .jff's element tree. name is the file's name, whose stem stands for the
// description JFLAP does not keep. extraSymbols (Windows-1252) join the alphabet as symbols no
// transition reads: the symbols of the words a machine is tried on, so that it rejects them where
// JFLAP does. Refusal for what cannot map.
JflapMachine ImportJflap(const Document& document, const std::string& name,
                         std::string_view extraSymbols = {});

// How a cases file or an argument writes the empty word of JFLAP (and an empty JFLAP tape), and a
// blank inside a JFLAP tape: JFLAP's own signs, outside Windows-1252, so never one of its symbols.
inline constexpr const char* kEmptyJflapWord = "\xce\xbb";       // λ
inline constexpr const char* kJflapBlankShown = "\xe2\x96\xa1";  // □
inline constexpr char kJflapBlank = '\0';  // a JFLAP tape's blank, held
// A word of JFLAP (UTF-8 in, Windows-1252 out), or nothing when it is not one; JflapWordRule says
// what one is.
std::optional<std::string> JflapWordOf(std::string_view utf8);
std::string JflapWordRule();
// A JFLAP tape as a cases file writes it, with kJflapBlank for its blanks; nothing when not one.
std::optional<std::string> JflapTapeOf(std::string_view utf8);
// A JFLAP tape for a reader (UTF-8).
std::string ShownJflapTape(std::string_view tape);

// A machine of mtsim as the JFLAP machine written for it runs: the input is the tape without
// cell 0.
// The ends of mtsim's tape that a JFLAP machine written here keeps with marks of its own.
enum class EdgeMarks { None, Left, Both };
JflapMachine EmbeddedMapping(const MachineFile& file, EdgeMarks marks);

// Every word tried, shortest first, until one drops a move at an end of the tape (where the
// verdicts may part) or does not end within the steps tried, or too many words are left.
struct VerdictRange {
  int longest = -1;                     // every word up to this length keeps its verdict
  std::optional<std::string> leaves;    // the first word whose head meets an end of the tape
  char leavesBy = 0;                    // 'I' at the left end, 'D' at the right one
  std::optional<std::string> unfinished;
  bool untried = false;                 // longer words were not tried
};
VerdictRange CheckVerdictRange(const JflapMachine& machine);
// One Spanish line saying it; toJflap for a machine written for JFLAP.
std::string VerdictRangeNote(const VerdictRange& range, bool toJflap);

struct JflapExport {
  std::string xml;
  std::vector<std::string> notes;
};
// Refusal for a machine whose behaviour JFLAP cannot give.
JflapExport ExportJflap(const MachineFile& file);

}  // namespace mtsim::jflap
