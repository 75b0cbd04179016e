// The run's commands: "Inicia proceso", "Próximo paso", "Automático" / "Manual", "Aborta
// proceso" and the cover over them, the timer that steps in automatic mode, and the commands
// without a button ("Paso atrás", "Hasta el final") in the menus of the tape and the list. What
// each command can do follows the session's run phase.
#pragma once

#include <cstddef>
#include <cstdint>

#include "session/session.h"
#include "ui/window_context.h"

class QFrame;
class QLabel;
class QPoint;
class QPushButton;
class QTimer;

namespace mtsim {

class DescriptionList;
class ReportPanel;
class TapeStrip;

class RunControl {
 public:
  RunControl(const WindowContext& context, TapeStrip& tape, ReportPanel& report, DescriptionList& list);

  // The cover's picture.
  void ShowCoverPicture();
  // The timer that steps automatic mode; a tick runs as a command does, so it goes once the whole
  // window is built (nothing before can have started automatic mode).
  void StartTicking();
  // The menu of the commands without a button, on over.
  void AddRunMenu(QWidget* over);

  // "Paso atrás": the report of a run that had ended closes, since the run is open again.
  void StepBack();
  // "Hasta el final": the lines come a slice at a time, then the end shows as a step's end
  // does. Between slices the window stays in hand: F8 aborts, closing the machine ends the run,
  // and the command itself, pressed again or held, starts no second run.
  void RunToEnd();

 private:
  void ShowCommands();
  void Start();
  void ShowCommanded(const Session::CommandedStep& command);
  void Abort();
  void Tick();
  void ContinueRunToEnd();
  // What a step shows beyond the lines, the tape and the yellow cell, which follow the session.
  void ShowStep(const StepReport& step);
  void ShowRunMenu(QWidget* over, const QPoint& position);

  const WindowContext& context_;
  TapeStrip& tape_;
  ReportPanel& report_;
  DescriptionList& list_;
  QPushButton* start_;      // Button4
  QPushButton* next_;       // Button1
  QPushButton* automatic_;  // Button2
  QPushButton* abort_;      // Button3
  QFrame* cover_;           // Panel1
  QLabel* picture_;         // Image3
  QTimer* timer_;           // Timer1

  // A run to the end going on a slice at a time, and where the last slice left it.
  static constexpr std::uint32_t kRunToEndSlice = 1u << 14;
  struct RunToEndProgress {
    bool going = false;
    std::uint32_t counted = 0;  // counted steps of the slices so far
    bool resumed = false;
    std::uint32_t stepCount = 0;
    std::size_t stepsToTakeBack = 0;
  };
  RunToEndProgress runToEnd_;
};

}  // namespace mtsim
