#include "ui/diagram/diagram_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "text/texts.h"

namespace mtsim {
namespace {

constexpr double kMinScale = 0.75;  // below this the labels are hard to read: the view scrolls
constexpr double kMaxScale = 1.6;

// An item is pressed like a button: the press chooses it.
class DiagramItemAccessible : public QAccessibleWidget {
 public:
  explicit DiagramItemAccessible(DiagramItem* item) : QAccessibleWidget(item, QAccessible::Button) {}

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    if (action == pressAction()) static_cast<DiagramItem*>(widget())->choose();
  }
  QStringList keyBindingsForAction(const QString& action) const override {
    return action == pressAction() ? QStringList{QStringLiteral("Enter")} : QStringList{};
  }
};

QAccessibleInterface* DiagramAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("mtsim::DiagramItem")) return new DiagramItemAccessible(static_cast<DiagramItem*>(object));
  return nullptr;
}

}  // namespace

DiagramItem::DiagramItem(int state, int edge, int transition, QWidget* parent)
    : QWidget(parent), state_(state), edge_(edge), transition_(transition) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setObjectName(state >= 0 ? QStringLiteral("Estado%1").arg(state)
                           : QStringLiteral("Transicion%1_%2").arg(edge).arg(transition));
}

void DiagramItem::paintEvent(QPaintEvent*) {
  if (!hasFocus()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
}

void DiagramItem::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
      focusNextChild();
      return;
    case Qt::Key_Left:
    case Qt::Key_Up:
      focusPreviousChild();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      choose();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void DiagramItem::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  setFocus(Qt::MouseFocusReason);
  choose();
}

void DiagramItem::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // An item the focus reaches is scrolled into sight.
  for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(up)) {
      area->ensureWidgetVisible(this, 8, 8);
      break;
    }
  }
  update();
}

void DiagramItem::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

DiagramView::DiagramView(QWidget* parent) : QWidget(parent) {
  static const bool installed = [] {
    QAccessible::installFactory(&DiagramAccessibleFactory);
    return true;
  }();
  (void)installed;
  setObjectName(QStringLiteral("DiagramaVista"));
  setAccessibleName(QString::fromUtf8(text::kDiagramCommand));
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  setFocusPolicy(Qt::NoFocus);
}

void DiagramView::ShowText(const QString& text) {
  text_ = text;
  scene_.reset();
  highlight_ = {};
  Rebuild();
}

void DiagramView::ShowScene(std::unique_ptr<DiagramScene> scene) {
  text_.clear();
  scene_ = std::move(scene);
  highlight_ = {};
  Rebuild();
}

// New items for a new scene, in the order Tab and the arrows take: each state followed by the
// label lines of its transitions in the grid's order.
void DiagramView::Rebuild() {
  qDeleteAll(items_);
  items_.clear();
  stateItems_.clear();
  lineItems_.clear();
  stillValid_ = false;
  setAccessibleDescription(scene_ ? QString() : text_);
  if (!scene_) {
    setMinimumSize(0, 0);
    update();
    return;
  }
  const StateGraph& graph = scene_->graph();
  setMinimumSize(static_cast<int>(std::ceil(scene_->size().width() * kMinScale)),
                 static_cast<int>(std::ceil(scene_->size().height() * kMinScale)));
  lineItems_.resize(graph.edges.size());
  std::vector<std::tuple<int, int, int, int>> lines;  // row, column, edge, transition
  for (std::size_t e = 0; e < graph.edges.size(); ++e) {
    lineItems_[e].resize(graph.edges[e].transitions.size());
    for (std::size_t t = 0; t < graph.edges[e].transitions.size(); ++t) {
      const GraphTransition& transition = graph.edges[e].transitions[t];
      lines.emplace_back(transition.row, transition.column, static_cast<int>(e), static_cast<int>(t));
    }
  }
  std::sort(lines.begin(), lines.end());
  for (std::size_t s = 0; s < graph.states.size(); ++s) {
    auto* item = new DiagramItem(static_cast<int>(s), -1, -1, this);
    stateItems_.push_back(item);
    items_.push_back(item);
    for (const auto& [row, column, e, t] : lines) {
      if (graph.edges[e].from != static_cast<int>(s)) continue;
      auto* line = new DiagramItem(-1, e, t, this);
      lineItems_[e][t] = line;
      items_.push_back(line);
    }
  }
  for (DiagramItem* item : items_) {
    connect(item, &DiagramItem::chosen, this, &DiagramView::Choose);
    NameItem(item);
    item->show();
  }
  PlaceItems();
  update();
}

DiagramItem* DiagramView::StateItem(int state) const {
  return state >= 0 && state < static_cast<int>(stateItems_.size()) ? stateItems_[state] : nullptr;
}

DiagramItem* DiagramView::LineItem(int edge, int transition) const {
  if (edge < 0 || edge >= static_cast<int>(lineItems_.size())) return nullptr;
  const auto& lines = lineItems_[edge];
  return transition >= 0 && transition < static_cast<int>(lines.size()) ? lines[transition] : nullptr;
}

void DiagramView::NameItem(DiagramItem* item) {
  QString name;
  if (item->state() >= 0) {
    name = scene_->StateName(item->state(), item->state() == highlight_.state);
  } else {
    const bool current = item->edge() == highlight_.edge && item->transition() == highlight_.transition;
    const GraphTransition& t = scene_->graph().edges[item->edge()].transitions[item->transition()];
    const bool breakpoint = isBreakpoint_ && isBreakpoint_({t.row, t.column});
    name = scene_->TransitionName(item->edge(), item->transition(), current, breakpoint);
  }
  if (item->accessibleName() != name) item->setAccessibleName(name);
}

void DiagramView::SetBreakpointTest(std::function<bool(GridPlace)> isBreakpoint) {
  isBreakpoint_ = std::move(isBreakpoint);
  RenameItems();
}

void DiagramView::RenameItems() {
  for (DiagramItem* item : items_) NameItem(item);
}

void DiagramView::PlaceItems() {
  if (!scene_) return;
  const QSizeF natural = scene_->size();
  scale_ = std::clamp(std::min(width() / natural.width(), height() / natural.height()), kMinScale, kMaxScale);
  offset_ = QPointF(std::max(0.0, (width() - natural.width() * scale_) / 2),
                    std::max(0.0, (height() - natural.height() * scale_) / 2));
  const auto place = [this](const QRectF& rect) {
    const QRectF shown(offset_ + rect.topLeft() * scale_, rect.size() * scale_);
    return shown.adjusted(-3, -2, 3, 2).toAlignedRect();
  };
  for (DiagramItem* item : items_) {
    item->setGeometry(item->state() >= 0 ? place(scene_->StateRect(item->state()))
                                         : place(scene_->LineRect(item->edge(), item->transition())));
  }
  stillValid_ = false;
}

void DiagramView::SetHighlight(const DiagramHighlight& highlight) {
  if (highlight == highlight_) return;
  const DiagramHighlight before = std::exchange(highlight_, highlight);
  if (!scene_) return;
  for (DiagramItem* item : {StateItem(before.state), StateItem(highlight.state), LineItem(before.edge, before.transition),
                            LineItem(highlight.edge, highlight.transition)}) {
    if (item) NameItem(item);
  }
  // Only where the highlight was and is now.
  for (const DiagramHighlight& shown : {before, highlight}) {
    const QRectF bounds = scene_->HighlightBounds(shown);
    if (!bounds.isNull()) update(QRectF(offset_ + bounds.topLeft() * scale_, bounds.size() * scale_).toAlignedRect());
  }
}

void DiagramView::Choose(DiagramItem* item) {
  if (!scene_) return;
  const StateGraph& graph = scene_->graph();
  if (item->state() >= 0) {
    const int row = graph.states[item->state()].row;
    if (row > 0) emit gridPlaceChosen(row, 0);
  } else {
    const GraphTransition& t = graph.edges[item->edge()].transitions[item->transition()];
    emit gridPlaceChosen(t.row, t.column);
  }
}

void DiagramView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceItems();
}

void DiagramView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
    stillValid_ = false;
    update();
  }
}

void DiagramView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setClipRegion(event->region());
  const DiagramColours colours = DiagramColoursOf(palette());
  if (!scene_) {
    painter.setPen(colours.line);
    QFont font = DiagramScene::TitleFont();
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, text_);
    return;
  }
  // The still parts are drawn once for each size and palette; a step only draws the highlight.
  const qreal ratio = devicePixelRatioF();
  if (!stillValid_ || still_.size() != size() * ratio) {
    still_ = QPixmap(size() * ratio);
    still_.setDevicePixelRatio(ratio);
    still_.fill(colours.background);
    QPainter still(&still_);
    still.translate(offset_);
    still.scale(scale_, scale_);
    scene_->Paint(still, colours, {}, DiagramScene::kStill);
    stillValid_ = true;
  }
  for (const QRect& part : event->region()) painter.drawPixmap(part, still_, QRectF(part.topLeft() * ratio, part.size() * ratio));
  painter.translate(offset_);
  painter.scale(scale_, scale_);
  scene_->Paint(painter, colours, highlight_, DiagramScene::kHighlight);
}

}  // namespace mtsim
