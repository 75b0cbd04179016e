#include "model/machine.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "machine_fixture.h"

namespace mtsim {
namespace {

using testing::MakeMachine;

// --- Row and column lookups -------------------------------------------------------------------

struct LookupCase {
  const char* name;
  std::string_view states;
  std::string_view symbols;
  bool symbol;  // look the character up among the symbols, else among the states
  char c;
  int expected;
  int strayIndex = 0;  // a slot beyond the count holding strayChar, as a previous machine left it
  char strayChar = 0;
};

class LookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LookupTest, FindsFirstSlotOrFallsBackToLastRowOrColumn) {
  const LookupCase& tc = GetParam();
  MachineDefinition machine = MakeMachine(tc.states, tc.symbols);
  if (tc.strayIndex != 0) {
    (tc.symbol ? machine.symbols : machine.states).at(tc.strayIndex) = tc.strayChar;
  }
  const int index = tc.symbol ? SymbolIndex(machine, tc.c) : StateIndex(machine, tc.c);
  EXPECT_EQ(index, tc.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, LookupTest,
    ::testing::Values(
        LookupCase{"StateFound", "pqrstu", "01", false, 's', 4},
        LookupCase{"StateInNoSlotGivesRow12", "pqr", "01", false, 'z', 12},
        LookupCase{"RepeatedStateGivesFirstRow", "pqp", "01", false, 'p', 1},
        LookupCase{"StatesAreCaseSensitive", "pqr", "01", false, 'P', 12},
        LookupCase{"UndefinedStateFindsRowAfterCount", "pqr", "01", false, '-', 4},
        LookupCase{"StateSlotBeyondCountIsScanned", "pqr", "01", false, 'x', 9, 9, 'x'},
        LookupCase{"StateSlot13IsNotScanned", "pqr", "01", false, 'x', 12, 13, 'x'},
        LookupCase{"SymbolFound", "p", "01<>b", true, 'b', 5},
        LookupCase{"SymbolInNoSlotGivesColumn10", "p", "01<>b", true, 'z', 10},
        LookupCase{"RepeatedSymbolGivesFirstColumn", "p", "0101", true, '1', 2},
        LookupCase{"UndefinedSymbolFindsColumnAfterCount", "p", "01<>", true, '-', 5},
        LookupCase{"SymbolSlot11IsNotScanned", "p", "01", true, 'x', 10, 11, 'x'},
        LookupCase{"TenSymbolsLastFound", "p", "0123456789", true, '9', 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClearAlphabetsTest, UndefinesTwelveStateAndTenSymbolSlots) {
  MachineDefinition machine;
  machine.states.fill('x');
  machine.symbols.fill('y');
  ClearAlphabets(machine);
  for (int i = 1; i <= kMaxStates; ++i) EXPECT_EQ(machine.states[i], kUndefined) << "state " << i;
  for (int j = 1; j <= kMaxSymbols; ++j) EXPECT_EQ(machine.symbols[j], kUndefined) << "symbol " << j;
  EXPECT_EQ(machine.states[kMaxStates + 1], 'x');
  EXPECT_EQ(machine.symbols[kMaxSymbols + 1], 'y');
}

// --- Membership -------------------------------------------------------------------------------

struct MembershipCase {
  const char* name;
  std::string_view alphabet;
  char c;
  bool expected;
  int strayIndex = 0;  // a slot beyond the count holding c
};

class MembershipTest : public ::testing::TestWithParam<MembershipCase> {};

// The same alphabet serves once as the states and once as the symbols; both tests agree.
TEST_P(MembershipTest, AcceptsAlphabetAndEmptyAndUndefinedMarks) {
  const MembershipCase& tc = GetParam();
  MachineDefinition machine = MakeMachine(tc.alphabet, tc.alphabet);
  if (tc.strayIndex != 0) machine.states.at(tc.strayIndex) = machine.symbols.at(tc.strayIndex) = tc.c;
  EXPECT_EQ(IsStateChar(machine, tc.c), tc.expected);
  EXPECT_EQ(IsTapeChar(machine, tc.c), tc.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Membership, MembershipTest,
    ::testing::Values(MembershipCase{"Member", "pq", 'q', true},
                      MembershipCase{"NonMember", "pq", 'r', false},
                      MembershipCase{"CaseSensitive", "pq", 'Q', false},
                      MembershipCase{"UndefinedMark", "pq", '-', true},
                      MembershipCase{"EmptyMark", "pq", '_', true},
                      MembershipCase{"UndefinedMarkWithNoAlphabet", "", '-', true},
                      MembershipCase{"EmptyMarkWithNoAlphabet", "", '_', true},
                      MembershipCase{"NoAlphabetAcceptsNothingElse", "", 'p', false},
                      MembershipCase{"SlotBeyondCountRejected", "pq", 'x', false, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Cells: executable at run time, well-formed on confirmation --------------------------------

struct CellCase {
  const char* name;
  std::string_view text;
  bool executable;
  CellFault fault;  // of the text as it stands, without raising the movement letter
};

class CellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellTest, ExecutableAndWellFormedAreDifferentTests) {
  const CellCase& tc = GetParam();
  const MachineDefinition machine = MakeMachine("pq", "01");
  EXPECT_EQ(IsExecutableCell(machine, TransitionCell(tc.text)), tc.executable);
  EXPECT_EQ(CheckCellText(machine, tc.text), tc.fault);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, CellTest,
    ::testing::Values(CellCase{"Blank", "_, _, _", false, CellFault::None},
                      CellCase{"Undefined", "-, -, -", false, CellFault::None},
                      CellCase{"Transition", "p, 1, D", true, CellFault::None},
                      CellCase{"EveryMoveExecutable", "q, 0, I", true, CellFault::None},
                      CellCase{"HaltExecutable", "q, 0, P", true, CellFault::None},
                      CellCase{"SemicolonsIgnoredAtRunTime", "p; 1; D", true, CellFault::Separator},
                      CellCase{"LowerCaseMovement", "p, 1, d", false, CellFault::Movement},
                      CellCase{"EmptyMovement", "p, 1, _", false, CellFault::None},
                      CellCase{"EmptyStateAndSymbolExecutable", "_, _, N", true, CellFault::None},
                      CellCase{"UndefinedStateExecutable", "-, 1, D", true, CellFault::Incomplete},
                      CellCase{"UnknownState", "r, 1, D", false, CellFault::State},
                      CellCase{"UnknownSymbol", "p, 2, D", false, CellFault::Symbol},
                      CellCase{"Empty", "", false, CellFault::Length},
                      CellCase{"Short", "p,1,D", false, CellFault::Length}),
    [](const auto& info) { return std::string(info.param.name); });

struct RaiseCase {
  const char* name;
  std::string_view before;
  std::string_view after;
};

class RaiseTest : public ::testing::TestWithParam<RaiseCase> {};

TEST_P(RaiseTest, RaisesOnlyALowerCaseMovementInPosition7) {
  const RaiseCase& tc = GetParam();
  std::string text(tc.before);
  EXPECT_EQ(RaiseMovementLetter(text), tc.before != tc.after);
  EXPECT_EQ(text, tc.after);
}

INSTANTIATE_TEST_SUITE_P(Raise, RaiseTest,
                         ::testing::Values(RaiseCase{"Right", "p, 1, d", "p, 1, D"},
                                           RaiseCase{"Left", "p, 1, i", "p, 1, I"},
                                           RaiseCase{"Stay", "p, 1, n", "p, 1, N"},
                                           RaiseCase{"Halt", "d, i, p", "d, i, P"},
                                           RaiseCase{"OtherLetter", "p, 1, r", "p, 1, r"},
                                           RaiseCase{"AlreadyCapital", "p, 1, D", "p, 1, D"},
                                           RaiseCase{"FiveCharacters", "p,1,d", "p,1,d"},
                                           RaiseCase{"EightCharacters", "p, 1, dd", "p, 1, dd"},
                                           RaiseCase{"Empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CellTest, RaisedLowerCaseMovementBecomesExecutable) {
  const MachineDefinition machine = MakeMachine("p", "1");
  std::string text = "p, 1, d";
  ASSERT_FALSE(IsExecutableCell(machine, text));
  RaiseMovementLetter(text);
  EXPECT_TRUE(IsExecutableCell(machine, text));
  EXPECT_EQ(CheckCellText(machine, text), CellFault::None);
}

// --- The grid's confirmation of a cell ---------------------------------------------------------

struct GridCellCase {
  const char* name;
  std::string_view text;
  CellFault expected;
};

class GridCellTest : public ::testing::TestWithParam<GridCellCase> {};

// As the grid confirms a cell: the movement letter is raised first, then the text is checked.
TEST_P(GridCellTest, FirstFailingTestDecides) {
  const GridCellCase& tc = GetParam();
  const MachineDefinition machine = MakeMachine("pqrstu", "1234><");
  std::string text(tc.text);
  RaiseMovementLetter(text);
  EXPECT_EQ(CheckCellText(machine, text), tc.expected);
}

INSTANTIATE_TEST_SUITE_P(
    GridCells, GridCellTest,
    ::testing::Values(GridCellCase{"Prefilled", "_, _, _", CellFault::None},
                      GridCellCase{"AllUndefined", "-, -, -", CellFault::None},
                      GridCellCase{"UndefinedState", "-, 1, D", CellFault::Incomplete},
                      GridCellCase{"UndefinedSymbol", "p, -, D", CellFault::Incomplete},
                      GridCellCase{"UndefinedMovement", "p, 1, -", CellFault::Incomplete},
                      GridCellCase{"UndefinedStateAndMovement", "-, <, -", CellFault::Incomplete},
                      GridCellCase{"UndefinedWithEmptyFields", "-, _, _", CellFault::Incomplete},
                      GridCellCase{"EmptySymbol", "p, _, D", CellFault::None},
                      GridCellCase{"LowerCaseMovementRaised", "p, 1, d", CellFault::None},
                      GridCellCase{"CapitalStateNotLowered", "P, 1, D", CellFault::State},
                      GridCellCase{"UnknownSymbol", "p, 9, D", CellFault::Symbol},
                      GridCellCase{"UnknownMovement", "p, 1, R", CellFault::Movement},
                      GridCellCase{"FreePositions3And6", "p,X1,YD", CellFault::None},
                      GridCellCase{"FirstSeparator", "p; 1, D", CellFault::Separator},
                      GridCellCase{"SecondSeparator", "p, 1; D", CellFault::Separator},
                      GridCellCase{"FiveCharacters", "p,1,D", CellFault::Length},
                      GridCellCase{"Empty", "", CellFault::Length},
                      GridCellCase{"SeparatorBeforeState", "P; 9; R", CellFault::Separator},
                      GridCellCase{"StateBeforeSymbol", "P, 9, R", CellFault::State},
                      GridCellCase{"SymbolBeforeMovement", "p, 9, R", CellFault::Symbol},
                      GridCellCase{"MovementBeforeIncomplete", "-, 1, R", CellFault::Movement}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Stored texts of fixed capacity ------------------------------------------------------------

TEST(TableCellTest, KeepsSevenCharactersAndIgnoresRowsAndColumnsOutsideTheTable) {
  TransitionTable table;
  SetTableCell(table, 1, 1, "p, 1, Dextra");
  SetTableCell(table, kSlotCapacity, kSlotCapacity, "q, 0, I");
  SetTableCell(table, 0, 1, "x, x, x");
  SetTableCell(table, 1, kSlotCapacity + 1, "x, x, x");
  EXPECT_EQ(table.cells[1][1], "p, 1, D");
  EXPECT_EQ(table.cells[kSlotCapacity][kSlotCapacity], "q, 0, I");
  EXPECT_EQ(table.cells[0][1], "");
}

TEST(DescriptionTest, CutToThirtyCharacters) {
  MachineDefinition machine;
  const std::string thirty(30, 'a');
  SetDescription(machine, thirty + "bcd");
  EXPECT_EQ(machine.description, thirty);
  SetDescription(machine, "corto");
  EXPECT_EQ(machine.description, "corto");
}

}  // namespace
}  // namespace mtsim
