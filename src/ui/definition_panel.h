// A machine defined, edited, stored and closed: " Definicion de la Máquina " with its fields, and
// under the grid "Cierra", "Edita", "Confirma" and the machine's description; the grid's title
// names the machine.
#pragma once

#include <array>

#include "ui/floating_panel.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mtsim {

class ReportPanel;
class TapeStrip;
class TransitionGrid;

class DefinitionPanel : public FloatingPanel {
 public:
  DefinitionPanel(const WindowContext& context, TransitionGrid& grid, TapeStrip& tape, ReportPanel& report);
  void Build() override;
  // The machine's controls under the grid, which the first paint never shows: start-up hides them.
  void BuildMachineControls();
  // Start-up: no machine, so nothing to close, edit, confirm or describe.
  void HideMachineControls();
  // A machine just loaded from the catalogue, shown with its name, cells and description.
  void ShowLoadedMachine();

 private:
  void NewMachine();
  void DefineTransitions();
  void FillExample();
  void Confirm();
  void Edit();
  // Back to the picture without a machine; both ways out of a machine end here. Closing a
  // machine (closed) also blanks the tape; abandoning a definition keeps it as it is.
  void CloseMachine(bool closed);
  void SetCaption(bool withName);
  void ShowDescription();

  TransitionGrid& grid_;
  TapeStrip& tape_;
  ReportPanel& report_;
  QGroupBox* gridBox_;
  QPushButton* confirm_ = nullptr;  // Button29
  QPushButton* close_ = nullptr;    // Button30
  QPushButton* edit_ = nullptr;     // Button32
  QLabel* descriptionTitle_ = nullptr;
  QLabel* description_ = nullptr;
  bool machineControlsHidden_ = false;
  // The states, the symbols, the initial and final states, the name and the objective.
  QLineEdit* states_ = nullptr;
  QLineEdit* symbols_ = nullptr;
  QLineEdit* initialState_ = nullptr;
  QLineEdit* finalState_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* objective_ = nullptr;
};

}  // namespace mtsim
