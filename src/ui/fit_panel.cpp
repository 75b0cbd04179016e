/*
 * Shows the fitted coefficients of the session's test cases and evaluates the fitted expression
 * for a typed size. Open asks the session for the fit and shows the panel only when that succeeds;
 * Calculate then passes the typed size to the session and displays the answer. Both rely on
 * values_, which Build fills with the coefficients first and T(n) last.
 */
#include "ui/fit_panel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <array>
#include <optional>
#include <string>

#include "session/session.h"
#include "text/texts.h"
#include "ui/command_seam.h"
#include "ui/widget_helpers.h"

namespace mtsim {
namespace {

// The default locale is the system's unless the program (or a test) sets another one.
char SystemDecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  // The session takes the separator as a single char, so a comma passes through, while a longer or
  // non-ASCII separator falls back to the point.
  return point.size() == 1 && point.at(0).unicode() < 0x80 ? static_cast<char>(point.at(0).unicode()) : '.';
}

}  // namespace

// The opening button is connected here, apart from Build, so it responds even before the panel's
// own controls exist. The base keeps a reference to context, which must outlive the panel.
FitPanel::FitPanel(const WindowContext& context) : FloatingPanel(context, "GroupBox8") {
  context.seam.Connect(context.controls.Get<QPushButton>("Button27"), [this] { Open(); });
}

void FitPanel::Build() {
  BuildPanel();
  const BuiltControls& controls = context_.controls;
  PlaceSuperscripts(controls.Get<QLabel>("Label56"), QLatin1Char('n'),
                    {controls.Get<QLabel>("Label58"), controls.Get<QLabel>("Label59")});
  const DesignedName<QLabel> coefficients[] = {"Label63", "Label64", "Label65", "Label66"};
  // The position k ties label, name and, in Open, the fitted text together, so the three orders
  // must agree.
  for (std::size_t k = 0; k < std::size(coefficients); ++k) {
    values_.emplace_back(controls.Get<QLabel>(coefficients[k]), std::string(text::kCoefficientNames[k]),
                         QString::fromUtf8(DesignedText(coefficients[k])));
  }
  size_ = controls.Get<QLineEdit>("Edit36");
  // Must be added after the coefficients: ShowTimeValue finds it as the last element.
  values_.push_back(NamedLabel(controls, "Label70"));
  calculate_ = controls.Get<QPushButton>("Button15");
  context_.seam.Connect(calculate_, [this] { Calculate(); });
  context_.seam.Connect(controls.Get<QPushButton>("Button6"), [this] { Close(); });
}

void FitPanel::Open() {
  Session& session = context_.session;
  const Session::FitOutcome outcome = session.Fit();
  // A refused fit returns before any label changes, so a panel already open keeps its former
  // values.
  if (outcome != Session::FitOutcome::Fitted) {
    context_.seam.ShowMessage(text::FitRefusalMessage(outcome, session.cases().caseCount));
    return;
  }
  ShowAt(90, 360);
  const std::array<std::string, 4>& texts = session.fitTexts();
  for (std::size_t k = 0; k < texts.size(); ++k) values_[k].Show(QString::fromStdString(texts[k]));
  // A new fit makes an earlier size and result stale, so both go back to their uncalculated texts.
  size_->setText(QString::fromUtf8(text::kUncalculatedSize));
  ShowTimeValue(QString::fromUtf8(text::kUncalculatedTime));
}

void FitPanel::Calculate() {
  const std::optional<std::string> value = context_.session.Calculate(Utf8(size_->text()), SystemDecimalSeparator());
  // Without a value, the T(n) shown before stays.
  if (value) ShowTimeValue(QString::fromStdString(*value));
}

// T(n) stands between "T(n) =" and "Calcula", in a smaller font when it is long.
void FitPanel::ShowTimeValue(const QString& text) {
  constexpr int kDesignedPixelSize = 15;
  QLabel* time = values_.back().label();
  // The free width runs from the label's left edge to the button's, less 2 pixels: with x at 120
  // and 200, 78 remain.
  FitFontToWidth(time, text, calculate_->x() - time->x() - 2, kDesignedPixelSize);
  values_.back().Show(text);
}

void FitPanel::Name() {
  for (NamedValue& value : values_) value.Name();
}

}  // namespace mtsim
