#include "model/run.h"

#include <bit>
#include <charconv>
#include <cstring>

namespace mtsim {
namespace {

// Decimal digits of value, without leading zeros, at out; returns their count.
std::size_t WriteDecimal(std::uint32_t value, char* out) {
  return static_cast<std::size_t>(std::to_chars(out, out + 10, value).ptr - out);
}

// The cells from cell 1 on up to the first blank (included), or all 24: how many.
std::size_t ShownCells(const char* cells) {
  if constexpr (std::endian::native == std::endian::little) {
    // Eight cells a word: the lowest byte equal to the blank, if any, is found exactly.
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    for (std::size_t word = 0; word < 3; ++word) {
      std::uint64_t eight;
      std::memcpy(&eight, cells + 8 * word, 8);
      const std::uint64_t x = eight ^ (kOnes * static_cast<unsigned char>(kBlank));
      const std::uint64_t zero = (x - kOnes) & ~x & kHighs;
      if (zero != 0) return 8 * word + static_cast<std::size_t>(std::countr_zero(zero)) / 8 + 1;
    }
    return kTapeLength - 1;
  } else {
    const void* blank = std::memchr(cells, kBlank, kTapeLength - 1);
    return blank ? static_cast<std::size_t>(static_cast<const char*>(blank) - cells) + 1
                 : std::size_t{kTapeLength - 1};
  }
}

// The line after its step count: " p,<01>b,1)".
char* WriteConfiguration(const RunState& run, const Tape& tape, char* at) {
  *at++ = ' ';
  *at++ = run.currentState;
  *at++ = ',';
  *at++ = tape.cells[0];
  // All 24 cells are copied at once (the room is there); the line goes on after the shown ones.
  const char* cells = tape.cells.data() + 1;
  std::memcpy(at, cells, kTapeLength - 1);
  at += ShownCells(cells);
  *at++ = ',';
  // The head is on cells 1 to 24 during a run; a damaged record may hold up to 255.
  const unsigned head = tape.head;
  if (head >= 100) *at++ = static_cast<char>('0' + head / 100);
  if (head >= 10) *at++ = static_cast<char>('0' + head / 10 % 10);
  *at++ = static_cast<char>('0' + head % 10);
  *at++ = ')';
  return at;
}

}  // namespace


StepOutcome Step(const MachineDefinition& machine, Tape& tape, RunState& run) {
  const int column = SymbolIndex(machine, tape.cells[tape.head]);
  if (run.currentState == kUndefined) return {StepResult::UndefinedEnd, {}, {}};

  const int row = StateIndex(machine, run.currentState);
  const std::optional<Transition> t = ExecutableTransition(machine, machine.transitions.cells[row][column]);
  if (!t) {
    run.runStarted = false;
    run.automatic = false;
    run.condition = Condition::Suspended;
    return {StepResult::Aborted, {}, {}};
  }

  const StepChange change{tape.head,        tape.cells[tape.head], run.currentState,
                          run.previousState, run.lastMove,          run.stepCount,
                          t->move == 'P'};
  run.previousState = run.currentState;
  run.currentState = t->next;
  run.lastMove = t->move;
  tape.cells[tape.head] = t->write;
  if (run.lastMove == 'P') return {StepResult::Halted, {}, change};

  // A move beyond cell 1 or the last cell is dropped silently.
  if (run.lastMove == 'D' && tape.head < kLastCell) ++tape.head;
  if (run.lastMove == 'I' && tape.head > 1) --tape.head;

  ++run.stepCount;
  return {StepResult::Stepped,
          {StateIndex(machine, run.currentState), SymbolIndex(machine, tape.cells[tape.head])},
          change};
}

void UndoStep(Tape& tape, RunState& run, const StepChange& change) {
  tape.head = change.head;
  tape.cells[change.head] = change.symbol;
  run.currentState = change.currentState;
  run.previousState = change.previousState;
  run.lastMove = change.lastMove;
  run.stepCount = change.stepCount;
}

StepOutcome StartRun(const MachineDefinition& machine, Tape& tape, RunState& run) {
  run.condition = Condition::Started;
  run.currentState = machine.initialState;
  tape.head = 1;
  run.stepCount = 0;
  return {StepResult::Stepped,
          {StateIndex(machine, run.currentState), SymbolIndex(machine, tape.cells[tape.head])},
          {}};
}

bool AutomaticTickDue(RunState& run, std::uint16_t autoInterval) {
  if (!run.automatic) return false;
  ++run.tickCount;
  if (run.tickCount < autoInterval) return false;
  run.tickCount = 0;
  return true;
}

std::string InstantaneousDescription(const RunState& run, const Tape& tape) {
  char line[kLongestDescription];
  return std::string(line, WriteInstantaneousDescription(run, tape, line));
}

std::size_t WriteInstantaneousDescription(const RunState& run, const Tape& tape, char* out) {
  char* at = out;
  *at++ = '(';
  // ZeroPad(stepCount, 2)
  if (run.stepCount < 10) *at++ = '0';
  at += WriteDecimal(run.stepCount, at);
  return static_cast<std::size_t>(WriteConfiguration(run, tape, at) - out);
}

std::size_t DescriptionWriter::Write(const RunState& run, const Tape& tape, char* out) {
  if (length_ != 0 && run.stepCount == std::uint64_t{steps_} + 1) {
    std::size_t k = length_;
    while (k > 0 && digits_[k - 1] == '9') digits_[--k] = '0';
    if (k > 0) {
      ++digits_[k - 1];
    } else {  // 99...9 became 100...0
      digits_[0] = '1';
      digits_[length_++] = '0';
    }
  } else if (length_ == 0 || run.stepCount != steps_) {
    length_ = 0;
    if (run.stepCount < 10) digits_[length_++] = '0';
    length_ += WriteDecimal(run.stepCount, digits_ + length_);
  }
  steps_ = run.stepCount;
  char* at = out;
  *at++ = '(';
  std::memcpy(at, digits_, sizeof digits_);
  at += length_;
  return static_cast<std::size_t>(WriteConfiguration(run, tape, at) - out);
}

}  // namespace mtsim
