// The one seam every command of the main window passes through. A failure that ends a command is
// an exception, caught here and shown in the error box; every box goes through one dialog hook,
// which tests answer; after each command the window's views catch up with the session.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string_view>

#include "session/session.h"
#include "ui/dialogs.h"

class QPushButton;
class QWidget;

namespace mtsim {

class CommandSeam : public QObject {
 public:
  explicit CommandSeam(QWidget& window);

  void setDialogHook(DialogHook hook) { dialogHook_ = std::move(hook); }
  // What the window does before every command (builds whatever the command may touch), and after
  // every command, whatever way it ended.
  void BeforeEachCommand(std::function<void()> before) { before_ = std::move(before); }
  void AfterEachCommand(std::function<void()> after) { after_ = std::move(after); }

  void Run(const std::function<void()>& command);
  // A click of button runs command, with the button remembered as the one pressed, so that a
  // panel the command opens can give the focus back to it.
  void Connect(QPushButton* button, std::function<void()> command);
  QPushButton* pressedCommand() const { return pressedCommand_; }

  void ShowMessage(const QString& text);
  void ShowMessage(std::string_view text);  // UTF-8
  void ShowError(const QString& text);
  bool Confirm(std::string_view text);
  // What a refused command says, if it says anything.
  void ShowRefusal(Session::Refusal refusal);

 private:
  bool Ask(DialogKind kind, const QString& text);

  QWidget& window_;
  DialogHook dialogHook_;
  std::function<void()> before_;
  std::function<void()> after_;
  QPushButton* pressedCommand_ = nullptr;
};

}  // namespace mtsim
