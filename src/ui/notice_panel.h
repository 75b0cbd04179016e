// " A los usuarios: ", the notice over the right part of the window from start-up until its
// "Cierra"; nothing shows it again.
#pragma once

#include "ui/window_context.h"

class QGroupBox;
class QPushButton;

namespace mtsim {

class NoticePanel {
 public:
  explicit NoticePanel(const WindowContext& context) : context_(context) {}
  void Build();
  // The keyboard on the notice's "Cierra", as start-up leaves it.
  void TakeFocus();

 private:
  void Close();

  const WindowContext& context_;
  QGroupBox* box_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace mtsim
