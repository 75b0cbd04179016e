// The one engine behind every run that goes on by itself: automatic mode, the run to the end and
// the steps by hand. It resumes a run where it stands, stops before a marked transition, at a
// configuration the run has been in before and at the step limit, and hands every step it makes
// to a sink, which may keep it to take it back.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>

#include "model/machine.h"
#include "model/run.h"
#include "model/tape.h"

namespace mtsim {

// Marked transitions, by grid cell (row = state, column = symbol, from 1).
using BreakpointTable = std::array<std::array<bool, kMaxSymbols + 1>, kMaxStates + 1>;

// The grid cell of the transition the next step applies.
GridPlace NextTransition(const MachineDefinition& machine, const Tape& tape, const RunState& run);
bool IsMarked(const BreakpointTable& breakpoints, GridPlace place);

// The configurations a run has been in (tape, head and state), each with the first step at
// which it was there: what the cycle check looks up.
class CycleMemory {
 public:
  void Clear() { seen_ = {}; }
  void Reserve(std::size_t configurations) { seen_.reserve(configurations); }
  std::size_t size() const { return seen_.size(); }
  // The earlier step at which the run was in its present configuration, if it was.
  std::optional<std::uint32_t> EarlierStep(const Tape& tape, const RunState& run) const;
  // The present configuration, at run.stepCount, unless it is known already.
  void Remember(const Tape& tape, const RunState& run);
  // The configuration reached at run.stepCount is taken back: it is forgotten when that step is
  // the one at which it was first reached.
  void Forget(const Tape& tape, const RunState& run);
  // The present configuration and those of the steps before it, taken back one after the other
  // (newest first) from what undo gives for each.
  template <typename History>
  void Rebuild(Tape tape, RunState run, const History& history);

 private:
  struct Key {
    std::array<char, kTapeLength + 2> bytes;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  static Key KeyOf(const Tape& tape, const RunState& run);
  std::unordered_map<Key, std::uint32_t, KeyHash> seen_;
};

// Gets every step the engine makes that changed the tape: the counted ones and the halting one.
class StepSink {
 public:
  virtual ~StepSink() = default;
  // applied is the grid cell of the transition the step used; run and tape are as it left them.
  virtual void Applied(const StepChange& change, GridPlace applied, const RunState& run, const Tape& tape) = 0;
};

// When the engine stops.
struct EngineRules {
  // At most this many Step calls, then EngineStop::Paused (the timer's one step per tick).
  std::uint32_t stepBudget = std::numeric_limits<std::uint32_t>::max();
  // At most this many counted steps: the step limit, which lets a last step that counts nothing
  // (a halt, an abort, an ending in '-') be made.
  std::uint32_t countedLimit = std::numeric_limits<std::uint32_t>::max();
  // The run's configurations so far, which gets the new ones; stopAtCycle: stop when a
  // configuration comes back.
  CycleMemory* memory = nullptr;
  bool stopAtCycle = false;
  // Stop before a marked transition; firstToo: also before the first step of this call.
  const BreakpointTable* breakpoints = nullptr;
  bool firstToo = true;
};

enum class EngineStop { Paused, Halted, UndefinedEnd, Aborted, Breakpoint, Cycle, StepLimit };

struct EngineOutcome {
  EngineStop stop = EngineStop::Paused;
  StepOutcome last{StepResult::Stepped, {}, {}};  // the last Step call's outcome, if one was made
  GridPlace lastApplied;                         // the grid cell that call applied
  std::uint32_t counted = 0;                     // counted steps made
  std::uint32_t repeatStep = 0;                  // Cycle: the configuration of this step...
  std::uint32_t earlierStep = 0;                 // ...is the one of this earlier step
};

// Steps the run from where it stands by the rules, handing each step to sink.
EngineOutcome AdvanceRun(const MachineDefinition& machine, Tape& tape, RunState& run,
                         const EngineRules& rules, StepSink& sink);

template <typename History>
void CycleMemory::Rebuild(Tape tape, RunState run, const History& history) {
  seen_ = {};
  seen_.reserve(history.size() + 1);
  seen_[KeyOf(tape, run)] = run.stepCount;
  for (auto change = history.rbegin(); change != history.rend(); ++change) {
    UndoStep(tape, run, *change);
    seen_[KeyOf(tape, run)] = run.stepCount;
  }
}

}  // namespace mtsim
