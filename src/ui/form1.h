// The one window of the simulator. It owns one instance of every record and calls the core
// for everything but the showing.
#pragma once

#include <QStringList>
#include <QWidget>
#include <array>
#include <filesystem>
#include <string>

#include "files/catalogue.h"
#include "files/settings.h"
#include "model/machine.h"
#include "model/report.h"
#include "model/run.h"
#include "model/tape.h"
#include "ui/dialogs.h"
#include "ui/form1_controls.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QFrame;

namespace mtsim {

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // folder is the working folder: settings, machine files and the help text live there.
  explicit TForm1(std::filesystem::path folder, QWidget* parent = nullptr);
  ~TForm1() override;

  void setDialogHook(DialogHook hook) { dialogHook_ = std::move(hook); }

  const MachineDefinition& machine() const { return machine_; }
  const Tape& tape() const { return tape_; }
  const InputString& input() const { return input_; }
  const RunState& runState() const { return run_; }
  const TestCaseTable& testCases() const { return cases_; }
  const OperatingParameters& parameters() const { return params_; }
  const MachineCatalogue& catalogue() const { return catalogue_; }
  bool startupDone() const { return startupDone_; }
  bool exitConfirmed() const { return exitConfirmed_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Building and the seam.
  void BuildControls();
  template <typename Handler>
  void Connect(QPushButton* button, Handler handler);
  void Guard(void (TForm1::*handler)());
  bool Ask(DialogKind kind, const QString& text);
  void ShowMessage(const QString& text);
  void ShowError(const QString& text);
  bool Confirm(const QString& text);
  void ShowPanel(QWidget* panel, int left, int top);
  void SetCondition(Condition condition);
  void ShowCondition();

  // Start-up, notice, help and exit.
  void ApplyOuterSize();
  void FormActivate();
  void Button14Click();
  void Button12Click();
  void LoadHelpText();
  void Button7Click();

  // Tape, input and status line.
  void ShowTape(char highlight);
  void ClearStatusLine();
  void Button21Click();
  void Button23Click();
  void Button22Click();

  // Run control.
  enum class RunPhase { NoInput, Ready, Started, Manual, Automatic, Ended };
  void SetRunPhase(RunPhase phase);
  void RunStep();
  void HighlightCell(char mode, int row = 0, int column = 0);
  void Button4Click();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Timer1Timer();
  void AddInstantaneousDescription();
  void FlushDescriptions();
  void ClearDescriptions();

  // Transition grid.
  QString GetGridCell(int row, int column) const;
  void SetGridCell(int row, int column, const QString& text);
  void SetGridCellColor(int row, int column, QRgb colour);
  void BlankGrid();
  void PrefillGrid(int rows, int columns);
  void ClearUnusedCells();
  void ShowTableInGrid(int rows, int columns);
  char CheckGrid(int rows, int columns);
  void CopyGridToTable(int rows, int columns);
  void SetStateHeader(int row, char c);
  void SetSymbolHeader(int column, char c);
  void ShowStateHeaders();
  void ShowSymbolHeaders();
  void ResetStateHeaders();
  void ResetSymbolHeaders();

  // Catalogue and selection.
  void Button5Click();
  void ListBox2Click();
  void Button31Click();

  // Definition workflow.
  void Button20Click();
  void Button25Click();
  void Button24Click();
  void Button18Click();
  void Button29Click();
  void Button30Click();
  void Button32Click();
  void SetMachineCaption(bool withName);
  void CloseMachine(Condition condition);

  // End of run and the complexity fit.
  void ShowEndOfRun(bool undefinedEnd);
  void Button16Click();
  void Button13Click();
  void ShowComplexityFit();
  void ShowTimeValue(const QString& text);
  void Button27Click();
  void Button15Click();
  void Button6Click();

  // Operating parameters.
  void Button8Click();
  void Button9Click();
  void Button17Click();
  void Button26Click();
  void Button10Click();
  void Button11Click();

  // The designed controls, each named as designed; form1_controls.h says what each shows.
#define MTSIM_DECLARE_CONTROL(Type, Name) Type* Name = nullptr;
  MTSIM_FORM1_CONTROLS(MTSIM_DECLARE_CONTROL)
#undef MTSIM_DECLARE_CONTROL

  std::filesystem::path folder_;
  DialogHook dialogHook_;
  bool startupDone_ = false;
  bool exitConfirmed_ = false;
  bool exitQuestionOpen_ = false;
  char helpShown_ = 'N';

  MachineDefinition machine_;
  Tape tape_;
  InputString input_;
  RunState run_;
  TestCaseTable cases_;
  OperatingParameters params_;
  MachineCatalogue catalogue_;
  std::string lastLoadedName_;

  std::array<std::array<QLineEdit*, kMaxSymbols + 1>, kMaxStates + 1> gridCells_{};
  std::array<QLabel*, kMaxStates + 1> rowHeaders_{};
  std::array<QLabel*, kMaxSymbols + 1> columnHeaders_{};
  std::array<QLineEdit*, kTapeLength> tapeCells_{};
  QTimer* timer_ = nullptr;
  QTimer* listRefresh_ = nullptr;
  QStringList pendingDescriptions_;  // lines of the run not yet added to the list
};

}  // namespace mtsim
