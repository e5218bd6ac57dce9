// The outlines of the stone bodies: one function per theme shape, found by the shape in a table.
#include "ui/stone_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "ui/draw.h"
#include "ui/random.h"
#include "ui/themes.h"

namespace ui {

namespace {

// The body's box and what every outline derives from it; c is the cell.
struct Box {
  // The shapes unpack this struct by position, so a field added, removed or moved here must be
  // matched in each of their bindings. Width, height and midpoints are derived from the corners in
  // stoneOutline and must agree with them.
  double x0, y0, x1, y1;
  double w, h, xm, ym;
  bool horizontal;
  double c;
};

// Appends the shape's closed figures to a fresh path; the fill, the clip and the stroke all use it.
using ShapePath = void (*)(cairo_t* cr, const Box& b);

// A bend towards one control point, given twice.
void curve(cairo_t* cr, double cx, double cy, double x, double y) {
  // Starts from the current point. The curve is pulled towards the control point without touching
  // it, coming three quarters of the way from the chord's middle: from (0, 10) to (10, 0) around
  // (0, 0) it passes (1.25, 1.25).
  cairo_curve_to(cr, cx, cy, cx, cy, x, y);
}

// The plain bodies are rounded rectangles; a shape of no theme paints as Rounded.
void rounded(cairo_t* cr, const Box& b) { roundedRectPath(cr, {b.x0, b.y0, b.w, b.h}, 0.12 * b.c); }
void pill(cairo_t* cr, const Box& b) { roundedRectPath(cr, {b.x0, b.y0, b.w, b.h}, b.h / 2); }

// The points lie on the two short ends, and the slopes begin 0.2 of the short side before them:
// 17.6 on a body 188 by 88. The branches differ in which side is the short one.
void hexagon(cairo_t* cr, const Box& b) {
  const auto& [x0, y0, x1, y1, w, h, xm, ym, horizontal, c] = b;
  if (horizontal) {
    cairo_move_to(cr, x0 + 0.2 * h, y0);
    cairo_line_to(cr, x1 - 0.2 * h, y0);
    cairo_line_to(cr, x1, ym);
    cairo_line_to(cr, x1 - 0.2 * h, y1);
    cairo_line_to(cr, x0 + 0.2 * h, y1);
    cairo_line_to(cr, x0, ym);
  } else {
    cairo_move_to(cr, xm, y0);
    cairo_line_to(cr, x1, y0 + 0.2 * w);
    cairo_line_to(cr, x1, y1 - 0.2 * w);
    cairo_line_to(cr, xm, y1);
    cairo_line_to(cr, x0, y1 - 0.2 * w);
    cairo_line_to(cr, x0, y0 + 0.2 * w);
  }
  cairo_close_path(cr);
}

// Here a is how far the flared ends reach inwards and k is half the waist, both from the short
// side. With a short side of 88 the flares are 30.8 deep and the waist is 35.2 thick.
void bone(cairo_t* cr, const Box& b) {
  const auto& [x0, y0, x1, y1, w, h, xm, ym, horizontal, c] = b;
  if (horizontal) {
    double a = 0.35 * h, k = 0.2 * h;
    cairo_move_to(cr, x0, y0);
    curve(cr, x0 + a, y0, x0 + a, ym - k);
    cairo_line_to(cr, x1 - a, ym - k);
    curve(cr, x1 - a, y0, x1, y0);
    cairo_line_to(cr, x1, y1);
    curve(cr, x1 - a, y1, x1 - a, ym + k);
    cairo_line_to(cr, x0 + a, ym + k);
    curve(cr, x0 + a, y1, x0, y1);
  } else {
    double a = 0.35 * w, k = 0.2 * w;
    cairo_move_to(cr, x0, y0);
    curve(cr, x0, y0 + a, xm - k, y0 + a);
    cairo_line_to(cr, xm - k, y1 - a);
    curve(cr, x0, y1 - a, x0, y1);
    cairo_line_to(cr, x1, y1);
    curve(cr, x1, y1 - a, xm + k, y1 - a);
    cairo_line_to(cr, xm + k, y0 + a);
    curve(cr, x1, y0 + a, x1, y0);
  }
  cairo_close_path(cr);
}

// One diamond spans both cells, with its corners at the middles of the sides. The inset j comes
// from the width in either orientation, so an upright stone has a smaller one than a horizontal
// stone.
void diamond(cairo_t* cr, const Box& b) {
  const auto& [x0, y0, x1, y1, w, h, xm, ym, horizontal, c] = b;
  double j = 0.04 * w;
  cairo_move_to(cr, xm, y0 + j);
  cairo_line_to(cr, x1 - j, ym);
  cairo_line_to(cr, xm, y1 - j);
  cairo_line_to(cr, x0 + j, ym);
  cairo_close_path(cr);
}

// Each disc is centred half a short side from its end of the body. On 188 by 88 the centres are
// 100 apart and the radii 40.48, which leaves a gap of about 19 between the discs. paintDials
// computes the same centres and radius, so the two must change together.
void twinDisc(cairo_t* cr, const Box& b) {
  const auto& [x0, y0, x1, y1, w, h, xm, ym, horizontal, c] = b;
  if (horizontal) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x0 + h / 2, ym, 0.46 * h, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
    // Without a new sub-path cairo would join the second arc to the current point with a straight
    // line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - h / 2, ym, 0.46 * h, 0, 2 * std::numbers::pi);
  } else {
    cairo_new_sub_path(cr);
    cairo_arc(cr, xm, y0 + w / 2, 0.46 * w, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, xm, y1 - w / 2, 0.46 * w, 0, 2 * std::numbers::pi);
  }
  cairo_close_path(cr);
}

// A third of the corner radius that rounded uses, so the corners look nearly square.
void framed(cairo_t* cr, const Box& b) { roundedRectPath(cr, {b.x0, b.y0, b.w, b.h}, 0.04 * b.c); }

// The two orientations are separate drawings, not one turned. Horizontal, the left 65% has full
// height and the rest is a bar 0.4 of the height thick. Upright, the bar hangs from the wide part
// and ends in a slightly wider foot. Just the corners of the wide part that face away from the bar
// are rounded.
void key(cairo_t* cr, const Box& b) {
  const auto& [x0, y0, x1, y1, w, h, xm, ym, horizontal, c] = b;
  if (horizontal) {
    double k = 0.15 * h;
    cairo_move_to(cr, x0 + k, y0);
    cairo_line_to(cr, x0 + 0.65 * w, y0);
    cairo_line_to(cr, x0 + 0.65 * w, y0 + 0.3 * h);
    cairo_line_to(cr, x1, y0 + 0.3 * h);
    cairo_line_to(cr, x1, y0 + 0.7 * h);
    cairo_line_to(cr, x0 + 0.65 * w, y0 + 0.7 * h);
    cairo_line_to(cr, x0 + 0.65 * w, y1);
    cairo_line_to(cr, x0 + k, y1);
    curve(cr, x0, y1, x0, y1 - k);
    cairo_line_to(cr, x0, y0 + k);
    curve(cr, x0, y0, x0 + k, y0);
  } else {
    double k = 0.15 * w;
    cairo_move_to(cr, x0 + k, y0);
    cairo_line_to(cr, x1 - k, y0);
    curve(cr, x1, y0, x1, y0 + k);
    cairo_line_to(cr, x1, y0 + 0.65 * h);
    cairo_line_to(cr, xm + 0.2 * w, y0 + 0.65 * h);
    // The foot takes the last 0.1 w of the height and widens the bar from 0.4 w to 0.5 w.
    cairo_line_to(cr, xm + 0.2 * w, y1 - 0.1 * w);
    cairo_line_to(cr, xm + 0.25 * w, y1 - 0.1 * w);
    cairo_line_to(cr, xm + 0.25 * w, y1);
    cairo_line_to(cr, xm - 0.25 * w, y1);
    cairo_line_to(cr, xm - 0.25 * w, y1 - 0.1 * w);
    cairo_line_to(cr, xm - 0.2 * w, y1 - 0.1 * w);
    cairo_line_to(cr, xm - 0.2 * w, y0 + 0.65 * h);
    cairo_line_to(cr, x0, y0 + 0.65 * h);
    cairo_line_to(cr, x0, y0 + k);
    curve(cr, x0, y0, x0 + k, y0);
  }
  cairo_close_path(cr);
}

// The middle 30% of both long sides bends inwards. The control point lies 0.25 of the short side
// deep and the curve reaches three quarters of that, 0.1875, so the narrowest place keeps 0.625 of
// the short side.
void pinched(cairo_t* cr, const Box& b) {
  const auto& [x0, y0, x1, y1, w, h, xm, ym, horizontal, c] = b;
  if (horizontal) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x0 + 0.35 * w, y0);
    curve(cr, xm, y0 + 0.25 * h, x1 - 0.35 * w, y0);
    cairo_line_to(cr, x1, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x1 - 0.35 * w, y1);
    curve(cr, xm, y1 - 0.25 * h, x0 + 0.35 * w, y1);
    cairo_line_to(cr, x0, y1);
  } else {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y0);
    cairo_line_to(cr, x1, y0 + 0.35 * h);
    curve(cr, x1 - 0.25 * w, ym, x1, y1 - 0.35 * h);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x0, y1);
    cairo_line_to(cr, x0, y1 - 0.35 * h);
    curve(cr, x0 + 0.25 * w, ym, x0, y0 + 0.35 * h);
  }
  cairo_close_path(cr);
}

// Drawn alike in both orientations: a flat top, straight sides down to half height, then two
// curves that meet at the bottom centre.
void shield(cairo_t* cr, const Box& b) {
  const auto& [x0, y0, x1, y1, w, h, xm, ym, horizontal, c] = b;
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y0);
  cairo_line_to(cr, x1, ym);
  curve(cr, x1, y1, xm, y1);
  curve(cr, x0, y1, x0, ym);
  cairo_close_path(cr);
}

void twinFlower(cairo_t* cr, const Box& b) {
  const auto& [x0, y0, x1, y1, w, h, xm, ym, horizontal, c] = b;
  double along = horizontal ? w : h, across = horizontal ? h : w;
  // The radius is bounded by half the length as well as by the breadth, so the flowers fit their
  // halves. The petals add up to a tenth, at most 0.484 of that bound, which still lies inside the
  // box.
  double r = 0.44 * std::min(along / 2, across);
  double centres[2][2] = {{horizontal ? x0 + w / 4 : xm, horizontal ? ym : y0 + h / 4},
                          {horizontal ? x1 - w / 4 : xm, horizontal ? ym : y1 - h / 4}};
  for (int f = 0; f < 2; ++f) {
    for (int k = 0; k < 20; ++k) {
      double a = 2 * std::numbers::pi * k / 20;
      // Twenty points for eight petals make the radius repeat every five points, with factors of
      // about 1.1, 0.92, 1.03, 1.03 and 0.92. Four taller petals thus alternate with four lower,
      // flatter ones; another point count changes the look.
      double rr = r * (1 + 0.1 * std::cos(8 * a));
      double px = centres[f][0] + rr * std::cos(a), py = centres[f][1] + rr * std::sin(a);
      if (k == 0)
        cairo_move_to(cr, px, py);
      else
        cairo_line_to(cr, px, py);
    }
    // The first flower is closed here and the second after the loop, so each is a figure of its
    // own.
    if (f == 0) cairo_close_path(cr);
  }
  cairo_close_path(cr);
}

// Cuts the top right corner in both orientations, by 0.18 of the short side.
void dogEar(cairo_t* cr, const Box& b) {
  const auto& [x0, y0, x1, y1, w, h, xm, ym, horizontal, c] = b;
  double j = 0.18 * std::min(w, h);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1 - j, y0);
  cairo_line_to(cr, x1, y0 + j);
  cairo_line_to(cr, x1, y1);
  cairo_line_to(cr, x0, y1);
  cairo_close_path(cr);
}

// Seeded on every call so every Rough stone, and every repaint, has the same edge.
void rough(cairo_t* cr, const Box& b) {
  const auto& [x0, y0, x1, y1, w, h, xm, ym, horizontal, c] = b;
  // Both sides of the box must be above zero: the walks below step in multiples of j and would not
  // advance otherwise.
  double j = 0.06 * std::min(w, h);
  XorShift rng(42);
  double x = x0 + j, y = y0 + j;
  cairo_move_to(cr, x, y0);
  // Walks clockwise, with two draws per point. Since the four sides share one generator, an extra
  // draw anywhere changes the rest of the edge.
  while (x < x1 - j) {
    x += (1.5 + rng.next()) * j;
    // The clamp ends the side at the corner cut even when the last step overshoots. The offsets
    // are mirrored between sides, 0.3 at top and left, 0.7 at right and bottom: a draw of 0.5
    // moves the edge 0.2 j inwards on each.
    cairo_line_to(cr, std::min(x, x1 - j), y0 + (rng.next() - 0.3) * j);
  }
  cairo_line_to(cr, x1, y0 + j);
  while (y < y1 - j) {
    y += (1.5 + rng.next()) * j;
    cairo_line_to(cr, x1 + (rng.next() - 0.7) * j, std::min(y, y1 - j));
  }
  cairo_line_to(cr, x1 - j, y1);
  x = x1 - j;
  while (x > x0 + j) {
    x -= (1.5 + rng.next()) * j;
    cairo_line_to(cr, std::max(x, x0 + j), y1 + (rng.next() - 0.7) * j);
  }
  cairo_line_to(cr, x0, y1 - j);
  y = y1 - j;
  while (y > y0 + j) {
    y -= (1.5 + rng.next()) * j;
    cairo_line_to(cr, x0 + (rng.next() - 0.3) * j, std::max(y, y0 + j));
  }
  cairo_close_path(cr);
}

// Cuts the four corners by 0.08 of the short side, 7.04 on a side of 88.
void octagon(cairo_t* cr, const Box& b) {
  const auto& [x0, y0, x1, y1, w, h, xm, ym, horizontal, c] = b;
  double j = 0.08 * std::min(w, h);
  cairo_move_to(cr, x0 + j, y0);
  cairo_line_to(cr, x1 - j, y0);
  cairo_line_to(cr, x1, y0 + j);
  cairo_line_to(cr, x1, y1 - j);
  cairo_line_to(cr, x1 - j, y1);
  cairo_line_to(cr, x0 + j, y1);
  cairo_line_to(cr, x0, y1 - j);
  cairo_line_to(cr, x0, y0 + j);
  cairo_close_path(cr);
}

// Octagon must stay the highest shape number; a shape numbered above it would fall outside the
// table and paint as rounded.
constexpr int kShapeCount = theme::Octagon + 1;

// Filled with rounded before the single entries are set, so a shape without its own function still
// has a valid pointer.
constexpr std::array<ShapePath, kShapeCount> kShapePaths = [] {
  std::array<ShapePath, kShapeCount> paths{};
  paths.fill(rounded);
  paths[theme::Pill] = pill;
  paths[theme::Hexagon] = hexagon;
  paths[theme::Bone] = bone;
  paths[theme::Diamond] = diamond;
  paths[theme::TwinDisc] = twinDisc;
  paths[theme::Framed] = framed;
  paths[theme::Key] = key;
  paths[theme::Pinched] = pinched;
  paths[theme::Shield] = shield;
  paths[theme::TwinFlower] = twinFlower;
  paths[theme::DogEar] = dogEar;
  paths[theme::Rough] = rough;
  paths[theme::Octagon] = octagon;
  return paths;
}();

}  // namespace

// Drops whatever path the caller had and leaves the outline as the current path, neither filled
// nor stroked. The caller decides what to do with it, and must ask again after a fill, stroke or
// clip has used it up.
void stoneOutline(cairo_t* cr, int shape, double x0, double y0, double x1, double y1,
                  bool horizontal, double c) {
  cairo_new_path(cr);
  const Box b{x0, y0, x1, y1, x1 - x0, y1 - y0, (x0 + x1) / 2, (y0 + y1) / 2, horizontal, c};
  // A negative or too large shape number falls back to rounded instead of reading outside the
  // table.
  const ShapePath path = shape >= 0 && shape < kShapeCount ? kShapePaths[shape] : rounded;
  path(cr, b);
}

}  // namespace ui
