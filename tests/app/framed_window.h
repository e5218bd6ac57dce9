// The X server's own view of the game's window: how a window manager framed it, and which
// windows of the root were mapped, unmapped and destroyed.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace apptest {

// The client area's corner in root coordinates and the frame's widths as the window manager
// announces them (_NET_FRAME_EXTENTS); the widths are 0 while it has not framed the window.
// `known` is false when the server could not tell (the window is gone).
struct Framed {
  bool known = false;
  int x = 0, y = 0;
  long left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const Framed&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Framed& f);

// Asked of the display in DISPLAY; `id` is the window id as xdotool prints it.
Framed framedWindow(const std::string& id);
// True once a window manager has announced itself on the root window.
bool windowManagerRuns();

// A top-level window shown, hidden or destroyed, as the server announced it.
struct WindowNotice {
  enum Kind { Mapped, Unmapped, Destroyed } kind;
  unsigned long window;
};

std::ostream& operator<<(std::ostream& os, const WindowNotice& n);

// Watches the root window of the display in DISPLAY from its making on: a window mapped and
// destroyed again before anyone looked still shows here.
class RootWatch {
 public:
  RootWatch();
  ~RootWatch();
  RootWatch(const RootWatch&) = delete;
  RootWatch& operator=(const RootWatch&) = delete;

  bool ok() const { return display_ != nullptr; }
  // Every notice so far, in the server's order. A round trip comes first, so whatever the server
  // did before the call is in.
  const std::vector<WindowNotice>& notices();

 private:
  void* display_ = nullptr;  // Xlib's Display, kept out of this header for its macros
  std::vector<WindowNotice> notices_;
};

}  // namespace apptest
