// The game's own loop with a virtual pad (see pad_probe.cpp) in a 640x480 window, on its own X
// server and data folder: the pad driven by commands, the window by xdotool, and what happened read
// from the game's event stream.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/app/child.h"
#include "tests/app/event_stream.h"
#include "tests/support/xvfb.h"

namespace apptest {

class PadGame {
 public:
  PadGame();

  bool ok() const { return x_.ok(); }
  const std::string& display() const { return x_.display(); }
  std::string dataDir() const { return tmp_.path() + "/data/Mirelto"; }

  // padAtStart plugs the pad in before the game looks for pads; `more` adds to the environment.
  void start(bool padAtStart, const std::vector<std::string>& more = {});
  Child& game() { return *game_; }
  // What the game reports, and the pad's commands done, in the order they happened.
  const EventStream& events() const { return events_; }

  // The window's id as the game reports it; empty if none comes.
  std::string waitForWindow(double timeout = 60);
  // Each returns whether xdotool did it; whether the game took it, its events tell.
  bool xdotool(const std::string& args) const;
  bool click(int x, int y) const;  // in window coordinates
  // The toolkit drops a pad's presses while none of the program's windows has the focus, as a
  // keyboard's go elsewhere; and it takes a focus change as final only after a moment, when the
  // game says "focused". True once it has said so.
  bool focus() const;

  // Sends one command to the pad (see pad_probe.cpp) and waits until it is done; true if it worked.
  bool pad(const std::string& command);

  // The failure message: the stream's end and standard error.
  std::string seen() const;

  // Ends with SIGTERM; the wait status as Child::wait.
  int stop();

 private:
  std::string script() const { return tmp_.path() + "/pad.txt"; }

  testsupport::Xvfb x_;
  TempDir tmp_;
  EventStream events_;
  std::unique_ptr<Child> game_;
  std::string window_;
};

}  // namespace apptest
