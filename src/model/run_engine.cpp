#include "model/run_engine.h"

namespace mtsim {
namespace {

// The session's sink, told of each step with what it changed.
struct ToStepSink {
  StepSink& sink;
  void Applied(const DefinitionStepper& stepper, std::uint32_t /*counted*/, bool /*halting*/) {
    sink.Applied(stepper.Change(), stepper.LastApplied(), stepper.run(), stepper.tape());
  }
};

}  // namespace

GridPlace NextTransition(const MachineDefinition& machine, const Tape& tape, const RunState& run) {
  return {StateIndex(machine, run.currentState), SymbolIndex(machine, tape.cells[tape.head])};
}

bool IsMarked(const BreakpointTable& breakpoints, GridPlace place) {
  return place.row >= 1 && place.row <= kMaxStates && place.column >= 1 && place.column <= kMaxSymbols &&
         breakpoints[place.row][place.column];
}

StepResult ResultOf(EngineStop stop) {
  switch (stop) {
    case EngineStop::Halted: return StepResult::Halted;
    case EngineStop::UndefinedEnd: return StepResult::UndefinedEnd;
    case EngineStop::Aborted: return StepResult::Aborted;
    default: return StepResult::Stepped;
  }
}

NextStep DefinitionStepper::Next() const {
  if (run_->currentState == kUndefined) return NextStep::Undefined;
  const GridPlace next = NextPlace();
  const std::optional<Transition> t =
      ExecutableTransition(*machine_, machine_->transitions.cells[next.row][next.column]);
  if (!t) return NextStep::Aborting;
  return t->move == 'P' ? NextStep::Halting : NextStep::Counted;
}

EngineOutcome AdvanceRun(const MachineDefinition& machine, Tape& tape, RunState& run,
                         const EngineRules& rules, RememberedCycles& cycles, StepSink& sink) {
  DefinitionStepper stepper(machine, tape, run);
  ToStepSink told{sink};
  return Advance(stepper, cycles, rules, told);
}

}  // namespace mtsim
