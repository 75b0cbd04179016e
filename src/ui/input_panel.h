// " Cadena de Entrada ": "Define entrada" opens it with the machine's input, "Carga entrada" puts
// what was typed on the tape.
#pragma once

#include "ui/floating_panel.h"

class QLineEdit;

namespace mtsim {

class TapeStrip;

class InputPanel : public FloatingPanel {
 public:
  InputPanel(const WindowContext& context, TapeStrip& tape);
  void Build() override;

 private:
  void Open();
  void Load();

  TapeStrip& tape_;
  QLineEdit* input_ = nullptr;
};

}  // namespace mtsim
