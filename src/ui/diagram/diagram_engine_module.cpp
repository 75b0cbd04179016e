// The diagram's engine, a shared library of its own: Graphviz lays the graph out, Qt's SVG
// module writes the picture. The window draws everything itself, so only places come back from
// Graphviz: colours and fonts change without a new layout.
#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <QBuffer>
#include <QPainter>
#include <QSize>
#include <QString>
#include <QSvgGenerator>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "text/texts.h"
#include "ui/diagram/diagram_engine.h"

namespace {

using mtsim::diagram::LayoutPath;
using mtsim::diagram::LayoutPoint;
using mtsim::diagram::LayoutRequest;
using mtsim::diagram::LayoutResult;

constexpr double kPointsPerInch = 72.0;  // Graphviz sizes nodes in inches; one point is one pixel

// One context for the whole process: making one reads the plugin configuration.
GVC_t* Context() {
  static GVC_t* context = gvContext();
  return context;
}

// Graphviz's complaints, kept for the caller instead of going to the terminal.
std::string& LastComplaint() {
  static std::string complaint;
  return complaint;
}

int KeepComplaint(char* message) {
  LastComplaint() += message;
  return 0;
}

std::string Inches(double pixels) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", pixels / kPointsPerInch);
  return text;
}

// The graph in DOT: nodes n0, n1 ... of fixed size without text, edges named by their index,
// and each edge label an empty box of the size the window's text needs.
std::string DotOf(const LayoutRequest& request) {
  std::ostringstream dot;
  dot << "digraph G {\n"
         "  rankdir=LR; nodesep=0.35; ranksep=0.55; margin=0; pad=0; forcelabels=true;\n"
         "  node [shape=circle, fixedsize=true, label=\"\"];\n"
         "  edge [arrowsize=0.9];\n";
  for (std::size_t k = 0; k < request.nodes.size(); ++k) {
    const std::string size = Inches(request.nodes[k].diameter);
    dot << "  n" << k << " [width=" << size << ", height=" << size << "];\n";
  }
  for (std::size_t k = 0; k < request.edges.size(); ++k) {
    const LayoutRequest::Edge& edge = request.edges[k];
    const int width = static_cast<int>(std::ceil(edge.labelWidth)) + 4;
    const int height = static_cast<int>(std::ceil(edge.labelHeight)) + 6;  // clear of the arrow
    dot << "  n" << edge.from << " -> n" << edge.to << " [id=\"e" << k << "\", label=<"
        << "<TABLE BORDER=\"0\" CELLBORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\" FIXEDSIZE=\"TRUE\" WIDTH=\""
        << width << "\" HEIGHT=\"" << height << "\"><TR><TD></TD></TR></TABLE>>];\n";
  }
  if (request.initial >= 0) {
    dot << "  inicio [shape=point, width=0.02, height=0.02];\n"
        << "  inicio -> n" << request.initial << " [id=\"inicio\", minlen=1];\n";
  }
  dot << "}\n";
  return dot.str();
}

LayoutPoint Flipped(pointf point, const boxf& box) { return {point.x - box.LL.x, box.UR.y - point.y}; }

LayoutPath PathOf(Agedge_t* edge, const boxf& box) {
  LayoutPath path;
  const splines* lines = ED_spl(edge);
  if (!lines || lines->size == 0) return path;
  // Dot gives one Bézier per edge unless edges are concentrated, which is off here.
  const bezier& curve = lines->list[0];
  for (int k = 0; k < curve.size; ++k) path.bezier.push_back(Flipped(curve.list[k], box));
  if (curve.eflag) {
    path.arrow = true;
    path.tip = Flipped(curve.ep, box);
  }
  if (ED_label(edge)) path.labelCentre = Flipped(ED_label(edge)->pos, box);
  return path;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool mtsim_diagram_layout(const LayoutRequest& request,
                                                                             LayoutResult* result,
                                                                             std::string* error) {
  LastComplaint().clear();
  agseterr(AGMAX);  // nothing on the terminal
  agseterrf(&KeepComplaint);
  const std::string dot = DotOf(request);
  Agraph_t* graph = agmemread(dot.c_str());
  if (!graph) {
    *error = "Graphviz no leyó el grafo: " + LastComplaint();
    return false;
  }
  std::unique_ptr<Agraph_t, int (*)(Agraph_t*)> owned(graph, &agclose);
  if (gvLayout(Context(), graph, "dot") != 0) {
    *error = "Graphviz no pudo trazar el grafo: " + LastComplaint();
    return false;
  }
  const boxf box = GD_bb(graph);
  result->width = box.UR.x - box.LL.x;
  result->height = box.UR.y - box.LL.y;
  result->nodeCentres.assign(request.nodes.size(), {});
  result->edges.assign(request.edges.size(), {});
  result->initialArrow = {};
  for (Agnode_t* node = agfstnode(graph); node; node = agnxtnode(graph, node)) {
    const std::string name = agnameof(node);
    if (name.size() > 1 && name[0] == 'n') {
      const std::size_t k = std::stoul(name.substr(1));
      if (k < result->nodeCentres.size()) result->nodeCentres[k] = Flipped(ND_coord(node), box);
    }
    for (Agedge_t* edge = agfstout(graph, node); edge; edge = agnxtout(graph, edge)) {
      const std::string id = agget(edge, const_cast<char*>("id"));
      if (id == "inicio") {
        result->initialArrow = PathOf(edge, box);
      } else if (id.size() > 1 && id[0] == 'e') {
        const std::size_t k = std::stoul(id.substr(1));
        if (k < result->edges.size()) result->edges[k] = PathOf(edge, box);
      }
    }
  }
  gvFreeLayout(Context(), graph);
  return true;
}

extern "C" __attribute__((visibility("default"))) bool mtsim_diagram_write_svg(
    QByteArray* svg, const QSize& size, const QString& title, const std::function<void(QPainter&)>& paint) {
  QBuffer buffer(svg);
  if (!buffer.open(QIODevice::WriteOnly)) return false;
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setSize(size);
  generator.setViewBox(QRect(QPoint(0, 0), size));
  // The generator writes its title as it is given, and a machine's description may hold '<' or '&'.
  generator.setTitle(title.toHtmlEscaped());
  generator.setDescription(QString::fromUtf8(mtsim::text::kDiagramCommand));
  QPainter painter;
  if (!painter.begin(&generator)) return false;
  paint(painter);
  return painter.end() && !svg->isEmpty();
}
