// What the diagram window asks of its engine, a shared library loaded when the diagram first
// opens: the layout of the graph by Graphviz and the writing of SVG files by Qt's SVG module.
// Neither library is loaded before, so that they cost the main window's start-up nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QByteArray;
class QPainter;
class QSize;
class QString;

namespace mtsim::diagram {

// Sizes and places in pixels, y growing downwards.
struct LayoutPoint {
  double x = 0;
  double y = 0;
};

struct LayoutRequest {
  struct Node {
    double diameter = 0;  // every node is a circle
  };
  struct Edge {
    int from = 0;  // indices into nodes; from == to for a loop
    int to = 0;
    double labelWidth = 0;  // the room the edge's stacked label needs
    double labelHeight = 0;
  };
  std::vector<Node> nodes;
  std::vector<Edge> edges;
  int initial = -1;  // the node an arrow from nowhere points at; -1 for none
};

struct LayoutPath {
  std::vector<LayoutPoint> bezier;  // a cubic Bézier: a start point, then three points a piece
  bool arrow = false;               // an arrowhead from the last point to tip
  LayoutPoint tip;
  LayoutPoint labelCentre;
};

struct LayoutResult {
  double width = 0;  // the drawing's size
  double height = 0;
  std::vector<LayoutPoint> nodeCentres;
  std::vector<LayoutPath> edges;  // in the request's order
  LayoutPath initialArrow;        // empty bezier when there is no initial node
};

// The engine's entry points, looked up by these names.
inline constexpr const char* kLayoutSymbol = "mtsim_diagram_layout";
inline constexpr const char* kSvgSymbol = "mtsim_diagram_write_svg";

// Lays the graph out; false with *error set when Graphviz could not.
using LayoutFunction = bool (*)(const LayoutRequest& request, LayoutResult* result, std::string* error);

// Writes an SVG picture of size pixels, drawn by paint, into svg (the caller stores it as a
// file); false when it could not be drawn.
using SvgFunction = bool (*)(QByteArray* svg, const QSize& size, const QString& title,
                             const std::function<void(QPainter&)>& paint);

}  // namespace mtsim::diagram
