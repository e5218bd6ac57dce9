// Synthetic input for tests that drive the game frame by frame: one frame's ui::Input each.
#pragma once

#include "ui/ctx.h"

namespace testsupport {

inline ui::Input pointer(double x, double y, bool down = false) {
  ui::Input in;
  in.mouseX = x;
  in.mouseY = y;
  in.mouseDown = down;
  return in;
}

// The left button going down at (x, y).
inline ui::Input press(double x, double y) {
  ui::Input in = pointer(x, y, true);
  in.pressed = true;
  in.pressX = x;
  in.pressY = y;
  return in;
}

// The left button coming up at (x, y): a click.
inline ui::Input release(double x, double y) {
  ui::Input in = pointer(x, y, false);
  in.released = true;
  return in;
}

inline ui::Input key(int code) {
  ui::Input in;
  in.keys.push_back(code);
  return in;
}

}  // namespace testsupport
