// A picture of a whole X screen, which under Weston's X11 back end is the compositor's output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace apptest {

struct Box {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty while x1 < x0
  long count = 0;                         // pixels that made it
  bool empty() const { return x1 < x0; }
  double cx() const { return 0.5 * (x0 + x1); }
  double cy() const { return 0.5 * (y0 + y1); }
  int w() const { return x1 - x0 + 1; }
  int h() const { return y1 - y0 + 1; }
};

struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;  // 0xRRGGBB, rows top to bottom

  // The box around every pixel within `tolerance` of `rgb` in each channel, inside `within`
  // (the whole picture when empty).
  Box find(uint32_t rgb, int tolerance, Box within = {}) const;
  bool savePng(const std::string& path) const;
};

// The top left width × height of the root window of the display `display` (":5"), all of it
// where they are 0; an empty picture if it cannot be read.
Picture grabScreen(const std::string& display, int width = 0, int height = 0);

}  // namespace apptest
