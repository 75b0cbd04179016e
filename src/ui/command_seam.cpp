/*
 * Runs each command between two optional hooks and puts every box through Ask. A clicked button
 * reaches its command through the handler made in Connect, which records the button around the
 * call to Run.
 */
#include "ui/command_seam.h"

#include <QCoreApplication>
#include <QPushButton>
#include <exception>
#include <string>
#include <utility>

#include "text/texts.h"

namespace mtsim {

CommandSeam::CommandSeam(QWidget& window) : window_(window) {}

void CommandSeam::Run(const std::function<void()>& command) {
  // The hook before the command stands inside the try, so its failure is shown like the command's
  // and the command is skipped. The hook after it runs once the error box is closed, and outside
  // the try.
  try {
    if (before_) before_();
    command();
  } catch (const std::exception& failure) {
    ShowError(QString::fromUtf8(failure.what()));
  }
  if (after_) after_();
}

void CommandSeam::Connect(QPushButton* button, std::function<void()> command) {
  connect(button, &QPushButton::clicked, this, [this, button, command = std::move(command)] {
    // A click may be handled while another command still runs. The earlier button is put back
    // afterwards, and null after the outermost.
    QPushButton* outer = std::exchange(pressedCommand_, button);
    Run(command);
    pressedCommand_ = outer;
  });
}

// The tests' hook answers a box, or else the real modal box does.
bool CommandSeam::Ask(DialogKind kind, const QString& text) {
  const DialogRequest request{kind, QCoreApplication::applicationName(), text};
  return dialogHook_ ? dialogHook_(request) : ShowModalDialog(&window_, request);
}

void CommandSeam::ShowMessage(const QString& text) { Ask(DialogKind::Message, text); }

void CommandSeam::ShowMessage(std::string_view text) {
  ShowMessage(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void CommandSeam::ShowError(const QString& text) { Ask(DialogKind::Error, text); }

bool CommandSeam::Confirm(std::string_view text) {
  return Ask(DialogKind::Confirmation, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void CommandSeam::ShowRefusal(Session::Refusal refusal) {
  const std::string message = text::RefusalMessage(refusal);
  if (!message.empty()) ShowMessage(message);
}

}  // namespace mtsim
