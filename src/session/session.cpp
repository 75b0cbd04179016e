#include "session/session.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "analysis/number_text.h"
#include "files/machine_file.h"

namespace mtsim {
namespace {

bool MachineFileExists(const std::filesystem::path& folder, char kind, const std::string& name) {
  const std::optional<std::filesystem::path> file = MachineFilePath(folder, name, kind);
  std::error_code ec;
  return file && std::filesystem::is_regular_file(*file, ec);
}

}  // namespace

Session::Session(std::filesystem::path folder) : folder_(std::move(folder)) {}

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
  if (closed) ClearTape(tape_);
  // A run of the closed machine ends with it: the timer steps nothing more.
  run_.runStarted = false;
  run_.automatic = false;
  highlightLit_ = false;
  ClearBreakpoints();
  SetCondition(closed ? Condition::NoDataClosed : Condition::NoDataAbandoned);
  ClearAlphabets(machine_);
  machine_.loaded = false;
  Notify([](SessionListener& l) { l.MachineChanged(); });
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
  return suspended ? InputLoad::LoadedAndSuspended : InputLoad::Loaded;
}

Session::Refusal Session::Start() {
  if (!machine_.loaded || input_.lastIndex == 0) return Refusal::NoInput;
  const StepOutcome first = StartRun(machine_, tape_, run_);
  run_.runStarted = true;
  ForgetRun();
  ended_ = false;
  Notify([this](SessionListener& l) { l.ConditionChanged(run_.condition); });
  Notify([](SessionListener& l) { l.RunStarted(); });
  // A run that was aborted left its cell yellow: the new run starts from one yellow cell only.
  MarkHighlight(first.next, highlightLit_);
  return Refusal::None;
}

GridPlace Session::NextTransition() const {
  return {StateIndex(machine_, run_.currentState), SymbolIndex(machine_, tape_.cells[tape_.head])};
}

bool Session::IsBreakpoint(GridPlace place) const {
  return place.row >= 1 && place.row <= kMaxStates && place.column >= 1 &&
         place.column <= kMaxSymbols && breakpoints_[place.row][place.column];
}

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

void Session::ForgetRun() {
  history_.clear();
  endReported_ = false;
}

// A very long run keeps only its latest steps: the oldest half goes when the limit is reached.
void Session::Record(const StepChange& change) {
  if (history_.size() >= kHistoryLimit) {
    history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(kHistoryLimit / 2));
  }
  history_.push_back(change);
}

// A run that halted or reached the undefined state: automatic mode ends with it, the yellow mark
// goes, and the report is made; an end reported before (the run was stepped back and forward
// again) records no second test case.
void Session::EndRun(StepReport& step) {
  ended_ = true;
  run_.automatic = false;
  SetCondition(Condition::Available);
  UnmarkHighlight();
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

StepReport Session::PerformStep() {
  const StepOutcome outcome = Step(machine_, tape_, run_);
  StepReport step{outcome.result, outcome.change, {}};
  switch (outcome.result) {
    case StepResult::Halted:
    case StepResult::UndefinedEnd:
      if (outcome.result == StepResult::Halted) {
        Record(step.change);
        Notify([&step](SessionListener& l) { l.StepApplied(step.change); });
      }
      EndRun(step);
      break;
    case StepResult::Aborted:
      // The step suspended the run.
      Notify([this](SessionListener& l) { l.ConditionChanged(run_.condition); });
      break;
    case StepResult::Stepped:
      Record(step.change);
      MarkHighlight(outcome.next, true);
      Notify([&step](SessionListener& l) { l.StepApplied(step.change); });
      break;
  }
  return step;
}

Session::RunCommand Session::StepByHand() {
  if (!run_.runStarted) return {Refusal::NotStarted, {}};
  SetCondition(Condition::Manual);
  return {Refusal::None, PerformStep()};
}

Session::RunCommand Session::ToggleAutomatic() {
  if (!run_.runStarted) return {Refusal::NotStarted, {}};
  RunCommand command;
  if (!run_.automatic) {
    // The first automatic step is made at once.
    SetCondition(Condition::Automatic);
    run_.automatic = true;
    command.step = PerformStep();
    run_.tickCount = 0;
  } else {
    // Leaving automatic mode makes one more step.
    SetCondition(Condition::Manual);
    command.step = PerformStep();
    run_.automatic = false;
  }
  return command;
}

std::optional<StepReport> Session::Tick() {
  if (!AutomaticTickDue(run_, params_.autoInterval)) return std::nullopt;
  // Automatic mode stops before a marked transition, in manual mode.
  if (run_.currentState != kUndefined && IsBreakpoint(NextTransition())) {
    run_.automatic = false;
    SetCondition(Condition::Stopped);
    StepReport stopped;
    stopped.breakpoint = true;
    return stopped;
  }
  return PerformStep();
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
  UndoStep(tape_, run_, outcome.change);
  SetCondition(Condition::Manual);
  MarkHighlight(NextTransition(), true);
  Notify([&outcome](SessionListener& l) { l.StepUndone(outcome.change); });
  return outcome;
}

namespace {

// A configuration of the run: the tape, the head and the state.
struct Configuration {
  std::array<char, kTapeLength + 2> bytes;
  bool operator==(const Configuration&) const = default;
};

struct ConfigurationHash {
  std::size_t operator()(const Configuration& c) const {
    return std::hash<std::string_view>()(std::string_view(c.bytes.data(), c.bytes.size()));
  }
};

Configuration ConfigurationKey(const Tape& tape, const RunState& run) {
  Configuration key;
  std::copy(tape.cells.begin(), tape.cells.end(), key.bytes.begin());
  key.bytes[kTapeLength] = static_cast<char>(tape.head);
  key.bytes[kTapeLength + 1] = run.currentState;
  return key;
}

// The step a run can still make when its step limit is reached: one that counts nothing.
bool EndsWithoutCounting(const MachineDefinition& machine, const Tape& tape, const RunState& run) {
  if (run.currentState == kUndefined) return true;
  const TransitionCell& cell =
      machine.transitions.cells[StateIndex(machine, run.currentState)][SymbolIndex(machine, tape.cells[tape.head])];
  return !IsExecutableCell(machine, cell) || cell[6] == 'P';
}

}  // namespace

Session::FullRun Session::RunToEnd() {
  FullRun result;
  if (!run_.runStarted || ended_) {
    result.refusal = run_.runStarted ? Refusal::RunOver : Refusal::NotStarted;
    return result;
  }
  run_.automatic = false;

  // Every configuration the run has been in, with the first step it was there: the ones the
  // steps taken so far went through, then each new one.
  const std::uint32_t limit = params_.stepLimit;
  std::unordered_map<Configuration, std::uint32_t, ConfigurationHash> seen;
  seen.reserve(history_.size() + limit + 1);
  {
    Tape tape = tape_;
    RunState run = run_;
    seen[ConfigurationKey(tape, run)] = run.stepCount;
    for (auto change = history_.rbegin(); change != history_.rend(); ++change) {
      UndoStep(tape, run, *change);
      seen[ConfigurationKey(tape, run)] = run.stepCount;
    }
  }
  RunAdvance advance{run_.stepCount, {}};
  advance.descriptions.reserve(limit);
  GridPlace haltingTransition;
  std::uint32_t counted = 0;
  const auto repeated = [&]() {
    const auto found = seen.find(ConfigurationKey(tape_, run_));
    if (found != seen.end() && found->second < run_.stepCount) {
      result.end = FullRunEnd::Cycle;
      result.repeatStep = run_.stepCount;
      result.earlierStep = found->second;
      return true;
    }
    return false;
  };
  bool stopped = repeated();  // already going round
  for (bool first = true; !stopped; first = false) {
    if (counted >= limit && !EndsWithoutCounting(machine_, tape_, run_)) {
      result.end = FullRunEnd::Limit;
      break;
    }
    if (!first && run_.currentState != kUndefined && IsBreakpoint(NextTransition())) {
      result.end = FullRunEnd::Breakpoint;
      break;
    }
    const GridPlace applied = NextTransition();
    const StepOutcome outcome = Step(machine_, tape_, run_);
    if (outcome.result != StepResult::Stepped) {
      result.end = outcome.result == StepResult::Aborted ? FullRunEnd::Aborted : FullRunEnd::Ended;
      result.last = {outcome.result, outcome.change, {}};
      if (outcome.result == StepResult::Halted) {
        Record(outcome.change);
        haltingTransition = applied;
      }
      break;
    }
    Record(outcome.change);
    ++counted;
    advance.descriptions.push_back(InstantaneousDescription(run_, tape_));
    stopped = repeated();
    if (!stopped) seen.emplace(ConfigurationKey(tape_, run_), run_.stepCount);
  }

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
      break;
    case FullRunEnd::Breakpoint:
    case FullRunEnd::Cycle:
    case FullRunEnd::Limit:
      MarkHighlight(NextTransition(), true);
      SetCondition(result.end == FullRunEnd::Breakpoint ? Condition::Stopped
                   : result.end == FullRunEnd::Cycle    ? Condition::Cycling
                                                        : Condition::Limit);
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
  return FormatFixed(T, 4, 0);
}

// ---------------------------------------------------------------- operating parameters

// A kind other than 'B' becomes 'B', as the panel's button shows it.
void Session::ToggleInputKind() { params_.inputKind = params_.inputKind != 'B' ? 'B' : 'T'; }

void Session::ToggleOutputKind() { params_.outputKind = params_.outputKind != 'B' ? 'B' : 'T'; }

void Session::ToggleDecimalSymbol() {
  if (params_.decimalSymbol == ',') {
    params_.decimalSymbol = '.';
    params_.alternativeSymbol = ',';
  } else {
    params_.decimalSymbol = ',';
    params_.alternativeSymbol = '.';
  }
}

namespace {

constexpr std::string_view kIntervalField = "Intervalo tiempo modo auto";
constexpr std::string_view kStepLimitField = "Cantidad máxima intervalos";

// A number the 16-bit field can hold; anything else is refused rather than cut to its low bits
// (65536 would become a limit of 0).
std::uint16_t FieldValue(std::string_view text, std::string_view field) {
  const std::int32_t value = ParseInteger(text);
  if (value < 0 || value > std::numeric_limits<std::uint16_t>::max()) {
    throw std::out_of_range("\"" + std::string(field) + "\" no admite " + std::to_string(value) +
                            ": debe ser un número entero de 0 a 65535");
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

bool Session::SaveParameters(std::string_view intervalText, std::string_view limitText) {
  params_.autoInterval = FieldValue(intervalText, kIntervalField);
  params_.stepLimit = FieldValue(limitText, kStepLimitField);
  // The first option flag is stored as the input kind the panel shows.
  params_.optionFlag1 = params_.inputKind;
  return SaveOperatingParameters(folder_, params_);
}

}  // namespace mtsim
