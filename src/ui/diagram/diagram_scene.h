// The state diagram of one machine, laid out once and drawn by Qt as often as needed: on the
// screen, into a PNG picture or into an SVG file. Colours and the highlight are given at each
// drawing, so a new colour or a step of the run needs no new layout.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRectF>
#include <QString>
#include <array>
#include <vector>

#include "model/machine.h"
#include "model/state_graph.h"
#include "ui/diagram/diagram_engine.h"

class QPainter;

namespace mtsim {

class Session;

struct DiagramColours {
  QColor background;
  QColor line;       // circles, arrows and texts
  QColor stateFill;  // a state that is not the current one
  QColor applied;    // the transition being applied: its arrow and its label line
};

// The colours on a palette: its base and text, and for the transition being applied a colour
// that stands out from both on a light and on a dark theme. The current state is always the
// grid's yellow with black text.
DiagramColours DiagramColoursOf(const QPalette& palette);

// What the run shows: indices into the graph's states and edges, -1 for none.
struct DiagramHighlight {
  int state = -1;
  int edge = -1;
  int transition = -1;
  bool operator==(const DiagramHighlight&) const = default;
};

class DiagramScene {
 public:
  // Lays the machine's graph out. Throws std::runtime_error when the diagram engine cannot be
  // loaded or Graphviz cannot lay the graph out.
  explicit DiagramScene(const MachineDefinition& machine);

  const StateGraph& graph() const { return graph_; }
  const QString& title() const { return title_; }
  // True when the machine would be drawn exactly as this scene is, so that it needs no layout.
  bool Shows(const MachineDefinition& machine) const;
  // The picture's size in pixels at scale 1, title and margins included.
  QSizeF size() const { return size_; }

  // The current state while a run is under way or its yellow cell is lit, and the transition
  // of the yellow cell while it is lit.
  DiagramHighlight HighlightOf(const Session& session) const;

  QRectF StateRect(int state) const;
  QRectF LineRect(int edge, int transition) const;
  // What drawing the highlight touches, so that a step repaints only that.
  QRectF HighlightBounds(const DiagramHighlight& highlight) const;

  // Names for a screen reader: "Estado p, inicial, actual" and, as the grid names its cell,
  // "q, 1: q, 0, I, transición actual" (", punto de parada" for a marked one).
  QString StateName(int state, bool current) const;
  QString TransitionName(int edge, int transition, bool current, bool breakpoint) const;
  // "1 → 0, I": read, write and move, as a label line shows it.
  QString LineText(int edge, int transition) const;

  // Draws at scale 1 in the scene's coordinates: the parts that never change during a run, the
  // highlight over them, or both.
  enum Layer { kStill = 1, kHighlight = 2, kAll = 3 };
  void Paint(QPainter& painter, const DiagramColours& colours, const DiagramHighlight& highlight,
             int layers = kAll) const;

  static QFont StateFont();
  static QFont LabelFont();
  static QFont TitleFont();

 private:
  void PaintPath(QPainter& painter, const diagram::LayoutPath& path, const QColor& colour, double width) const;
  void PaintState(QPainter& painter, int state, const QColor& fill, const QColor& text) const;
  static QString TitleOf(const MachineDefinition& machine, const StateGraph& graph);

  StateGraph graph_;
  std::array<std::array<TransitionCell, kMaxSymbols + 1>, kMaxStates + 1> cells_{};
  std::array<std::array<GraphPlace, kMaxSymbols + 1>, kMaxStates + 1> places_{};
  std::vector<QString> labelLines_;  // every edge's lines, edge after edge
  std::vector<int> firstLine_;       // of each edge in labelLines_
  QString title_;
  QSizeF size_;
  QPointF origin_;  // where the layout's (0, 0) lies in the scene
  double lineHeight_ = 0;
  std::vector<double> labelWidths_;
  std::vector<QRectF> edgeBounds_;  // of each arrow with its arrowhead
  diagram::LayoutResult layout_;
};

}  // namespace mtsim
