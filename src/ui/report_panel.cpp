/*
 * Fills a panel with the texts of an ended run and keeps its count of cases in step with the
 * session. Build creates the value labels that Show and Name work on, so it has to run first. When
 * the report says that a fit is due, Show also opens the fit panel, and CloseWithFit takes both
 * away together.
 */
#include "ui/report_panel.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <iterator>

#include "session/session.h"
#include "text/texts.h"
#include "ui/command_seam.h"
#include "ui/fit_panel.h"
#include "ui/session_signals.h"

namespace mtsim {
namespace {

// Indexes into values_, in the order of the label names in Build: kFinalState is 0 and Label37,
// kCases is 6 and Label46. Changing one order without the other would put texts in the wrong
// labels.
enum Value { kFinalState, kHead, kTraversal, kTemporal, kSpatial, kStructural, kCases };

}  // namespace

ReportPanel::ReportPanel(const WindowContext& context, FitPanel& fit) : FloatingPanel(context, "GroupBox7"), fit_(fit) {}

void ReportPanel::Build() {
  BuildPanel();
  const BuiltControls& controls = context_.controls;
  const DesignedName<QLabel> shown[] = {"Label37", "Label38", "Label39", "Label40", "Label41", "Label42", "Label46"};
  for (const DesignedName<QLabel>& name : shown) values_.emplace_back(controls, name);
  context_.seam.Connect(controls.Get<QPushButton>("Button16"), [this] { SaveInput(); });
  context_.seam.Connect(controls.Get<QPushButton>("Button13"), [this] { CloseWithFit(); });
  // Forgotten cases (another machine loaded) leave the count as before the first one, as
  // "Complejidad" counts them.
  QObject::connect(&context_.followed, &SessionSignals::casesChanged, &context_.window, [this] {
    // Only a count of zero is handled here; a higher count is written by Show.
    if (context_.session.cases().caseCount > 0) return;
    values_[kCases].Show(QString::fromUtf8(DesignedText("Label46")));
  });
}

void ReportPanel::Show(const EndOfRunReport& report) {
  ShowAt(100, 190);
  const text::ReportTexts texts = text::ReportTextsOf(report);
  values_[kFinalState].Show(QString::fromUtf8(texts.finalState));
  values_[kHead].Show(QString::fromUtf8(texts.head));
  values_[kTraversal].Show(QString::fromUtf8(texts.traversal));
  values_[kTemporal].Show(QString::fromUtf8(texts.temporal));
  values_[kSpatial].Show(QString::fromUtf8(texts.spatial));
  values_[kStructural].Show(QString::fromUtf8(texts.structural));
  // When the run recorded no case, the label keeps what it showed before.
  if (report.caseRecorded) values_[kCases].Show(QString::number(context_.session.cases().caseCount));
  if (report.fitDue) fit_.Open();
}

void ReportPanel::SaveInput() {
  // Success is told only when the input really was stored.
  context_.seam.ShowMessage(context_.session.SaveInput() ? text::kInputStored : text::kInputNotStored);
}

void ReportPanel::CloseWithFit() {
  Close();
  fit_.Close();
}

void ReportPanel::Name() {
  for (NamedValue& value : values_) value.Name();
}

}  // namespace mtsim
