/*
 * Builds a notice box whose button hides it and passes the keyboard on to Button12. Build must
 * come before TakeFocus, which uses the close_ pointer it fills.
 */
#include "ui/notice_panel.h"

#include <QGroupBox>
#include <QPushButton>

#include "ui/command_seam.h"
#include "ui/built_controls.h"

namespace mtsim {

void NoticePanel::Build() {
  context_.controls.Build("GroupBox9");
  box_ = context_.controls.Get<QGroupBox>("GroupBox9");
  close_ = context_.controls.Get<QPushButton>("Button14");
  context_.seam.Connect(close_, [this] { Close(); });
}

void NoticePanel::TakeFocus() { close_->setFocus(); }

// The help is what to read next.
void NoticePanel::Close() {
  box_->hide();
  context_.controls.Get<QPushButton>("Button12")->setFocus();
}

}  // namespace mtsim
