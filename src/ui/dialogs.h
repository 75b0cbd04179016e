// Every message box, confirmation and error box of the window passes through here, so that tests
// can read the texts and give the answers.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace mtsim {

enum class DialogKind {
  Message,       // information, one OK button
  Error,         // the error box of a failed action: error icon, OK
  Confirmation,  // warning icon, No and OK; Esc answers No
};

struct DialogRequest {
  DialogKind kind;
  QString caption;  // the program's name
  QString text;
};

// Answers a request: true for OK. Set by tests; when empty the real modal box is shown.
using DialogHook = std::function<bool(const DialogRequest&)>;

// The real modal box; its nested event loop keeps delivering timer ticks.
bool ShowModalDialog(QWidget* parent, const DialogRequest& request);

}  // namespace mtsim
