// The per-frame context: drawing target, frame size and time, input, and click arbitration.
#pragma once

#include <cairo.h>

#include <limits>
#include <vector>

#include "ui/focus.h"
#include "ui/rect.h"

namespace ui {

// Input that arrived since the previous frame. Reset to all zero, false and empty every frame.
struct Input {
  double mouseX = 0, mouseY = 0;
  bool mouseDown = false;
  bool pressed = false;
  // Where that press went down, from its own event: the pointer may have moved on by the frame's
  // end, when mouseX is read. NaN when unknown: the pointer's place stands in for it.
  double pressX = std::numeric_limits<double>::quiet_NaN();
  double pressY = std::numeric_limits<double>::quiet_NaN();
  bool released = false;  // a left-button release: a click where its press began (Ctx::press)
  bool rightPressed = false;
  double wheel = 0;
  double mouseDX = 0, mouseDY = 0;
  std::vector<int> keys;  // SDL keycodes in arrival order, auto-repeats and duplicates kept
  bool ctrl = false, shift = false;

  bool hasKey(int code) const;
  // Any sign of the pointer: motion, a button, the wheel.
  bool pointerUsed() const;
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
  // The screen's keyboard focus: kept from frame to frame, its stops gathered anew each frame.
  Focus focus;
  // The left press a release belongs to, kept from frame to frame: a release is a click only on
  // what its press began on, and none at all once a drag (a stone, a pan, a slider) owns it.
  struct Press {
    bool held = false;  // a press is known: down since, or its release is this frame's
    double x = 0, y = 0;
    bool owned = false;
  };
  Press press;

  bool hover(const Rect& r) const;
  // The frame's start, once its input is known: a press of this frame is the one from now on.
  // Calling it again in the same frame changes nothing.
  void trackPress();
  // The frame's end: a release of this frame is done with its press.
  void endPress();
  // The press drags something: its release is no click for anything.
  void ownPress() { press.owned = true; }
  // Whether the left press of this frame's release began inside r and no drag owns it.
  bool pressBegan(const Rect& r) const;
  // The first taker of a frame wins; later takers see false.
  bool takeClick(const Rect& r);
  bool takeRightClick(const Rect& r);
  // A release anywhere, as long as its press is a click's.
  bool takeAnyClick();
};

}  // namespace ui
