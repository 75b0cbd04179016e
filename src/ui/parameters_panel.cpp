#include "ui/parameters_panel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "session/session.h"
#include "text/texts.h"
#include "ui/codepage.h"
#include "ui/command_seam.h"
#include "ui/session_signals.h"
#include "ui/widget_helpers.h"

namespace mtsim {
namespace {

// The blanks of a label (its longest run of them) leave room for a control that lies over them.
// Letter and word spacing change as little as needed for the text before the blanks to end
// before the control, the text after them to start after it, and all of it to end by rightEdge;
// the font keeps its size unless no spacing is enough.
void FitAroundControl(QLabel* label, const QWidget* control, int rightEdge) {
  const QString text = label->text();
  qsizetype runStart = 0, runLength = 0;
  for (qsizetype i = 0; i < text.size();) {
    qsizetype j = i;
    while (j < text.size() && text.at(j) == QLatin1Char(' ')) ++j;
    if (j > i && j - i >= runLength) {  // the longest run, the last of equal ones
      runStart = i;
      runLength = j - i;
    }
    i = j == i ? i + 1 : j;
  }
  const QString before = text.left(runStart);
  const QString through = text.left(runStart + runLength);
  const bool textAfter = runStart + runLength < text.size();
  const auto fits = [&](const QFont& font) {
    const QFontMetricsF metrics(font);
    const qreal left = label->x();
    return left + metrics.horizontalAdvance(before) <= control->x() - 1 &&
           (!textAfter || left + metrics.horizontalAdvance(through) >= control->geometry().right() + 2) &&
           left + metrics.horizontalAdvance(text) <= rightEdge;
  };
  QFont font = label->font();
  for (int size = font.pixelSize(); size > 6; --size) {
    font.setPixelSize(size);
    for (int letter = 0; letter >= -10; --letter) {  // tenths of a pixel
      font.setLetterSpacing(QFont::AbsoluteSpacing, letter / 10.0);
      for (int step = 0; step <= 60; ++step) {  // word spacing 0, +0.1, -0.1, +0.2 ... pixels
        const qreal word = (step % 2 ? 1 : -1) * ((step + 1) / 2) / 10.0;
        font.setWordSpacing(word);
        if (!fits(font)) continue;
        label->setFont(font);
        label->adjustSize();
        return;
      }
    }
  }
}

// The width a line edit shows its text in: inside its frame and its own margins of 2 pixels.
int LineEditTextWidth(const QLineEdit* edit) {
  const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
  const QMargins margins = edit->textMargins();
  return edit->width() - 2 * frame - 4 - margins.left() - margins.right();
}

}  // namespace

ParametersPanel::ParametersPanel(const WindowContext& context) : FloatingPanel(context, "GroupBox6") {
  context.seam.Connect(context.controls.Get<QPushButton>("Button8"), [this] { Open(); });
}

void ParametersPanel::Build() {
  BuildPanel();
  const BuiltControls& controls = context_.controls;
  interval_ = controls.Get<QLineEdit>("Edit22");
  limit_ = controls.Get<QLineEdit>("Edit23");
  // Every caption leaves room for the value that lies over its blanks, once its font is loaded.
  context_.controls.WhenFirstShown(box(), [this] {
    const BuiltControls& controls = context_.controls;
    const int panelRight = box()->width() - 3;
    FitAroundControl(controls.Get<QLabel>("Label23"), controls.Get<QLineEdit>("Edit22"), panelRight);
    FitAroundControl(controls.Get<QLabel>("Label24"), controls.Get<QLineEdit>("Edit23"), panelRight);
    FitAroundControl(controls.Get<QLabel>("Label45"), controls.Get<QPushButton>("Button26"), panelRight);
    FitAroundControl(controls.Get<QLabel>("Label25"), controls.Get<QPushButton>("Button9"), panelRight);
    FitAroundControl(controls.Get<QLabel>("Label87"), controls.Get<QPushButton>("Button17"), panelRight);
  });
  // Every value the panel can show stands whole in its place.
  for (QLineEdit* edit : {interval_, limit_}) {
    const int designedSize = edit->font().pixelSize();
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, designedSize](const QString& text) {
      FitFontToWidth(edit, text, LineEditTextWidth(edit), designedSize);
    });
  }
  const DesignedName<QPushButton> kinds[] = {"Button26", "Button9", "Button17"};
  for (const DesignedName<QPushButton>& name : kinds) {
    kinds_.push_back(controls.Get<QPushButton>(name));
    values_.emplace_back(controls, name);
  }
  Session& session = context_.session;
  context_.seam.Connect(kinds_[0], [&session] { session.ToggleDecimalSymbol(); });
  context_.seam.Connect(kinds_[1], [&session] { session.ToggleInputKind(); });
  context_.seam.Connect(kinds_[2], [&session] { session.ToggleOutputKind(); });
  context_.seam.Connect(controls.Get<QPushButton>("Button10"), [this] { Save(); });
  context_.seam.Connect(controls.Get<QPushButton>("Button11"), [this] { Close(); });
  QObject::connect(&context_.followed, &SessionSignals::parametersChanged, &context_.window, [this] { ShowKinds(); });
}

void ParametersPanel::Open() {
  const OperatingParameters& params = context_.session.parameters();
  interval_->setText(QString::number(params.autoInterval));
  limit_->setText(QString::number(params.stepLimit));
  ShowKinds();
  ShowAt(50, 180);
}

void ParametersPanel::ShowKinds() {
  const OperatingParameters& params = context_.session.parameters();
  const char shown[] = {params.decimalSymbol, params.inputKind, params.outputKind};
  for (std::size_t k = 0; k < kinds_.size(); ++k) {
    const QString value = FromCodePage(shown[k]);
    kinds_[k]->setText(Caption(value));
    values_[k].Show(value);
  }
}

void ParametersPanel::Save() {
  if (!context_.session.SaveParameters(Utf8(interval_->text()), Utf8(limit_->text()))) {
    context_.seam.ShowMessage(text::kSettingsNotStored);
  }
  Close();
}

void ParametersPanel::Name() {
  for (NamedValue& value : values_) value.Name();
}

}  // namespace mtsim
