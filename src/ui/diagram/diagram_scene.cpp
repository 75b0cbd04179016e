#include "ui/diagram/diagram_scene.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "session/session.h"
#include "ui/codepage.h"
#include "ui/design.h"
#include "ui/diagram/diagram_engine_loader.h"
#include "text/texts.h"

namespace mtsim {
namespace {

constexpr double kStateDiameter = 38;
constexpr double kFinalRingGap = 4;  // between the two circles of the final state
constexpr double kMargin = 16;
constexpr double kTitleGap = 12;
constexpr double kArrowLength = 10;
constexpr double kArrowHalfWidth = 4.5;

QFont FontOf(int pixelSize, bool bold) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

// A label line at its place: the centre of the edge's label, lines stacked from the top.
QRectF LineBox(const QPointF& labelCentre, double width, double lineHeight, int lines, int line) {
  const double top = labelCentre.y() - lines * lineHeight / 2 + line * lineHeight;
  return QRectF(labelCentre.x() - width / 2, top, width, lineHeight);
}

}  // namespace

DiagramColours DiagramColoursOf(const QPalette& palette) {
  DiagramColours colours;
  colours.background = palette.color(QPalette::Base);
  colours.line = palette.color(QPalette::Text);
  colours.stateFill = colours.background;
  const bool dark = colours.background.lightness() < 128;
  colours.applied = dark ? QColor(0xFF, 0x8A, 0x50) : QColor(0xC0, 0x30, 0x10);
  return colours;
}

QFont DiagramScene::StateFont() { return FontOf(16, true); }
QFont DiagramScene::LabelFont() { return FontOf(13, false); }
QFont DiagramScene::TitleFont() { return FontOf(15, true); }

DiagramScene::DiagramScene(const MachineDefinition& machine) : graph_(BuildStateGraph(machine)) {
  for (int r = 1; r <= kMaxStates; ++r) {
    for (int c = 1; c <= kMaxSymbols; ++c) {
      cells_[r][c] = machine.transitions.cells[r][c];
      places_[r][c] = TransitionOfGraph(graph_, r, c);
    }
  }
  title_ = TitleOf(machine, graph_);

  // The labels' sizes come from the fonts they are drawn in, so that the layout leaves room
  // for exactly that text.
  const QFontMetricsF labelMetrics(LabelFont());
  lineHeight_ = std::ceil(labelMetrics.height());
  // Room for each line in bold, as the transition being applied is drawn.
  QFont bold = LabelFont();
  bold.setBold(true);
  const QFontMetricsF boldMetrics(bold);
  diagram::LayoutRequest request;
  request.nodes.assign(graph_.states.size(), {kStateDiameter});
  request.initial = graph_.initial;
  for (std::size_t e = 0; e < graph_.edges.size(); ++e) {
    const GraphEdge& edge = graph_.edges[e];
    firstLine_.push_back(static_cast<int>(labelLines_.size()));
    double width = 0;
    for (std::size_t t = 0; t < edge.transitions.size(); ++t) {
      const GraphTransition& transition = edge.transitions[t];
      const QString line = QString::fromUtf8(text::TransitionLabel(transition.read, transition.write, transition.move));
      labelLines_.push_back(line);
      width = std::max(width, boldMetrics.horizontalAdvance(line));
    }
    labelWidths_.push_back(std::ceil(width) + 4);
    request.edges.push_back({edge.from, edge.to, labelWidths_.back(), lineHeight_ * edge.transitions.size()});
  }

  std::string error;
  if (!diagram::LoadedEngine().layout(request, &layout_, &error)) throw std::runtime_error(error);

  const QFontMetricsF titleMetrics(TitleFont());
  const double titleWidth = titleMetrics.horizontalAdvance(title_);
  const double titleHeight = title_.isEmpty() ? 0 : titleMetrics.height() + kTitleGap;
  const double width = std::max(layout_.width, titleWidth);
  origin_ = QPointF(kMargin + (width - layout_.width) / 2, kMargin + titleHeight);
  size_ = QSizeF(width + 2 * kMargin, layout_.height + titleHeight + 2 * kMargin);

  // Where each arrow is drawn, the origin known.
  for (const diagram::LayoutPath& path : layout_.edges) {
    QRectF bounds;
    for (const diagram::LayoutPoint& p : path.bezier) bounds |= QRectF(origin_ + QPointF(p.x, p.y), QSizeF(0.01, 0.01));
    if (path.arrow) bounds |= QRectF(origin_ + QPointF(path.tip.x, path.tip.y), QSizeF(0.01, 0.01));
    edgeBounds_.push_back(bounds);
  }
}

// The machine's description, or its name when it has none.
QString DiagramScene::TitleOf(const MachineDefinition& machine, const StateGraph& graph) {
  const QString description = FromCodePage(graph.description).trimmed();
  return description.isEmpty() ? QString::fromUtf8(machine.name) : description;
}

bool DiagramScene::Shows(const MachineDefinition& machine) const {
  const StateGraph graph = BuildStateGraph(machine);
  if (graph != graph_ || TitleOf(machine, graph) != title_) return false;
  // The names quote the cells as typed.
  for (const GraphEdge& edge : graph.edges) {
    for (const GraphTransition& t : edge.transitions) {
      if (machine.transitions.cells[t.row][t.column] != cells_[t.row][t.column]) return false;
    }
  }
  return true;
}

DiagramHighlight DiagramScene::HighlightOf(const Session& session) const {
  DiagramHighlight highlight;
  if (!session.machine().loaded) return highlight;
  if (session.currentStateShown()) highlight.state = StateOfGraph(graph_, session.run().currentState);
  const GridPlace place = session.highlight();
  if (session.highlightLit() && place.row >= 1 && place.row <= kMaxStates && place.column >= 1 &&
      place.column <= kMaxSymbols) {
    highlight.edge = places_[place.row][place.column].edge;
    highlight.transition = places_[place.row][place.column].transition;
  }
  return highlight;
}

QRectF DiagramScene::StateRect(int state) const {
  const diagram::LayoutPoint centre = layout_.nodeCentres.at(static_cast<std::size_t>(state));
  return QRectF(origin_.x() + centre.x - kStateDiameter / 2, origin_.y() + centre.y - kStateDiameter / 2,
                kStateDiameter, kStateDiameter);
}

QRectF DiagramScene::LineRect(int edge, int transition) const {
  const diagram::LayoutPoint centre = layout_.edges.at(static_cast<std::size_t>(edge)).labelCentre;
  const int lines = static_cast<int>(graph_.edges[edge].transitions.size());
  return LineBox(origin_ + QPointF(centre.x, centre.y), labelWidths_[edge], lineHeight_, lines, transition);
}

QRectF DiagramScene::HighlightBounds(const DiagramHighlight& highlight) const {
  QRectF bounds;
  if (highlight.state >= 0 && highlight.state < static_cast<int>(graph_.states.size())) bounds |= StateRect(highlight.state);
  if (highlight.edge >= 0 && highlight.edge < static_cast<int>(graph_.edges.size())) {
    const GraphEdge& edge = graph_.edges[highlight.edge];
    bounds |= edgeBounds_[highlight.edge].adjusted(-kArrowLength, -kArrowLength, kArrowLength, kArrowLength);
    bounds |= StateRect(edge.from) | StateRect(edge.to);
    if (highlight.transition >= 0 && highlight.transition < static_cast<int>(edge.transitions.size())) {
      bounds |= LineRect(highlight.edge, highlight.transition);
    }
  }
  return bounds.isNull() ? bounds : bounds.adjusted(-3, -3, 3, 3);
}

QString DiagramScene::StateName(int state, bool current) const {
  const GraphState& s = graph_.states.at(static_cast<std::size_t>(state));
  return QString::fromUtf8(text::StateNodeName(text::Shown(s.state), s.initial, s.final, current));
}

QString DiagramScene::TransitionName(int edge, int transition, bool current, bool breakpoint) const {
  const GraphTransition& t = graph_.edges.at(static_cast<std::size_t>(edge)).transitions.at(transition);
  const GraphState& from = graph_.states[graph_.edges[edge].from];
  const std::string place = text::Shown(from.state) + ", " + text::Shown(t.read);
  return QString::fromUtf8(text::TransitionCellName(place, text::Shown(cells_[t.row][t.column]), current, false, breakpoint));
}

QString DiagramScene::LineText(int edge, int transition) const {
  return labelLines_.at(static_cast<std::size_t>(firstLine_.at(edge) + transition));
}

void DiagramScene::PaintPath(QPainter& painter, const diagram::LayoutPath& path, const QColor& colour,
                             double width) const {
  if (path.bezier.empty()) return;
  const auto at = [this](const diagram::LayoutPoint& p) { return origin_ + QPointF(p.x, p.y); };
  QPainterPath curve(at(path.bezier[0]));
  for (std::size_t k = 1; k + 2 < path.bezier.size(); k += 3) {
    curve.cubicTo(at(path.bezier[k]), at(path.bezier[k + 1]), at(path.bezier[k + 2]));
  }
  painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(curve);
  if (!path.arrow) return;
  // The arrowhead from the curve's end to the tip Graphviz left room for, a little wider when
  // the line is heavier.
  const QPointF tip = at(path.tip);
  const QPointF base = at(path.bezier.back());
  QPointF along = tip - base;
  const double length = std::hypot(along.x(), along.y());
  if (length < 0.01) return;
  along /= length;
  const QPointF across(-along.y(), along.x());
  const double half = kArrowHalfWidth + (width - 1.3) / 2;
  const QPointF back = tip - along * std::max(length, kArrowLength);
  const QPointF head[] = {tip, back + across * half, back - across * half};
  painter.setPen(QPen(colour, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(colour);
  painter.drawPolygon(head, 3);
}

void DiagramScene::PaintState(QPainter& painter, int state, const QColor& fill, const QColor& text) const {
  const QRectF circle = StateRect(state);
  painter.setPen(QPen(text, 1.6));
  painter.setBrush(fill);
  painter.drawEllipse(circle);
  if (graph_.states[state].final) {
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle.adjusted(kFinalRingGap, kFinalRingGap, -kFinalRingGap, -kFinalRingGap));
  }
  painter.setFont(StateFont());
  painter.drawText(circle, Qt::AlignCenter, FromCodePage(graph_.states[state].state));
}

void DiagramScene::Paint(QPainter& painter, const DiagramColours& colours, const DiagramHighlight& highlight,
                         int layers) const {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const int states = static_cast<int>(graph_.states.size());
  const int edges = static_cast<int>(graph_.edges.size());
  if (layers & kStill) {
    if (!title_.isEmpty()) {
      painter.setPen(colours.line);
      painter.setFont(TitleFont());
      painter.drawText(QRectF(0, kMargin, size_.width(), QFontMetricsF(TitleFont()).height()), Qt::AlignHCenter,
                       title_);
    }
    PaintPath(painter, layout_.initialArrow, colours.line, 1.3);
    for (int e = 0; e < edges; ++e) PaintPath(painter, layout_.edges[e], colours.line, 1.3);
    painter.setFont(LabelFont());
    painter.setPen(colours.line);
    for (int e = 0; e < edges; ++e) {
      for (int t = 0; t < static_cast<int>(graph_.edges[e].transitions.size()); ++t) {
        painter.drawText(LineRect(e, t), Qt::AlignCenter, LineText(e, t));
      }
    }
    for (int s = 0; s < states; ++s) PaintState(painter, s, colours.stateFill, colours.line);
  }
  if (layers & kHighlight) {
    if (highlight.edge >= 0 && highlight.edge < edges) {
      PaintPath(painter, layout_.edges[highlight.edge], colours.applied, 3.2);
      // The states the arrow joins stay on top of it.
      const GraphEdge& edge = graph_.edges[highlight.edge];
      for (int s : {edge.from, edge.to}) {
        if (s != highlight.state) PaintState(painter, s, colours.stateFill, colours.line);
      }
      if (highlight.transition >= 0 && highlight.transition < static_cast<int>(edge.transitions.size())) {
        const QRectF line = LineRect(highlight.edge, highlight.transition);
        painter.fillRect(line, colours.background);
        QFont bold = LabelFont();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(colours.applied);
        painter.drawText(line, Qt::AlignCenter, LineText(highlight.edge, highlight.transition));
      }
    }
    if (highlight.state >= 0 && highlight.state < states) {
      PaintState(painter, highlight.state, QColor::fromRgb(kYellow), QColor::fromRgb(kBlack));
    }
  }
}

}  // namespace mtsim
