// The Turing machine held in memory: alphabets, initial and final state and the transition table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mtsim {

inline constexpr int kSlotCapacity = 20;  // state/symbol slots and table rows/columns kept in files
inline constexpr int kMaxStates = 12;     // rows of the grid
inline constexpr int kMaxSymbols = 10;    // columns of the grid
inline constexpr std::size_t kCellLength = 7;
inline constexpr std::size_t kDescriptionCapacity = 30;

// Characters of the model are single Windows-1252 bytes.
//
// A cell reads 'p, 1, D': next state (position 1), symbol to write (4), movement (7).
// It never holds more than kCellLength bytes; a cell never written is empty.
using TransitionCell = std::string;

// Rows and columns are numbered from 1, as states and symbols are; index 0 is unused.
struct TransitionTable {
  std::array<std::array<TransitionCell, kSlotCapacity + 1>, kSlotCapacity + 1> cells;
};

struct MachineDefinition {
  std::string name;         // UTF-8, it only ever becomes part of a file name
  std::string description;  // at most kDescriptionCapacity bytes
  std::uint8_t stateCount = 0;
  std::uint8_t symbolCount = 0;
  std::array<char, kSlotCapacity + 1> states{};   // slot i names row i (slot 0 unused)
  std::array<char, kSlotCapacity + 1> symbols{};  // slot j names column j (slot 0 unused)
  char initialState = 0;
  char finalState = 0;
  TransitionTable transitions;
  bool loaded = false;
};

inline constexpr char kBlank = 'b';
inline constexpr char kLeftMarker = '<';
inline constexpr char kRightMarker = '>';
inline constexpr char kUndefined = '-';
inline constexpr char kEmptyField = '_';

// '_' and '-' are accepted for every machine; otherwise the character must be one of the
// machine's states (symbols).
bool IsStateChar(const MachineDefinition& machine, char c);
bool IsTapeChar(const MachineDefinition& machine, char c);

// Row (1..12) of the first state slot equal to c; a character in no slot gives the last row, 12.
int StateIndex(const MachineDefinition& machine, char c);
// Column (1..10) of the first symbol slot equal to c; none gives 10.
int SymbolIndex(const MachineDefinition& machine, char c);

// The three fields of a cell: the next state, the symbol written and the head's movement.
struct Transition {
  char next = 0;
  char write = 0;
  char move = 0;
  bool operator==(const Transition&) const = default;
};
// Where a cell's fields and their separators stand (from 0).
inline constexpr std::size_t kNextPosition = 0;
inline constexpr std::size_t kWritePosition = 3;
inline constexpr std::size_t kMovePosition = 6;
inline constexpr std::size_t kSeparatorPositions[2] = {1, 4};
// The fields of a cell text of at least kCellLength bytes; nullopt for a shorter one. The
// separators are not looked at.
std::optional<Transition> ParseTransition(std::string_view cell);
// The transition of the one cell a step is about to use: nullopt when the cell is not
// executable (too short, or a field that is no state, symbol or movement of the machine).
std::optional<Transition> ExecutableTransition(const MachineDefinition& machine, std::string_view cell);
// The run-time test of the one cell a step is about to use. The separators are ignored.
bool IsExecutableCell(const MachineDefinition& machine, const TransitionCell& cell);

void ClearAlphabets(MachineDefinition& machine);

// Stores text cut to its first kCellLength bytes. Rows and columns outside 1..20 are ignored.
void SetTableCell(TransitionTable& table, int row, int column, std::string_view text);
void SetDescription(MachineDefinition& machine, std::string_view text);

// The confirmation test of one grid cell, in the order in which its faults are reported.
enum class CellFault {
  None,
  Length,        // not exactly 7 characters
  Separator,     // positions 2 and 5 are not both ','
  State,         // position 1 fails IsStateChar
  Symbol,        // position 4 fails IsTapeChar
  Movement,      // position 7 is not one of - D I N P _
  Incomplete,    // '-' in one or two of positions 1, 4, 7
};

// A cell text of exactly 7 characters whose 7th is a lower-case d, i, n or p gets it raised to a
// capital; returns true when the text was changed that way.
bool RaiseMovementLetter(std::string& cellText);

// The well-formedness test of a (possibly raised) cell text; the first failing test decides.
CellFault CheckCellText(const MachineDefinition& machine, std::string_view cellText);

}  // namespace mtsim
