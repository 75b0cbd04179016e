#include "ui/description_list.h"

#include <QListView>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "ui/codepage.h"
#include "ui/built_controls.h"
#include "ui/session_signals.h"
#include "ui/window_access.h"

namespace mtsim {
namespace {

constexpr int kRefreshInterval = 100;       // ms, while the timer steps
constexpr qint64 kAnnouncementGap = 500;    // ms between the lines announced while it steps

}  // namespace

DescriptionModel::DescriptionModel(const Session& session, QObject* parent)
    : QAbstractListModel(parent), session_(session) {}

std::size_t DescriptionModel::Kept() const {
  return session_.droppedDescriptions() + session_.descriptions().size();
}

int DescriptionModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(help_.size() + static_cast<qsizetype>(end_ - first_));
}

QVariant DescriptionModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  return Line(index.row());
}

void DescriptionModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const {
  for (QModelRoleData& roleData : roleDataSpan) {
    const int role = roleData.role();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
      roleData.setData(Line(index.row()));
    } else {
      roleData.clearData();
    }
  }
}

QString DescriptionModel::Line(int row) const {
  if (row < 0) return {};
  if (row < help_.size()) return help_.at(row);
  const std::size_t number = first_ + static_cast<std::size_t>(row - help_.size());
  const std::size_t dropped = session_.droppedDescriptions();
  if (number >= end_ || number < dropped || number - dropped >= session_.descriptions().size()) return {};
  return FromCodePage(session_.descriptions()[number - dropped]);
}

void DescriptionModel::Clear() {
  beginResetModel();
  help_.clear();
  first_ = end_ = session_.droppedDescriptions();
  endResetModel();
}

void DescriptionModel::ShowHelp(const QStringList& lines) {
  beginResetModel();
  help_ = lines;
  first_ = end_ = Kept();
  endResetModel();
}

void DescriptionModel::ShowRun() {
  beginResetModel();
  help_.clear();
  first_ = session_.droppedDescriptions();
  end_ = Kept();
  endResetModel();
}

bool DescriptionModel::Follow() {
  const int help = static_cast<int>(help_.size());
  const auto row = [&](std::size_t number) { return help + static_cast<int>(number - first_); };
  // The oldest lines went to keep the session's lines bounded.
  const std::size_t dropped = session_.droppedDescriptions();
  if (dropped > first_) {
    const std::size_t shownUpTo = std::min(dropped, end_);
    if (shownUpTo > first_) {
      beginRemoveRows({}, help, row(shownUpTo) - 1);
      first_ = dropped;
      end_ = std::max(end_, first_);
      endRemoveRows();
    } else {
      first_ = dropped;
      end_ = std::max(end_, first_);
    }
  }
  // The newest lines went with the steps taken back.
  const std::size_t kept = Kept();
  if (end_ > kept) {
    const std::size_t newEnd = std::max(kept, first_);
    if (end_ > newEnd) {
      beginRemoveRows({}, row(newEnd), row(end_) - 1);
      end_ = newEnd;
      endRemoveRows();
    }
    if (first_ > kept) first_ = end_ = kept;
  }
  return kept > end_;
}

int DescriptionModel::Show() {
  const std::size_t kept = Kept();
  if (kept <= end_) return 0;
  const int added = static_cast<int>(kept - end_);
  const int rows = rowCount();
  beginInsertRows({}, rows, rows + added - 1);
  end_ = kept;
  endInsertRows();
  return added;
}

DescriptionList::DescriptionList(const WindowContext& context)
    : context_(context),
      model_(context.session),
      view_(context.controls.Get<QListView>("ListBox1")),
      refresh_(new QTimer(&context.window)) {
  view_->setModel(&model_);
  refresh_->setSingleShot(true);
  refresh_->setInterval(kRefreshInterval);
  QObject::connect(refresh_, &QTimer::timeout, &context.window, [this] { Flush(); });

  SessionSignals& followed = context.followed;
  QObject::connect(&followed, &SessionSignals::descriptionsCleared, &context.window, [this] {
    refresh_->stop();
    unannounced_.clear();
    model_.Clear();
  });
  QObject::connect(&followed, &SessionSignals::runStarted, &context.window, [this] { Follow(); });
  // The halting step adds no line.
  QObject::connect(&followed, &SessionSignals::stepApplied, &context.window, [this](const StepChange& change) {
    if (!change.halting) Follow();
  });
  QObject::connect(&followed, &SessionSignals::runAdvanced, &context.window, [this] { Follow(); });
  QObject::connect(&followed, &SessionSignals::stepUndone, &context.window, [this](const StepChange& change) {
    if (change.halting) return;
    Follow();
    unannounced_ = model_.Line(model_.rowCount() - 1);
  });
}

void DescriptionList::Follow() {
  if (model_.Follow() && !refresh_->isActive()) refresh_->start();
}

void DescriptionList::Flush() {
  refresh_->stop();
  if (model_.Show() > 0) LinesShown();
}

void DescriptionList::LinesShown() {
  unannounced_ = model_.Line(model_.rowCount() - 1);
  view_->scrollToBottom();
  if (shown_) shown_();
}

void DescriptionList::ShowHelp(const QStringList& lines) {
  refresh_->stop();
  unannounced_.clear();
  model_.ShowHelp(lines);
}

void DescriptionList::ShowRun() {
  refresh_->stop();
  unannounced_.clear();
  model_.ShowRun();
  if (model_.rowCount() > 0) LinesShown();
}

void DescriptionList::AnnounceNewest(bool automatic) {
  if (unannounced_.isEmpty()) return;
  if (automatic && lastAnnouncement_.isValid() && lastAnnouncement_.elapsed() < kAnnouncementGap) return;
  lastAnnouncement_.start();
  view_->setAccessibleDescription(unannounced_);
  context_.access.AnnounceValue(view_, std::exchange(unannounced_, QString()));
}

}  // namespace mtsim
