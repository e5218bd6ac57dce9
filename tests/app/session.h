// One game under its own Xvfb server and data folder, driven from outside with xdotool.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/child.h"
#include "tests/app/event_stream.h"
#include "tests/support/xvfb.h"

namespace apptest {

class GameSession {
 public:
  // An X screen of screenW × screenH; a window of the stored size (0 keeps the default).
  GameSession(int screenW, int screenH, int windowW = 0, int windowH = 0);

  bool ok() const { return x_.ok(); }
  const std::string& display() const { return x_.display(); }
  std::string settingsPath() const { return tmp_.path() + "/data/Mirelto/settings.json"; }

  // Starts the game with the debug log and the event stream on and `env` added, replacing
  // entries of the same name (see Child for the entries).
  void start(const std::vector<std::string>& env = {});
  Child& game() { return *game_; }
  // What the game reports: the window, screens, levels, input taken, files saved.
  const EventStream& events() const { return events_; }

  // The window's id as the game reports it (waits up to timeout seconds); empty if none comes.
  std::string waitForWindow(double timeout = 60);
  const std::string& window() const { return window_; }

  // Each step returns whether xdotool did it; whether the game took it, its events tell.
  bool click(int x, int y) const;  // in window coordinates
  bool key(const std::string& keys) const;  // focuses the window first
  bool xdotool(const std::string& args) const;

  // Steps that the game must take: each sends its input, checks xdotool's status, then waits for
  // the game's own event for it, and sends again (at most `tries` times) when none came, as a
  // loaded machine may lose an input. A step the game never told fails, and seen() says why.
  // Sends `send` until the game tells `event` (one that `match` accepts) after it; returns that
  // event, Null if it never came.
  doc::Value step(const std::string& what, const std::function<bool()>& send, const std::string& event,
                  const EventStream::Match& match = {}, int tries = 3);
  bool clickTaken(int x, int y, int tries = 3);  // until the game tells the button's press
  // Types `keys` (xdotool's names) until the game tells the key `name` (SDL's name, "Space").
  bool keyTaken(const std::string& keys, const std::string& name, int tries = 3);
  bool pointTo(int x, int y, int tries = 3);  // until the game tells the pointer there
  // Until the game tells the window focused, X agreeing; at once when both say it is. The toolkit
  // takes a focus change as final only after a moment, so a look away must wait for this.
  bool focus(int tries = 3);

  // What the session saw, for a failure's message: the last step's fault, the event stream's
  // last lines and the end of the game's standard error.
  std::string seen() const;

  // Lines of standard error starting with prefix, in order.
  std::vector<std::string> lines(const std::string& prefix) const;
  // Waits until more than `already` such lines exist; returns the newest, empty on timeout.
  std::string waitForLine(const std::string& prefix, size_t already, double timeout = 30) const;

  // Ends with SIGTERM if still running; status as Child::wait.
  int stop(double timeout = 30);

 private:
  testsupport::Xvfb x_;
  TempDir tmp_;
  EventStream events_;
  std::unique_ptr<Child> game_;
  std::string window_;
  std::string fault_;
};

// Whether a wait or a step found its event (a Null is none).
inline bool told(const doc::Value& event) { return event.kind != doc::Value::Null; }

// Text that a sanitizer or the crash reporter left on standard error, empty if none.
std::string sanitizerReport(const std::string& err);

// Resident memory of a running process in kB, from /proc; -1 if unknown.
long residentKb(pid_t pid);

}  // namespace apptest
