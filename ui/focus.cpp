// Keyboard focus: the frame's stops, moving between them by Tab and the arrows, and the ring.
#include "ui/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/ctx.h"
#include "ui/appearance.h"
#include "ui/draw.h"
#include "ui/widgets.h"

namespace ui {

namespace {

bool sameRect(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

unsigned arrowDir(int code) {
  switch (code) {
    case key::kLeft: return DirLeft;
    case key::kRight: return DirRight;
    case key::kUp: return DirUp;
    case key::kDown: return DirDown;
    default: return 0;
  }
}

bool isNavigationKey(int code) { return code == key::kTab || arrowDir(code) != 0; }

// The distance between two spans on one axis; 0 where they overlap.
double gap(double a0, double a1, double b0, double b1) { return std::max(0.0, std::max(a0, b0) - std::min(a1, b1)); }

void drawRing(Ctx& ctx, const Focus::Stop& stop) {
  const double u = unitOf(ctx);
  const Rect& r = stop.ring;
  // Outside the face by more than a swaying button's corners lift, so the ring never cuts it.
  const double g = 2 * u;
  const Rect ring{r.x - g, r.y - g, r.w + 2 * g, r.h + 2 * g};
  const double radius = stop.radius > 0 ? stop.radius + g : 3 * u;
  // A dark halo under the bright line keeps it visible on light faces and dark pages alike.
  // High contrast doubles both and makes the halo opaque.
  const bool strong = appearance().highContrast;
  const double k = strong ? 2 : 1;
  strokeRoundedRect(ctx.cr, ring, radius, 2.4 * k * u, 0x000000, strong ? 1 : 0.55);
  strokeRoundedRect(ctx.cr, ring, radius, 1.1 * k * u, 0xffeb3b, 1);
}

}  // namespace

void Focus::resetTo(int place) {
  index = std::max(place, 0);
  hasRect = false;
  reset = true;
}

void Focus::resetTo(const Rect& r) {
  rect = r;
  hasRect = true;
  reset = true;
}

void focusBegin(Ctx& ctx, bool listen) {
  Focus& f = ctx.focus;
  f.stops.clear();
  f.focused = -1;
  f.activate = false;
  f.claimed = 0;
  f.reset = false;
  f.revealing = false;
  f.off = 0;
  f.listening = listen;
  if (!listen) {
    f.shown = false;
    return;
  }
  if (ctx.in.pointerUsed()) f.shown = false;
  for (int code : ctx.in.keys) {
    if (code == key::kReturn || code == key::kKeypadEnter) {
      f.activate = true;
      f.shown = true;
    } else if (isNavigationKey(code) && !f.shown) {
      // The first key after the pointer only shows where the focus is: it may lie anywhere by now.
      f.revealing = true;
      f.shown = true;
    }
  }
}

bool focusStop(Ctx& ctx, const Rect& r, bool ring) {
  return focusStop(ctx, r, ring ? r : Rect{0, 0, -1, -1}, 0);
}

bool focusStop(Ctx& ctx, const Rect& r, const Rect& ring, double radius) {
  Focus& f = ctx.focus;
  if (f.off > 0) return false;
  const int place = static_cast<int>(f.stops.size());
  f.stops.push_back({r, ring, radius});
  if (f.focused >= 0) return false;
  if (f.hasRect ? !sameRect(r, f.rect) : place != f.index) return false;
  f.focused = place;
  f.index = place;
  return true;
}

bool focusActivated(Ctx& ctx, bool focused) {
  Focus& f = ctx.focus;
  if (!focused || !f.activate || !f.listening) return false;
  f.activate = false;
  ctx.clickTaken = true;
  return true;
}

void focusClaim(Ctx& ctx, unsigned dirs) { ctx.focus.claimed |= dirs; }

bool clickable(Ctx& ctx, const Rect& r) {
  if (focusActivated(ctx, focusStop(ctx, r))) return true;
  if (!ctx.takeClick(r)) return false;
  ctx.focus.resetTo(r);
  return true;
}

FocusOff::FocusOff(Ctx& ctx, bool off) : ctx_(ctx), off_(off) {
  if (off_) ++ctx_.focus.off;
}

FocusOff::~FocusOff() {
  if (off_) --ctx_.focus.off;
}

int focusNeighbour(const std::vector<Focus::Stop>& stops, int from, unsigned dir) {
  if (from < 0 || from >= static_cast<int>(stops.size())) return -1;
  const Rect& a = stops[static_cast<size_t>(from)].rect;
  const double ax = a.x + a.w / 2, ay = a.y + a.h / 2;
  const bool across = dir == DirLeft || dir == DirRight;
  int best = -1;
  double bestCost = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < stops.size(); ++i) {
    if (static_cast<int>(i) == from) continue;
    const Rect& b = stops[i].rect;
    const double bx = b.x + b.w / 2, by = b.y + b.h / 2;
    double ahead = 0;
    switch (dir) {
      case DirLeft: ahead = ax - bx; break;
      case DirRight: ahead = bx - ax; break;
      case DirUp: ahead = ay - by; break;
      default: ahead = by - ay; break;
    }
    if (ahead < 0.5) continue;
    // A stop beside the line of travel costs ten times its distance from it, and centres break
    // ties, so a row of buttons is walked along before the next row is reached.
    const double aside = across ? gap(a.y, a.y + a.h, b.y, b.y + b.h) : gap(a.x, a.x + a.w, b.x, b.x + b.w);
    const double offset = across ? std::fabs(by - ay) : std::fabs(bx - ax);
    const double cost = ahead + 10 * aside + 0.01 * offset;
    if (cost < bestCost) {
      bestCost = cost;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void focusEnd(Ctx& ctx) {
  Focus& f = ctx.focus;
  const int n = static_cast<int>(f.stops.size());
  if (n == 0 || f.reset) return;
  if (f.focused < 0) {
    // The focused stop is gone (a layout of another size, a button that went away): its place in
    // the order stands in for it.
    f.focused = std::clamp(f.index, 0, n - 1);
  }
  if (f.listening && f.shown && !f.revealing) {
    for (int code : ctx.in.keys) {
      int next = -1;
      if (code == key::kTab) {
        next = (f.focused + (ctx.in.shift ? n - 1 : 1)) % n;
      } else if (const unsigned dir = arrowDir(code); dir != 0 && (f.claimed & dir) == 0) {
        next = focusNeighbour(f.stops, f.focused, dir);
        // Along a row that ends, or in a single column, Left and Right go on in reading order.
        if (next < 0 && dir == DirRight) next = (f.focused + 1) % n;
        if (next < 0 && dir == DirLeft) next = (f.focused + n - 1) % n;
      }
      if (next >= 0) f.focused = next;
    }
  }
  f.index = f.focused;
  f.rect = f.stops[static_cast<size_t>(f.focused)].rect;
  f.hasRect = true;
  const Focus::Stop& stop = f.stops[static_cast<size_t>(f.focused)];
  if (f.shown && ctx.cr && stop.ring.w >= 0) drawRing(ctx, stop);
}

}  // namespace ui
