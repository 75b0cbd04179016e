#include "ui/diagram/complexity_plot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "analysis/fit.h"
#include "analysis/number_text.h"
#include "session/session.h"
#include "text/texts.h"
#include "ui/design.h"
#include "ui/diagram/diagram_scene.h"

namespace mtsim {
namespace {

constexpr int kCurveSamples = 200;

// A step of 1, 2 or 5 times a power of ten that cuts span into about `parts` pieces.
double NiceStep(double span, int parts) {
  const double raw = span / parts;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double factor : {1.0, 2.0, 5.0}) {
    if (factor * power >= raw) return factor * power;
  }
  return 10 * power;
}

// "Calcula: T(10) = 287": the value under the name of the command that gave it.
QString CalculatedText(const QString& evaluation) {
  constexpr const char* kCommand = kFormDesign[DesignIndex("Button15")].text;
  return QString::fromUtf8(text::ValueName(kCommand, evaluation.toStdString()));
}

QString Number(double value) {
  return std::abs(value - std::round(value)) < 1e-9 ? QString::number(static_cast<long long>(std::round(value)))
                                                    : QString::number(value, 'g', 6);
}

}  // namespace

ComplexityPicture ComplexityPicture::Of(const Session& session) {
  ComplexityPicture picture;
  const TestCaseTable& table = session.cases();
  for (int k = 0; k < table.caseCount && k < static_cast<int>(table.cases.size()); ++k) {
    picture.cases.emplace_back(table.cases[k].n, table.cases[k].T);
  }
  // The expression panel's fit, once the session has fitted the cases.
  if (!session.fit()) return picture;
  picture.cubic = session.fit();
  const std::array<std::string, 4>& texts = session.fitTexts();
  picture.formula = QString::fromUtf8(text::ComplexityFormula(texts));
  if (const std::optional<Session::Evaluation>& evaluation = session.lastEvaluation()) {
    picture.evaluation = std::make_pair(static_cast<double>(evaluation->n), evaluation->T);
    picture.evaluationText = QString::fromUtf8(text::EvaluationText(evaluation->n, TimeValueText(evaluation->T))).simplified();
  }
  return picture;
}

ComplexityPlot::ComplexityPlot(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ComplejidadVista"));
  setAccessibleName(QString::fromUtf8(text::kComplexityTitle));
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  setMinimumSize(360, 260);
}

void ComplexityPlot::Show(ComplexityPicture picture) {
  if (picture == picture_) return;
  picture_ = std::move(picture);
  QString description;
  for (const auto& [n, T] : picture_.cases) description += QStringLiteral("Caso n = %1, T = %2. ").arg(Number(n), Number(T));
  if (picture_.cases.empty()) description = QStringLiteral("Sin casos de prueba registrados. ");
  if (!picture_.formula.isEmpty()) description += picture_.formula + QStringLiteral(". ");
  if (!picture_.evaluationText.isEmpty()) description += CalculatedText(picture_.evaluationText);
  setAccessibleDescription(description.trimmed());
  update();
}

void ComplexityPlot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(painter, size(), palette(), picture_);
}

void ComplexityPlot::Paint(QPainter& painter, const QSizeF& size, const QPalette& palette,
                           const ComplexityPicture& picture) {
  const DiagramColours colours = DiagramColoursOf(palette);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(QRectF(QPointF(0, 0), size), colours.background);
  const QFont title = DiagramScene::TitleFont();
  const QFont small = DiagramScene::LabelFont();
  const QFontMetricsF smallMetrics(small);

  // The ranges hold every point, the curve between 0 and the largest size, and the mark.
  double nMax = 1, tMin = 0, tMax = 1;
  for (const auto& [n, T] : picture.cases) {
    nMax = std::max(nMax, n);
    tMax = std::max(tMax, T);
  }
  if (picture.evaluation) {
    nMax = std::max(nMax, picture.evaluation->first);
    tMax = std::max(tMax, picture.evaluation->second);
    tMin = std::min(tMin, picture.evaluation->second);
  }
  if (picture.cubic) {
    for (int k = 0; k <= kCurveSamples; ++k) {
      const double value = EvaluateCubic(nMax * k / kCurveSamples, *picture.cubic);
      tMax = std::max(tMax, value);
      tMin = std::min(tMin, value);
    }
  }
  const double nStep = NiceStep(nMax, 8);
  nMax = std::ceil(nMax * 1.05 / nStep) * nStep;
  const double tStep = NiceStep(tMax - tMin, 6);
  tMax = std::ceil(tMax * 1.05 / tStep) * tStep;
  tMin = std::floor(tMin / tStep) * tStep;

  const QString tickWidest = Number(tMax).size() > Number(tMin).size() ? Number(tMax) : Number(tMin);
  const double left = 24 + smallMetrics.horizontalAdvance(tickWidest) + smallMetrics.height();
  const double top = 16 + QFontMetricsF(title).height() + 10;
  const QRectF plot(left, top, std::max(40.0, size.width() - left - 24),
                    std::max(40.0, size.height() - top - 24 - 2 * smallMetrics.height()));
  const auto at = [&](double n, double T) {
    return QPointF(plot.left() + plot.width() * n / nMax, plot.bottom() - plot.height() * (T - tMin) / (tMax - tMin));
  };

  painter.setPen(colours.line);
  painter.setFont(title);
  painter.drawText(QRectF(0, 12, size.width(), QFontMetricsF(title).height()), Qt::AlignHCenter,
                   picture.formula.isEmpty() ? QString::fromUtf8(text::kCurveUnfitted) : picture.formula);

  // Axes, ticks and their units.
  painter.setFont(small);
  QColor grid = colours.line;
  grid.setAlpha(40);
  for (double n = 0; n <= nMax + nStep / 2; n += nStep) {
    const QPointF p = at(n, tMin);
    painter.setPen(grid);
    painter.drawLine(QPointF(p.x(), plot.top()), p);
    painter.setPen(colours.line);
    painter.drawText(QRectF(p.x() - 40, p.y() + 3, 80, smallMetrics.height()), Qt::AlignHCenter, Number(n));
  }
  for (double T = tMin; T <= tMax + tStep / 2; T += tStep) {
    const QPointF p = at(0, T);
    painter.setPen(grid);
    painter.drawLine(p, QPointF(plot.right(), p.y()));
    painter.setPen(colours.line);
    painter.drawText(QRectF(p.x() - 100 - 5, p.y() - smallMetrics.height() / 2, 100, smallMetrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, Number(T));
  }
  painter.setPen(QPen(colours.line, 1.4));
  painter.drawLine(at(0, tMin), at(nMax, tMin));
  painter.drawLine(at(0, tMin), at(0, tMax));
  if (tMin < 0) painter.drawLine(at(0, 0), at(nMax, 0));
  painter.drawText(QRectF(plot.left(), plot.bottom() + smallMetrics.height() + 6, plot.width(), smallMetrics.height()),
                   Qt::AlignHCenter, QString::fromUtf8(text::kSizeAxis));
  painter.save();
  painter.translate(12 + smallMetrics.ascent() / 2, plot.center().y());
  painter.rotate(-90);
  painter.drawText(QRectF(-plot.height() / 2, -smallMetrics.height() / 2, plot.height(), smallMetrics.height()),
                   Qt::AlignCenter, QString::fromUtf8(text::kTimeAxis));
  painter.restore();

  if (picture.cubic) {
    QPainterPath curve(at(0, EvaluateCubic(0, *picture.cubic)));
    for (int k = 1; k <= kCurveSamples; ++k) {
      const double n = nMax * k / kCurveSamples;
      curve.lineTo(at(n, EvaluateCubic(n, *picture.cubic)));
    }
    painter.save();
    painter.setClipRect(plot.adjusted(-2, -2, 2, 2));
    painter.setPen(QPen(colours.applied, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(curve);
    painter.restore();
  }

  painter.setPen(QPen(colours.line, 1.4));
  painter.setBrush(colours.line);
  for (const auto& [n, T] : picture.cases) {
    const QPointF p = at(n, T);
    painter.drawEllipse(p, 4, 4);
    // Below and right of the point: a time that grows with n leaves that side clear.
    painter.drawText(QRectF(p.x() + 7, p.y() + 2, 200, smallMetrics.height()), Qt::AlignLeft,
                     QString::fromStdString(text::CasePointLabel(static_cast<int>(n), static_cast<std::uint32_t>(T))));
  }
  if (picture.evaluation) {
    // The value "Calcula" gave, a yellow diamond as the grid marks what the run is doing.
    const QPointF p = at(picture.evaluation->first, picture.evaluation->second);
    const QPointF diamond[] = {p + QPointF(0, -7), p + QPointF(7, 0), p + QPointF(0, 7), p + QPointF(-7, 0)};
    painter.setPen(QPen(QColor::fromRgb(kBlack), 1.2));
    painter.setBrush(QColor::fromRgb(kYellow));
    painter.drawPolygon(diamond, 4);
    painter.setPen(colours.line);
    const QString text = CalculatedText(picture.evaluationText);
    const double width = smallMetrics.horizontalAdvance(text) + 4;
    const double x = p.x() + 10 + width > size.width() ? p.x() - 10 - width : p.x() + 10;
    painter.drawText(QRectF(x, p.y() + 4, width, smallMetrics.height()), Qt::AlignLeft, text);
  }
  if (picture.cases.empty()) {
    painter.setPen(colours.line);
    painter.drawText(plot, Qt::AlignCenter | Qt::TextWordWrap, QString::fromUtf8(text::kCurveWithoutCases));
  }
}

}  // namespace mtsim
