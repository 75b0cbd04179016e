// The session's commands without a window: what each one changes, refuses and tells its
// listeners.
#include "session/session.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/file_test_support.h"
#include "files/machine_file.h"
#include "model/differential.h"
#include "model/machine_fixture.h"
#include "model/whole_run.h"
#include "text/texts.h"

namespace mtsim {

void PrintTo(const RunCommands& c, std::ostream* out) {
  *out << "start " << c.start << " next " << c.next << " automatic " << c.automatic << " abort " << c.abort
       << " \"Manual\" " << c.leavesAutomatic << " covered " << c.covered << " back " << c.stepBack << " to the end "
       << c.runToEnd;
}

namespace {

using filetest::TempFolder;
using testing::MakeMachine;

// Every call a listener gets, as a short line.
class Recorder : public SessionListener {
 public:
  std::vector<std::string> events;

  void ConditionChanged(Condition condition) override {
    events.push_back("condition " + std::to_string(static_cast<int>(condition)));
  }
  void MachineChanged() override { events.push_back("machine"); }
  void RunStarted() override { events.push_back("started"); }
  void StepApplied(const StepChange& change) override {
    events.push_back(change.halting ? "halting step" : "step " + std::to_string(change.stepCount));
  }
  void RunEnded(const EndOfRunReport& report) override {
    events.push_back("ended " + std::string(text::FinalStateWords(report.finalState)));
  }
  void HighlightChanged(GridPlace unlit, GridPlace lit) override {
    events.push_back("highlight " + Place(unlit) + ">" + Place(lit));
  }
  void CasesChanged() override { events.push_back("cases"); }
  void FitChanged() override { events.push_back("fit"); }

  std::vector<std::string> Take() { return std::exchange(events, {}); }

 private:
  static std::string Place(GridPlace place) {
    return place.empty() ? "-" : std::to_string(place.row) + "," + std::to_string(place.column);
  }
};

std::string Condition_(Condition condition) {
  return "condition " + std::to_string(static_cast<int>(condition));
}

// Walks right flipping bits and halts on the blank: accepts every input of 0 and 1.
MachineDefinition Walker(const std::string& name) {
  MachineDefinition machine = MakeMachine("ph", "01<>b",
                                          {{'p', '0', "p, 1, D"},
                                           {'p', '1', "p, 0, D"},
                                           {'p', '<', "p, <, D"},
                                           {'p', '>', "p, >, D"},
                                           {'p', 'b', "h, b, P"}});
  machine.finalState = 'h';
  machine.name = name;
  return machine;
}

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() : session(folder.path()) { session.AddListener(&recorder); }

  // Stores machines with the program's writer, starts the session and loads `name`.
  void StartWith(const std::vector<MachineDefinition>& machines, const std::string& name) {
    for (const MachineDefinition& machine : machines) {
      ASSERT_TRUE(WriteMachineFile('B', folder.path(), machine, InputString{}));
    }
    session.StartUp();
    ASSERT_TRUE(Load(name));
  }

  bool Load(const std::string& name) {
    const MachineCatalogue& catalogue = session.catalogue();
    for (int i = 0; i < catalogue.entryCount; ++i) {
      if (MachineNameOf(catalogue.entries[i].baseName) == name) return session.LoadFromCatalogue(i);
    }
    ADD_FAILURE() << name << " is not in the catalogue";
    return false;
  }

  // Input, start and steps by hand until the run ends.
  StepReport RunToTheEnd(const std::string& input) {
    EXPECT_NE(session.LoadInput(input, true), Session::InputLoad::Refused);
    EXPECT_EQ(session.Start(), Session::Refusal::None);
    for (int guard = 0; guard < 100; ++guard) {
      const Session::CommandedStep command = session.StepByHand();
      EXPECT_EQ(command.refusal, Session::Refusal::None);
      if (command.step.result != StepResult::Stepped) return command.step;
    }
    ADD_FAILURE() << "the run did not end";
    return {};
  }

  TempFolder folder;
  Session session;
  Recorder recorder;
};

TEST_F(SessionTest, StartUpCreatesTheSettingsAndNamesTheMachineOnlyOnAFirstStart) {
  EXPECT_EQ(session.StartUp(), "");
  EXPECT_EQ(session.run().condition, Condition::NotLoaded);
  EXPECT_EQ(session.parameters().autoInterval, 10);
  EXPECT_EQ(session.machine().name, "caso_de_prueba");
  EXPECT_EQ(session.machine().states[1], kUndefined);

  Session again(folder.path());
  again.StartUp();
  EXPECT_EQ(again.machine().name, "") << "settings that exist rename nothing";
}

TEST_F(SessionTest, ABadSettingsFileIsToldAboutAndTheSessionGoesOnWithTheDefaults) {
  filetest::WriteBytes(folder / "Config.dat", "corto");
  ASSERT_TRUE(WriteMachineFile('B', folder.path(), Walker("Caminante"), InputString{}));
  const std::string problem = session.StartUp();
  EXPECT_NE(problem.find("Config.dat"), std::string::npos) << problem;
  EXPECT_EQ(session.parameters().inputKind, 'B');
  EXPECT_EQ(session.parameters().autoInterval, 10);
  EXPECT_EQ(session.catalogue().entryCount, 1);
  EXPECT_TRUE(Load("Caminante"));
  EXPECT_EQ(filetest::ReadBytes(folder / "Config.dat"), "corto") << "the file stays as it is";
}

TEST_F(SessionTest, AStepByHandTellsTheListenersInOrder) {
  StartWith({Walker("Caminante")}, "Caminante");
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{
                                 Condition_(Condition::NotLoaded), "cases", "machine", "cases",
                                 Condition_(Condition::Available), "machine"}));
  ASSERT_EQ(session.LoadInput("<01>", true), Session::InputLoad::Loaded);
  ASSERT_EQ(session.Start(), Session::Refusal::None);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{Condition_(Condition::Started), "started",
                                                        "highlight ->1,1"}));
  const Session::CommandedStep command = session.StepByHand();
  EXPECT_EQ(command.step.result, StepResult::Stepped);
  EXPECT_EQ(command.step.change.head, 1);
  EXPECT_EQ(command.step.change.symbol, '0');
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{Condition_(Condition::Manual),
                                                        "highlight 1,1>1,2", "step 0"}));
  EXPECT_EQ(session.tape().head, 2);
  EXPECT_EQ(session.highlight(), (GridPlace{1, 2}));
}

// A run started after another one ended or was aborted has one yellow cell: the one the aborted
// run left lit goes out as the new one lights, a mark an ended run took off stays off.
TEST_F(SessionTest, ANewRunStartsWithOneLitCell) {
  StartWith({Walker("Caminante")}, "Caminante");
  const struct {
    const char* how;
    bool abort;  // else the run goes to its end
    std::vector<std::string> onStart;
  } cases[] = {
      {"after an abort", true, {Condition_(Condition::Started), "started", "highlight 1,2>1,1"}},
      {"after the end", false, {Condition_(Condition::Started), "started", "highlight ->1,1"}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(session.LoadInput("<01>", true), Session::InputLoad::Loaded) << c.how;
    ASSERT_EQ(session.Start(), Session::Refusal::None) << c.how;
    session.StepByHand();  // the head on '0' of "<01>": the lit cell moves to (p, 1)
    if (c.abort) {
      ASSERT_EQ(session.Abort(), Session::Refusal::None) << c.how;
    } else {
      while (!session.runEnded()) session.StepByHand();
    }
    ASSERT_EQ(session.LoadInput("<01>", true), Session::InputLoad::Loaded) << c.how;
    recorder.Take();
    ASSERT_EQ(session.Start(), Session::Refusal::None) << c.how;
    EXPECT_EQ(recorder.Take(), c.onStart) << c.how;
  }
}

// A diagram marks the current state while a run is under way and while the cell an aborted run
// left yellow is lit; an ended run stays under way.
TEST_F(SessionTest, TheCurrentStateIsShownWhileARunOrItsYellowCellIs) {
  StartWith({Walker("Caminante")}, "Caminante");
  const struct {
    const char* road;
    std::function<void(Session&)> command;
    bool shown;
  } rows[] = {
      {"loaded", [](Session&) {}, false},
      {"input loaded", [](Session& s) { s.LoadInput("<01>", true); }, false},
      {"started", [](Session& s) { s.Start(); }, true},
      {"aborted", [](Session& s) { s.Abort(); }, true},
      {"another input", [](Session& s) { s.LoadInput("<1>", true); }, true},
      {"ended", [](Session& s) { s.Start(); s.RunToEnd(); }, true},
      {"closed", [](Session& s) { s.CloseMachine(true); }, false},
  };
  for (const auto& row : rows) {
    row.command(session);
    EXPECT_EQ(session.currentStateShown(), row.shown) << row.road;
  }
}

TEST_F(SessionTest, TheEndOfARunEndsAutomaticModeRecordsTheCaseAndTakesTheMarkOff) {
  StartWith({Walker("Caminante")}, "Caminante");
  ASSERT_EQ(session.LoadInput("<01>", true), Session::InputLoad::Loaded);
  ASSERT_EQ(session.Start(), Session::Refusal::None);
  ASSERT_EQ(session.StepByHand().step.result, StepResult::Stepped);
  // Automatic mode steps at once, then on every tick of an interval of 1.
  Session::CommandedStep command = session.ToggleAutomatic();
  ASSERT_EQ(command.refusal, Session::Refusal::None);
  EXPECT_TRUE(session.run().automatic);
  recorder.Take();
  std::optional<StepReport> step;
  for (int tick = 0; tick < 200 && !(step && step->result == StepResult::Halted); ++tick) {
    step = session.Tick();
  }
  ASSERT_TRUE(step);
  EXPECT_EQ(step->result, StepResult::Halted);
  EXPECT_FALSE(session.run().automatic);
  EXPECT_TRUE(session.run().runStarted) << "a halt leaves the run started";
  EXPECT_EQ(session.run().condition, Condition::Available);
  EXPECT_EQ(step->report.finalState, FinalStateVerdict::Reached);
  EXPECT_TRUE(step->report.caseRecorded);
  EXPECT_EQ(session.cases().caseCount, 1);
  EXPECT_FALSE(session.highlightLit());
  const std::vector<std::string> events = recorder.Take();
  ASSERT_GE(events.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(events.end() - 5, events.end()),
            (std::vector<std::string>{"halting step", Condition_(Condition::Available),
                                      "highlight 1,5>-", "cases", "ended ALCANZADO"}));
}

TEST_F(SessionTest, CasesAreForgottenWhenAnotherMachineIsLoadedOrAMachineIsStored) {
  StartWith({Walker("Caminante"), Walker("Paseante")}, "Caminante");
  RunToTheEnd("<01>");
  ASSERT_EQ(session.cases().caseCount, 1);
  session.CloseMachine(true);
  ASSERT_TRUE(Load("Caminante"));
  EXPECT_EQ(session.cases().caseCount, 1) << "the same machine keeps its cases";
  session.CloseMachine(true);
  ASSERT_TRUE(Load("Paseante"));
  EXPECT_EQ(session.cases().caseCount, 0);

  RunToTheEnd("<01>");
  ASSERT_EQ(session.cases().caseCount, 1);
  TypedGrid grid;
  for (int r = 1; r <= 2; ++r) {
    for (int c = 1; c <= 5; ++c) grid[r][c].bytes = session.machine().transitions.cells[r][c];
  }
  ASSERT_TRUE(session.StoreMachine(grid));
  EXPECT_EQ(session.cases().caseCount, 0);
}

TEST_F(SessionTest, CommandsOutOfTurnAreRefusedAndChangeNothing) {
  session.StartUp();
  EXPECT_EQ(session.BeginInput(), Session::Refusal::NoMachine);
  EXPECT_EQ(session.Start(), Session::Refusal::NoInput);
  EXPECT_EQ(session.StepByHand().refusal, Session::Refusal::NotStarted);
  EXPECT_EQ(session.ToggleAutomatic().refusal, Session::Refusal::NotStarted);
  EXPECT_EQ(session.Abort(), Session::Refusal::NotStarted);
  EXPECT_FALSE(session.Tick());
  EXPECT_EQ(session.run().condition, Condition::NotLoaded);

  ASSERT_TRUE(WriteMachineFile('B', folder.path(), Walker("Caminante"), InputString{}));
  session.ScanCatalogue();
  ASSERT_TRUE(Load("Caminante"));
  EXPECT_EQ(session.OpenCatalogue(), Session::Refusal::MachineLoaded);
  EXPECT_EQ(session.BeginNewMachine(), Session::Refusal::MachineLoaded);
  EXPECT_EQ(session.Start(), Session::Refusal::NoInput) << "no input loaded";
  ASSERT_EQ(session.LoadInput("<", true), Session::InputLoad::Loaded);
  EXPECT_EQ(session.Start(), Session::Refusal::NoInput) << "one character is no input";
}

TEST_F(SessionTest, InputsTheTapeCannotHoldAreRefused) {
  StartWith({Walker("Caminante")}, "Caminante");
  struct Case {
    const char* name;
    std::string bytes;
    bool representable;
  };
  const Case cases[] = {{"Empty", "", true},
                        {"LongerThanTheTape", std::string(26, '1'), true},
                        {"NotInTheCodePage", "<1?>", false}};
  ASSERT_EQ(session.LoadInput("<01>", true), Session::InputLoad::Loaded);
  for (const Case& c : cases) {
    EXPECT_EQ(session.LoadInput(c.bytes, c.representable), Session::InputLoad::Refused) << c.name;
    EXPECT_EQ(std::string(session.tape().cells.data(), 5), "<01>b") << c.name;
  }
}

TEST_F(SessionTest, AnInputLoadedInAutomaticModeEndsTheRun) {
  StartWith({Walker("Caminante")}, "Caminante");
  ASSERT_EQ(session.LoadInput("<0101>", true), Session::InputLoad::Loaded);
  ASSERT_EQ(session.Start(), Session::Refusal::None);
  session.StepByHand();
  session.ToggleAutomatic();
  ASSERT_TRUE(session.run().automatic);
  EXPECT_EQ(session.LoadInput("<1>", true), Session::InputLoad::LoadedAndSuspended);
  EXPECT_FALSE(session.run().automatic);
  EXPECT_FALSE(session.run().runStarted);
  EXPECT_EQ(session.run().condition, Condition::Suspended);
  EXPECT_EQ(session.tape().head, 0);
}

TEST_F(SessionTest, TheGridCheckRaisesMovementLettersAndReportsFaultsInOrder) {
  session.StartUp();
  TypedDefinition typed;
  typed.states = {"pq", true};
  typed.symbols = {"01", true};
  typed.initialState = {"p", true};
  typed.finalState = {"q", true};
  typed.name = "Nueva_maquina";
  ASSERT_EQ(session.DefineMachine(typed), DefinitionFault::None);
  TypedGrid grid;
  grid[1][1] = {"q, 1, d", {}};
  grid[1][2] = {"x, 1, D", {}};
  grid[2][1] = {"q, 1", {}};
  grid[2][2] = {"q, 1, D", {6}};
  const std::vector<CellCheck> checks = session.CheckGrid(grid);
  ASSERT_EQ(checks.size(), 4u);
  EXPECT_TRUE(checks[0].raised);
  EXPECT_EQ(grid[1][1].bytes, "q, 1, D");
  EXPECT_EQ(checks[0].fault, CellFault::None);
  EXPECT_EQ(checks[1].fault, CellFault::State);
  EXPECT_EQ(checks[2].fault, CellFault::Length);
  EXPECT_EQ(checks[3].fault, CellFault::Movement) << "a character without a byte fails its place";
  EXPECT_EQ(grid[3][1].bytes, "") << "cells outside the machine are not looked at";
}

// "Calcula" reads the coefficients back from their texts with the decimal symbols, as they are
// shown: with ',' as the decimal symbol and '.' as the system's separator the texts do not read.
TEST_F(SessionTest, CalculateReadsTheShownCoefficientsWithTheDecimalSymbols) {
  // Four accepted runs of the walker: T(n) = n + 2 steps for n = 1 to 4.
  StartWith({Walker("Caminante")}, "Caminante");
  for (const char* input : {"<01>", "<010>", "<0101>", "<01010>"}) RunToTheEnd(input);
  ASSERT_EQ(session.cases().caseCount, 4);
  recorder.Take();
  ASSERT_EQ(session.Fit(), Session::FitOutcome::Fitted);
  EXPECT_EQ(session.fitTexts()[2], "1.0000");
  ASSERT_TRUE(session.fit());
  EXPECT_DOUBLE_EQ(session.fit()->d, 2.0);
  EXPECT_EQ(recorder.Take(), std::vector<std::string>{"fit"});

  struct Case {
    const char* name;
    std::string size;
    char separator;
    std::optional<std::string> value;
  };
  while (session.parameters().decimalSymbol != '.') session.ToggleDecimalSymbol();
  const Case cases[] = {{"Ten", "10", '.', "  12"},
                        {"HexadecimalAsThePlatformReadsIt", "$A", '.', "  12"},
                        {"TakenModulo256", "300", '.', "  46"},
                        {"ZeroChangesNothing", "0", '.', std::nullopt}};
  for (const Case& c : cases) {
    EXPECT_EQ(session.Calculate(c.size, c.separator), c.value) << c.name;
  }
  EXPECT_EQ(session.lastEvaluation()->n, 44);
  session.ToggleDecimalSymbol();  // ',' replaces '.' in the texts, which then read with '.' no more
  EXPECT_THROW(session.Calculate("10", '.'), std::invalid_argument);
  EXPECT_EQ(session.Calculate("10", ',').value_or(""), "  12");
  EXPECT_THROW(session.Calculate("diez", ','), std::invalid_argument);
}

TEST_F(SessionTest, FitRefusesFewerThanFourCasesAndRepeatedSizes) {
  StartWith({Walker("Caminante")}, "Caminante");
  EXPECT_EQ(session.Fit(), Session::FitOutcome::NotFourCases);
  for (const char* input : {"<0>", "<1>", "<01>", "<010>"}) RunToTheEnd(input);
  EXPECT_EQ(session.Fit(), Session::FitOutcome::RepeatedSizes);
  EXPECT_EQ(session.fitTexts()[0], "0.0000") << "the shown coefficients stay";
  EXPECT_FALSE(session.fit());
}

TEST_F(SessionTest, SavedParametersTakeTheIntervalBeforeALimitThatIsNoNumber) {
  session.StartUp();
  session.ToggleInputKind();
  EXPECT_EQ(session.parameters().inputKind, 'T');
  EXPECT_TRUE(session.SaveParameters("25", "300"));
  EXPECT_EQ(session.parameters().optionFlag1, 'T');
  EXPECT_THROW(session.SaveParameters("7", "x"), std::invalid_argument);
  EXPECT_EQ(session.parameters().autoInterval, 7);
  EXPECT_EQ(session.parameters().stepLimit, 300);
}

// What a 16-bit field cannot hold is refused, and the field keeps its value.
TEST_F(SessionTest, SavedParametersRefuseNumbersOutsideTheirFields) {
  session.StartUp();
  ASSERT_TRUE(session.SaveParameters("25", "300"));
  const struct {
    const char* interval;
    const char* limit;
    bool stored;
    int intervalAfter;
    int limitAfter;
  } cases[] = {
      {"65535", "65535", true, 65535, 65535}, {"0", "0", true, 0, 0},
      {"65536", "5", false, 0, 0},            {"-1", "5", false, 0, 0},
      {"8", "65536", false, 8, 0},            {"9", "99999999", false, 9, 0},
      {"10", "-2147483648", false, 10, 0},
  };
  for (const auto& c : cases) {
    if (c.stored) {
      EXPECT_TRUE(session.SaveParameters(c.interval, c.limit)) << c.interval << " " << c.limit;
    } else {
      EXPECT_THROW(session.SaveParameters(c.interval, c.limit), std::out_of_range) << c.interval << " " << c.limit;
    }
    EXPECT_EQ(session.parameters().autoInterval, c.intervalAfter) << c.interval << " " << c.limit;
    EXPECT_EQ(session.parameters().stepLimit, c.limitAfter) << c.interval << " " << c.limit;
  }
}

TEST_F(SessionTest, ClosingAMachineEndsTheRunAndClearsTheTapeOnlyWhenClosed) {
  StartWith({Walker("Caminante")}, "Caminante");
  ASSERT_EQ(session.LoadInput("<01>", true), Session::InputLoad::Loaded);
  ASSERT_EQ(session.Start(), Session::Refusal::None);
  session.CloseMachine(false);
  EXPECT_FALSE(session.run().runStarted);
  EXPECT_EQ(session.run().condition, Condition::NoDataAbandoned);
  EXPECT_EQ(session.tape().cells[1], '0');
  EXPECT_EQ(session.machine().states[1], kUndefined);
  ASSERT_TRUE(Load("Caminante"));
  session.CloseMachine(true);
  EXPECT_EQ(session.run().condition, Condition::NoDataClosed);
  EXPECT_EQ(session.tape().cells[1], ' ');
  EXPECT_FALSE(session.machine().loaded);
}

// --- Command over a run: stepping back, breakpoints, the run to the end --------------------------

// What a view shows of a run: the list of descriptions kept as the main window keeps it.
class ListView : public SessionListener {
 public:
  ListView(Session& session) : session_(session) {}
  std::vector<std::string> lines;

  void RunStarted() override { lines = {Line()}; }
  void StepApplied(const StepChange& change) override {
    if (!change.halting) lines.push_back(Line());
  }
  void StepUndone(const StepChange& change) override {
    if (!change.halting) lines.pop_back();
  }
  void RunAdvanced(const RunAdvance& advance) override {
    lines.insert(lines.end(), advance.descriptions.begin(), advance.descriptions.end());
  }

 private:
  std::string Line() const { return InstantaneousDescription(session_.run(), session_.tape()); }
  Session& session_;
};

// Everything a step back restores.
struct Seen {
  std::string tape;
  int head;
  char state, previous, move;
  std::uint32_t steps;
  GridPlace highlight;
  std::size_t lines;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* out) {
  *out << "tape '" << seen.tape << "' head " << seen.head << " state '" << seen.state << "' previous '"
       << seen.previous << "' move '" << seen.move << "' steps " << seen.steps << " yellow "
       << seen.highlight.row << "," << seen.highlight.column << " lines " << seen.lines;
}

Seen SeenOf(const Session& session, const ListView& view) {
  return {std::string(session.tape().cells.begin(), session.tape().cells.end()),
          session.tape().head,
          session.run().currentState,
          session.run().previousState,
          session.run().lastMove,
          session.run().stepCount,
          session.highlight(),
          view.lines.size()};
}

struct ExampleRun {
  const char* machine;
  const char* input;
};

class BackAndForth : public ::testing::TestWithParam<ExampleRun> {};

// Stepped forward, back to step 0 and forward again, the run passes through the same tapes,
// lines and status as a straight run, and its end records its test case once.
TEST_P(BackAndForth, MatchesAStraightRunAtEveryStep) {
  const ExampleRun& example = GetParam();
  TempFolder folder;
  const std::string file = std::string(kMachineFilePrefix) + example.machine + ".trn";
  std::filesystem::copy_file(std::filesystem::path(MTSIM_EXAMPLES_DIR) / file, folder / file);
  Session session(folder.path());
  ListView view(session);
  session.AddListener(&view);
  session.StartUp();
  ASSERT_TRUE(session.LoadFromCatalogue(0));
  ASSERT_EQ(session.LoadInput(example.input, true), Session::InputLoad::Loaded);

  // A first run leaves the previous state and the last move that the next ones start with.
  ASSERT_EQ(session.Start(), Session::Refusal::None);
  ASSERT_EQ(session.RunToEnd().refusal, Session::Refusal::None);
  ASSERT_EQ(session.LoadInput(example.input, true), Session::InputLoad::Loaded);

  // The straight run.
  ASSERT_EQ(session.Start(), Session::Refusal::None);
  std::vector<Seen> straight{SeenOf(session, view)};
  std::vector<std::string> straightLines;
  StepReport last;
  for (int guard = 0; guard < 1000; ++guard) {
    last = session.StepByHand().step;
    if (last.result != StepResult::Stepped) break;
    straight.push_back(SeenOf(session, view));
  }
  straightLines = view.lines;
  const Seen end = SeenOf(session, view);
  const int casesAfterOneRun = session.cases().caseCount;
  const std::size_t counted = straight.size() - 1;

  // Again, to the last counted step, then back to step 0 and forward.
  ASSERT_EQ(session.LoadInput(example.input, true), Session::InputLoad::Loaded);
  ASSERT_EQ(session.Start(), Session::Refusal::None);
  for (std::size_t k = 0; k < counted; ++k) session.StepByHand();
  EXPECT_EQ(SeenOf(session, view), straight[counted]);
  for (std::size_t k = counted; k-- > 0;) {
    const Session::StepBackOutcome back = session.StepBack();
    ASSERT_EQ(back.refusal, Session::Refusal::None) << "to step " << k;
    EXPECT_EQ(SeenOf(session, view), straight[k]) << "back to step " << k;
    EXPECT_EQ(session.run().condition, Condition::Manual);
  }
  EXPECT_EQ(session.StepBack().refusal, Session::Refusal::NothingToTakeBack);
  for (std::size_t k = 1; k <= counted; ++k) {
    session.StepByHand();
    EXPECT_EQ(SeenOf(session, view), straight[k]) << "forward to step " << k;
  }
  EXPECT_EQ(view.lines, straightLines);

  const StepReport again = session.StepByHand().step;
  EXPECT_EQ(again.result, last.result);
  EXPECT_EQ(SeenOf(session, view), end);
  if (last.result == StepResult::Aborted) {
    EXPECT_EQ(session.StepBack().refusal, Session::Refusal::NotStarted);
    return;
  }
  // The end is taken back and made again: the same report, the case not recorded twice.
  const Session::StepBackOutcome reopened = session.StepBack();
  EXPECT_TRUE(reopened.reopened);
  EXPECT_EQ(SeenOf(session, view), straight[counted - (last.result == StepResult::UndefinedEnd ? 1 : 0)]);
  const Session::FullRun toTheEnd = session.RunToEnd();
  EXPECT_EQ(toTheEnd.end, Session::FullRunEnd::Ended);
  EXPECT_EQ(toTheEnd.last.report.finalState, last.report.finalState);
  EXPECT_FALSE(toTheEnd.last.report.caseRecorded);
  EXPECT_EQ(SeenOf(session, view), end);
  EXPECT_EQ(session.cases().caseCount, casesAfterOneRun + (last.report.caseRecorded ? 1 : 0))
      << "one case from this run besides the straight one";
  EXPECT_TRUE(session.runEnded());
  EXPECT_EQ(session.RunToEnd().refusal, Session::Refusal::RunOver);
}

INSTANTIATE_TEST_SUITE_P(Examples, BackAndForth,
                         ::testing::Values(ExampleRun{"Incremento_binario", "<1011>"},
                                           ExampleRun{"Copia_unaria", "<111>"},
                                           ExampleRun{"Palindromo", "<0111>"},
                                           ExampleRun{"LBA_0n1n2n", "<001122>"},
                                           ExampleRun{"Complemento_indef", "<0121>"},
                                           ExampleRun{"Paridad_aborta", "<1101>"}),
                         [](const auto& info) { return std::string(info.param.machine); });

// Goes right over 0 and 1 and halts on the blank; back and forth between '0' and '1' when it
// reads them in state q.
MachineDefinition Shuttle() {
  MachineDefinition machine = MakeMachine("pqh", "01<>b",
                                          {{'p', '0', "p, 0, D"},
                                           {'p', '1', "p, 1, D"},
                                           {'p', '>', "p, >, D"},
                                           {'p', 'b', "h, b, P"},
                                           {'q', '0', "q, 0, D"},
                                           {'q', '1', "q, 1, I"}});
  machine.finalState = 'h';
  machine.name = "Lanzadera";
  return machine;
}

TEST_F(SessionTest, TheRunToTheEndStopsWhereAConfigurationComesBack) {
  MachineDefinition machine = Shuttle();
  machine.initialState = 'q';
  StartWith({machine}, "Lanzadera");
  ASSERT_EQ(session.LoadInput("<0011>", true), Session::InputLoad::Loaded);
  ASSERT_EQ(session.Start(), Session::Refusal::None);
  recorder.Take();
  const Session::FullRun run = session.RunToEnd();
  // Step 1 reads the '0' on cell 1, step 2 the '0' on cell 2, step 3 the '1' on cell 3 and goes
  // back to cell 2: as after step 1.
  EXPECT_EQ(run.end, Session::FullRunEnd::Cycle);
  EXPECT_EQ(run.repeatStep, 3u);
  EXPECT_EQ(run.earlierStep, 1u);
  EXPECT_EQ(session.run().stepCount, 3u);
  EXPECT_EQ(session.run().condition, Condition::Cycling);
  EXPECT_TRUE(session.run().runStarted) << "it can still be stepped and aborted";
  EXPECT_EQ(session.StepByHand().refusal, Session::Refusal::None);
  EXPECT_EQ(session.Abort(), Session::Refusal::None);
}

// A long run keeps only its latest steps; a configuration of those it keeps is still one the run
// can come back to, also within the command during which the oldest steps went.
TEST_F(SessionTest, TheCycleCheckKeepsTheStepsThatCanStillBeTakenBack) {
  MachineDefinition machine = Shuttle();
  machine.initialState = 'q';
  ASSERT_TRUE(WriteMachineFile('B', folder.path(), machine, InputString{}));
  for (const std::size_t limit : {std::size_t{2}, std::size_t{3}, std::size_t{4}, Session::kHistoryLimit}) {
    SCOPED_TRACE("history of " + std::to_string(limit) + " steps");
    Session small(folder.path(), limit);
    small.StartUp();
    ASSERT_TRUE(small.LoadFromCatalogue(0));
    ASSERT_EQ(small.LoadInput("<0011>", true), Session::InputLoad::Loaded);
    ASSERT_EQ(small.Start(), Session::Refusal::None);
    const Session::FullRun run = small.RunToEnd();
    EXPECT_EQ(run.end, Session::FullRunEnd::Cycle);
    EXPECT_EQ(run.repeatStep, 3u);
    EXPECT_EQ(run.earlierStep, 1u);
    EXPECT_LE(small.stepsToTakeBack(), limit);
  }
}

// Automatic mode, driven tick by tick, from where the run stands; the report of the tick that
// stopped it.
StepReport TickUntilStopped(Session& session) {
  if (!session.run().automatic) {
    EXPECT_EQ(session.ToggleAutomatic().refusal, Session::Refusal::None);
  }
  for (int guard = 0; guard < 100000 && session.run().automatic; ++guard) {
    if (std::optional<StepReport> tick = session.Tick(); tick && !session.run().automatic) return *tick;
  }
  ADD_FAILURE() << "automatic mode did not stop";
  return {};
}

// Automatic mode finds the cycle "Hasta el final" finds, at the same step, whatever road led
// there: from the start, after steps by hand, after a step back over the cycle's first step.
TEST_F(SessionTest, AutomaticModeStopsWhereAConfigurationComesBackAsTheRunToTheEndDoes) {
  MachineDefinition machine = Shuttle();
  machine.initialState = 'q';
  StartWith({machine}, "Lanzadera");
  struct Road {
    const char* name;
    int byHand;     // steps by hand first
    int stepsBack;  // then taken back
  };
  const Road roads[] = {{"from the start", 0, 0}, {"after a step by hand", 1, 0}, {"after a step back", 2, 2},
                        {"after stepping past the repeat", 5, 0}, {"back before the repeat", 5, 3}};
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    ASSERT_EQ(session.LoadInput("<0011>", true), Session::InputLoad::Loaded);
    ASSERT_EQ(session.Start(), Session::Refusal::None);
    for (int k = 0; k < road.byHand; ++k) session.StepByHand();
    for (int k = 0; k < road.stepsBack; ++k) session.StepBack();
    // Entering automatic mode makes a step at once: the run to the end goes on from that step.
    const std::uint32_t from = session.run().stepCount;
    session.StepByHand();
    const Session::FullRun reference = session.RunToEnd();
    ASSERT_EQ(reference.end, Session::FullRunEnd::Cycle);
    const std::uint32_t cycleAt = session.run().stepCount;
    while (session.run().stepCount > from) session.StepBack();

    recorder.Take();
    const StepReport stopped = TickUntilStopped(session);
    ASSERT_TRUE(stopped.cycle.has_value());
    EXPECT_EQ(stopped.cycle->repeatStep, reference.repeatStep);
    EXPECT_EQ(stopped.cycle->earlierStep, reference.earlierStep);
    EXPECT_EQ(session.run().stepCount, cycleAt);
    EXPECT_EQ(session.run().condition, Condition::Cycling);
    EXPECT_FALSE(session.run().automatic);
    EXPECT_TRUE(session.run().runStarted) << "on by hand from there";
    EXPECT_EQ(recorder.events.back(), Condition_(Condition::Cycling));
  }
}

TEST_F(SessionTest, AutomaticModeWithoutACycleRunsToTheEndAsTheRunToTheEndDoes) {
  StartWith({Shuttle()}, "Lanzadera");
  ASSERT_EQ(session.LoadInput("<0101>", true), Session::InputLoad::Loaded);
  ASSERT_EQ(session.Start(), Session::Refusal::None);
  const StepReport ended = TickUntilStopped(session);
  EXPECT_FALSE(ended.cycle.has_value());
  EXPECT_EQ(ended.result, StepResult::Halted);
  EXPECT_EQ(session.run().stepCount, 5u);
  EXPECT_EQ(session.run().condition, Condition::Available);
}

// Every change of a parameter is told, so that a view shows the session's values, never its own.
TEST_F(SessionTest, ParameterChangesAreToldToTheViews) {
  struct Counter : SessionListener {
    int told = 0;
    void ParametersChanged() override { ++told; }
  } counter;
  session.StartUp();
  session.AddListener(&counter);
  struct Change {
    const char* name;
    std::function<void()> make;
    std::function<bool()> changed;
  };
  const OperatingParameters before = session.parameters();
  const std::vector<Change> changes = {
      {"input kind", [&] { session.ToggleInputKind(); }, [&] { return session.parameters().inputKind != before.inputKind; }},
      {"output kind", [&] { session.ToggleOutputKind(); }, [&] { return session.parameters().outputKind != before.outputKind; }},
      {"decimal symbol", [&] { session.ToggleDecimalSymbol(); },
       [&] { return session.parameters().decimalSymbol != before.decimalSymbol; }},
      {"saved", [&] { session.SaveParameters("7", "123"); }, [&] { return session.parameters().stepLimit == 123; }},
      {"a limit that is no number",
       [&] { EXPECT_THROW(session.SaveParameters("9", "x"), std::invalid_argument); },
       [&] { return session.parameters().autoInterval == 9; }},
  };
  for (const Change& change : changes) {
    const int told = counter.told;
    change.make();
    EXPECT_TRUE(change.changed()) << change.name;
    EXPECT_EQ(counter.told, told + 1) << change.name;
  }
  session.RemoveListener(&counter);
}

// A long run's lines: the newest kDescriptionLimit are kept, a step back takes the newest away,
// and closing the machine lets them go.
TEST_F(SessionTest, TheRunsLinesAreKeptBoundedAndFollowTheSteps) {
  MachineDefinition machine = Shuttle();
  machine.initialState = 'q';
  StartWith({machine}, "Lanzadera");
  ASSERT_EQ(session.LoadInput("<0011>", true), Session::InputLoad::Loaded);
  ASSERT_EQ(session.Start(), Session::Refusal::None);
  ASSERT_EQ(session.descriptions().size(), 1u);
  EXPECT_EQ(session.descriptions().front(), "(00 q,<0011>b,1)");
  // By hand the cycle check stops nothing: enough steps to pass the bound.
  const std::size_t steps = Session::kDescriptionLimit + 5;
  for (std::size_t k = 0; k < steps; ++k) ASSERT_EQ(session.StepByHand().step.result, StepResult::Stepped);
  // The line of step 65,536 was one too many: the oldest went down to 61,440 lines, the lines of
  // steps 4,097 to 65,536; five more lines since.
  EXPECT_EQ(session.descriptions().size(), 61445u);
  EXPECT_EQ(session.descriptions().back(), InstantaneousDescription(session.run(), session.tape()));
  EXPECT_EQ(session.descriptions().front().substr(0, 6), "(4097 ") << "the oldest lines went first";
  EXPECT_EQ(session.droppedDescriptions(), 4097u) << "the kept lines go on numbering from the run's first";
  session.StepBack();
  EXPECT_EQ(session.descriptions().size(), 61444u);
  EXPECT_EQ(session.descriptions().back(), InstantaneousDescription(session.run(), session.tape()));
  session.CloseMachine(false);
  EXPECT_EQ(session.stepsToTakeBack(), 0u) << "the run's steps go with the machine";
  EXPECT_FALSE(session.descriptions().empty()) << "abandoning keeps the list, as the window does";
  ASSERT_TRUE(Load("Lanzadera"));
  session.CloseMachine(true);
  EXPECT_TRUE(session.descriptions().empty());
}

// A view of the lines learns when they were emptied: on a start, before the line of step 0, and
// when the machine is closed; abandoning a definition keeps them.
TEST_F(SessionTest, TheEmptyingOfTheRunsLinesIsTold) {
  struct Emptied : SessionListener {
    explicit Emptied(const Session& session) : session(session) {}
    void DescriptionsCleared() override {
      heldThen.push_back(session.descriptions().size());
      droppedThen.push_back(session.droppedDescriptions());
    }
    const Session& session;
    std::vector<std::size_t> heldThen, droppedThen;
  } emptied(session);
  StartWith({Walker("Caminante")}, "Caminante");
  session.AddListener(&emptied);
  RunToTheEnd("<01>");
  EXPECT_EQ(emptied.heldThen, std::vector<std::size_t>{0});
  EXPECT_EQ(session.descriptions().size(), 4u);
  session.CloseMachine(false);
  EXPECT_EQ(emptied.heldThen.size(), 1u) << "abandoning keeps the lines";
  ASSERT_TRUE(Load("Caminante"));
  session.CloseMachine(true);
  EXPECT_EQ(emptied.heldThen, (std::vector<std::size_t>{0, 0}));
  EXPECT_EQ(emptied.droppedThen, (std::vector<std::size_t>{0, 0}));
  session.RemoveListener(&emptied);
}

// Every command of a run puts its commands in a phase, and what the phase does not set stays as
// the phase before left it: a run that ended under automatic mode keeps "Manual" under the cover.
TEST_F(SessionTest, TheRunsCommandsFollowItsPhase) {
  MachineDefinition walker = Walker("Caminante");
  ASSERT_TRUE(WriteMachineFile('B', folder.path(), walker, InputString{}));
  using Road = std::function<void(Session&)>;
  const auto tickToTheEnd = [](Session& s) {
    for (int guard = 0; guard < 1000 && s.run().automatic; ++guard) s.Tick();
  };
  const auto stepTimes = [](int steps) {
    return [steps](Session& s) {
      for (int k = 0; k < steps; ++k) s.StepByHand();
    };
  };
  // start, next, automatic, abort, "Manual", covered; "Paso atrás", "Hasta el final"
  const struct Row {
    const char* road;
    std::vector<Road> commands;
    RunPhase phase;
    RunCommands expected;
  } rows[] = {
      {"start-up", {}, RunPhase::NoInput, {true, true, true, true, false, true, false, false}},
      {"input loaded", {}, RunPhase::Ready, {true, false, false, false, false, false, false, false}},
      {"started", {[](Session& s) { s.Start(); }}, RunPhase::Started,
       {false, true, false, true, false, false, false, true}},
      {"a step by hand", {[](Session& s) { s.Start(); }, stepTimes(1)}, RunPhase::Manual,
       {false, true, true, true, false, false, true, true}},
      {"automatic", {[](Session& s) { s.Start(); }, stepTimes(1), [](Session& s) { s.ToggleAutomatic(); }},
       RunPhase::Automatic, {false, false, true, true, true, false, true, true}},
      {"automatic left",
       {[](Session& s) { s.Start(); }, stepTimes(1), [](Session& s) { s.ToggleAutomatic(); },
        [](Session& s) { s.ToggleAutomatic(); }},
       RunPhase::Manual, {false, true, true, true, false, false, true, true}},
      {"ended by hand", {[](Session& s) { s.Start(); }, stepTimes(4)}, RunPhase::Manual,
       {false, true, true, true, false, true, true, false}},
      {"ended in automatic mode",
       {[](Session& s) { s.Start(); }, stepTimes(1), [](Session& s) { s.ToggleAutomatic(); }, tickToTheEnd},
       RunPhase::Ended, {false, false, true, true, true, true, true, false}},
      {"stepped back after the end", {[](Session& s) { s.Start(); }, stepTimes(4), [](Session& s) { s.StepBack(); }},
       RunPhase::Resumed, {false, true, true, true, false, false, true, true}},
      {"run to the end from the start", {[](Session& s) { s.Start(); }, [](Session& s) { s.RunToEnd(); }},
       RunPhase::Ended, {false, true, false, true, false, true, true, false}},
      {"aborted", {[](Session& s) { s.Start(); }, [](Session& s) { s.Abort(); }}, RunPhase::Started,
       {false, true, false, true, false, false, false, false}},
      {"closed in automatic mode",
       {[](Session& s) { s.Start(); }, stepTimes(1), [](Session& s) { s.ToggleAutomatic(); },
        [](Session& s) { s.CloseMachine(true); }},
       RunPhase::NoInput, {false, false, true, true, true, true, false, false}},
      // Last: the limit stays in the folder's settings.
      {"run to the step limit",
       {[](Session& s) { ASSERT_TRUE(s.SaveParameters("10", "2")); }, [](Session& s) { s.Start(); },
        [](Session& s) { s.RunToEnd(); }},
       RunPhase::Resumed, {false, true, true, true, false, false, true, true}},
  };
  for (const Row& row : rows) {
    Session road(folder.path());
    road.StartUp();
    if (std::string_view(row.road) != "start-up") {
      ASSERT_TRUE(road.LoadFromCatalogue(0)) << row.road;
      ASSERT_EQ(road.LoadInput("<01>", true), Session::InputLoad::Loaded) << row.road;
    }
    for (const Road& command : row.commands) command(road);
    EXPECT_EQ(road.runPhase(), row.phase) << row.road;
    EXPECT_EQ(road.runCommands(), row.expected) << row.road;
  }
}

TEST_F(SessionTest, TheRunToTheEndStopsAtTheStepLimitAndGoesOnForAsManyMore) {
  StartWith({Shuttle()}, "Lanzadera");
  ASSERT_TRUE(session.SaveParameters("10", "4"));
  ASSERT_EQ(session.LoadInput("<0101010101>", true), Session::InputLoad::Loaded);
  ASSERT_EQ(session.Start(), Session::Refusal::None);
  for (std::uint32_t steps : {4u, 8u}) {
    const Session::FullRun run = session.RunToEnd();
    EXPECT_EQ(run.end, Session::FullRunEnd::Limit);
    EXPECT_EQ(session.run().stepCount, steps);
    EXPECT_EQ(session.run().condition, Condition::Limit);
  }
  // 11 counted steps to the blank, then the halt.
  const Session::FullRun last = session.RunToEnd();
  EXPECT_EQ(last.end, Session::FullRunEnd::Ended);
  EXPECT_EQ(session.run().stepCount, 11u);
  EXPECT_TRUE(last.last.report.caseRecorded);
  EXPECT_EQ(session.run().condition, Condition::Available);
  EXPECT_FALSE(session.highlightLit());

  // The halting step counts nothing, so it is made at the limit too.
  ASSERT_TRUE(session.SaveParameters("10", "11"));
  ASSERT_EQ(session.LoadInput("<0101010101>", true), Session::InputLoad::Loaded);
  ASSERT_EQ(session.Start(), Session::Refusal::None);
  EXPECT_EQ(session.RunToEnd().end, Session::FullRunEnd::Ended);
  ASSERT_TRUE(session.SaveParameters("10", "10"));
  ASSERT_EQ(session.LoadInput("<0101010101>", true), Session::InputLoad::Loaded);
  ASSERT_EQ(session.Start(), Session::Refusal::None);
  EXPECT_EQ(session.RunToEnd().end, Session::FullRunEnd::Limit);
}

TEST_F(SessionTest, BreakpointsStopAutomaticModeAndTheFullRunBeforeTheMarkedTransition) {
  StartWith({Shuttle()}, "Lanzadera");
  EXPECT_FALSE(session.ToggleBreakpoint({4, 1})) << "no fourth state";
  EXPECT_FALSE(session.ToggleBreakpoint({1, 6})) << "no sixth symbol";
  const GridPlace readingOne{1, 2};
  ASSERT_TRUE(session.ToggleBreakpoint(readingOne));
  EXPECT_TRUE(session.IsBreakpoint(readingOne));
  ASSERT_EQ(session.LoadInput("<0011>", true), Session::InputLoad::Loaded);
  ASSERT_EQ(session.Start(), Session::Refusal::None);

  session.StepByHand();
  session.ToggleAutomatic();  // steps at once onto the first '1'
  ASSERT_EQ(session.run().stepCount, 2u);
  std::optional<StepReport> tick;
  while (!tick) tick = session.Tick();
  EXPECT_TRUE(tick->breakpoint);
  EXPECT_EQ(session.run().stepCount, 2u) << "stopped before the marked transition";
  EXPECT_FALSE(session.run().automatic);
  EXPECT_EQ(session.run().condition, Condition::Stopped);

  // The full-speed run makes its first step whatever it is, then stops before the next mark.
  Session::FullRun run = session.RunToEnd();
  EXPECT_EQ(run.end, Session::FullRunEnd::Breakpoint);
  EXPECT_EQ(session.run().stepCount, 3u);
  EXPECT_EQ(session.highlight(), readingOne);
  ASSERT_TRUE(session.ToggleBreakpoint(readingOne));
  run = session.RunToEnd();
  EXPECT_EQ(run.end, Session::FullRunEnd::Ended);
  EXPECT_EQ(session.run().stepCount, 5u);

  ASSERT_TRUE(session.ToggleBreakpoint(readingOne));
  session.CloseMachine(true);
  EXPECT_FALSE(session.IsBreakpoint(readingOne)) << "marks go with the machine";
}

// --- the runs that go on by themselves, against Step by the rules ---------------------------------

// Where a road left the session's run, in the reference's words.
struct RoadEnd {
  std::string ending;
  std::uint32_t repeatStep = 0, earlierStep = 0;
  StepChange last;  // what the last step reported changed
};

std::string EndingOf(const Session::FullRun& run) {
  switch (run.end) {
    case Session::FullRunEnd::Ended: return run.last.result == StepResult::Halted ? "halted" : "undefined";
    case Session::FullRunEnd::Aborted: return "aborted";
    case Session::FullRunEnd::Breakpoint: return "breakpoint";
    case Session::FullRunEnd::Cycle: return "cycle";
    case Session::FullRunEnd::Limit: return "limit";
    case Session::FullRunEnd::Paused: break;
  }
  return "paused";
}

RoadEnd EndOf(const Session::FullRun& run) {
  return {EndingOf(run), run.repeatStep, run.earlierStep, run.last.change};
}

// Automatic mode from the start: entering it makes the first step whatever it is, then the timer
// steps (the interval is 0) until the run stops, or until `guard` steps when the rules say the
// run is still going there.
RoadEnd Automatic(Session& session, std::uint32_t guard, bool goesOn) {
  const StepReport first = session.ToggleAutomatic().step;
  StepReport last = first;
  while (session.run().automatic && !(goesOn && session.run().stepCount >= guard)) {
    if (std::optional<StepReport> tick = session.Tick()) last = *tick;
  }
  RoadEnd end{"stepped", 0, 0, last.change};
  if (session.run().automatic) {
    end.ending = "limit";
  } else if (last.breakpoint) {
    end.ending = "breakpoint";
  } else if (last.cycle) {
    end = {"cycle", last.cycle->repeatStep, last.cycle->earlierStep, last.change};
  } else if (last.result != StepResult::Stepped) {
    end.ending = last.result == StepResult::Halted         ? "halted"
                 : last.result == StepResult::UndefinedEnd ? "undefined"
                                                           : "aborted";
  }
  return end;
}

// "Hasta el final" a slice of at most 1 to 7 steps at a time, as a view that stays in hand.
RoadEnd ToTheEndInSlices(Session& session, std::mt19937& random) {
  Session::FullRunSlice slice;
  for (;;) {
    slice.budget = 1 + random() % 7;
    const Session::FullRun run = session.RunToEnd(slice);
    if (run.end != Session::FullRunEnd::Paused) return EndOf(run);
    slice.countedBefore += run.counted;
    slice.resumed = true;
  }
}

// Every road a view takes to run on by itself, from "Inicia proceso" with marked transitions and
// a step limit, ends where the rules stepped out with Step end, with the tape, the state, the
// step and the lines of the list that they give; a cycle is reported with the same two steps.
TEST_F(SessionTest, RunsThatGoOnByThemselvesFollowTheRulesOnRandomMachines) {
  constexpr std::uint32_t kGuard = 3000;  // automatic mode is not limited: where the test stops
  struct Road {
    const char* name;
    bool limited;  // by the step limit of the parameters
    std::function<RoadEnd(Session&, std::mt19937&, bool goesOn)> drive;
  };
  const std::vector<Road> roads = {
      {"automatic mode", false, [&](Session& s, std::mt19937&, bool goesOn) { return Automatic(s, kGuard, goesOn); }},
      {"to the end", true, [](Session& s, std::mt19937&, bool) { return EndOf(s.RunToEnd()); }},
      {"to the end in slices", true,
       [](Session& s, std::mt19937& random, bool) { return ToTheEndInSlices(s, random); }},
  };
  session.StartUp();
  std::mt19937 random(20270104);
  std::map<std::string, int> endings;
  int loaded = 0;
  for (int k = 0; k < 400; ++k) {
    std::string bytes(1000, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    testing::DifferentialCase c = testing::CaseFromBytes(bytes, k % 4 != 0);
    if (c.input.size() < 2) c.input += '>';  // "Inicia proceso" needs two characters
    c.machine.name = "Azar";
    session.CloseMachine(true);
    ASSERT_TRUE(WriteMachineFile('B', folder.path(), c.machine, InputString{}));
    session.ScanCatalogue();
    if (!Load("Azar")) continue;
    ++loaded;
    c.machine = session.machine();  // as the file gives it back
    testing::RunRules rules;
    rules.countedLimit = random() % 4 == 0 ? random() % 8 : 2000;
    ASSERT_TRUE(session.SaveParameters("0", std::to_string(rules.countedLimit)));
    for (int marks = random() % 2 == 0 ? 1 + random() % 6 : 0; marks > 0; --marks) {
      const GridPlace place{1 + static_cast<int>(random() % kMaxStates), 1 + static_cast<int>(random() % kMaxSymbols)};
      if (session.CanMarkBreakpoint(place) && !session.IsBreakpoint(place)) {
        ASSERT_TRUE(session.ToggleBreakpoint(place));
        rules.breakpoints[place.row][place.column] = true;
      }
    }
    rules.cycles = testing::CycleRule::FirstRepeat;
    rules.firstToo = false;  // the first step of a command is made whatever it is
    for (const Road& road : roads) {
      SCOPED_TRACE(std::string(road.name) + ", machine " + std::to_string(k));
      testing::RunRules roadRules = rules;
      if (!road.limited) roadRules.countedLimit = kGuard;
      const testing::RuleRun ref = testing::RunByTheRules(c, roadRules);
      ASSERT_EQ(session.LoadInput(c.input, true), Session::InputLoad::Loaded);
      ASSERT_EQ(session.Start(), Session::Refusal::None);
      const RoadEnd end = road.drive(session, random, ref.result.ending == "limit");
      ++endings[end.ending];
      EXPECT_EQ(end.ending, ref.result.ending);
      EXPECT_EQ(end.repeatStep, ref.repeatStep);
      EXPECT_EQ(end.earlierStep, ref.earlierStep);
      EXPECT_EQ(session.run().stepCount, ref.result.run.stepCount);
      EXPECT_EQ(session.run().currentState, ref.result.run.currentState);
      EXPECT_EQ(session.tape().cells, ref.result.tape.cells);
      EXPECT_EQ(session.tape().head, ref.result.tape.head);
      // The list: the line of step 0, then one for each counted step (not the halting one).
      const bool halted = ref.result.ending == "halted";
      std::vector<std::string> lines(ref.descriptions.begin(), ref.descriptions.end() - halted);
      lines.insert(lines.begin(), session.descriptions().front());
      EXPECT_EQ(std::vector<std::string>(session.descriptions().begin(), session.descriptions().end()), lines);
      if (end.ending == "halted") {
        // The halting step as reported takes the run back to the list's last line.
        Tape tape = session.tape();
        RunState run = session.run();
        EXPECT_TRUE(end.last.halting);
        UndoStep(tape, run, end.last);
        EXPECT_EQ(InstantaneousDescription(run, tape), session.descriptions().back());
      }
    }
  }
  EXPECT_GT(loaded, 350);
  for (const char* ending : {"halted", "undefined", "aborted", "limit", "breakpoint", "cycle"}) {
    EXPECT_GT(endings[ending], 10) << ending;
  }
}

// "Hasta el final" without marks and the whole run of the command line end the same run alike:
// the same step, tape and report for a run that ends or reaches the limit, and both find that a
// run goes round (each where its cycle check sees it).
TEST_F(SessionTest, TheRunToTheEndEndsAsTheWholeRunOfTheCommandLine) {
  session.StartUp();
  std::mt19937 random(20270105);
  for (int k = 0; k < 200; ++k) {
    std::string bytes(1000, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    testing::DifferentialCase c = testing::CaseFromBytes(bytes, k % 2 == 1);
    if (c.input.size() < 2) c.input += '>';
    c.machine.name = "Azar";
    session.CloseMachine(true);
    ASSERT_TRUE(WriteMachineFile('B', folder.path(), c.machine, InputString{}));
    session.ScanCatalogue();
    if (!Load("Azar")) continue;
    const std::uint32_t limit = random() % 4 == 0 ? random() % 8 : 2000;
    ASSERT_TRUE(session.SaveParameters("0", std::to_string(limit)));
    ASSERT_EQ(session.LoadInput(c.input, true), Session::InputLoad::Loaded);
    ASSERT_EQ(session.Start(), Session::Refusal::None);
    const Session::FullRun run = session.RunToEnd();
    TestCaseTable cases;
    const WholeRun whole =
        RunWholeInput(session.machine(), PrecomputeMachine(session.machine()), c.input, limit, cases);
    SCOPED_TRACE("machine " + std::to_string(k));
    const std::map<Session::FullRunEnd, RunVerdict> loops = {{Session::FullRunEnd::Cycle, RunVerdict::Loops},
                                                             {Session::FullRunEnd::Limit, RunVerdict::Limit},
                                                             {Session::FullRunEnd::Aborted, RunVerdict::Aborts}};
    if (run.end == Session::FullRunEnd::Cycle) {
      // Brent's check sees it as soon or later, possibly not before the limit.
      if (whole.verdict == RunVerdict::Limit) {
        EXPECT_EQ(whole.run.stepCount, limit);
      } else {
        EXPECT_EQ(whole.verdict, RunVerdict::Loops);
      }
      EXPECT_GE(whole.run.stepCount, run.repeatStep);
      continue;
    }
    if (run.end == Session::FullRunEnd::Ended) {
      const bool accepted = session.run().currentState == session.machine().finalState;
      EXPECT_EQ(whole.verdict, accepted ? RunVerdict::Accepts : RunVerdict::Rejects);
      EXPECT_EQ(whole.report.finalState, run.last.report.finalState);
      EXPECT_EQ(whole.report.headAtEnd, run.last.report.headAtEnd);
      EXPECT_EQ(whole.report.traversed, run.last.report.traversed);
      EXPECT_EQ(whole.report.spatial, run.last.report.spatial);
      EXPECT_EQ(whole.report.temporal, run.last.report.temporal);
      EXPECT_EQ(whole.report.structural, run.last.report.structural);
    } else {
      ASSERT_EQ(loops.count(run.end), 1u);
      EXPECT_EQ(whole.verdict, loops.at(run.end));
    }
    EXPECT_EQ(whole.run.stepCount, session.run().stepCount);
    EXPECT_EQ(whole.run.currentState, session.run().currentState);
    EXPECT_EQ(whole.tape.cells, session.tape().cells);
    EXPECT_EQ(whole.tape.head, session.tape().head);
  }
}

}  // namespace
}  // namespace mtsim
