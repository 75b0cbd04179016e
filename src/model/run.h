// The run of the machine on the tape: its state, one step, the start and the automatic cadence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/machine.h"
#include "model/tape.h"
#include "model/zero_pad.h"

namespace mtsim {

// What the status line says of the run; the window owns the words.
enum class Condition {
  Operating,         // the window's designed text, replaced at start-up
  NotLoaded,         // start-up
  Available,         // a machine stored or loaded; a run ended
  Editing,           // a new machine being defined
  NoDataAbandoned,   // a definition abandoned
  NoDataClosed,      // a machine closed
  Started,           // "Inicia proceso"
  Manual,            // stepping by hand
  Automatic,         // the timer steps
  Suspended,         // aborted by the user or by an inexecutable cell
  Stopped,           // a marked transition is next: automatic mode or the full-speed run stopped
  Cycling,           // the full-speed run found a configuration it had been in before
  Limit,             // the full-speed run made as many steps as the step limit allows
};

struct RunState {
  char currentState = 0;
  char previousState = 0;
  char lastMove = 0;
  std::uint32_t stepCount = 0;  // the halting step is not counted; never wraps in practice
  bool runStarted = false;
  bool automatic = false;
  std::uint32_t tickCount = 0;  // wide enough for every 16-bit automatic interval
  Condition condition = Condition::Operating;
};

enum class StepResult {
  Stepped,       // the head moved (or stayed) and the step was counted
  Halted,        // movement 'P': the symbol was written, nothing counted
  UndefinedEnd,  // the step began in state '-': nothing changed
  Aborted,       // the cell to apply is not executable: the run is suspended
};

// A cell of the transition grid (row = state, column = symbol, from 1); row 0 is no cell.
struct GridPlace {
  int row = 0;
  int column = 0;
  bool empty() const { return row == 0; }
  bool operator==(const GridPlace&) const = default;
};

// What a step changed, as it was before: enough to take the step back in constant time.
struct StepChange {
  std::uint8_t head = 0;  // the cell the step wrote
  char symbol = 0;        // what that cell held
  char currentState = 0;
  char previousState = 0;
  char lastMove = 0;
  std::uint32_t stepCount = 0;
  bool halting = false;  // the halting step: written, not counted
};

struct StepOutcome {
  StepResult result;
  GridPlace next;     // for Stepped: the grid cell the next step will use
  StepChange change;  // for Stepped and Halted
};

StepOutcome Step(const MachineDefinition& machine, Tape& tape, RunState& run);

// Puts tape and run back as they were before the step that made change.
void UndoStep(Tape& tape, RunState& run, const StepChange& change);

// Sets up a run ("Inicia proceso"); returns the grid cell of the first transition as the
// outcome's next cell. The caller has checked that a machine and an input are loaded.
StepOutcome StartRun(const MachineDefinition& machine, Tape& tape, RunState& run);

// The timer's tick, whose count the interval of automatic mode is (in tenths of a second).
inline constexpr int kTickMilliseconds = 100;

// One tick of the timer; true when automatic mode is due to perform a step now.
bool AutomaticTickDue(RunState& run, std::uint16_t autoInterval);

// "(00 p,<01>b,1)": step, state, the tape up to the first blank from cell 1 on, head. Bytes.
std::string InstantaneousDescription(const RunState& run, const Tape& tape);

// Room for the longest instantaneous description: a ten-digit step count and 25 cells.
inline constexpr std::size_t kLongestDescription = 48;

// Writes the bytes InstantaneousDescription gives for run and tape into out, which has room for
// kLongestDescription bytes (some past the line may be written), without building a string, and
// returns their count: the trace of a long run is made at the engine's pace.
std::size_t WriteInstantaneousDescription(const RunState& run, const Tape& tape, char* out);

// The same for the lines of a trace, one after the other: a trace counts its steps up one at a
// time, so the digits of the count are kept from the line before and counted up in place.
class DescriptionWriter {
 public:
  std::size_t Write(const RunState& run, const Tape& tape, char* out);

 private:
  std::uint32_t steps_ = 0;
  std::size_t length_ = 0;  // of digits_, ZeroPad(steps_, 2); 0 before the first line
  char digits_[10] = {};
};

}  // namespace mtsim
