// What lies over a stone: the dynamite's fuse, the joker's rim and the weight's padlock.
#include "ui/stone_overlays.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "ui/draw.h"
#include "ui/stones.h"

namespace ui {

namespace {

// Where a stone's image lies: its corner, size and centre, with the cell and unit.
struct Place {
  // Unpacked by position in each painter below, so the order of the members matters.
  double x, y, W, H, cx, cy, c, u;
};

// The dynamite's stick, its burning fuse and the seconds left.
void drawFuse(cairo_t* cr, const mi::Stone& stone, const Place& p) {
  const auto& [x, y, W, H, cx, cy, c, u] = p;
  double fl = stone.fuseLeft;
  // Share of the fuse left; a total of zero or less counts as fully burnt instead of dividing by
  // it.
  double r = stone.fuseTotal > 0 ? fl / stone.fuseTotal : 0;
  double e = 0.15 * c, f = 0.45 * c, top = cy - 0.3 * f;
  fillRoundedRect(cr, {x + 0.06 * c, y + 0.06 * c, W - 0.12 * c, H - 0.12 * c}, 0.12 * c, 0xff0000,
                  (0.3 + 0.2 * std::sin(6 * fl)) * 0.31);
  fillRoundedRect(cr, {cx - e, top, 2 * e, f}, 0.4 * e, 0xcc2200, 1);
  fillRect(cr, {cx - 0.7 * e, top, 1.4 * e, f}, 0xaa1100, 1);
  fillRoundedRect(cr, {cx - e - u, top, 2 * e + 2 * u, 0.15 * f}, 0.4 * e, 0xdd3311, 1);
  drawTextCentered(cr, cx, cy, "TNT", textStyle(0.26 * f, 0xffffff, true));

  double ctlX = cx + 0.8 * e, ctlY = top - 0.1 * f, tipX = cx + 1.5 * e, tipY = top - 0.4 * f;
  setColor(cr, 0x8b6914, 1);
  cairo_set_line_width(cr, 2 * u);
  cairo_move_to(cr, cx, top);
  // Both control points coincide, giving one simple bend.
  cairo_curve_to(cr, ctlX, ctlY, ctlX, ctlY, tipX, tipY);
  cairo_stroke(cr);
  double k = 1 - r;
  // The spark moves on the straight line from the stick's top to the tip: with 7 of 10 seconds
  // left, k is 0.3 and it stands three tenths of the way.
  double sx = cx + k * (tipX - cx), sy = top + k * (tipY - top);
  if (k > 0.05) {
    // Scaling the control point and the end by the same k makes the dark part a smaller copy of
    // the whole curve that ends exactly at the spark. Below 5 % it is too short to draw.
    double kx = cx + k * (ctlX - cx), ky = top + k * (ctlY - top);
    setColor(cr, 0x333333, 1);
    cairo_set_line_width(cr, 2.5 * u);
    cairo_move_to(cr, cx, top);
    cairo_curve_to(cr, kx, ky, kx, ky, sx, sy);
    cairo_stroke(cr);
  }
  // Flickers between 0.6 and 3 units; like the red glow it follows the seconds left, so it needs
  // no frame time.
  double mr = (0.6 + 0.4 * std::sin(15 * fl)) * 3 * u;
  fillCircle(cr, sx, sy, mr, 0xffaa00, 1);
  fillCircle(cr, sx, sy, 0.7 * mr, 0xff6600, 1);
  fillCircle(cr, sx, sy, 0.3 * mr, 0xffffff, 1);

  char text[24];
  // The cast drops the fraction, so 4.9 shows as 4s and the last second as 0s. The text therefore
  // turns red just as it changes from 5s to 4s.
  std::snprintf(text, sizeof text, "%ds", static_cast<int>(fl));
  drawTextCentered(cr, cx, y + H - 0.12 * c, text,
                   textStyle(0.2 * c, fl < 5 ? 0xff0000 : 0xffffff, true));
}

void drawJokerRim(cairo_t* cr, const Place& p, double time) {
  const auto& [x, y, W, H, cx, cy, c, u] = p;
  // Grows by 1 every 0.6 of time and drives both the colour and the opacity, which swings between
  // about 0.39 and 0.86.
  double v = time / 0.6;
  strokeRoundedRect(cr, {x + 0.04 * c, y + 0.04 * c, W - 0.08 * c, H - 0.08 * c}, 0.1 * c, 3 * u,
                    rainbow(v, 0.7), std::clamp((160 + 60 * std::sin(2 * v)) / 255, 0.0, 1.0));
}

// A weight is fixed to its place: a padlock over a darkened, gold-rimmed body.
void drawPadlock(cairo_t* cr, const Place& p, double time) {
  const auto& [x, y, W, H, cx, cy, c, u] = p;
  // Runs from 0 to 1: the shade goes from about 0.12 to 0.24 and the gold rim from about 0.71 to
  // 1.
  double pulse = 0.5 + 0.5 * std::sin(4 * time);
  fillRoundedRect(cr, {x + 0.06 * c, y + 0.06 * c, W - 0.12 * c, H - 0.12 * c}, 0.12 * c, 0x000000,
                  (30 + 30 * pulse) / 255);
  strokeRoundedRect(cr, {x + 0.08 * c, y + 0.08 * c, W - 0.16 * c, H - 0.16 * c}, 0.1 * c,
                    2.5 * u, 0xdaa520, (180 + 75 * pulse) / 255);
  fillRoundedRect(cr, {cx - 0.18 * c, cy - 0.036 * c, 0.36 * c, 0.27 * c}, 0.054 * c, 0xdaa520, 1);
  fillCircle(cr, cx, cy + 0.054 * c, 0.045 * c, 0x8b6914, 1);
  fillRect(cr, {cx - 0.018 * c, cy + 0.054 * c, 0.036 * c, 0.126 * c}, 0x8b6914, 1);
  setColor(cr, 0xc0962c, 1);
  cairo_set_line_width(cr, 3.5 * u);
  // Without a fresh sub-path, cairo_arc would join a line from any current point left on the
  // context.
  cairo_new_sub_path(cr);
  // With y growing downwards, the angles from π to 2π trace the upper half of the circle.
  cairo_arc(cr, cx, cy - 0.117 * c, 0.117 * c, std::numbers::pi, 2 * std::numbers::pi);
  cairo_stroke(cr);
}

}  // namespace

void drawStoneOverlay(cairo_t* cr, const mi::Stone& stone, double x, double y, double c, double u,
                      double time) {
  bool hz = stoneFace(stone).horizontal;
  double W = hz ? 2 * c : c, H = hz ? c : 2 * c;
  const Place place{x, y, W, H, x + W / 2, y + H / 2, c, u};
  // The three tests are independent, so a stone can carry several overlays, with the padlock on
  // top. Dynamite whose fuse has run out gets no stick at all.
  if (stone.dynamite && stone.fuseLeft > 0) drawFuse(cr, stone, place);
  if (stone.joker) drawJokerRim(cr, place, time);
  if (stone.fixed) drawPadlock(cr, place, time);
}

}  // namespace ui
