#include "ui/tape_strip.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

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

}  // namespace

TapeStrip::TapeStrip(const WindowContext& context)
    : session_(context.session),
      access_(context.access),
      strip_(context.controls.Get<QGroupBox>("GroupBox1")),
      currentState_(context.controls.Get<QLabel>("Label3")),
      previousState_(context.controls.Get<QLabel>("Label9")),
      head_(context.controls.Get<QLabel>("Label11")),
      steps_(context.controls.Get<QLabel>("Label4")),
      lastMove_(context.controls.Get<QLabel>("Label10")),
      lastMoveTitle_(context.controls.Get<QLabel>("Label8")),
      condition_(context.controls.Get<QLabel>("Label50")),
      shownCondition_(QString::fromUtf8(kFormDesign[DesignIndex("Label50")].text)) {
  const BuiltControls& controls = context.controls;
  values_ = {{controls, "Label3"}, {controls, "Label9"},  {controls, "Label11"},
             {controls, "Label4"}, {controls, "Label10"}, {controls, "Label50"}};
  QObject::connect(&context.followed, &SessionSignals::conditionChanged, &context.window, [this] { ShowCondition(); });
}

void TapeStrip::BuildCells() {
  const QFont& font = DesignFont(kTapeCellFont);
  for (int k = 0; k < kTapeLength; ++k) {
    auto* cell = new QLineEdit(QString::fromUtf8(kTapeCellText), strip_);
    cell->setObjectName(TapeCellName(k));
    cell->setFont(font);
    cell->setAlignment(Qt::AlignCenter);
    cell->setTextMargins(0, 0, 0, 0);
    cell->setReadOnly(true);  // it only shows the tape; nothing reads it back
    SetFieldColours(cell, kWhite, kBlack);
    cell->setFocusPolicy(Qt::NoFocus);
    if (k < kLastCell) {
      cell->setGeometry(kTapeCellLeft + kTapeCellWidth * k, kTapeCellTop, kTapeCellWidth, kTapeCellHeight);
    } else {
      cell->setGeometry(kLastTapeCellLeft, kLastTapeCellTop, kTapeCellWidth, kTapeCellHeight);
    }
    cells_[k] = cell;
    shownTape_[k] = cell->text();
  }
  namedTape_.fill(kUnnamedKey);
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

void TapeStrip::ShowValue(NamedValue& value, QLabel* label, const QString& text) {
  SetLabelText(label, text);
  value.Show(text);
}

void TapeStrip::ShowStatusLine(const text::StatusLine& line) {
  ShowValue(values_[kCurrentState], currentState_, QString::fromUtf8(line.currentState));
  ShowValue(values_[kPreviousState], previousState_, QString::fromUtf8(line.previousState));
  ShowValue(values_[kHead], head_, QString::fromUtf8(line.head));
  // A long count takes a smaller font rather than running into "Ultimo mov. cabezal:".
  const QString steps = QString::fromUtf8(line.steps);
  FitFontToWidth(steps_, steps, lastMoveTitle_->x() - steps_->x() - kStatusValueGap, kStatusValuePixelSize);
  ShowValue(values_[kSteps], steps_, steps);
  ShowValue(values_[kLastMove], lastMove_, QString::fromUtf8(line.lastMove));
}

void TapeStrip::ClearStatusLine() { ShowStatusLine(text::ClearedStatusLine()); }

void TapeStrip::ShowCondition() {
  shownCondition_ = QString::fromUtf8(text::ConditionWords(session_.run().condition));
  ShowValue(values_[kCondition], condition_, shownCondition_);
}

// "Celda 3: 1, cabezal", the head being where the strip last marked it; renamed only where the
// symbol or the mark has changed.
void TapeStrip::Name() {
  for (int k = 0; k < kTapeLength; ++k) {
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
  access_.AnnounceValue(condition_, shownCondition_);
}

}  // namespace mtsim
