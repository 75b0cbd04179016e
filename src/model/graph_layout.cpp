/*
 * Places the states of a graph in columns by breadth-first distance, then reorders each column by
 * where its neighbours stand, and last turns column and order into pixels. The sweeps share the
 * columns and the position of each state inside its column, which must be renumbered after each
 * sort. Edge ends are used as indices unchecked, so they must name existing states.
 */
#include "model/graph_layout.h"

#include <algorithm>
#include <deque>
#include <numeric>

namespace mtsim {
namespace {

constexpr int kSweeps = 4;

// Steps from the initial state along the edges; the states it never reaches get one column after
// the last.
std::vector<int> Layers(const StateGraph& graph) {
  // At least one state is needed, since the maximum below is read from the vector. The queue
  // visits near states first, so the first layer a state gets is its shortest distance.
  const int count = static_cast<int>(graph.states.size());
  std::vector<int> layer(count, -1);
  std::deque<int> waiting;
  if (graph.initial >= 0 && graph.initial < count) {
    layer[graph.initial] = 0;
    waiting.push_back(graph.initial);
  }
  while (!waiting.empty()) {
    const int from = waiting.front();
    waiting.pop_front();
    for (const GraphEdge& edge : graph.edges) {
      // A layer already set marks a visited state, which ends loops and keeps parallel edges from
      // queueing it twice.
      if (edge.from == from && layer[edge.to] < 0) {
        layer[edge.to] = layer[from] + 1;
        waiting.push_back(edge.to);
      }
    }
  }
  // Without a valid initial state all layers are still -1, so last is -1 and every state lands in
  // column 0.
  const int last = *std::max_element(layer.begin(), layer.end());
  for (int& l : layer) {
    if (l < 0) l = last + 1;
  }
  return layer;
}

}  // namespace

GraphLayout LayOutStateGraph(const StateGraph& graph) {
  GraphLayout layout;
  const int count = static_cast<int>(graph.states.size());
  // Must come before Layers and before tallest - 1, which would wrap round at zero.
  if (count == 0) return layout;
  const std::vector<int> layer = Layers(graph);
  const int layers = *std::max_element(layer.begin(), layer.end()) + 1;

  // Each column in the grid's order first, then sorted by the mean place of the neighbours in
  // the column before (sweeping right) or after (sweeping left).
  std::vector<std::vector<int>> columns(layers);
  for (int s = 0; s < count; ++s) columns[layer[s]].push_back(s);
  std::vector<double> position(count);
  const auto number = [&] {
    for (const std::vector<int>& column : columns) {
      for (std::size_t i = 0; i < column.size(); ++i) position[column[i]] = static_cast<double>(i);
    }
  };
  number();
  for (int sweep = 0; sweep < kSweeps; ++sweep) {
    const bool rightwards = sweep % 2 == 0;
    for (int step = 1; step < layers; ++step) {
      // With 4 columns a right sweep visits 1, 2, 3 and a left sweep 2, 1, 0, so the neighbour
      // column always exists.
      const int l = rightwards ? step : layers - 1 - step;
      const int neighbour = rightwards ? l - 1 : l + 1;
      std::vector<double> weight(count, -1);
      for (int s : columns[l]) {
        double sum = 0;
        int seen = 0;
        for (const GraphEdge& edge : graph.edges) {
          // The edge's direction does not matter. Parallel edges count once each and pull harder.
          const int other = edge.from == s ? edge.to : edge.to == s ? edge.from : -1;
          if (other >= 0 && other != s && layer[other] == neighbour) {
            sum += position[other];
            ++seen;
          }
        }
        // Neighbours at places 0 and 3 give 1.5; a state with none in that column weighs its
        // present place.
        weight[s] = seen ? sum / seen : position[s];
      }
      // Stable, so states of equal weight keep their order and the layout is repeatable.
      std::stable_sort(columns[l].begin(), columns[l].end(),
                       [&](int a, int b) { return weight[a] < weight[b]; });
      // The next column's means read the order just made.
      number();
    }
  }

  std::size_t tallest = 0;
  for (const std::vector<int>& column : columns) tallest = std::max(tallest, column.size());
  layout.states.resize(count);
  for (int l = 0; l < layers; ++l) {
    const std::vector<int>& column = columns[l];
    // Shorter columns stand centred on the tallest.
    const double offset = (static_cast<double>(tallest) - static_cast<double>(column.size())) * kLayoutStateGap / 2;
    for (std::size_t i = 0; i < column.size(); ++i) {
      LayoutPlace& place = layout.states[column[i]];
      place.layer = l;
      place.order = static_cast<int>(i);
      place.x = kLayoutMargin + l * kLayoutLayerGap;
      place.y = kLayoutMargin + offset + static_cast<double>(i) * kLayoutStateGap;
    }
  }
  layout.width = 2 * kLayoutMargin + (layers - 1) * kLayoutLayerGap;
  layout.height = 2 * kLayoutMargin + static_cast<double>(tallest - 1) * kLayoutStateGap;
  return layout;
}

}  // namespace mtsim
