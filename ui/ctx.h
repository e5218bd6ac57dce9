// The per-frame context: drawing target, frame size and time, input, and click arbitration.
#pragma once

#include <cairo.h>

#include <vector>

namespace ui {

// Rectangle of every hit test, in logical pixels. Left and top edges are inside, right and bottom
// edges outside, so adjacent rectangles never both contain a point.
struct Rect {
  double x = 0, y = 0, w = 0, h = 0;

  bool contains(double px, double py) const {
    // Written so that a NaN coordinate fails every comparison and is never inside.
    return px >= x && px < x + w && py >= y && py < y + h;
  }
};

// Input that arrived since the previous frame. Reset to all zero, false and empty every frame.
struct Input {
  double mouseX = 0, mouseY = 0;
  bool mouseDown = false;
  bool pressed = false;
  bool released = false;  // a left-button release: what a click means everywhere
  bool rightPressed = false;
  double wheel = 0;
  double mouseDX = 0, mouseDY = 0;
  std::vector<int> keys;  // SDL keycodes in arrival order, auto-repeats and duplicates kept
  bool ctrl = false, shift = false;

  bool hasKey(int code) const;
};

struct Ctx {
  cairo_t* cr = nullptr;
  double width = 0, height = 0;
  double time = 0;
  double dt = 0;
  Input in;
  bool quit = false;
  bool clickTaken = false;
  // Set by whatever draws something that moves by itself this frame (a sway, a flight, a
  // flicker). The frame loop may space out frames that change little, so a small animation must
  // say so to keep the full rate. Reset every frame.
  bool animating = false;

  bool hover(const Rect& r) const;
  // The first taker of a frame wins; later takers see false.
  bool takeClick(const Rect& r);
  bool takeRightClick(const Rect& r);
  bool takeAnyClick();
};

}  // namespace ui
