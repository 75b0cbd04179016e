// The main window on a working folder, with the session it shows and the signals it follows,
// owned together: the session and its signals belong to the program, and the windows show them.
#pragma once

#include <filesystem>

#include "session/session.h"
#include "ui/form1.h"
#include "ui/session_signals.h"

namespace mtsim {

struct WindowOnFolder {
  explicit WindowOnFolder(const std::filesystem::path& folder) : session(folder), followed(session), form(session, followed) {}
  Session session;
  SessionSignals followed;
  TForm1 form;
};

}  // namespace mtsim
