// One game under its own Xvfb server and data folder, driven from outside with xdotool.
#pragma once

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
};

// Text that a sanitizer or the crash reporter left on standard error, empty if none.
std::string sanitizerReport(const std::string& err);

// Resident memory of a running process in kB, from /proc; -1 if unknown.
long residentKb(pid_t pid);

}  // namespace apptest
