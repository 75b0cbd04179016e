// "Muestra ayuda" / "Cierra ayuda": the help text shown in the description list, and the run's
// lines back when it closes.
#pragma once

#include "ui/window_context.h"

class QGroupBox;
class QPushButton;

namespace mtsim {

class DescriptionList;

class HelpViewer {
 public:
  HelpViewer(const WindowContext& context, DescriptionList& list);

  // Start-up: the run's lines are shown.
  void Reset() { shown_ = false; }

 private:
  void Toggle();

  const WindowContext& context_;
  DescriptionList& list_;
  QPushButton* toggle_;  // Button12
  QGroupBox* listBox_;   // GroupBox4, whose title says which is shown
  bool shown_ = false;
};

}  // namespace mtsim
