// The instantaneous-description list (" Arbol de Descripciones Inst. "): a view of the lines the
// session keeps of its run, which is also where the help text is shown. While the timer steps,
// the new lines are shown together a few times a second: the list lays all its lines out again
// whenever lines come, and a step then costs the same however long the list has grown.
#pragma once

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>

#include "ui/window_context.h"

class QListView;
class QTimer;

namespace mtsim {

// The lines the list shows: the help text when shown, then the session's lines of the run from
// the one that came after it (all of them without the help), up to the newest shown so far.
class DescriptionModel : public QAbstractListModel {
 public:
  explicit DescriptionModel(const Session& session, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // A line's roles filled at once, as the delegate asks for them when it paints the line.
  void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
  QString Line(int row) const;

  // Nothing at all.
  void Clear();
  // The help text in place of everything shown; the run's lines after it are those that come.
  void ShowHelp(const QStringList& lines);
  // Every line the session keeps, without the help.
  void ShowRun();
  // The lines the session dropped or took back go now; true when lines it added were still to
  // be shown (Show shows them).
  bool Follow();
  // The lines added since they were last shown; how many.
  int Show();

 private:
  std::size_t Kept() const;  // one past the run's number of the session's newest line
  const Session& session_;
  QStringList help_;
  std::size_t first_ = 0;  // the run's number of the first line shown after the help
  std::size_t end_ = 0;    // and one past the last
};

class DescriptionList {
 public:
  explicit DescriptionList(const WindowContext& context);

  void ShowHelp(const QStringList& lines);
  void ShowRun();
  // Whatever the session added is shown now: after every command, and while the timer steps, a
  // few times a second.
  void Flush();
  // What to do when new lines were shown (the readers' names follow them).
  void setShown(std::function<void()> shown) { shown_ = std::move(shown); }
  // The newest line to a screen reader; while the timer steps at most one line each half second,
  // the last one once it stops.
  void AnnounceNewest(bool automatic);

 private:
  void Follow();
  void LinesShown();

  const WindowContext& context_;
  DescriptionModel model_;
  QListView* view_;
  QTimer* refresh_;
  std::function<void()> shown_;
  QString unannounced_;
  QElapsedTimer lastAnnouncement_;
};

}  // namespace mtsim
