// " Simulación terminada ": the report of a run that ended, the count of test cases, and
// "Guarda entrada".
#pragma once

#include <vector>

#include "ui/floating_panel.h"
#include "ui/window_access.h"

class QLabel;

namespace mtsim {

class FitPanel;
struct EndOfRunReport;

class ReportPanel : public FloatingPanel {
 public:
  ReportPanel(const WindowContext& context, FitPanel& fit);
  void Build() override;
  void Show(const EndOfRunReport& report);
  // The report and the fit were of a run before.
  void CloseWithFit();
  void Name();

 private:
  void SaveInput();
  void ShowValue(int value, const QString& text);

  FitPanel& fit_;
  std::vector<QLabel*> labels_;     // the verdicts in the order of the panel, then the cases
  std::vector<NamedValue> values_;  // the same
};

}  // namespace mtsim
