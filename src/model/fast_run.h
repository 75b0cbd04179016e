// A whole run at full speed: the table turned once into state and symbol indices, then stepped by
// the run engine without looking at the definition again. Step stays the reference; this stepper
// makes the same steps, the same dropped moves at the tape's ends and the same endings.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "model/cycle_check.h"
#include "model/machine.h"
#include "model/run.h"
#include "model/run_engine.h"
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
  // The grid cell of a block's state reading a character: its row, and the column of the
  // character.
  std::vector<std::uint8_t> stateRows;
  std::array<std::uint8_t, 256> symbolColumns{};
};

FastMachine PrecomputeMachine(const MachineDefinition& machine);

// The run engine's stepper over the table (see run_engine.h). A step: its cell loaded by address,
// the write stored, a move that is almost always predicted, the next cell's address. The rows of
// the characters on both sides of the head are kept at hand, so that the next cell's address
// depends on this step's cell alone and not on the store just made. The cells that end a run
// write back the character they read (a halt writes its own), so the write is stored before the
// move is looked at.
class TableStepper {
 public:
  // Cells 0..24 of the tape; 25 is a neighbour the head never reaches, the rest padding. Cell 0
  // never changes once the head is on cell 1, so these cells with the state and the head are the
  // whole configuration.
  using TapeCells = std::array<std::uint8_t, 32>;
  // A configuration: the state, the character under the head and the head in one number (cells
  // lie 8 bytes apart, so eight times a cell's address leaves six bits for the head), and the
  // cells, compared only when the numbers are equal.
  struct Snapshot {
    std::uintptr_t key = 0;
    TapeCells cells{};
  };

  // What the stepper keeps outside itself while it runs: the tape, and where it came from. A
  // copy of the stepper is then only the few numbers and addresses a step changes, which the
  // engine keeps in registers.
  struct Room {
    alignas(32) TapeCells cells{};
    const FastMachine* machine = nullptr;
    Tape* tape = nullptr;
    RunState* run = nullptr;
    std::uint32_t start = 0;  // the step count it started from
  };

  // From where tape and run stand. Throws std::invalid_argument for a head outside 1..24 or a
  // current state that the machine cannot reach.
  TableStepper(const FastMachine& machine, Tape& tape, RunState& run, Room& room);

  StepResult Step() {
    const FastCell& cell = *at_;
    const std::uint32_t next = cell.next;
    const std::size_t write = cell.write;
    room_->cells[head_] = static_cast<std::uint8_t>(write);
    const FastCell* following;
    if (head_ < cell.movesRightBelow) {
      ++head_;
      left_ = RowOf(write);
      following = Following(right_, next);
      right_ = RowOf(room_->cells[head_ + 1]);
    } else if (head_ > cell.movesLeftAbove) {
      --head_;
      right_ = RowOf(write);
      following = Following(left_, next);
      left_ = RowOf(room_->cells[head_ - 1]);
    } else if (cell.move <= 1) {
      // 'N', or a move beyond cell 1 or cell 24, which is dropped
      following = Following(RowOf(write), next);
    } else {
      ending_ = cell.move == kFastHalt    ? StepResult::Halted
                : cell.move == kFastAbort ? StepResult::Aborted
                                          : StepResult::UndefinedEnd;
      return ending_;
    }
    last_ = at_;
    at_ = following;
    return StepResult::Stepped;
  }
  NextStep Next() const {
    switch (at_->move) {
      case kFastHalt: return NextStep::Halting;
      case kFastAbort: return NextStep::Aborting;
      case kFastUndefined: return NextStep::Undefined;
      default: return NextStep::Counted;
    }
  }
  GridPlace NextPlace() const { return PlaceOf(at_); }
  Snapshot Save() const {
    Snapshot snapshot{KeyOf(at_), {}};
    std::memcpy(snapshot.cells.data(), room_->cells.data(), sizeof(TapeCells));
    return snapshot;
  }
  bool Matches(const Snapshot& snapshot) const {
    // Rarely equal, so the branch is well predicted; the cells are compared only then.
    return KeyOf(at_) == snapshot.key &&
           std::memcmp(room_->cells.data(), snapshot.cells.data(), sizeof(TapeCells)) == 0;
  }
  Configuration Now() const {
    Configuration now;
    std::memcpy(now.cells.data(), room_->cells.data(), kTapeLength);
    now.head = static_cast<std::uint8_t>(head_);
    now.state = room_->machine->stateChars[BlockOf(at_)];
    return now;
  }
  // The last counted step (if this call made one) in previousState and lastMove, the halting
  // step's write and 'P', the suspension of an aborted run.
  void Publish(std::uint32_t counted) {
    std::memcpy(room_->tape->cells.data(), room_->cells.data(), kTapeLength);
    room_->tape->head = static_cast<std::uint8_t>(head_);
    if (counted != 0) {
      room_->run->previousState = room_->machine->stateChars[BlockOf(last_)];
      room_->run->lastMove = last_->move > 0 ? 'D' : last_->move < 0 ? 'I' : 'N';
    }
    room_->run->currentState = room_->machine->stateChars[BlockOf(at_)];
    room_->run->stepCount = room_->start + counted;
    if (ending_ == StepResult::Halted) {
      room_->run->previousState = room_->run->currentState;
      room_->run->currentState = room_->machine->stateChars[at_->next / kFastBlockBytes];
      room_->run->lastMove = 'P';
    } else if (ending_ == StepResult::Aborted) {
      room_->run->runStarted = false;
      room_->run->automatic = false;
      room_->run->condition = Condition::Suspended;
    }
  }
  const Tape& tape() const { return *room_->tape; }
  const RunState& run() const { return *room_->run; }

 private:
  // Where the cells of a character begin, in the block of the first state: the cell of a state
  // reading it is `next` bytes further.
  const char* RowOf(std::size_t read) const { return table_ + read * sizeof(FastCell); }
  static const FastCell* Following(const char* row, std::uint32_t next) {
    return reinterpret_cast<const FastCell*>(row + next);
  }
  std::uintptr_t KeyOf(const FastCell* cell) const { return reinterpret_cast<std::uintptr_t>(cell) * 8 + head_; }
  std::size_t Index(const FastCell* cell) const {
    return static_cast<std::size_t>(reinterpret_cast<const char*>(cell) - table_) / sizeof(FastCell);
  }
  std::size_t BlockOf(const FastCell* cell) const { return Index(cell) / 256; }
  std::uint8_t ReadBy(const FastCell* cell) const { return static_cast<std::uint8_t>(Index(cell) % 256); }
  GridPlace PlaceOf(const FastCell* cell) const {
    return {room_->machine->stateRows[BlockOf(cell)], room_->machine->symbolColumns[ReadBy(cell)]};
  }

  Room* room_;
  const char* table_;
  std::size_t head_;
  const char* left_;
  const char* right_;
  const FastCell* at_;    // the cell of the state and the character under the head
  const FastCell* last_;  // the cell of the last counted step
  StepResult ending_ = StepResult::Stepped;
};

enum class RunEnding {
  Halted,        // movement 'P', as Step's Halted
  UndefinedEnd,  // as Step's UndefinedEnd
  Aborted,       // as Step's Aborted (the run record is suspended the same way)
  Cycle,         // a configuration (state, head, cells) came back: the run never ends
  StepLimit,     // maxSteps steps were counted and the next step would count one more
};

// Called after every counted step with the run and tape as Step would have left them.
using StepTrace = std::function<void(const RunState&, const Tape&)>;

// The engine's sink for a trace: every counted step, published.
struct TraceSink {
  const StepTrace& trace;
  template <typename S>
  void Applied(S& stepper, std::uint32_t counted, bool halting) {
    if (halting) return;
    stepper.Publish(counted);
    trace(stepper.run(), stepper.tape());
  }
};

struct FastRunOptions {
  std::uint32_t maxSteps = 100'000'000;
  bool cycleCheck = true;  // Brent's, in constant memory
  const StepTrace* trace = nullptr;
};

// Steps from run.currentState and tape.head (1 to 24, as StartRun leaves them) until the run
// ends or its step count reaches maxSteps, and leaves tape and run as the same sequence of Step
// calls would. Throws std::invalid_argument for a run the table cannot step (see TableStepper).
RunEnding RunFast(const FastMachine& machine, Tape& tape, RunState& run,
                  const FastRunOptions& options);

}  // namespace mtsim
