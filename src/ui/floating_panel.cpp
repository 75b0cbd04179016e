#include "ui/floating_panel.h"

#include <QGroupBox>

#include "ui/window_access.h"

namespace mtsim {

void FloatingPanel::BuildPanel() {
  context_.controls.Build(name_, {name_});
  box_ = context_.controls.Get<QGroupBox>(name_);
  box_->hide();
}

// A panel not built yet was never shown.
void FloatingPanel::Close() {
  if (box_) box_->hide();
}

void FloatingPanel::ShowAt(int left, int top) { context_.access.ShowPanel(box_, left, top); }

}  // namespace mtsim
