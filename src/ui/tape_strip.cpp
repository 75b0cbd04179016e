#include "ui/tape_strip.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include "text/texts.h"
#include "ui/codepage.h"
#include "ui/design.h"
#include "ui/built_controls.h"
#include "ui/session_signals.h"
#include "ui/widget_helpers.h"

namespace mtsim {
namespace {

// What a tape cell's name was made from: its text, and this after it when the head is there.
// A cell not yet named has a key no text gives.
const QChar kMarkedKey(0x1);
const QString kUnnamedKey(QChar(0x2));

enum Value { kCurrentState, kPreviousState, kHead, kSteps, kLastMove, kCondition };

QRect CellPlace(int k) {
  if (k < kLastCell) return QRect(kTapeCellLeft + kTapeCellWidth * k, kTapeCellTop, kTapeCellWidth, kTapeCellHeight);
  return QRect(kLastTapeCellLeft, kLastTapeCellTop, kTapeCellWidth, kTapeCellHeight);
}

// The cells between the strip's first and last at the window's first paint: the first cell as the
// strip draws it, its background with it, copied to each place (the same lies under them all);
// every cell shows the same until a command changes the tape, and the cells are built before any
// command runs.
class TapePicture : public QWidget {
 public:
  TapePicture(QWidget* strip, QLineEdit* first) : QWidget(strip), first_(first) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(CellPlace(1).united(CellPlace(kLastCell - 1)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const qreal ratio = devicePixelRatioF();
    QPixmap cell(first_->size() * ratio);
    cell.setDevicePixelRatio(ratio);
    parentWidget()->render(&cell, QPoint(), QRegion(first_->geometry()));
    QPainter painter(this);
    for (int k = 1; k < kLastCell; ++k) painter.drawPixmap(CellPlace(k).topLeft() - pos(), cell);
  }

 private:
  QLineEdit* first_;
};

}  // namespace

TapeStrip::TapeStrip(const WindowContext& context)
    : session_(context.session),
      access_(context.access),
      strip_(context.controls.Get<QGroupBox>("GroupBox1")),
      lastMoveTitle_(context.controls.Get<QLabel>("Label8")),
      shownCondition_(QString::fromUtf8(kFormDesign[DesignIndex("Label50")].text)) {
  const BuiltControls& controls = context.controls;
  values_ = {{controls, "Label3"}, {controls, "Label9"},  {controls, "Label11"},
             {controls, "Label4"}, {controls, "Label10"}, {controls, "Label50"}};
  QObject::connect(&context.followed, &SessionSignals::conditionChanged, &context.window, [this] { ShowCondition(); });
}

std::vector<QLineEdit*> TapeStrip::BuildForFirstPaint() {
  namedTape_.fill(kUnnamedKey);
  // The last cell stands apart, over another part of the strip's frame, and is built too.
  std::vector<QLineEdit*> built{BuildCell(0), BuildCell(kLastCell)};
  if (OnWholeDevicePixels(*strip_)) {
    picture_ = new TapePicture(strip_, cells_[0]);
  } else {
    const std::vector<QLineEdit*> others = BuildCells();
    built.insert(built.end(), others.begin(), others.end());
  }
  return built;
}

std::vector<QLineEdit*> TapeStrip::BuildCells() {
  delete picture_;
  picture_ = nullptr;
  std::vector<QLineEdit*> built;
  for (int k = 1; k < kLastCell; ++k) {
    if (!cells_[k]) built.push_back(BuildCell(k));
  }
  return built;
}

// The font before the text, so that the text is laid out once.
QLineEdit* TapeStrip::BuildCell(int k) {
  auto* cell = new QLineEdit(strip_);
  cell->setObjectName(TapeCellName(k));
  cell->setFont(DesignFont(kTapeCellFont));
  cell->setText(QString::fromUtf8(kTapeCellText));
  cell->setAlignment(Qt::AlignCenter);
  cell->setTextMargins(0, 0, 0, 0);
  cell->setReadOnly(true);  // it only shows the tape; nothing reads it back
  SetFieldColours(cell, kWhite, kBlack);
  cell->setFocusPolicy(Qt::NoFocus);
  cell->setGeometry(CellPlace(k));
  ShowWithParent(cell);
  cells_[k] = cell;
  shownTape_[k] = cell->text();
  return cell;
}

std::vector<QLineEdit*> TapeStrip::cells() const {
  std::vector<QLineEdit*> built;
  for (QLineEdit* cell : cells_) {
    if (cell) built.push_back(cell);
  }
  return built;
}

void TapeStrip::Show(bool headMarked) {
  const Tape& tape = session_.tape();
  shownHead_ = headMarked ? tape.head : -1;
  for (int k = 0; k < kTapeLength; ++k) {
    QLineEdit* cell = cells_[k];
    const QString shown = FromCodePage(tape.cells[k]);
    if (shown != shownTape_[k]) {
      shownTape_[k] = shown;
      cell->setText(shown);
    }
    SetFieldColours(cell, k == shownHead_ ? kYellow : kWhite, kBlack);
  }
  ShowStatusLine(text::StatusLineOf(session_.run(), tape));
}

void TapeStrip::ShowStatusLine(const text::StatusLine& line) {
  values_[kCurrentState].Show(QString::fromUtf8(line.currentState));
  values_[kPreviousState].Show(QString::fromUtf8(line.previousState));
  values_[kHead].Show(QString::fromUtf8(line.head));
  // A long count takes a smaller font rather than running into "Ultimo mov. cabezal:".
  const QString steps = QString::fromUtf8(line.steps);
  QLabel* stepsLabel = values_[kSteps].label();
  const int room = lastMoveTitle_->x() - stepsLabel->x() - kStatusValueGap;
  FitFontToWidth(stepsLabel, steps, room, kStatusValuePixelSize);
  values_[kSteps].Show(steps);
  values_[kLastMove].Show(QString::fromUtf8(line.lastMove));
}

void TapeStrip::ClearStatusLine() { ShowStatusLine(text::ClearedStatusLine()); }

void TapeStrip::ShowCondition() {
  shownCondition_ = QString::fromUtf8(text::ConditionWords(session_.run().condition));
  values_[kCondition].Show(shownCondition_);
}

// "Celda 3: 1, cabezal", the head being where the strip last marked it; renamed only where the
// symbol or the mark has changed.
void TapeStrip::Name() {
  for (int k = 0; k < kTapeLength; ++k) {
    if (!cells_[k]) continue;
    const bool marked = k == shownHead_;
    const QString key = marked ? shownTape_[k] + kMarkedKey : shownTape_[k];
    if (key == namedTape_[k]) continue;
    namedTape_[k] = key;
    cells_[k]->setAccessibleName(
        QString::fromUtf8(text::TapeCellName(k, shownTape_[k].toUtf8().toStdString(), marked)));
  }
  for (NamedValue& value : values_) value.Name();
}

void TapeStrip::AnnounceCondition() {
  if (shownCondition_ == announcedCondition_) return;
  announcedCondition_ = shownCondition_;
  access_.AnnounceValue(values_[kCondition].label(), shownCondition_);
}

}  // namespace mtsim
