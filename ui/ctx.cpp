// Click arbitration and key lookup of the frame context.
#include "ui/ctx.h"

#include <algorithm>
#include <cmath>

namespace ui {

bool Input::hasKey(int code) const { return std::find(keys.begin(), keys.end(), code) != keys.end(); }

bool Input::pointerUsed() const {
  return mouseDX != 0 || mouseDY != 0 || pressed || released || rightPressed || wheel != 0;
}

bool Ctx::hover(const Rect& r) const { return r.contains(in.mouseX, in.mouseY); }

void Ctx::trackPress() {
  if (!in.pressed) return;
  const bool placed = !std::isnan(in.pressX) && !std::isnan(in.pressY);
  press = {true, placed ? in.pressX : in.mouseX, placed ? in.pressY : in.mouseY, false};
}

void Ctx::endPress() {
  // Only a release ends a press, never the button state alone: a frame between a press and its
  // release may find the button up (seen under X11 with openbox, a click on the pause's QUIT GAME
  // lost that way). A release followed by a new press in the same frame keeps the new one.
  if (in.released && !(in.pressed && in.mouseDown)) press = {};
}

bool Ctx::pressBegan(const Rect& r) const {
  if (press.owned) return false;
  if (press.held) return r.contains(press.x, press.y);
  // A frame nobody tracked (a widget on its own): only a press of this very frame is known.
  return in.pressed && hover(r);
}

bool Ctx::takeClick(const Rect& r) {
  if (clickTaken || !in.released || !hover(r) || !pressBegan(r)) return false;
  clickTaken = true;
  return true;
}

bool Ctx::takeRightClick(const Rect& r) {
  // Shares clickTaken with left clicks, so either kind taken blocks the other.
  if (clickTaken || !in.rightPressed || !hover(r)) return false;
  clickTaken = true;
  return true;
}

bool Ctx::takeAnyClick() {
  if (clickTaken || !in.released || press.owned || !(press.held || in.pressed)) return false;
  clickTaken = true;
  return true;
}

}  // namespace ui
