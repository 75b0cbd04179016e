// A whole run at full speed: the table turned once into state and symbol indices, then stepped
// without looking at the definition again. Step stays the reference; this engine does the same
// steps, the same dropped moves at the tape's ends and the same endings.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/machine.h"
#include "model/run.h"
#include "model/tape.h"

namespace mtsim {

// One precomputed cell: what Step would do in a state reading a character.
struct FastCell {
  std::uint32_t next = 0;   // the byte offset of the next state's block in FastMachine::cells
  std::uint8_t write = 0;   // the character written
  std::int8_t move = 0;     // -1, 0, +1 for a counted step; one of the codes below otherwise
  // The head positions that move: below movesRightBelow for 'D' (kLastCell), above
  // movesLeftAbove for 'I' (1); 0 and 255 for the other cells, so that no head moves.
  std::uint8_t movesRightBelow = 0;
  std::uint8_t movesLeftAbove = 255;
};
inline constexpr std::uint32_t kFastBlockBytes = 256 * sizeof(FastCell);
// The cells with these moves end the run without a counted step; those that do not halt write
// back the character they read.
inline constexpr std::int8_t kFastHalt = 2;       // movement 'P'
inline constexpr std::int8_t kFastAbort = 3;      // the cell is not executable
inline constexpr std::int8_t kFastUndefined = 4;  // the state is '-'

struct FastMachine {
  // 256 cells per state that a run can reach (the initial state and every state an executable
  // cell names), one for each character under the head.
  std::vector<FastCell> cells;
  std::vector<char> stateChars;                   // the state of each block of 256 cells
  std::array<std::int16_t, 256> stateNumber{};    // block of a state character, -1 for none
};

FastMachine PrecomputeMachine(const MachineDefinition& machine);

enum class RunEnding {
  Halted,        // movement 'P', as Step's Halted
  UndefinedEnd,  // as Step's UndefinedEnd
  Aborted,       // as Step's Aborted (the run record is suspended the same way)
  Cycle,         // a configuration (state, head, cells) came back: the run never ends
  StepLimit,     // maxSteps steps were counted and the next step would count one more
};

// Called after every counted step with the run and tape as Step would have left them.
using StepTrace = std::function<void(const RunState&, const Tape&)>;

struct FastRunOptions {
  std::uint32_t maxSteps = 100'000'000;
  bool cycleCheck = true;
  const StepTrace* trace = nullptr;
};

// Steps from run.currentState and tape.head (1 to 24, as StartRun leaves them) until the run
// ends, and leaves tape and run as the same sequence of Step calls would. A cycle is found with
// Brent's method (one saved configuration): at most about twice the cycle's start plus its
// length in steps after it begins. Throws std::invalid_argument for a head outside 1..24 or a
// current state that the machine cannot reach.
RunEnding RunFast(const FastMachine& machine, Tape& tape, RunState& run,
                  const FastRunOptions& options);

}  // namespace mtsim
