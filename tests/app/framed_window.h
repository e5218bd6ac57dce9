// What a window manager made of a window: where its client area lies and the frame around it.
#pragma once

#include <ostream>
#include <string>

namespace apptest {

// The client area's corner in root coordinates and the frame's widths as the window manager
// announces them (_NET_FRAME_EXTENTS); the widths are 0 while it has not framed the window.
struct Framed {
  int x = 0, y = 0;
  long left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const Framed&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Framed& f);

// Asked of the display in DISPLAY; `id` is the window id as xdotool prints it.
Framed framedWindow(const std::string& id);
// True once a window manager has announced itself on the root window.
bool windowManagerRuns();

}  // namespace apptest
