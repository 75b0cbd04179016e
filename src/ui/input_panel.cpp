/*
 * Carries the input string between the session and a line edit. Opening asks the session to begin
 * input and shows the string it holds; loading hands the typed text back as code-page bytes,
 * closes the panel and redraws the tape. Build has to run before the panel opens, since input_ is
 * null until then.
 */
#include "ui/input_panel.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <string_view>

#include "session/session.h"
#include "text/texts.h"
#include "ui/codepage.h"
#include "ui/command_seam.h"
#include "ui/tape_strip.h"

namespace mtsim {

InputPanel::InputPanel(const WindowContext& context, TapeStrip& tape) : FloatingPanel(context, "GroupBox10"), tape_(tape) {
  context.seam.Connect(context.controls.Get<QPushButton>("Button21"), [this] { Open(); });
}

void InputPanel::Build() {
  BuildPanel();
  const BuiltControls& controls = context_.controls;
  input_ = controls.Get<QLineEdit>("Edit29");
  context_.seam.Connect(controls.Get<QPushButton>("Button23"), [this] { Load(); });
  context_.seam.Connect(controls.Get<QPushButton>("Button22"), [this] { Close(); });
}

void InputPanel::Open() {
  Session& session = context_.session;
  const Session::Refusal refusal = session.BeginInput();
  if (refusal != Session::Refusal::None) {
    context_.seam.ShowRefusal(refusal);
    return;
  }
  // The tape was cleared; the input stays the machine's.
  const InputString& input = session.input();
  // lastIndex is the index of the last character, so the view takes one more byte than that: a
  // lastIndex of 4 shows chars 0 to 4, five of them. A lastIndex of 0 counts as no input.
  if (input.lastIndex > 0) {
    input_->setText(FromCodePage(std::string_view(input.chars.data(), input.lastIndex + 1u)));
  } else {
    input_->clear();
  }
  ShowAt(90, 200);
}

void InputPanel::Load() {
  bool representable = true;
  const std::string bytes = ToCodePage(input_->text(), &representable);
  // A refusal returns before Close, so the panel stays open with the typed text still there to
  // correct.
  if (context_.session.LoadInput(bytes, representable) == Session::InputLoad::Refused) {
    context_.seam.ShowMessage(text::InputRefusedMessage());
    return;
  }
  Close();
  tape_.Show(false);
}

}  // namespace mtsim
