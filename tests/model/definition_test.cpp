#include "model/definition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine_fixture.h"

namespace mtsim {
namespace {

using testing::MakeMachine;

TypedText Held(std::string bytes) { return {std::move(bytes), true}; }
TypedText Unheld(std::string bytes) { return {std::move(bytes), false}; }

TypedDefinition Valid() {
  return {Held("pqr"), Held("01<>b"), Held("p"), Held("r"), "Sumador", "Suma dos"};
}

struct DefinitionCase {
  const char* id;
  void (*change)(TypedDefinition&);
  DefinitionFault fault;
  int stateCount, symbolCount;  // what is stored even when a later field fails
};

TEST(DefineMachine, ReportsTheFirstFaultAndStoresWhatPassedBeforeIt) {
  const std::vector<DefinitionCase> cases = {
      {"valid", [](TypedDefinition&) {}, DefinitionFault::None, 3, 5},
      {"no states", [](TypedDefinition& d) { d.states = Held(""); }, DefinitionFault::States, 0, 0},
      {"13 states", [](TypedDefinition& d) { d.states = Held("abcdefghijklm"); },
       DefinitionFault::States, 0, 0},
      {"state outside the code page", [](TypedDefinition& d) { d.states = Unheld("pq?"); },
       DefinitionFault::States, 0, 0},
      {"11 symbols, name bad too",
       [](TypedDefinition& d) {
         d.symbols = Held("0123456789a");
         d.name.clear();
       },
       DefinitionFault::Symbols, 3, 0},
      {"symbol outside the code page", [](TypedDefinition& d) { d.symbols = Unheld("0?"); },
       DefinitionFault::Symbols, 3, 0},
      {"initial not a state", [](TypedDefinition& d) { d.initialState = Held("z"); },
       DefinitionFault::InitialState, 3, 5},
      {"initial empty", [](TypedDefinition& d) { d.initialState = Held(""); },
       DefinitionFault::InitialState, 3, 5},
      {"initial '-' is accepted", [](TypedDefinition& d) { d.initialState = Held("-"); },
       DefinitionFault::None, 3, 5},
      {"final outside the code page", [](TypedDefinition& d) { d.finalState = Unheld("?"); },
       DefinitionFault::FinalState, 3, 5},
      {"4-character name", [](TypedDefinition& d) { d.name = "Suma"; }, DefinitionFault::Name, 3, 5},
      {"5 characters of two bytes", [](TypedDefinition& d) { d.name = "ñáéíó"; },
       DefinitionFault::None, 3, 5},
      {"name with a slash", [](TypedDefinition& d) { d.name = "../otra"; },
       DefinitionFault::Name, 3, 5},
      // The catalogue gives back at most 20 characters up to the first '.': a name it could
      // not give back is refused, counted in characters, not bytes.
      {"20 characters", [](TypedDefinition& d) { d.name = "Sumador_de_dos_cifra"; },
       DefinitionFault::None, 3, 5},
      {"21 characters", [](TypedDefinition& d) { d.name = "Sumador_de_dos_cifras"; },
       DefinitionFault::Name, 3, 5},
      {"20 characters of two bytes",
       [](TypedDefinition& d) { d.name = "ñáéíóñáéíóñáéíóñáéíó"; }, DefinitionFault::None, 3, 5},
      {"name with a dot", [](TypedDefinition& d) { d.name = "Suma.dos"; }, DefinitionFault::Name,
       3, 5},
      {"empty name", [](TypedDefinition& d) { d.name.clear(); }, DefinitionFault::Name, 3, 5},
      {"name outside the code page",
       [](TypedDefinition& d) {
         d.name = "Suma\xF0\x9F\x98\x80";  // four letters and an emoji: five characters
         d.nameRepresentable = false;
       },
       DefinitionFault::Name, 3, 5},
  };
  for (const DefinitionCase& c : cases) {
    SCOPED_TRACE(c.id);
    TypedDefinition typed = Valid();
    c.change(typed);
    MachineDefinition machine;
    machine.name = "anterior";
    EXPECT_EQ(DefineMachine(typed, machine), c.fault);
    EXPECT_EQ(machine.stateCount, c.stateCount);
    EXPECT_EQ(machine.symbolCount, c.symbolCount);
    if (c.fault == DefinitionFault::None) {
      EXPECT_EQ(machine.name, typed.name);
      EXPECT_EQ(machine.initialState, typed.initialState.bytes[0]);
      EXPECT_EQ(machine.finalState, 'r');
      EXPECT_EQ(machine.description, "Suma dos");
    } else {
      EXPECT_EQ(machine.name, "anterior");
    }
  }
}

TEST(CheckTypedCell, AnUnheldCharacterFailsTheTestOfItsPlace) {
  const MachineDefinition machine = MakeMachine("pq", "01");
  struct Case {
    const char* id;
    std::string bytes;
    std::vector<int> unheld;
    CellFault fault;
  };
  const std::vector<Case> cases = {
      {"all held and valid", "q, 1, D", {}, CellFault::None},
      {"held faults as the cell test", "q; 1, D", {}, CellFault::Separator},
      {"unheld state", "?, 1, D", {0}, CellFault::State},
      {"unheld symbol", "q, ?, D", {3}, CellFault::Symbol},
      {"unheld movement", "q, 1, ?", {6}, CellFault::Movement},
      {"unheld separator", "q? 1, D", {1}, CellFault::Separator},
      {"the earliest fault wins", "?, 1, ?", {0, 6}, CellFault::State},
      {"a held separator fault comes before an unheld state", "?; 1, D", {0}, CellFault::Separator},
      {"length first of all", "?, 1", {0}, CellFault::Length},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(CheckTypedCell(machine, c.bytes, c.unheld), c.fault);
  }
}

}  // namespace
}  // namespace mtsim
