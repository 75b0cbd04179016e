// " Selección de Máquinas ": "Lee Máquina" lists the machine files of the folder, and a click on
// a line (or Enter) loads that machine.
#pragma once

#include "ui/floating_panel.h"

class QListWidget;

namespace mtsim {

class DefinitionPanel;

class SelectionPanel : public FloatingPanel {
 public:
  SelectionPanel(const WindowContext& context, DefinitionPanel& definition);
  void Build() override;
  // The machine of the current line.
  void LoadSelected();

 private:
  void Open();

  DefinitionPanel& definition_;
  QListWidget* list_ = nullptr;
};

}  // namespace mtsim
