#include "model/state_graph.h"

#include <algorithm>

namespace mtsim {

int StateOfGraph(const StateGraph& graph, char state) {
  for (std::size_t k = 0; k < graph.states.size(); ++k) {
    if (graph.states[k].state == state) return static_cast<int>(k);
  }
  return -1;
}

GraphPlace TransitionOfGraph(const StateGraph& graph, int row, int column) {
  for (std::size_t e = 0; e < graph.edges.size(); ++e) {
    const std::vector<GraphTransition>& transitions = graph.edges[e].transitions;
    for (std::size_t t = 0; t < transitions.size(); ++t) {
      if (transitions[t].row == row && transitions[t].column == column) {
        return {static_cast<int>(e), static_cast<int>(t)};
      }
    }
  }
  return {};
}

StateGraph BuildStateGraph(const MachineDefinition& machine) {
  StateGraph graph;
  graph.description = machine.description;
  const auto stateIndex = [&](char state) {
    int index = StateOfGraph(graph, state);
    if (index < 0) {
      graph.states.push_back({state, 0, false, false});
      index = static_cast<int>(graph.states.size()) - 1;
    }
    return index;
  };
  std::vector<int> rows, columns;
  for (int r = 1; r <= std::min<int>(machine.stateCount, kMaxStates); ++r) {
    if (StateIndex(machine, machine.states[r]) != r) continue;
    rows.push_back(r);
    graph.states[stateIndex(machine.states[r])].row = r;
  }
  for (int c = 1; c <= std::min<int>(machine.symbolCount, kMaxSymbols); ++c) {
    if (SymbolIndex(machine, machine.symbols[c]) == c) columns.push_back(c);
  }
  graph.initial = stateIndex(machine.initialState);
  for (int r : rows) {
    const int from = StateOfGraph(graph, machine.states[r]);
    for (int c : columns) {
      const std::optional<Transition> t = ExecutableTransition(machine, machine.transitions.cells[r][c]);
      if (!t) continue;
      const int to = stateIndex(t->next);
      auto edge = std::find_if(graph.edges.begin(), graph.edges.end(),
                               [&](const GraphEdge& e) { return e.from == from && e.to == to; });
      if (edge == graph.edges.end()) {
        graph.edges.push_back({from, to, {}});
        edge = graph.edges.end() - 1;
      }
      edge->transitions.push_back({r, c, machine.symbols[c], t->write, t->move});
    }
  }
  for (GraphState& state : graph.states) {
    state.initial = state.state == machine.initialState;
    state.final = state.state == machine.finalState;
  }
  return graph;
}

}  // namespace mtsim
