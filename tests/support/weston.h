// A private Weston compositor for tests of the game under Wayland: Weston's X11 back end inside
// its own Xvfb, so it has a seat with pointer and keyboard that xdotool drives, and the Xvfb root
// window is the output the player would see.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

#include "tests/support/xvfb.h"

namespace testsupport {

class Weston {
 public:
  // shell is "desktop" or "kiosk"; the output is width × height logical units at `scale`.
  Weston(const std::string& shell, int scale, int width, int height);
  // Ends the compositor and removes its runtime folder; a file system left mounted there, or a
  // folder that cannot go, fails the running test.
  ~Weston();
  Weston(const Weston&) = delete;
  Weston& operator=(const Weston&) = delete;

  // True once the compositor offers its shell's window interface to clients.
  bool ok() const { return ready_; }
  const std::string& display() const { return x_.display(); }  // the Xvfb under it
  // The output's size in pixels, at the top left of the Xvfb screen. A strip of the screen right
  // of it is the one place the X pointer can leave Weston's window from: Weston follows the X
  // pointer only once it has entered the window, and the window is made under it.
  int pixelWidth() const { return pixelW_; }
  int pixelHeight() const { return pixelH_; }
  // Takes the pointer out of Weston's window and back in, so its seat follows it from then on;
  // false if xdotool failed.
  bool enterPointer() const;
  // WAYLAND_DISPLAY, XDG_RUNTIME_DIR and DISPLAY for a client of this compositor, and no session
  // bus (see weston.cpp).
  std::vector<std::string> clientEnv() const;
  // What Weston wrote to its log, for a failure's message.
  std::string log() const;

 private:
  int pixelW_, pixelH_;
  Xvfb x_;
  std::string runtimeDir_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

}  // namespace testsupport
