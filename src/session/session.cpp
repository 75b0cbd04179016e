#include "session/session.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "analysis/number_text.h"
#include "files/machine_file.h"
#include "text/texts.h"

namespace mtsim {
namespace {

bool MachineFileExists(const std::filesystem::path& folder, char kind, const std::string& name) {
  const std::optional<std::filesystem::path> file = MachineFilePath(folder, name, kind);
  std::error_code ec;
  return file && std::filesystem::is_regular_file(*file, ec);
}

}  // namespace

Session::Session(std::filesystem::path folder, std::size_t historyLimit)
    : folder_(std::move(folder)), historyLimit_(std::max<std::size_t>(historyLimit, 2)) {}

void Session::AddListener(SessionListener* listener) {
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listeners_.push_back(listener);
  }
}

void Session::RemoveListener(SessionListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

// A listener may come or go while it is told something: the ones present at the start are told.
template <typename Call>
void Session::Notify(const Call& call) {
  const std::vector<SessionListener*> listeners = listeners_;
  for (SessionListener* listener : listeners) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) call(*listener);
  }
}

void Session::SetCondition(Condition condition) {
  run_.condition = condition;
  Notify([condition](SessionListener& l) { l.ConditionChanged(condition); });
}

// lit becomes yellow and remembered; when moving on from the remembered cell, that one loses its
// mark first.
void Session::MarkHighlight(GridPlace lit, bool movingOn) {
  const GridPlace unlit = movingOn ? highlight_ : GridPlace{};
  highlight_ = lit;
  highlightLit_ = true;
  Notify([unlit, lit](SessionListener& l) { l.HighlightChanged(unlit, lit); });
}

// The end of a run takes the mark off; the cell stays remembered.
void Session::UnmarkHighlight() {
  const GridPlace unlit = highlight_;
  highlightLit_ = false;
  Notify([unlit](SessionListener& l) { l.HighlightChanged(unlit, {}); });
}

namespace {

enum Switch : std::uint8_t { kOff, kOn, kKeep };

struct PhaseDesign {
  Switch start, next, automatic, abort;
  Switch leavesAutomatic;  // the third command reads "Manual"
  Switch covered;
};

// The run commands in each phase of a run, indexed by RunPhase.
constexpr PhaseDesign kPhases[] = {
    //  Inicia  Próximo Automát. Aborta  "Manual" cover
    {kKeep, kKeep, kKeep, kKeep, kKeep, kOn},  // NoInput
    {kOn, kOff, kOff, kOff, kOff, kOff},       // Ready
    {kOff, kOn, kOff, kOn, kKeep, kKeep},      // Started
    {kOff, kOn, kOn, kOn, kOff, kKeep},        // Manual
    {kOff, kOff, kKeep, kOn, kOn, kKeep},      // Automatic
    {kKeep, kKeep, kKeep, kKeep, kKeep, kOn},  // Ended
    {kOff, kOn, kOn, kOn, kOff, kOff},         // Resumed: stepped back, stopped early
};

void Apply(Switch value, bool& command) {
  if (value != kKeep) command = value == kOn;
}

}  // namespace

void Session::EnterPhase(RunPhase phase) {
  const PhaseDesign& design = kPhases[static_cast<int>(phase)];
  Apply(design.start, commands_.start);
  Apply(design.next, commands_.next);
  Apply(design.automatic, commands_.automatic);
  Apply(design.abort, commands_.abort);
  Apply(design.leavesAutomatic, commands_.leavesAutomatic);
  Apply(design.covered, commands_.covered);
  phase_ = phase;
  Notify([phase](SessionListener& l) { l.RunPhaseChanged(phase); });
}

RunCommands Session::runCommands() const {
  RunCommands commands = commands_;
  commands.stepBack = run_.runStarted && !history_.empty();
  commands.runToEnd = run_.runStarted && !ended_;
  return commands;
}

void Session::ForgetCases() {
  cases_.caseCount = 0;
  fit_.reset();
  Notify([](SessionListener& l) { l.CasesChanged(); });
}

std::string Session::StartUp() {
  SetCondition(Condition::NotLoaded);
  run_.runStarted = false;
  run_.automatic = false;
  machine_.loaded = false;
  ForgetCases();
  ClearAlphabets(machine_);
  Notify([](SessionListener& l) { l.MachineChanged(); });
  // A first start with no settings file names the machine to be defined.
  LoadedSettings settings = LoadOperatingParameters(folder_);
  params_ = settings.params;
  if (settings.origin == SettingsOrigin::Created) machine_.name = "caso_de_prueba";
  commands_ = RunCommands{};
  EnterPhase(RunPhase::NoInput);
  ScanCatalogue();
  return std::move(settings.problem);
}

void Session::ScanCatalogue() { ScanMachineFiles(folder_, params_.inputKind, catalogue_); }

// ---------------------------------------------------------------- machines

Session::Refusal Session::OpenCatalogue() const {
  return machine_.loaded ? Refusal::MachineLoaded : Refusal::None;
}

bool Session::LoadFromCatalogue(int line) {
  machine_.name = MachineNameOf(catalogue_.entries.at(static_cast<std::size_t>(line)).baseName);
  if (!ReadMachineFile(params_.inputKind, folder_, machine_, tape_, input_)) return false;
  // Test cases recorded for another machine no longer apply.
  if (machine_.name != lastLoadedName_) ForgetCases();
  lastLoadedName_ = machine_.name;
  highlightLit_ = false;  // the grid shows the new machine's cells
  ClearBreakpoints();
  SetCondition(Condition::Available);
  machine_.loaded = true;
  Notify([](SessionListener& l) { l.MachineChanged(); });
  return true;
}

Session::Refusal Session::BeginNewMachine() {
  if (machine_.loaded) return Refusal::MachineLoaded;
  highlightLit_ = false;  // the grid is blank for the new machine
  SetCondition(Condition::Editing);
  return Refusal::None;
}

DefinitionFault Session::DefineMachine(const TypedDefinition& typed) {
  const DefinitionFault fault = mtsim::DefineMachine(typed, machine_);
  if (fault == DefinitionFault::None) {
    highlightLit_ = false;
    Notify([](SessionListener& l) { l.MachineChanged(); });
  }
  return fault;
}

DefinitionFault Session::RenameMachine(const std::string& name, bool representable) {
  // The new name must be one the catalogue can give back, as on the new-machine path.
  if (!IsValidMachineName(name, representable)) return DefinitionFault::Name;
  machine_.name = name;
  Notify([](SessionListener& l) { l.MachineChanged(); });
  return DefinitionFault::None;
}

std::vector<CellCheck> Session::CheckGrid(TypedGrid& grid) const {
  std::vector<CellCheck> checks;
  for (int r = 1; r <= machine_.stateCount && r <= kMaxStates; ++r) {
    for (int c = 1; c <= machine_.symbolCount && c <= kMaxSymbols; ++c) {
      TypedCell& cell = grid[r][c];
      CellCheck check{r, c};
      check.raised = RaiseMovementLetter(cell.bytes);
      check.fault = CheckTypedCell(machine_, cell.bytes, cell.unheldPositions);
      checks.push_back(check);
    }
  }
  return checks;
}

bool Session::WouldReplaceStoredMachine() const {
  // An edited machine is stored over its own file.
  return !machine_.loaded && MachineFileExists(folder_, params_.outputKind, machine_.name);
}

namespace {

void TakeCells(MachineDefinition& machine, const TypedGrid& grid) {
  for (int r = 1; r <= machine.stateCount && r <= kMaxStates; ++r) {
    for (int c = 1; c <= machine.symbolCount && c <= kMaxSymbols; ++c) {
      SetTableCell(machine.transitions, r, c, grid[r][c].bytes);
    }
  }
}

}  // namespace

std::string Session::StoreRefusal(const TypedGrid& grid) const {
  if (params_.outputKind != 'T') return {};
  MachineDefinition stored = machine_;
  TakeCells(stored, grid);
  // A new text file holds no input.
  return TextLayoutRefusal(stored, InputString{});
}

bool Session::StoreMachine(const TypedGrid& grid) {
  if (!StoreRefusal(grid).empty()) return false;
  TakeCells(machine_, grid);
  if (!WriteMachineFile(params_.outputKind, folder_, machine_, input_)) return false;
  ScanCatalogue();
  SetCondition(Condition::Available);
  ForgetCases();
  machine_.loaded = true;
  Notify([](SessionListener& l) { l.MachineChanged(); });
  return true;
}

void Session::CloseMachine(bool closed) {
  // A run of the closed machine ends with it: the timer steps nothing more, and what it kept
  // goes at once.
  if (closed) {
    ClearTape(tape_);
    std::deque<std::string>().swap(descriptions_);
    droppedDescriptions_ = 0;
  }
  ForgetRun();
  run_.runStarted = false;
  run_.automatic = false;
  highlightLit_ = false;
  ClearBreakpoints();
  SetCondition(closed ? Condition::NoDataClosed : Condition::NoDataAbandoned);
  ClearAlphabets(machine_);
  machine_.loaded = false;
  Notify([](SessionListener& l) { l.MachineChanged(); });
  if (closed) Notify([](SessionListener& l) { l.DescriptionsCleared(); });
  EnterPhase(RunPhase::NoInput);
}

// ---------------------------------------------------------------- input and run

Session::Refusal Session::BeginInput() {
  if (!machine_.loaded) return Refusal::NoMachine;
  ClearTape(tape_);
  ForgetRun();  // the steps so far were made on another tape
  return Refusal::None;
}

Session::InputLoad Session::LoadInput(std::string_view bytes, bool representable) {
  // A character the tape cannot hold is refused rather than stored as another one.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(kTapeLength) || !representable) {
    return InputLoad::Refused;
  }
  // A new input ends an automatic run, which would otherwise step on with no command enabled
  // that stops it.
  bool suspended = false;
  if (run_.automatic) {
    run_.automatic = false;
    run_.runStarted = false;
    SetCondition(Condition::Suspended);
    suspended = true;
  }
  mtsim::LoadInput(tape_, input_, bytes);
  tape_.head = 0;
  ForgetRun();
  EnterPhase(RunPhase::Ready);
  return suspended ? InputLoad::LoadedAndSuspended : InputLoad::Loaded;
}

Session::Refusal Session::Start() {
  if (!machine_.loaded || input_.lastIndex == 0) return Refusal::NoInput;
  // The status line shows this run's step 0 only, nothing of a run before it.
  run_.previousState = 0;
  run_.lastMove = 0;
  const StepOutcome first = StartRun(machine_, tape_, run_);
  run_.runStarted = true;
  ForgetRun();
  descriptions_.clear();
  droppedDescriptions_ = 0;
  Notify([](SessionListener& l) { l.DescriptionsCleared(); });
  AddDescription(InstantaneousDescription(run_, tape_));
  ended_ = false;
  Notify([this](SessionListener& l) { l.ConditionChanged(run_.condition); });
  Notify([](SessionListener& l) { l.RunStarted(); });
  // A run that was aborted left its cell yellow: the new run starts from one yellow cell only.
  MarkHighlight(first.next, highlightLit_);
  EnterPhase(RunPhase::Started);
  return Refusal::None;
}

GridPlace Session::NextTransition() const { return mtsim::NextTransition(machine_, tape_, run_); }

bool Session::IsBreakpoint(GridPlace place) const { return IsMarked(breakpoints_, place); }

bool Session::CanMarkBreakpoint(GridPlace place) const {
  return machine_.loaded && place.row >= 1 && place.row <= std::min<int>(machine_.stateCount, kMaxStates) &&
         place.column >= 1 && place.column <= std::min<int>(machine_.symbolCount, kMaxSymbols);
}

bool Session::ToggleBreakpoint(GridPlace place) {
  if (!CanMarkBreakpoint(place)) return false;
  bool& mark = breakpoints_[place.row][place.column];
  mark = !mark;
  Notify([](SessionListener& l) { l.BreakpointsChanged(); });
  return true;
}

void Session::ClearBreakpoints() {
  breakpoints_ = {};
  Notify([](SessionListener& l) { l.BreakpointsChanged(); });
}

// The memory of a run goes back to the system at once: a long run can hold much of it.
void Session::ForgetRun() {
  std::vector<StepChange>().swap(history_);
  cycles_.Clear();
  cyclesKnown_ = false;
  endReported_ = false;
}

void Session::AddDescription(std::string line) {
  descriptions_.push_back(std::move(line));
  const std::size_t dropped = LinesToDrop(descriptions_.size());
  descriptions_.erase(descriptions_.begin(), descriptions_.begin() + static_cast<std::ptrdiff_t>(dropped));
  droppedDescriptions_ += dropped;
}

void Session::KnowCycles() {
  if (cyclesKnown_) return;
  cycles_.Rebuild(tape_, run_, history_);
  cyclesKnown_ = true;
}

// Keeps every step the engine makes, to take it back; the views hear of each at once, or, when
// the run goes at full speed, of all their lines together afterwards.
class Session::Recorder final : public StepSink {
 public:
  Recorder(Session& session, RunAdvance* gathered) : session_(session), gathered_(gathered) {}
  void Applied(const StepChange& change, GridPlace applied, const RunState& run, const Tape& tape) override {
    last = change;
    lastApplied = applied;
    session_.Record(change);
    if (!change.halting) {
      std::string line = InstantaneousDescription(run, tape);
      if (gathered_) gathered_->descriptions.push_back(line);
      session_.AddDescription(std::move(line));
    }
    if (gathered_) return;
    if (!change.halting) session_.MarkHighlight(session_.NextTransition(), true);
    session_.Notify([&change](SessionListener& l) { l.StepApplied(change); });
  }

  StepChange last;        // of the last step handed over
  GridPlace lastApplied;  // the grid cell of its transition

 private:
  Session& session_;
  RunAdvance* gathered_;
};

// A very long run keeps only its latest steps: the oldest half goes when the limit is reached.
void Session::Record(const StepChange& change) {
  const bool trimmed = history_.size() >= historyLimit_;
  if (trimmed) {
    history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(historyLimit_ / 2));
  }
  history_.push_back(change);
  // The cycle check looks only as far back as steps can be taken back: the configurations of the
  // steps kept are remembered again at once, since the run going on may come back to one of them
  // before this command ends.
  if (trimmed && cyclesKnown_) cycles_.Rebuild(tape_, run_, history_);
}

// A run that halted or reached the undefined state: automatic mode ends with it, the yellow mark
// goes, and the report is made; an end reported before (the run was stepped back and forward
// again) records no second test case.
void Session::EndRun(StepReport& step) {
  ended_ = true;
  run_.automatic = false;
  SetCondition(Condition::Available);
  UnmarkHighlight();
  EnterPhase(RunPhase::Ended);
  TestCaseTable unchanged = cases_;
  step.report = ReportEndOfRun(step.result == StepResult::UndefinedEnd, machine_, tape_, input_, run_,
                               endReported_ ? unchanged : cases_);
  if (endReported_) step.report.caseRecorded = step.report.fitDue = false;
  endReported_ = true;
  if (step.report.caseRecorded) {
    fit_.reset();  // until the cases are fitted again
    Notify([](SessionListener& l) { l.CasesChanged(); });
  }
  Notify([&step](SessionListener& l) { l.RunEnded(step.report); });
}

// What a step told one at a time leaves to do: the end of the run, or the views told of an abort.
StepReport Session::Finish(const EngineOutcome& outcome, const StepChange& change) {
  StepReport step;
  step.result = ResultOf(outcome.stop);
  step.change = change;
  switch (step.result) {
    case StepResult::Halted:
    case StepResult::UndefinedEnd:
      EndRun(step);
      break;
    case StepResult::Aborted:
      // The step suspended the run.
      Notify([this](SessionListener& l) { l.ConditionChanged(run_.condition); });
      break;
    case StepResult::Stepped:
      break;
  }
  return step;
}

StepReport Session::PerformStep() {
  Recorder recorder(*this, nullptr);
  EngineRules rules;
  rules.stepBudget = 1;
  RememberedCycles remembered(cyclesKnown_ ? &cycles_ : nullptr, false);
  const EngineOutcome outcome = AdvanceRun(machine_, tape_, run_, rules, remembered, recorder);
  return Finish(outcome, recorder.last);
}

Session::CommandedStep Session::StepByHand() {
  if (!run_.runStarted) return {Refusal::NotStarted, {}};
  SetCondition(Condition::Manual);
  CommandedStep command{Refusal::None, PerformStep()};
  // A step that ended the run leaves the cover over the commands.
  EnterPhase(RunPhase::Manual);
  return command;
}

Session::CommandedStep Session::ToggleAutomatic() {
  if (!run_.runStarted) return {Refusal::NotStarted, {}};
  CommandedStep command;
  if (!run_.automatic) {
    // The first automatic step is made at once.
    SetCondition(Condition::Automatic);
    run_.automatic = true;
    command.step = PerformStep();
    run_.tickCount = 0;
    EnterPhase(RunPhase::Automatic);
  } else {
    // Leaving automatic mode makes one more step.
    SetCondition(Condition::Manual);
    EnterPhase(RunPhase::Manual);
    command.step = PerformStep();
    run_.automatic = false;
  }
  return command;
}

std::optional<StepReport> Session::Tick() {
  if (!AutomaticTickDue(run_, params_.autoInterval)) return std::nullopt;
  KnowCycles();
  Recorder recorder(*this, nullptr);
  EngineRules rules;
  rules.stepBudget = 1;
  rules.breakpoints = &breakpoints_;
  RememberedCycles remembered(&cycles_, true);
  const EngineOutcome outcome = AdvanceRun(machine_, tape_, run_, rules, remembered, recorder);
  // Automatic mode stops before a marked transition and at a cycle, in manual mode.
  if (outcome.stop == EngineStop::Breakpoint) {
    run_.automatic = false;
    SetCondition(Condition::Stopped);
    // On by hand from here.
    EnterPhase(RunPhase::Resumed);
    StepReport stopped;
    stopped.breakpoint = true;
    return stopped;
  }
  StepReport step = Finish(outcome, recorder.last);
  if (outcome.stop == EngineStop::Cycle) {
    run_.automatic = false;
    SetCondition(Condition::Cycling);
    EnterPhase(RunPhase::Resumed);
    step.cycle = StepReport::Cycle{outcome.repeatStep, outcome.earlierStep};
  }
  return step;
}

Session::Refusal Session::Abort() {
  if (!run_.runStarted) return Refusal::NotStarted;
  run_.runStarted = false;
  run_.automatic = false;
  SetCondition(Condition::Suspended);
  return Refusal::None;
}

Session::StepBackOutcome Session::StepBack() {
  StepBackOutcome outcome;
  if (!run_.runStarted || history_.empty()) {
    outcome.refusal = run_.runStarted ? Refusal::NothingToTakeBack : Refusal::NotStarted;
    return outcome;
  }
  outcome.reopened = std::exchange(ended_, false);
  run_.automatic = false;
  outcome.change = history_.back();
  history_.pop_back();
  if (!outcome.change.halting) {
    if (cyclesKnown_) cycles_.Forget(ConfigurationOf(tape_, run_), run_.stepCount);
    if (!descriptions_.empty()) descriptions_.pop_back();
  }
  UndoStep(tape_, run_, outcome.change);
  SetCondition(Condition::Manual);
  MarkHighlight(NextTransition(), true);
  Notify([&outcome](SessionListener& l) { l.StepUndone(outcome.change); });
  EnterPhase(RunPhase::Resumed);
  return outcome;
}

Session::FullRun Session::RunToEnd() { return RunToEnd(FullRunSlice{}); }

Session::FullRun Session::RunToEnd(const FullRunSlice& slice) {
  FullRun result;
  if (!run_.runStarted || ended_) {
    result.refusal = run_.runStarted ? Refusal::RunOver : Refusal::NotStarted;
    return result;
  }
  run_.automatic = false;

  const std::uint32_t limit =
      params_.stepLimit > slice.countedBefore ? params_.stepLimit - slice.countedBefore : 0;
  KnowCycles();
  const std::uint32_t most = std::min(limit, slice.budget);
  cycles_.Reserve(cycles_.size() + most + 1);
  RunAdvance advance{run_.stepCount, {}};
  advance.descriptions.reserve(most);
  Recorder recorder(*this, &advance);
  EngineRules rules;
  rules.stepBudget = slice.budget;
  rules.countedLimit = limit;
  rules.breakpoints = &breakpoints_;
  rules.firstToo = slice.resumed;  // the command goes on from a marked transition it stands before
  RememberedCycles remembered(&cycles_, true);
  const EngineOutcome outcome = AdvanceRun(machine_, tape_, run_, rules, remembered, recorder);
  result.counted = outcome.counted;
  if (outcome.stop == EngineStop::Paused) {
    result.end = FullRunEnd::Paused;
    if (!advance.descriptions.empty()) Notify([&advance](SessionListener& l) { l.RunAdvanced(advance); });
    return result;
  }
  switch (outcome.stop) {
    case EngineStop::Halted:
    case EngineStop::UndefinedEnd:
    case EngineStop::Aborted:
      result.end = outcome.stop == EngineStop::Aborted ? FullRunEnd::Aborted : FullRunEnd::Ended;
      result.last.result = ResultOf(outcome.stop);
      // Only the halting step changed something; an abort or an ending in '-' changes nothing.
      if (outcome.stop == EngineStop::Halted) result.last.change = recorder.last;
      break;
    case EngineStop::Breakpoint: result.end = FullRunEnd::Breakpoint; break;
    case EngineStop::Cycle:
      result.end = FullRunEnd::Cycle;
      result.repeatStep = outcome.repeatStep;
      result.earlierStep = outcome.earlierStep;
      break;
    case EngineStop::StepLimit:
    case EngineStop::Paused:  // told above
      result.end = FullRunEnd::Limit;
      break;
  }
  const GridPlace haltingTransition = recorder.lastApplied;

  // The views learn of the steps at once, then of how the run stands.
  if (!advance.descriptions.empty()) Notify([&advance](SessionListener& l) { l.RunAdvanced(advance); });
  switch (result.end) {
    case FullRunEnd::Ended:
      // As at the end of a step by hand: the last transition applied was yellow until the end.
      if (result.last.result == StepResult::Halted) {
        MarkHighlight(haltingTransition, true);
        Notify([&result](SessionListener& l) { l.StepApplied(result.last.change); });
      } else {
        MarkHighlight(NextTransition(), true);
      }
      EndRun(result.last);
      break;
    case FullRunEnd::Aborted:
      MarkHighlight(NextTransition(), true);
      Notify([this](SessionListener& l) { l.ConditionChanged(run_.condition); });
      EnterPhase(RunPhase::Resumed);
      break;
    case FullRunEnd::Breakpoint:
    case FullRunEnd::Cycle:
    case FullRunEnd::Limit:
      MarkHighlight(NextTransition(), true);
      SetCondition(result.end == FullRunEnd::Breakpoint ? Condition::Stopped
                   : result.end == FullRunEnd::Cycle    ? Condition::Cycling
                                                        : Condition::Limit);
      EnterPhase(RunPhase::Resumed);
      break;
    case FullRunEnd::Paused:
      break;
  }
  return result;
}

// ---------------------------------------------------------------- report and fit

bool Session::SaveInput() {
  return SaveInputToMachineFile(params_.outputKind, folder_, machine_, input_);
}

Session::FitOutcome Session::Fit(bool requireFourCases) {
  if (requireFourCases && cases_.caseCount != 4) return FitOutcome::NotFourCases;
  const std::optional<ComplexityFit> fit = FitComplexity(cases_);
  if (!fit) return FitOutcome::RepeatedSizes;
  fit_ = fit;
  fitTexts_ = CoefficientTexts(*fit);
  lastEvaluation_.reset();
  Notify([](SessionListener& l) { l.FitChanged(); });
  return FitOutcome::Fitted;
}

std::optional<std::string> Session::Calculate(std::string_view sizeText, char systemSeparator) {
  const auto size = static_cast<std::uint8_t>(ParseInteger(sizeText));
  if (size == 0) return std::nullopt;
  const double T =
      EvaluateShown(fitTexts_, size, params_.alternativeSymbol, params_.decimalSymbol, systemSeparator);
  lastEvaluation_ = Evaluation{size, T};
  Notify([](SessionListener& l) { l.FitChanged(); });
  return TimeValueText(T);
}

// ---------------------------------------------------------------- operating parameters

// A kind other than 'B' becomes 'B', as the panel's button shows it.
void Session::TellParameters() {
  Notify([](SessionListener& l) { l.ParametersChanged(); });
}

void Session::ToggleInputKind() {
  params_.inputKind = params_.inputKind != 'B' ? 'B' : 'T';
  TellParameters();
}

void Session::ToggleOutputKind() {
  params_.outputKind = params_.outputKind != 'B' ? 'B' : 'T';
  TellParameters();
}

void Session::ToggleDecimalSymbol() {
  if (params_.decimalSymbol == ',') {
    params_.decimalSymbol = '.';
    params_.alternativeSymbol = ',';
  } else {
    params_.decimalSymbol = ',';
    params_.alternativeSymbol = '.';
  }
  TellParameters();
}

namespace {

// A number the 16-bit field can hold; anything else is refused rather than cut to its low bits
// (65536 would become a limit of 0).
std::uint16_t FieldValue(std::string_view typed, std::string_view field) {
  const std::int32_t value = ParseInteger(typed);
  if (value < 0 || value > std::numeric_limits<std::uint16_t>::max()) {
    throw std::out_of_range(text::FieldRangeRefusal(field, value));
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

bool Session::SaveParameters(std::string_view intervalText, std::string_view limitText) {
  // The views hear of the change also when the limit is refused: the interval was taken.
  struct Told {
    Session& session;
    ~Told() { session.TellParameters(); }
  } told{*this};
  params_.autoInterval = FieldValue(intervalText, text::kIntervalField);
  params_.stepLimit = FieldValue(limitText, text::kStepLimitField);
  // The first option flag is stored as the input kind the panel shows.
  params_.optionFlag1 = params_.inputKind;
  return SaveOperatingParameters(folder_, params_);
}

}  // namespace mtsim
