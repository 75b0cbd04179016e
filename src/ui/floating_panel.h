// A panel that floats over the window's areas: built from the design table with its controls once
// the window's first paint is done (or a command needs it first), it is hidden until a command
// shows it at its place, and its texts are measured (their fonts loaded) only when it is first
// shown.
#pragma once

#include "ui/built_controls.h"
#include "ui/window_context.h"

class QGroupBox;

namespace mtsim {

class FloatingPanel {
 public:
  // The panel and its controls, with what its buttons do.
  virtual void Build() = 0;
  void Close();
  // nullptr until the panel is built.
  QGroupBox* box() const { return box_; }

 protected:
  FloatingPanel(const WindowContext& context, DesignedName<QGroupBox> name) : context_(context), name_(name) {}
  ~FloatingPanel() = default;

  // The panel and every control designed in it, hidden; apart from the panel's construction, so
  // that it can wait until the panel is first shown.
  void BuildPanel();
  // Shown at left, top of the window, with the keyboard in it.
  void ShowAt(int left, int top);

  const WindowContext& context_;

 private:
  DesignedName<QGroupBox> name_;
  QGroupBox* box_ = nullptr;
};

}  // namespace mtsim
