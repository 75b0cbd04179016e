// A layered layout of the state graph for views that have no layout engine of their own (the
// browser page): states in columns by their distance from the initial state, the order inside a
// column chosen to keep edges short, every place in pixels.
#pragma once

#include <vector>

#include "model/state_graph.h"

namespace mtsim {

struct LayoutPlace {
  int layer = 0;  // the column: steps from the initial state; unreached states come last
  int order = 0;  // the place inside the column, from the top
  double x = 0;   // the state's centre
  double y = 0;
};

struct GraphLayout {
  std::vector<LayoutPlace> states;  // one per StateGraph::states, in its order
  double width = 0;
  double height = 0;
};

inline constexpr double kLayoutStateRadius = 20;
inline constexpr double kLayoutLayerGap = 130;  // between the centres of neighbouring columns
inline constexpr double kLayoutStateGap = 80;   // between the centres of states in one column
inline constexpr double kLayoutMargin = 50;     // round the states, room for loops and labels

GraphLayout LayOutStateGraph(const StateGraph& graph);

}  // namespace mtsim
