// " Parámetros de operación ": the automatic interval and the step limit as typed, and the three
// toggles, which show the session's parameters whoever changed them.
#pragma once

#include <vector>

#include "ui/floating_panel.h"
#include "ui/window_access.h"

class QLineEdit;
class QPushButton;

namespace mtsim {

class ParametersPanel : public FloatingPanel {
 public:
  explicit ParametersPanel(const WindowContext& context);
  void Build() override;
  void Name();

 private:
  void Open();
  void ShowKinds();
  void Save();

  QLineEdit* interval_ = nullptr;
  QLineEdit* limit_ = nullptr;
  std::vector<QPushButton*> kinds_;  // the decimal symbol, the input and the output file kinds
  std::vector<NamedValue> values_;   // the same
};

}  // namespace mtsim
