// The tape strip and its status line (" Descripción Instantánea "): the 25 cells of the session's
// tape with the head marked yellow during a run, and the values of the run, the condition among
// them.
#pragma once

#include <QString>
#include <array>
#include <vector>

#include "session/session.h"
#include "ui/window_access.h"
#include "ui/window_context.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace mtsim {

namespace text {
struct StatusLine;
}
class TapeStrip {
 public:
  explicit TapeStrip(const WindowContext& context);

  // What the window's first paint shows of the strip: its first and last cells, and where the cells
  // lie on whole device pixels the others as pictures of the first (they all show the same at
  // start-up), which are built right after that paint; elsewhere the others themselves. The cells
  // built.
  std::vector<QLineEdit*> BuildForFirstPaint();
  // The other cells, those built now; the cells come after every designed control in the Tab order.
  std::vector<QLineEdit*> BuildCells();
  // The cells built so far.
  std::vector<QLineEdit*> cells() const;

  // The session's tape and the run's values; the head is marked only during a run.
  void Show(bool headMarked);
  // The status line with no run on show.
  void ClearStatusLine();

  // The readers' names of the cells and the values, where what they show changed.
  void Name();
  // The condition to a screen reader, when it changed.
  void AnnounceCondition();

 private:
  void ShowStatusLine(const text::StatusLine& line);
  void ShowCondition();

  QLineEdit* BuildCell(int k);

  const Session& session_;
  WindowAccess& access_;
  QWidget* strip_;
  std::array<QLineEdit*, kTapeLength> cells_{};
  QWidget* picture_ = nullptr;  // the cells in between until they are built
  // What the strip shows: the session's tape when it was last shown, and the head when marked;
  // and what each cell's name was made from.
  std::array<QString, kTapeLength> shownTape_{};
  int shownHead_ = -1;
  std::array<QString, kTapeLength> namedTape_{};
  std::vector<NamedLabel> values_;  // the status line's values, the condition last
  QLabel* lastMoveTitle_;
  QString shownCondition_;
  QString announcedCondition_;
};

}  // namespace mtsim
