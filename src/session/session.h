// The simulator's session: the machine, the tape and the input, the run, the test cases, the
// operating parameters and the catalogue, and every command a user gives on them. It shows
// nothing: each command returns what happened, and the views that follow the session (the main
// window, the screen-reader names, the diagram) learn of every change through its listeners.
#pragma once

#include <array>
#include <deque>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/fit.h"
#include "files/catalogue.h"
#include "files/settings.h"
#include "model/definition.h"
#include "model/machine.h"
#include "model/report.h"
#include "model/run.h"
#include "model/run_engine.h"
#include "model/tape.h"

namespace mtsim {

// What one step did, for the views and for stepping back.
struct StepReport {
  StepResult result = StepResult::Stepped;
  StepChange change;      // what the step changed (nothing for an undefined ending or an abort)
  EndOfRunReport report;  // for a run that ended (Halted, UndefinedEnd)
  bool breakpoint = false;  // no step was made: the next transition is marked
  // Automatic mode stopped: the configuration of step repeatStep is the one of earlierStep (the
  // tick's step, if it made one, led there).
  struct Cycle {
    std::uint32_t repeatStep = 0;
    std::uint32_t earlierStep = 0;
  };
  std::optional<Cycle> cycle;
};

// Many counted steps made at once by the full-speed run.
struct RunAdvance {
  std::uint32_t fromStep = 0;             // the step count before them
  std::vector<std::string> descriptions;  // the instantaneous description after each, in bytes
};

// Where a run stands for its commands. Each phase enables some of "Inicia proceso", "Próximo
// paso", "Automático" / "Manual" and "Aborta proceso" and lays the cover over them or takes it off;
// what a phase does not set stays as the phase before left it.
enum class RunPhase { NoInput, Ready, Started, Manual, Automatic, Ended, Resumed };

// The run commands as every view offers them.
struct RunCommands {
  bool start = true;      // "Inicia proceso"
  bool next = true;       // "Próximo paso"
  bool automatic = true;  // "Automático" / "Manual"
  bool abort = true;      // "Aborta proceso"
  bool leavesAutomatic = false;  // the third reads "Manual", not "Automático"
  bool covered = true;           // the cover lies over the four, which then cannot be used
  // The commands without a button of their own (keys and menus), which no cover hides.
  bool stepBack = false;  // "Paso atrás"
  bool runToEnd = false;  // "Hasta el final"
  bool operator==(const RunCommands&) const = default;
};

// Everything a view can follow. Each call comes after the session's records were changed.
class SessionListener {
 public:
  virtual ~SessionListener() = default;
  // The condition of the status line changed.
  virtual void ConditionChanged(Condition /*condition*/) {}
  // The machine was loaded, defined, renamed, stored or closed.
  virtual void MachineChanged() {}
  // A run started at step 0 ("Inicia proceso").
  virtual void RunStarted() {}
  // A step changed the tape and the run; change.halting for the halting step, which is not
  // counted.
  virtual void StepApplied(const StepChange& /*change*/) {}
  // A step was taken back: change says what it had changed.
  virtual void StepUndone(const StepChange& /*change*/) {}
  // The full-speed run made many counted steps at once.
  virtual void RunAdvanced(const RunAdvance& /*advance*/) {}
  // A run ended by a halt or in the undefined state; its report.
  virtual void RunEnded(const EndOfRunReport& /*report*/) {}
  // Transitions were marked or unmarked as breakpoints.
  virtual void BreakpointsChanged() {}
  // The transition being applied, yellow in the grid: unlit (when not empty) is no longer
  // marked, lit (when not empty) is marked now. A cell once marked stays remembered until
  // another is marked, also when its mark is taken off at the end of a run.
  virtual void HighlightChanged(GridPlace /*unlit*/, GridPlace /*lit*/) {}
  // A test case was recorded or the cases were forgotten.
  virtual void CasesChanged() {}
  // The complexity fit was worked out again, or "Calcula" evaluated it.
  virtual void FitChanged() {}
  // An operating parameter was changed (toggled, or typed and saved).
  virtual void ParametersChanged() {}
  // The run entered a phase; runCommands() tells what its commands are now.
  virtual void RunPhaseChanged(RunPhase /*phase*/) {}
  // The run's descriptions were emptied ("Inicia proceso" before the line of step 0, closing the
  // machine).
  virtual void DescriptionsCleared() {}
};

// A typed grid cell: its bytes (a lower-case movement letter is raised by the check) and the
// places of the characters that Windows-1252 cannot hold.
struct TypedCell {
  std::string bytes;
  std::vector<int> unheldPositions;
};
using TypedGrid = std::array<std::array<TypedCell, kMaxSymbols + 1>, kMaxStates + 1>;

struct CellCheck {
  int row = 0;
  int column = 0;
  CellFault fault = CellFault::None;
  bool raised = false;  // the movement letter was raised to a capital
};

class Session {
 public:
  // historyLimit: how many of a run's latest steps can be taken back (kHistoryLimit but in the
  // tests of what happens when a long run reaches it).
  explicit Session(std::filesystem::path folder, std::size_t historyLimit = kHistoryLimit);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void AddListener(SessionListener* listener);
  void RemoveListener(SessionListener* listener);

  const std::filesystem::path& folder() const { return folder_; }
  const MachineDefinition& machine() const { return machine_; }
  const Tape& tape() const { return tape_; }
  const InputString& input() const { return input_; }
  const RunState& run() const { return run_; }
  const TestCaseTable& cases() const { return cases_; }
  const OperatingParameters& parameters() const { return params_; }
  const MachineCatalogue& catalogue() const { return catalogue_; }
  // The remembered yellow cell of the grid, and whether it is yellow now (a machine loaded,
  // defined or closed shows no yellow cell).
  GridPlace highlight() const { return highlight_; }
  bool highlightLit() const { return highlightLit_; }
  // A diagram shows the run's current state while a run is under way and while the yellow cell
  // it left is lit (an aborted run's).
  bool currentStateShown() const { return machine_.loaded && (run_.runStarted || highlightLit_); }
  // The coefficients a, b, c, d as the expression panel shows them, and the last "Calcula".
  const std::array<std::string, 4>& fitTexts() const { return fitTexts_; }
  struct Evaluation {
    int n = 0;
    double T = 0;
  };
  const std::optional<Evaluation>& lastEvaluation() const { return lastEvaluation_; }
  // The fit of the cases as they are now; nothing before they are fitted (or when they cannot be).
  const std::optional<ComplexityFit>& fit() const { return fit_; }
  // The grid cell of the transition the next step applies.
  GridPlace NextTransition() const;
  bool IsBreakpoint(GridPlace place) const;
  // The run ended by a halt or in the undefined state, and has not been stepped back since.
  bool runEnded() const { return ended_; }
  // How many steps can be taken back.
  std::size_t stepsToTakeBack() const { return history_.size(); }
  // At most this many of a run's latest steps can be taken back.
  static constexpr std::size_t kHistoryLimit = std::size_t{1} << 20;
  // The run's instantaneous descriptions as the list shows them, in bytes, oldest first: the
  // line of step 0, then one for each counted step since (a step taken back takes its line
  // away). At most kDescriptionLimit lines are kept, the oldest going first; closing the machine
  // empties them.
  const std::deque<std::string>& descriptions() const { return descriptions_; }
  static constexpr std::size_t kDescriptionLimit = std::size_t{1} << 16;
  // How many of the oldest lines go when `held` lines are held: once there are more than
  // kDescriptionLimit, a sixteenth of them more than the excess, so that a list drops its
  // lines in batches rather than one at every step.
  static constexpr std::size_t LinesToDrop(std::size_t held) {
    return held > kDescriptionLimit ? held - (kDescriptionLimit - kDescriptionLimit / 16) : 0;
  }
  // How many of the oldest lines went since the descriptions were last emptied: the line
  // descriptions()[i] is the run's line number droppedDescriptions() + i, from 0.
  std::size_t droppedDescriptions() const { return droppedDescriptions_; }
  // The phase the run's commands were last put in, and what they are now.
  RunPhase runPhase() const { return phase_; }
  RunCommands runCommands() const;

  // Start-up: no machine, no run, no cases, the settings read (created with the defaults when
  // missing; the defaults when the file is bad) and the folder scanned. Gives what the user is to
  // be told of the settings file, or nothing.
  std::string StartUp();
  // Reads the catalogue of the input kind again.
  void ScanCatalogue();

  // --- machines --------------------------------------------------------------------------
  enum class Refusal {
    None,
    MachineLoaded,
    NoMachine,
    NotStarted,
    NoInput,
    NothingToTakeBack,  // at step 0 (shown as nothing)
    RunOver,            // the run has ended: nothing is left to run (shown as nothing)
  };
  // "Lee Máquina": the catalogue can be listed only while no machine is loaded.
  Refusal OpenCatalogue() const;
  // Loads entry `line` (from 0) of the catalogue; false when its file could not be read.
  // Throws std::ios_base::failure on a read error after the open.
  bool LoadFromCatalogue(int line);
  // "Nueva Máquina": refused while a machine is loaded.
  Refusal BeginNewMachine();
  // "Define transiciones" on a new machine: checks and stores the typed definition.
  DefinitionFault DefineMachine(const TypedDefinition& typed);
  // "Define transiciones" after "Edita": the new name of the loaded machine.
  DefinitionFault RenameMachine(const std::string& name, bool representable);
  // The grid's cells of the machine's rows and columns, in the order they are reported; raises
  // each lower-case movement letter in grid.
  std::vector<CellCheck> CheckGrid(TypedGrid& grid) const;
  // A new machine would take the place of a stored file of the output kind.
  bool WouldReplaceStoredMachine() const;
  // Why the machine with these cells cannot be stored in the output kind without changing (a
  // description the text layout cannot hold), in Spanish; empty when it can.
  std::string StoreRefusal(const TypedGrid& grid) const;
  // "Confirma": the checked grid becomes the transition table and the machine is stored;
  // false when its file cannot be written or the output kind cannot hold it (StoreRefusal).
  // Throws std::ios_base::failure on a write error.
  bool StoreMachine(const TypedGrid& grid);
  // "Ignora y cierra" of a definition (closed false) and "Cierra" (closed true, which also
  // clears the tape): back to no machine, the run ended.
  void CloseMachine(bool closed);

  // --- input and run -----------------------------------------------------------------------
  // "Define entrada": refused with no machine; clears the tape (its strip keeps showing the
  // old one until it is shown again).
  Refusal BeginInput();
  enum class InputLoad { Refused, Loaded, LoadedAndSuspended };
  // "Carga entrada": text as Windows-1252 bytes; representable false when a typed character
  // has no byte there.
  InputLoad LoadInput(std::string_view bytes, bool representable);
  // "Inicia proceso": the run at step 0, with no state before it and no move yet.
  Refusal Start();
  // A run command: refused, or the step it made.
  struct CommandedStep {
    Refusal refusal = Refusal::None;
    StepReport step;
  };
  // "Próximo paso".
  CommandedStep StepByHand();
  // "Automático" / "Manual": entering or leaving automatic mode performs one step.
  CommandedStep ToggleAutomatic();
  // One tick of the 100 ms timer; a step when automatic mode is due to make one. Automatic mode
  // stops before a marked transition and, as the run to the end does, at a configuration the
  // run has been in before.
  std::optional<StepReport> Tick();
  // "Aborta proceso".
  Refusal Abort();
  // "Paso atrás": the configuration one step earlier, in manual mode (automatic mode is left
  // first); right after the run ended the end is taken back (its test case stays recorded and
  // is not recorded again when the run ends again).
  struct StepBackOutcome {
    Refusal refusal = Refusal::None;
    bool reopened = false;  // the run had ended: its report no longer applies
    StepChange change;
  };
  StepBackOutcome StepBack();
  // "Hasta el final": from the current step at the core's speed, up to the step limit of the
  // parameters, without telling each step; it stops before a marked transition (but for the
  // first step) and when a configuration comes back.
  // Paused: a slice spent its budget with the run still going.
  enum class FullRunEnd { Ended, Aborted, Breakpoint, Cycle, Limit, Paused };
  struct FullRun {
    Refusal refusal = Refusal::None;
    FullRunEnd end = FullRunEnd::Limit;
    std::uint32_t counted = 0;      // the counted steps made
    StepReport last;                // Ended, Aborted: the last step as a step by hand reports it
    std::uint32_t repeatStep = 0;   // Cycle: the configuration of this step...
    std::uint32_t earlierStep = 0;  // ...is the one of this earlier step
  };
  FullRun RunToEnd();
  // The same a slice at a time, so that a view stays in hand while a long run goes on: at most
  // budget steps, then FullRunEnd::Paused with nothing else changed. countedBefore: the counted
  // steps of the slices before (the step limit counts them all); resumed: a slice after the
  // first, which stops before a marked transition from its first step on.
  struct FullRunSlice {
    std::uint32_t budget = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t countedBefore = 0;
    bool resumed = false;
  };
  FullRun RunToEnd(const FullRunSlice& slice);
  // "Punto de parada": marks or unmarks the transition of a grid cell of the loaded machine;
  // false when there is no such transition. Marks last until another machine is loaded or the
  // machine is closed.
  bool ToggleBreakpoint(GridPlace place);
  // A cell of the loaded machine's rows and columns.
  bool CanMarkBreakpoint(GridPlace place) const;

  // --- report and fit ----------------------------------------------------------------------
  // "Guarda entrada": true when the input was stored with the machine.
  bool SaveInput();
  enum class FitOutcome { Fitted, NotFourCases, RepeatedSizes };
  // "Complejidad", and the end of a run that recorded a fourth case. Throws std::domain_error
  // on a zero pivot.
  FitOutcome Fit(bool requireFourCases = true);
  // "Calcula" for the size typed (a whole number, taken modulo 256): the value as shown, or
  // nothing for a size of 0. The coefficients are read back from their texts with the decimal
  // symbols and systemSeparator, as they are shown. Throws std::invalid_argument for a text
  // that is no number.
  std::optional<std::string> Calculate(std::string_view sizeText, char systemSeparator);

  // --- operating parameters ----------------------------------------------------------------
  void ToggleInputKind();
  void ToggleOutputKind();
  void ToggleDecimalSymbol();
  // "Guarda config": the interval and limit as typed; false when Config.dat cannot be written.
  // Throws std::invalid_argument for a text that is no number and std::out_of_range, with a
  // Spanish text naming the field, for a number outside 0 to 65535 (the interval is taken
  // first).
  bool SaveParameters(std::string_view intervalText, std::string_view limitText);

 private:
  class Recorder;
  friend class Recorder;
  StepReport PerformStep();
  StepReport Finish(const EngineOutcome& outcome, const StepChange& change);
  void KnowCycles();
  void EndRun(StepReport& step);
  void Record(const StepChange& change);
  void AddDescription(std::string line);
  void ForgetRun();
  void ClearBreakpoints();
  void SetCondition(Condition condition);
  void MarkHighlight(GridPlace lit, bool movingOn);
  void UnmarkHighlight();
  void ForgetCases();
  void TellParameters();
  void EnterPhase(RunPhase phase);
  template <typename Call>
  void Notify(const Call& call);

  std::filesystem::path folder_;
  std::vector<SessionListener*> listeners_;
  MachineDefinition machine_;
  Tape tape_;
  InputString input_;
  RunState run_;
  TestCaseTable cases_;
  OperatingParameters params_;
  MachineCatalogue catalogue_;
  std::string lastLoadedName_;
  GridPlace highlight_;
  bool highlightLit_ = false;
  std::size_t historyLimit_;
  std::vector<StepChange> history_;  // the run's steps, oldest first
  std::deque<std::string> descriptions_;
  std::size_t droppedDescriptions_ = 0;
  RunPhase phase_ = RunPhase::NoInput;
  RunCommands commands_;  // as designed until a phase sets them
  bool ended_ = false;
  bool endReported_ = false;  // the run's end was reported once: no case is recorded again
  BreakpointTable breakpoints_{};
  // The configurations of the run's steps that can be taken back, once a run that looks for
  // cycles needed them; kept up to date from then on.
  CycleMemory cycles_;
  bool cyclesKnown_ = false;
  std::array<std::string, 4> fitTexts_ = CoefficientTexts(ComplexityFit{});
  std::optional<Evaluation> lastEvaluation_;
  std::optional<ComplexityFit> fit_;
};

}  // namespace mtsim
