/*
 * Compiles a machine definition into blocks of 256 cells, one block per reachable state, and runs
 * a tape over them. PrecomputeMachine starts from the initial state, and CellFor adds the states
 * its cells name, so the list of blocks grows while it is being walked. The TableStepper
 * constructor then copies the tape into a Room and turns state and head into cell addresses.
 * RunFast chooses the engine loop by the options and translates its stop. The stepper holds
 * addresses into the table, so the FastMachine must stay alive and unchanged during a run.
 */
#include "model/fast_run.h"

#include <stdexcept>

namespace mtsim {
namespace {

constexpr int kCharCount = 256;
// KeyOf multiplies a cell's address by 8 and adds the head: keys of different cells then lie at
// least 64 apart, more than any head position, and cannot collide.
static_assert(sizeof(FastCell) == 8);

// Numbers follow the order of discovery, and a state met again keeps its number. The key is
// unsigned because a character above 127 may be a negative char and would index before the array.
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
  // Tested before any lookup: ClearAlphabets fills slots with '-', so StateIndex could find a row
  // for it.
  if (state == kUndefined) return {0, unchanged, kFastUndefined};
  const std::optional<Transition> t = ExecutableTransition(
      machine, machine.transitions.cells[StateIndex(machine, state)][SymbolIndex(machine, read)]);
  if (!t) return {0, unchanged, kFastAbort};
  FastCell fastCell;
  // A byte offset, not a block number: block 2 becomes 2 * 2048 = 4096, which Step adds to a row
  // address without multiplying.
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

// The four runs a whole run can be: with or without the cycle check and the trace.
template <typename Cycles>
EngineOutcome AdvanceTable(TableStepper& stepper, const EngineRules& rules, const StepTrace* trace) {
  Cycles cycles;
  if (trace) {
    TraceSink sink{*trace};
    return Advance(stepper, cycles, rules, sink);
  }
  NoSink sink;
  return Advance(stepper, cycles, rules, sink);
}

RunEnding EndingOf(EngineStop stop) {
  switch (stop) {
    case EngineStop::Halted: return RunEnding::Halted;
    case EngineStop::UndefinedEnd: return RunEnding::UndefinedEnd;
    case EngineStop::Aborted: return RunEnding::Aborted;
    case EngineStop::Cycle: return RunEnding::Cycle;
    case EngineStop::StepLimit:
    case EngineStop::Paused:
    case EngineStop::Breakpoint: break;  // a whole run has no budget and no marks
  }
  return RunEnding::StepLimit;
}

}  // namespace

FastMachine PrecomputeMachine(const MachineDefinition& machine) {
  FastMachine fast;
  // 0 is a real block, so "not met yet" needs a negative number.
  fast.stateNumber.fill(-1);
  AddState(fast, machine.initialState);
  // Every state met while filling a block gets a block of its own, filled in turn.
  for (std::size_t block = 0; block < fast.stateChars.size(); ++block) {
    // A copy, since CellFor may append to stateChars and move its storage.
    const char state = fast.stateChars[block];
    fast.cells.resize((block + 1) * kCharCount);
    fast.stateRows.push_back(static_cast<std::uint8_t>(StateIndex(machine, state)));
    for (int c = 0; c < kCharCount; ++c) {
      fast.cells[block * kCharCount + c] = CellFor(machine, fast, state, static_cast<char>(c));
    }
  }
  for (int c = 0; c < kCharCount; ++c) {
    fast.symbolColumns[c] = static_cast<std::uint8_t>(SymbolIndex(machine, static_cast<char>(c)));
  }
  return fast;
}

TableStepper::TableStepper(const FastMachine& machine, Tape& tape, RunState& run, Room& room)
    : room_(&room), table_(reinterpret_cast<const char*>(machine.cells.data())), head_(tape.head) {
  if (tape.head < 1 || tape.head > kLastCell) {
    throw std::invalid_argument("TableStepper: the head is not on cells 1 to 24");
  }
  const std::int16_t block = machine.stateNumber[static_cast<unsigned char>(run.currentState)];
  if (block < 0) throw std::invalid_argument("TableStepper: a state the machine cannot reach");
  // Clears what an earlier run left. The bytes after the copied tape stay zero, so Matches can
  // compare the whole array.
  room = Room{{}, &machine, &tape, &run, run.stepCount};
  std::memcpy(room.cells.data(), tape.cells.data(), kTapeLength);
  at_ = Following(RowOf(room.cells[head_]), static_cast<std::uint32_t>(block) * kFastBlockBytes);
  last_ = at_;
  // With the head on 1 to 24 both neighbours, 0 and 25 at the extremes, lie inside the array.
  left_ = RowOf(room.cells[head_ - 1]);
  right_ = RowOf(room.cells[head_ + 1]);
}

RunEnding RunFast(const FastMachine& machine, Tape& tape, RunState& run,
                  const FastRunOptions& options) {
  TableStepper::Room room;
  TableStepper stepper(machine, tape, run, room);
  EngineRules rules;
  // The engine counts from zero, the run may not: a limit of 100 at step 30 leaves 70. A limit
  // already passed gives 0 instead of wrapping round.
  rules.countedLimit = options.maxSteps > run.stepCount ? options.maxSteps - run.stepCount : 0;
  const EngineOutcome outcome =
      options.cycleCheck ? AdvanceTable<BrentCycleCheck<TableStepper>>(stepper, rules, options.trace)
                         : AdvanceTable<NoCycleCheck>(stepper, rules, options.trace);
  return EndingOf(outcome.stop);
}

}  // namespace mtsim
