// " Simulación terminada ": the report of a run that ended, the count of test cases, and
// "Guarda entrada".
#pragma once

#include <vector>

#include "ui/floating_panel.h"
#include "ui/window_access.h"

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

  FitPanel& fit_;
  std::vector<NamedLabel> values_;  // the verdicts in the order of the panel, then the cases
};

}  // namespace mtsim
