// Click arbitration and key lookup of the frame context.
#include "ui/ctx.h"

#include <algorithm>

namespace ui {

bool Input::hasKey(int code) const { return std::find(keys.begin(), keys.end(), code) != keys.end(); }

bool Ctx::hover(const Rect& r) const { return r.contains(in.mouseX, in.mouseY); }

bool Ctx::takeClick(const Rect& r) {
  // A miss leaves the click untaken, so where areas overlap, the one asked first gets it.
  if (clickTaken || !in.released || !hover(r)) return false;
  clickTaken = true;
  return true;
}

bool Ctx::takeRightClick(const Rect& r) {
  // Shares clickTaken with left clicks, so either kind taken blocks the other.
  if (clickTaken || !in.rightPressed || !hover(r)) return false;
  clickTaken = true;
  return true;
}

// Tests no position, so calling it before takeClick would swallow that area's click.
bool Ctx::takeAnyClick() {
  if (clickTaken || !in.released) return false;
  clickTaken = true;
  return true;
}

}  // namespace ui
