// " Expresión de la Complejidad Temporal ": the cubic fit of the test cases, T(n) with its four
// coefficients, and "Calcula" for a size typed.
#pragma once

#include <vector>

#include "ui/floating_panel.h"
#include "ui/window_access.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QString;

namespace mtsim {

class FitPanel : public FloatingPanel {
 public:
  explicit FitPanel(const WindowContext& context);
  void Build() override;
  // "Complejidad", and the end of a run that recorded a fourth case.
  void Open();
  void Name();

 private:
  void Calculate();
  void ShowTimeValue(const QString& text);

  QLineEdit* size_ = nullptr;
  QPushButton* calculate_ = nullptr;
  std::vector<NamedLabel> values_;  // the coefficients, then T(n)
};

}  // namespace mtsim
