// What every part of the main window works with: the window itself, the session it shows and
// the signals it follows, the seam its commands pass through, the keyboard and reader layer,
// and the designed controls.
#pragma once

class QWidget;

namespace mtsim {

class CommandSeam;
class BuiltControls;
class Session;
class SessionSignals;
class WindowAccess;

struct WindowContext {
  // Also what every part's following of the session is connected through, so that the window
  // lets go of the session all at once when it goes.
  QWidget& window;
  Session& session;
  SessionSignals& followed;
  CommandSeam& seam;
  WindowAccess& access;
  BuiltControls& controls;
};

}  // namespace mtsim
