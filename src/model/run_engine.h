// The one engine behind every run that goes on by itself: automatic mode, the run to the end, the
// steps by hand and the whole runs of the command line. It resumes a run where it stands and
// stops by its rules: a step budget, the step limit, a marked transition, a configuration that
// comes back (the cycle check, cycle_check.h); it hands every step it makes to a sink, which may
// keep it to take it back. The rules are written once, in Advance, over a stepper that makes the
// steps: Step itself over the definition, or the precomputed table of fast_run.h.
//
// A stepper S, for a run held in a Tape and a RunState:
//   StepResult S.Step()          the next step, as Step makes it
//   NextStep S.Next() const      what the next step would be
//   GridPlace S.NextPlace() const  the grid cell of the transition the next step applies
//   S::Snapshot S.Save() const, bool S.Matches(const Snapshot&) const   the configuration, kept
//                                and told again at once (Brent's cycle check)
//   Configuration S.Now() const  the configuration (the remembered cycle check)
//   void S.Publish(counted)      tape and run as Step leaves them after `counted` steps of this
//                                call: S.tape(), S.run()
// A sink: void Applied(S&, std::uint32_t counted, bool halting), after each step that changed
// the tape (the counted ones and the halting one).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "model/cycle_check.h"
#include "model/machine.h"
#include "model/run.h"
#include "model/tape.h"

namespace mtsim {

// Marked transitions, by grid cell (row = state, column = symbol, from 1).
using BreakpointTable = std::array<std::array<bool, kMaxSymbols + 1>, kMaxStates + 1>;

// The grid cell of the transition the next step applies.
GridPlace NextTransition(const MachineDefinition& machine, const Tape& tape, const RunState& run);
bool IsMarked(const BreakpointTable& breakpoints, GridPlace place);

enum class NextStep {
  Counted,
  Halting,    // movement 'P'
  Aborting,   // the cell is not executable
  Undefined,  // the state is '-': no transition applies
};

// When the engine stops.
struct EngineRules {
  // At most this many Step calls, then EngineStop::Paused (the timer's one step per tick).
  std::uint32_t stepBudget = std::numeric_limits<std::uint32_t>::max();
  // At most this many counted steps: the step limit, which lets a last step that counts nothing
  // (a halt, an abort, an ending in '-') be made.
  std::uint32_t countedLimit = std::numeric_limits<std::uint32_t>::max();
  // Stop before a marked transition; firstToo: also before the first step of this call.
  const BreakpointTable* breakpoints = nullptr;
  bool firstToo = true;
};

enum class EngineStop { Paused, Halted, UndefinedEnd, Aborted, Breakpoint, Cycle, StepLimit };

// The result of the last Step call of a run that stopped so: Stepped for the stops that end
// nothing.
StepResult ResultOf(EngineStop stop);

struct EngineOutcome {
  EngineStop stop = EngineStop::Paused;
  std::uint32_t counted = 0;      // counted steps made
  std::uint32_t repeatStep = 0;   // Cycle: the configuration of this step...
  std::uint32_t earlierStep = 0;  // ...is the one of this earlier step
};

// Step over the definition: the reference, and the session's stepper.
class DefinitionStepper {
 public:
  using Snapshot = Configuration;
  DefinitionStepper(const MachineDefinition& machine, Tape& tape, RunState& run)
      : machine_(&machine), tape_(&tape), run_(&run), next_(NextTransition(machine, tape, run)) {}
  StepResult Step() {
    applied_ = next_;
    const StepOutcome outcome = mtsim::Step(*machine_, *tape_, *run_);
    change_ = outcome.change;
    next_ = outcome.next;  // Step gives it for a counted step; after any other the run is over
    return outcome.result;
  }
  NextStep Next() const;
  GridPlace NextPlace() const { return next_; }
  GridPlace LastApplied() const { return applied_; }
  // What the last step changed, to take it back.
  const StepChange& Change() const { return change_; }
  Snapshot Save() const { return Now(); }
  bool Matches(const Snapshot& snapshot) const { return Now() == snapshot; }
  Configuration Now() const { return ConfigurationOf(*tape_, *run_); }
  void Publish(std::uint32_t /*counted*/) {}  // Step keeps them up to date
  const Tape& tape() const { return *tape_; }
  const RunState& run() const { return *run_; }

 private:
  const MachineDefinition* machine_;
  Tape* tape_;
  RunState* run_;
  GridPlace next_;
  GridPlace applied_;
  StepChange change_;
};

struct NoSink {
  template <typename S>
  void Applied(S&, std::uint32_t, bool) {}
};

// Steps the run from where it stands by the rules, looking for cycles with `cycles`, handing each
// step to sink; leaves the stepper's tape and run published.
template <typename S, typename Cycles, typename Sink>
EngineOutcome Advance(S& stepper, Cycles& cycles, const EngineRules& rules, Sink& sink);

// The session's sink: each step with what it changed.
class StepSink {
 public:
  virtual ~StepSink() = default;
  // applied is the grid cell of the transition the step used; run and tape are as it left them.
  virtual void Applied(const StepChange& change, GridPlace applied, const RunState& run, const Tape& tape) = 0;
};

// The session's runs: Step over the definition, each step to sink.
EngineOutcome AdvanceRun(const MachineDefinition& machine, Tape& tape, RunState& run,
                         const EngineRules& rules, RememberedCycles& cycles, StepSink& sink);

namespace engine_detail {

inline EngineStop StopOf(StepResult result) {
  switch (result) {
    case StepResult::Halted: return EngineStop::Halted;
    case StepResult::UndefinedEnd: return EngineStop::UndefinedEnd;
    case StepResult::Aborted: return EngineStop::Aborted;
    case StepResult::Stepped: break;
  }
  return EngineStop::Paused;
}

// The rules other than the marks (the budget, the limit, the cycle check's keeping) are looked at
// only where one of them falls due: in between, the loop counts down the steps it may make. The
// loop steps a copy of the stepper, which no one else can change, so that what a step changes
// can stay in registers: everything it calls is inlined, so that its address goes nowhere.
template <bool kMarks, typename S, typename Cycles, typename Sink>
[[gnu::flatten]] EngineOutcome Loop(S& original, Cycles& cycles, const EngineRules& rules, Sink& sink) {
  S stepper = original;
  EngineOutcome outcome;
  const std::uint32_t first = stepper.run().stepCount;
  // Counted steps: `looked` when the rules were last looked at, `stretch` allowed from there,
  // `left` of them still to make.
  std::uint32_t looked = 0, stretch = 0, left = 0;
  const auto counted = [&] { return looked + (stretch - left); };
  // Looks at the rules where they fall due; false when one of them stops the run.
  const auto look = [&] {
    looked += stretch;
    stretch = left = 0;
    if (looked >= rules.stepBudget) {
      outcome.stop = EngineStop::Paused;
      return false;
    }
    if (looked >= rules.countedLimit) {
      if (stepper.Next() == NextStep::Counted) {
        outcome.stop = EngineStop::StepLimit;
        return false;
      }
      stretch = left = 1;  // the last step, which counts nothing
      return true;
    }
    cycles.Keep(stepper, first + looked);
    stretch = left = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        {rules.stepBudget - looked, rules.countedLimit - looked, cycles.StepsToKeep(first + looked)}));
    return true;
  };
  // One step and what follows it; false when the run stops there.
  const auto next = [&] {
    if constexpr (kMarks) {
      if (IsMarked(*rules.breakpoints, stepper.NextPlace()) && (rules.firstToo || counted() > 0) &&
          stepper.Next() != NextStep::Undefined) {
        outcome.stop = EngineStop::Breakpoint;
        return false;
      }
    }
    const StepResult result = stepper.Step();
    if (result != StepResult::Stepped) {
      if (result == StepResult::Halted) sink.Applied(stepper, counted(), true);
      outcome.stop = StopOf(result);
      return false;
    }
    // Counted, though `left` is counted down only after the cycle check: one test of it then
    // serves the count and the loop.
    sink.Applied(stepper, counted() + 1, false);
    if (cycles.Visit(stepper, first + counted() + 1)) {
      --left;
      outcome.stop = EngineStop::Cycle;
      outcome.repeatStep = first + counted();
      outcome.earlierStep = cycles.earlier();
      return false;
    }
    return --left != 0 || look();
  };
  if (cycles.Begin(stepper, first)) {  // already going round
    outcome.stop = EngineStop::Cycle;
    outcome.repeatStep = first;
    outcome.earlierStep = cycles.earlier();
  } else if (look()) {
    // Two steps a turn: the stepper's state of one step and of the next can then stay in the
    // registers they are made in.
    while (next() && next()) {
    }
  }
  outcome.counted = counted();
  stepper.Publish(outcome.counted);
  original = stepper;
  return outcome;
}

}  // namespace engine_detail

template <typename S, typename Cycles, typename Sink>
EngineOutcome Advance(S& stepper, Cycles& cycles, const EngineRules& rules, Sink& sink) {
  return rules.breakpoints ? engine_detail::Loop<true>(stepper, cycles, rules, sink)
                           : engine_detail::Loop<false>(stepper, cycles, rules, sink);
}

}  // namespace mtsim
