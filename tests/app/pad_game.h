// The game's own loop with a virtual pad (see pad_probe.cpp) in a 640x480 window, on its own X
// server and data folder: the pad driven by commands, the window by xdotool.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/app/child.h"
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

  // The window's id once it is mapped; empty if none appears.
  std::string waitForWindow();
  std::string xdotool(const std::string& args) const;
  void click(int x, int y) const;  // in window coordinates
  // The toolkit drops a pad's presses while none of the program's windows has the focus, as a
  // keyboard's go elsewhere; and it takes a focus change as final only after a moment.
  void focus() const;

  // Sends one command to the pad (see pad_probe.cpp) and waits until it is done; true if it worked.
  bool pad(const std::string& command);

  // Lines of standard error starting with prefix, in order.
  std::vector<std::string> lines(const std::string& prefix) const;
  // Waits until more than `already` such lines exist; returns the newest, empty on timeout.
  std::string waitForLine(const std::string& prefix, size_t already, double timeout = 30) const;

  // Ends with SIGTERM; the wait status as Child::wait.
  int stop();

 private:
  std::string script() const { return tmp_.path() + "/pad.txt"; }

  testsupport::Xvfb x_;
  TempDir tmp_;
  std::unique_ptr<Child> game_;
  std::string window_;
};

}  // namespace apptest
