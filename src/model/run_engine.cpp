#include "model/run_engine.h"

#include <algorithm>
#include <string_view>

namespace mtsim {
namespace {

// The step a run can still make when its step limit is reached: one that counts nothing.
bool EndsWithoutCounting(const MachineDefinition& machine, const Tape& tape, const RunState& run) {
  if (run.currentState == kUndefined) return true;
  const GridPlace next = NextTransition(machine, tape, run);
  const std::optional<Transition> t = ExecutableTransition(machine, machine.transitions.cells[next.row][next.column]);
  return !t || t->move == 'P';
}

}  // namespace

GridPlace NextTransition(const MachineDefinition& machine, const Tape& tape, const RunState& run) {
  return {StateIndex(machine, run.currentState), SymbolIndex(machine, tape.cells[tape.head])};
}

bool IsMarked(const BreakpointTable& breakpoints, GridPlace place) {
  return place.row >= 1 && place.row <= kMaxStates && place.column >= 1 && place.column <= kMaxSymbols &&
         breakpoints[place.row][place.column];
}

CycleMemory::Key CycleMemory::KeyOf(const Tape& tape, const RunState& run) {
  Key key;
  std::copy(tape.cells.begin(), tape.cells.end(), key.bytes.begin());
  key.bytes[kTapeLength] = static_cast<char>(tape.head);
  key.bytes[kTapeLength + 1] = run.currentState;
  return key;
}

std::size_t CycleMemory::KeyHash::operator()(const Key& key) const {
  return std::hash<std::string_view>()(std::string_view(key.bytes.data(), key.bytes.size()));
}

std::optional<std::uint32_t> CycleMemory::EarlierStep(const Tape& tape, const RunState& run) const {
  const auto found = seen_.find(KeyOf(tape, run));
  if (found == seen_.end() || found->second >= run.stepCount) return std::nullopt;
  return found->second;
}

void CycleMemory::Remember(const Tape& tape, const RunState& run) { seen_.emplace(KeyOf(tape, run), run.stepCount); }

void CycleMemory::Forget(const Tape& tape, const RunState& run) {
  const auto found = seen_.find(KeyOf(tape, run));
  if (found != seen_.end() && found->second == run.stepCount) seen_.erase(found);
}

EngineOutcome AdvanceRun(const MachineDefinition& machine, Tape& tape, RunState& run,
                         const EngineRules& rules, StepSink& sink) {
  EngineOutcome outcome;
  const auto repeated = [&]() {
    if (!rules.memory || !rules.stopAtCycle) return false;
    const std::optional<std::uint32_t> earlier = rules.memory->EarlierStep(tape, run);
    if (!earlier) return false;
    outcome.stop = EngineStop::Cycle;
    outcome.repeatStep = run.stepCount;
    outcome.earlierStep = *earlier;
    return true;
  };
  if (repeated()) return outcome;  // already going round
  for (std::uint32_t calls = 0;; ++calls) {
    if (calls >= rules.stepBudget) {
      outcome.stop = EngineStop::Paused;
      return outcome;
    }
    if (outcome.counted >= rules.countedLimit && !EndsWithoutCounting(machine, tape, run)) {
      outcome.stop = EngineStop::StepLimit;
      return outcome;
    }
    const GridPlace applied = NextTransition(machine, tape, run);
    if (rules.breakpoints && (calls > 0 || rules.firstToo) && run.currentState != kUndefined &&
        IsMarked(*rules.breakpoints, applied)) {
      outcome.stop = EngineStop::Breakpoint;
      return outcome;
    }
    outcome.last = Step(machine, tape, run);
    outcome.lastApplied = applied;
    switch (outcome.last.result) {
      case StepResult::Halted:
        sink.Applied(outcome.last.change, applied, run, tape);
        outcome.stop = EngineStop::Halted;
        return outcome;
      case StepResult::UndefinedEnd:
        outcome.stop = EngineStop::UndefinedEnd;
        return outcome;
      case StepResult::Aborted:
        outcome.stop = EngineStop::Aborted;
        return outcome;
      case StepResult::Stepped:
        break;
    }
    ++outcome.counted;
    sink.Applied(outcome.last.change, applied, run, tape);
    if (repeated()) return outcome;
    if (rules.memory) rules.memory->Remember(tape, run);
  }
}

}  // namespace mtsim
