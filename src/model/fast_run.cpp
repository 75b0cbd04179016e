#include "model/fast_run.h"

#include <cstring>
#include <stdexcept>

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
  if (state == kUndefined) return {0, 0, kFastUndefined};
  const TransitionCell& cell =
      machine.transitions.cells[StateIndex(machine, state)][SymbolIndex(machine, read)];
  if (!IsExecutableCell(machine, cell)) return {0, 0, kFastAbort};
  FastCell fastCell;
  fastCell.next = static_cast<std::uint16_t>(AddState(fast, cell[0]) * kCharCount);
  fastCell.write = static_cast<std::uint8_t>(cell[3]);
  switch (cell[6]) {
    case 'D': fastCell.move = 1; break;
    case 'I': fastCell.move = -1; break;
    case 'N': fastCell.move = 0; break;
    default: fastCell.move = kFastHalt; break;  // 'P', the only other executable movement
  }
  return fastCell;
}

// The configuration of a run: cell 0 never changes once the head is on cell 1, so cells 1 to 24
// with the state and the head decide everything that follows.
struct Configuration {
  std::uint32_t state;
  std::uint32_t head;
  alignas(32) std::array<std::uint8_t, 32> cells;
};

bool SameCells(const std::array<std::uint8_t, 32>& a, const std::array<std::uint8_t, 32>& b) {
  return std::memcmp(a.data(), b.data(), a.size()) == 0;
}

template <bool kCycleCheck, bool kTrace>
RunEnding RunLoop(const FastMachine& machine, Tape& tape, RunState& run,
                  const FastRunOptions& options) {
  const FastCell* const cells = machine.cells.data();
  // Cells 0..24 of the tape; 25 is a neighbour the head never reaches, the rest padding.
  alignas(32) std::array<std::uint8_t, 32> t{};
  std::memcpy(t.data(), tape.cells.data(), kTapeLength);

  std::uint32_t state = machine.stateNumber[static_cast<unsigned char>(run.currentState)] *
                        static_cast<std::uint32_t>(kCharCount);
  std::uint32_t head = tape.head;
  std::uint32_t read = t[head];
  std::uint32_t left = t[head - 1];
  std::uint32_t right = t[head + 1];
  std::uint32_t previous = state;
  std::int8_t lastMove = 0;
  std::uint32_t steps = run.stepCount;
  const std::uint32_t limit = options.maxSteps;

  Configuration saved{state, head, t};
  std::uint32_t savedKey = (state + read) | head << 16;
  std::uint64_t power = 1, sinceSaved = 0;

  FastCell cell;
  RunEnding ending;
  for (;;) {
    cell = cells[state + read];
    if (static_cast<std::uint8_t>(cell.move + 1) > 2) {
      ending = cell.move == kFastHalt ? RunEnding::Halted
               : cell.move == kFastAbort ? RunEnding::Aborted
                                         : RunEnding::UndefinedEnd;
      break;
    }
    if (steps >= limit) {
      ending = RunEnding::StepLimit;
      break;
    }
    // The characters on both sides of the head are kept at hand, so the next step's cell
    // depends on this step's cell alone; the cell beyond them is loaded while that one is.
    t[head] = cell.write;
    if (cell.move > 0) {
      if (head < static_cast<std::uint32_t>(kLastCell)) {
        ++head;
        left = cell.write;
        read = right;
        right = t[head + 1];
      } else {
        read = cell.write;  // a move beyond cell 24 is dropped
      }
    } else if (cell.move < 0) {
      if (head > 1) {
        --head;
        right = cell.write;
        read = left;
        left = t[head - 1];
      } else {
        read = cell.write;  // a move beyond cell 1 is dropped
      }
    } else {
      read = cell.write;
    }
    previous = state;
    state = cell.next;
    lastMove = cell.move;
    ++steps;

    if constexpr (kTrace) {
      std::memcpy(tape.cells.data(), t.data(), kTapeLength);
      tape.head = static_cast<std::uint8_t>(head);
      run.currentState = machine.stateChars[state / kCharCount];
      run.previousState = machine.stateChars[previous / kCharCount];
      run.lastMove = lastMove > 0 ? 'D' : lastMove < 0 ? 'I' : 'N';
      run.stepCount = steps;
      (*options.trace)(run, tape);
    }
    if constexpr (kCycleCheck) {
      // State, character under the head and head in one test: it rarely holds, so its branch
      // is well predicted, and the cells are compared only then.
      if (((state + read) | head << 16) == savedKey && SameCells(t, saved.cells)) {
        ending = RunEnding::Cycle;
        break;
      }
      if (++sinceSaved == power) {
        saved = Configuration{state, head, t};
        savedKey = (state + read) | head << 16;
        power <<= 1;
        sinceSaved = 0;
      }
    }
  }

  if (steps != run.stepCount) {
    run.previousState = machine.stateChars[previous / kCharCount];
    run.lastMove = lastMove > 0 ? 'D' : lastMove < 0 ? 'I' : 'N';
  }
  run.currentState = machine.stateChars[state / kCharCount];
  run.stepCount = steps;
  if (ending == RunEnding::Halted) {
    t[head] = cell.write;
    run.previousState = run.currentState;
    run.currentState = machine.stateChars[cell.next / kCharCount];
    run.lastMove = 'P';
  } else if (ending == RunEnding::Aborted) {
    run.runStarted = 'N';
    run.automatic = 'N';
    run.condition = Condition::Suspended;
  }
  std::memcpy(tape.cells.data(), t.data(), kTapeLength);
  tape.head = static_cast<std::uint8_t>(head);
  return ending;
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
    return options.cycleCheck ? RunLoop<true, true>(machine, tape, run, options)
                              : RunLoop<false, true>(machine, tape, run, options);
  }
  return options.cycleCheck ? RunLoop<true, false>(machine, tape, run, options)
                            : RunLoop<false, false>(machine, tape, run, options);
}

}  // namespace mtsim
