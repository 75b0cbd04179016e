#include "model/graph_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "machine_fixture.h"

namespace mtsim {
namespace {

using testing::MakeMachine;

// Every state of a full machine moves on to the next one in a ring on each symbol.
MachineDefinition FullMachine() {
  const std::string states = "abcdefghijkl";
  const std::string symbols = "0123456789";
  MachineDefinition machine = MakeMachine(states, symbols);
  for (int r = 1; r <= 12; ++r) {
    for (int c = 1; c <= 10; ++c) {
      const char next = states[(r - 1 + c) % 12];
      SetTableCell(machine.transitions, r, c, std::string{next, ',', ' ', symbols[c - 1], ',', ' ', 'D'});
    }
  }
  return machine;
}

struct LayoutCase {
  const char* name;
  MachineDefinition machine;
  std::vector<int> layers;  // expected column of each state, in the graph's order
};

std::vector<LayoutCase> Cases() {
  MachineDefinition chain = MakeMachine("pqr", "01", {{'p', '0', "q, 0, D"}, {'q', '0', "r, 0, P"}});
  MachineDefinition branching = MakeMachine("pqrs", "01", {{'p', '0', "q, 0, D"},
                                                          {'p', '1', "r, 1, D"},
                                                          {'r', '0', "s, 0, D"},
                                                          {'s', '1', "p, 1, I"}});
  MachineDefinition unreached = MakeMachine("pqr", "0", {{'p', '0', "p, 0, D"}, {'r', '0', "q, 0, D"}});
  MachineDefinition full = FullMachine();
  return {
      {"a chain: one state per column", chain, {0, 1, 2}},
      {"two branches share a column; an edge back leaves the columns alone", branching, {0, 1, 1, 2}},
      {"states the initial state never reaches come last", unreached, {0, 1, 1}},
      {"a full 12 x 10 machine", full, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}},
  };
}

TEST(GraphLayout, ColumnsAreStepsFromTheInitialStateAndNoStatesOverlap) {
  for (const LayoutCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const StateGraph graph = BuildStateGraph(c.machine);
    const GraphLayout layout = LayOutStateGraph(graph);
    ASSERT_EQ(layout.states.size(), graph.states.size());
    ASSERT_EQ(layout.states.size(), c.layers.size());
    for (std::size_t s = 0; s < layout.states.size(); ++s) {
      const LayoutPlace& place = layout.states[s];
      EXPECT_EQ(place.layer, c.layers[s]) << "state " << graph.states[s].state;
      EXPECT_DOUBLE_EQ(place.x, kLayoutMargin + place.layer * kLayoutLayerGap);
      // Inside the picture with room for the state's circle.
      EXPECT_GE(place.x - kLayoutStateRadius, 0);
      EXPECT_GE(place.y - kLayoutStateRadius, 0);
      EXPECT_LE(place.x + kLayoutStateRadius, layout.width);
      EXPECT_LE(place.y + kLayoutStateRadius, layout.height);
      for (std::size_t t = 0; t < s; ++t) {
        const LayoutPlace& other = layout.states[t];
        const double distance = std::hypot(place.x - other.x, place.y - other.y);
        EXPECT_GE(distance, 2 * kLayoutStateRadius) << graph.states[s].state << " and " << graph.states[t].state;
        if (other.layer == place.layer) {
          EXPECT_NE(other.order, place.order);
        }
      }
    }
    // The same graph is laid out the same way each time.
    const GraphLayout again = LayOutStateGraph(graph);
    for (std::size_t s = 0; s < layout.states.size(); ++s) {
      EXPECT_EQ(again.states[s].x, layout.states[s].x);
      EXPECT_EQ(again.states[s].y, layout.states[s].y);
    }
  }
}

TEST(GraphLayout, ANeighbourPullsAStateToItsSideOfTheColumn) {
  // p reaches q and r; q alone reaches t and r alone reaches s, so s lies next to r and t next
  // to q, though the grid lists s before t.
  MachineDefinition machine = MakeMachine("pqrst", "01", {{'p', '0', "q, 0, D"},
                                                          {'p', '1', "r, 1, D"},
                                                          {'r', '0', "s, 0, D"},
                                                          {'q', '0', "t, 0, D"}});
  const StateGraph graph = BuildStateGraph(machine);
  const GraphLayout layout = LayOutStateGraph(graph);
  const auto at = [&](char state) { return layout.states[StateOfGraph(graph, state)]; };
  EXPECT_EQ(at('s').layer, 2);
  EXPECT_EQ(at('t').layer, 2);
  EXPECT_EQ(at('q').order < at('r').order, at('t').order < at('s').order);
}

TEST(GraphLayout, AnEmptyGraphHasNoPlaces) {
  const GraphLayout layout = LayOutStateGraph(StateGraph{});
  EXPECT_TRUE(layout.states.empty());
  EXPECT_EQ(layout.width, 0);
}

}  // namespace
}  // namespace mtsim
