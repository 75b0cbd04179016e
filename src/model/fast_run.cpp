#include "model/fast_run.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace mtsim {
namespace {

constexpr int kCharCount = 256;

std::int16_t AddState(FastMachine& fast, char state) {
  const auto key = static_cast<unsigned char>(state);
  if (fast.stateNumber[key] < 0) {
    fast.stateNumber[key] = static_cast<std::int16_t>(fast.stateChars.size());
    fast.stateChars.push_back(state);
  }
  return fast.stateNumber[key];
}

FastCell CellFor(const MachineDefinition& machine, FastMachine& fast, char state, char read) {
  // A cell that ends the run without a step writes back the character it read, so that the run
  // may store the write before it looks at the move.
  const auto unchanged = static_cast<std::uint8_t>(read);
  if (state == kUndefined) return {0, unchanged, kFastUndefined};
  const std::optional<Transition> t = ExecutableTransition(
      machine, machine.transitions.cells[StateIndex(machine, state)][SymbolIndex(machine, read)]);
  if (!t) return {0, unchanged, kFastAbort};
  FastCell fastCell;
  fastCell.next = static_cast<std::uint32_t>(AddState(fast, t->next)) * kFastBlockBytes;
  fastCell.write = static_cast<std::uint8_t>(t->write);
  switch (t->move) {
    case 'D':
      fastCell.move = 1;
      fastCell.movesRightBelow = kLastCell;
      break;
    case 'I':
      fastCell.move = -1;
      fastCell.movesLeftAbove = 1;
      break;
    case 'N': fastCell.move = 0; break;
    default: fastCell.move = kFastHalt; break;  // 'P', the only other executable movement
  }
  return fastCell;
}

// Cells 0..24 of the tape during a run; 25 is a neighbour the head never reaches, the rest
// padding. Cell 0 never changes once the head is on cell 1, so these cells with the state and
// the head are the whole configuration of a run.
using TapeCells = std::array<std::uint8_t, 32>;

bool SameCells(const TapeCells& a, const TapeCells& b) {
  return std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// A state's block of cells begins at a byte offset in the table, and the cell for a character
// lies 8 bytes a character further.
static_assert(sizeof(FastCell) == 8);
constexpr std::uint32_t kCellBytes = sizeof(FastCell);

const FastCell& CellAt(const FastCell* cells, std::size_t offset) {
  return *reinterpret_cast<const FastCell*>(reinterpret_cast<const char*>(cells) + offset);
}

// Where the cells of a character begin, in the block of the first state: the cell of a state
// reading it is `next` bytes further.
const char* RowOf(const char* table, std::size_t read) { return table + read * kCellBytes; }

const FastCell* Following(const char* row, std::uint32_t next) {
  return reinterpret_cast<const FastCell*>(row + next);
}

// State, character under the head and head in one number: cells lie 8 bytes apart, so eight
// times a cell's address leaves six bits free for the head.
std::size_t KeyOf(const FastCell* cell, std::size_t head) {
  return reinterpret_cast<std::uintptr_t>(cell) * 8 + head;
}

RunEnding EndingOf(int move) {
  return move == kFastHalt    ? RunEnding::Halted
         : move == kFastAbort ? RunEnding::Aborted
                              : RunEnding::UndefinedEnd;
}

bool EndsRun(int move) { return move > 1; }

// Leaves tape and run as Step would have: the last counted step (if any) in previousState and
// lastMove, the halting step's write and 'P', the suspension of an aborted run. `state` and
// `previous` are offsets of cells in their states' blocks, `cell` the one the run stopped on.
RunEnding Finish(const FastMachine& machine, Tape& tape, RunState& run, TapeCells& t,
                 std::uint32_t head, std::uint32_t steps, std::uint32_t state,
                 std::uint32_t previous, std::int8_t lastMove, RunEnding ending,
                 const FastCell& cell) {
  if (steps != run.stepCount) {
    run.previousState = machine.stateChars[previous / kFastBlockBytes];
    run.lastMove = lastMove > 0 ? 'D' : lastMove < 0 ? 'I' : 'N';
  }
  run.currentState = machine.stateChars[state / kFastBlockBytes];
  run.stepCount = steps;
  if (ending == RunEnding::Halted) {
    t[head] = cell.write;
    run.previousState = run.currentState;
    run.currentState = machine.stateChars[cell.next / kFastBlockBytes];
    run.lastMove = 'P';
  } else if (ending == RunEnding::Aborted) {
    run.runStarted = false;
    run.automatic = false;
    run.condition = Condition::Suspended;
  }
  std::memcpy(tape.cells.data(), t.data(), kTapeLength);
  tape.head = static_cast<std::uint8_t>(head);
  return ending;
}

// The run with a trace: every counted step is handed over as Step would have left it. Brent's
// cycle check keeps one configuration, saved again each time the steps since the last save
// reach a power of two (which then doubles).
template <bool kCycleCheck>
RunEnding RunTraced(const FastMachine& machine, Tape& tape, RunState& run,
                    const FastRunOptions& options) {
  const FastCell* const cells = machine.cells.data();
  alignas(32) TapeCells t{};
  std::memcpy(t.data(), tape.cells.data(), kTapeLength);

  std::uint32_t state = machine.stateNumber[static_cast<unsigned char>(run.currentState)] *
                        kFastBlockBytes;
  std::uint32_t head = tape.head;
  std::uint32_t previous = state;
  std::int8_t lastMove = 0;
  std::uint32_t steps = run.stepCount;

  std::uint32_t savedState = state, savedHead = head;
  alignas(32) TapeCells savedCells = t;
  std::uint64_t power = 1, sinceSaved = 0;

  FastCell cell;
  RunEnding ending;
  for (;;) {
    cell = CellAt(cells, state + t[head] * kCellBytes);
    if (EndsRun(cell.move)) {
      ending = EndingOf(cell.move);
      break;
    }
    if (steps >= options.maxSteps) {
      ending = RunEnding::StepLimit;
      break;
    }
    t[head] = cell.write;
    if (cell.move > 0 && head < static_cast<std::uint32_t>(kLastCell)) ++head;
    if (cell.move < 0 && head > 1) --head;  // moves beyond cells 1 and 24 are dropped
    previous = state;
    state = cell.next;
    lastMove = cell.move;
    ++steps;

    std::memcpy(tape.cells.data(), t.data(), kTapeLength);
    tape.head = static_cast<std::uint8_t>(head);
    run.currentState = machine.stateChars[state / kFastBlockBytes];
    run.previousState = machine.stateChars[previous / kFastBlockBytes];
    run.lastMove = lastMove > 0 ? 'D' : lastMove < 0 ? 'I' : 'N';
    run.stepCount = steps;
    (*options.trace)(run, tape);

    if constexpr (kCycleCheck) {
      if (state == savedState && head == savedHead && SameCells(t, savedCells)) {
        ending = RunEnding::Cycle;
        break;
      }
      if (++sinceSaved == power) {
        savedState = state;
        savedHead = head;
        savedCells = t;
        power <<= 1;
        sinceSaved = 0;
      }
    }
  }
  return Finish(machine, tape, run, t, head, steps, state, previous, lastMove, ending, cell);
}

// The step limit and Brent's window (the same saves as in RunTraced), looked at only at the
// steps where one of them is due, so that the loop counts down to the next such step.
struct Window {
  std::uint32_t target;    // the step where the loop's counter runs out
  std::uint32_t limit;
  std::uint64_t nextSave;  // the step of the next save, none without the cycle check
  std::uint64_t power;     // steps from that save to the one after it
  std::size_t savedKey;
  TapeCells savedCells;
};

// At step window.target, with the configuration key and t: saves it if a save is due there,
// and returns the steps to the next such step, 0 at the step limit.
[[gnu::noinline, gnu::cold]] std::uint32_t NextWindow(Window& window, const TapeCells t,
                                                      std::size_t key) {
  const std::uint32_t reached = window.target;
  if (reached == window.nextSave) {
    window.savedKey = key;
    window.savedCells = t;
    window.nextSave = reached + window.power;
    window.power <<= 1;
  }
  if (reached == window.limit) return 0;
  window.target = static_cast<std::uint32_t>(std::min<std::uint64_t>(window.nextSave, window.limit));
  return window.target - reached;
}

// Where a run without a trace is: all that its loop changes.
struct Walk {
  TapeCells t;
  std::size_t head;
  const FastCell* cell;     // the cell of the state and the character under the head
  const FastCell* last;     // the cell of the last counted step
  std::uint32_t countdown;  // steps to window.target
};

// The loop of a run without a trace, the one that must be fast, on its own so that all it
// changes stays in registers. A step: its cell loaded by offset, the write stored, a move that
// is almost always predicted, the next offset, one compare of the configuration key against
// Brent's saved one and one down-counter. The characters on both sides of the head are kept at
// hand, so the next offset depends on this step's cell alone and not on the store just made.
// The cells that end a run write back the character they read, so the write is stored before
// the move is looked at. Returns StepLimit when the counter runs out at the step limit, before
// the cell there is looked at.
template <bool kCycleCheck>
[[gnu::noinline]] RunEnding WalkUntraced(const FastCell* const cells, Window& window,
                                         Walk& walk) {
  const char* const table = reinterpret_cast<const char*>(cells);
  TapeCells t = walk.t;
  std::size_t head = walk.head;
  // The rows of the characters on both sides of the head, at hand before the cell that gives
  // the next state is loaded: the next cell is then one addition away from it.
  const char* left = RowOf(table, t[head - 1]);
  const char* right = RowOf(table, t[head + 1]);
  std::uint32_t countdown = walk.countdown;
  RunEnding ending = RunEnding::StepLimit;

  // Executes the cell `from` and leaves the next one in `to`; false when the run stops there,
  // `ending` then says why (`to` is left alone when the cell ends the run uncounted).
  const auto stepFrom = [&](const FastCell* from, const FastCell*& to) {
    const FastCell& cell = *from;
    const std::uint32_t next = cell.next;
    const std::size_t write = cell.write;
    t[head] = static_cast<std::uint8_t>(write);
    const FastCell* following;
    if (head < cell.movesRightBelow) {
      ++head;
      left = RowOf(table, write);
      following = Following(right, next);
      right = RowOf(table, t[head + 1]);
    } else if (head > cell.movesLeftAbove) {
      --head;
      right = RowOf(table, write);
      following = Following(left, next);
      left = RowOf(table, t[head - 1]);
    } else if (!EndsRun(cell.move)) {
      // 'N', or a move beyond cell 1 or cell 24, which is dropped
      following = Following(RowOf(table, write), next);
    } else {
      ending = EndingOf(cell.move);
      return false;
    }
    to = following;

    if constexpr (kCycleCheck) {
      // Rarely equal, so the branch is well predicted; the cells are compared only then.
      if (KeyOf(to, head) == window.savedKey && SameCells(t, window.savedCells)) {
        --countdown;
        ending = RunEnding::Cycle;
        return false;
      }
    }
    return --countdown != 0 || (countdown = NextWindow(window, t, KeyOf(to, head))) != 0;
  };

  // Two steps a turn, the current cell and the last counted one trading places, so that the
  // last one stays at hand without a copy each step.
  const FastCell* at = walk.cell;
  const FastCell* last = walk.last;
  const auto counted = [&ending] { return ending == RunEnding::Cycle || ending == RunEnding::StepLimit; };
  while (countdown != 0) {
    if (!stepFrom(at, last)) {
      if (counted()) std::swap(at, last);
      break;
    }
    if (!stepFrom(last, at)) {
      if (!counted()) std::swap(at, last);
      break;
    }
  }
  walk = Walk{t, head, at, last, countdown};
  return ending;
}

template <bool kCycleCheck>
RunEnding RunUntraced(const FastMachine& machine, Tape& tape, RunState& run,
                      std::uint32_t limit) {
  const FastCell* const cells = machine.cells.data();
  Walk walk{};
  std::memcpy(walk.t.data(), tape.cells.data(), kTapeLength);
  walk.head = tape.head;
  walk.cell = Following(RowOf(reinterpret_cast<const char*>(cells), walk.t[walk.head]),
                        machine.stateNumber[static_cast<unsigned char>(run.currentState)] *
                            kFastBlockBytes);
  walk.last = walk.cell;

  Window window{run.stepCount, limit, kCycleCheck ? run.stepCount : ~std::uint64_t{0}, 1, 0, {}};
  walk.countdown =
      run.stepCount < limit ? NextWindow(window, walk.t, KeyOf(walk.cell, walk.head)) : 0;
  RunEnding ending = WalkUntraced<kCycleCheck>(cells, window, walk);
  // At the step limit a cell that ends the run still ends it, as it counts no step.
  if (ending == RunEnding::StepLimit && EndsRun(walk.cell->move)) ending = EndingOf(walk.cell->move);
  const auto offsetOf = [cells](const FastCell* cell) {
    return static_cast<std::uint32_t>((cell - cells) * kCellBytes);
  };
  return Finish(machine, tape, run, walk.t, walk.head, window.target - walk.countdown,
                offsetOf(walk.cell), offsetOf(walk.last), walk.last->move, ending, *walk.cell);
}

}  // namespace

FastMachine PrecomputeMachine(const MachineDefinition& machine) {
  FastMachine fast;
  fast.stateNumber.fill(-1);
  AddState(fast, machine.initialState);
  // Every state met while filling a block gets a block of its own, filled in turn.
  for (std::size_t block = 0; block < fast.stateChars.size(); ++block) {
    const char state = fast.stateChars[block];
    fast.cells.resize((block + 1) * kCharCount);
    for (int c = 0; c < kCharCount; ++c) {
      fast.cells[block * kCharCount + c] = CellFor(machine, fast, state, static_cast<char>(c));
    }
  }
  return fast;
}

RunEnding RunFast(const FastMachine& machine, Tape& tape, RunState& run,
                  const FastRunOptions& options) {
  if (tape.head < 1 || tape.head > kLastCell) {
    throw std::invalid_argument("RunFast: the head is not on cells 1 to 24");
  }
  if (machine.stateNumber[static_cast<unsigned char>(run.currentState)] < 0) {
    throw std::invalid_argument("RunFast: a state the machine cannot reach");
  }
  if (options.trace) {
    return options.cycleCheck ? RunTraced<true>(machine, tape, run, options)
                              : RunTraced<false>(machine, tape, run, options);
  }
  return options.cycleCheck ? RunUntraced<true>(machine, tape, run, options.maxSteps)
                            : RunUntraced<false>(machine, tape, run, options.maxSteps);
}

}  // namespace mtsim
