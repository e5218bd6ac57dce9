// Stone painting with the level themes, stone overlays (dynamite, joker rim, padlock) and obstacles.
//
// [SECTION] theme rows
// [SECTION] contrast
// [SECTION] outlines
// [SECTION] pip fit
// [SECTION] painting
// [SECTION] board stones
// [SECTION] overlays
// [SECTION] obstacles
#include "ui/stones.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "ui/draw.h"
#include "ui/gpu.h"

namespace theme {

// [SECTION] theme rows

int themeRow(int level) { return std::max(0, ((level - 1) / 10) % kStoneThemeCount); }
// Two levels share a palette: levels 1 and 2 give row 0, level 3 gives row 1. For levels far
// enough below 1 the remainder can be negative, and max turns that into row 0.
int paletteRow(int level) { return std::max(0, ((level - 1) / 2) % kPipPaletteCount); }
// Changes every ten levels and repeats after a hundred: level 95 gives row 9, level 101 row 0
// again.
int backgroundRow(int level) { return std::max(0, ((level - 1) / 10) % 10); }
// Changes with every level. The added 10 makes a negative remainder wrap instead of clamping to 0,
// so level 0 gives 9, as level 10 does.
int decorRow(int level) { return ((level - 1) % 10 + 10) % 10; }

}  // namespace theme

namespace ui {

namespace {

constexpr double kPi = M_PI;

double deg(double d) { return d * kPi / 180; }

// The fixed-seed generator behind every look that must repeat exactly.
struct XorShift {
  // The state must not be 0: shifts and exclusive-ors of 0 stay 0, and next() would return 0 for
  // ever.
  uint32_t x;
  explicit XorShift(uint32_t seed) : x(seed) {}
  double next() {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // The low 24 bits divided by 2^24, so the result is at least 0 and always below 1.
    return (x & 0xFFFFFF) / 16777216.0;
  }
};

// Converts a hue to RGB at full brightness with saturation s. The hue turns 40 degrees per unit of
// t, so the colours repeat after 9 units; t = 3 gives 120 degrees, which is green.
unsigned rainbow(double t, double s) {
  double hue = std::fmod(40 * t, 360.0);
  if (hue < 0) hue += 360;
  // Adding 360 to a tiny negative hue can round to exactly 360, which would land past the last
  // sector; it is the same hue as 0.
  if (hue >= 360) hue = 0;
  double hp = hue / 60;
  double x = s * (1 - std::fabs(std::fmod(hp, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(hp)) {
    case 0: r = s, g = x; break;
    case 1: r = x, g = s; break;
    case 2: g = s, b = x; break;
    case 3: g = x, b = s; break;
    case 4: r = x, b = s; break;
    default: r = s, b = x; break;
  }
  // The sectors give channels between 0 and s; adding m lifts them so that the strongest channel
  // reaches 1 and the weakest is 1 - s.
  double m = 1 - s;
  auto ch = [m](double v) {
    v = std::clamp(v + m, 0.0, 1.0);
    return static_cast<unsigned>(v * 255);
  };
  return (ch(r) << 16) | (ch(g) << 8) | ch(b);
}

// [SECTION] contrast

// Pips and numerals fainter than this against a face they lie on get a dark edge.
constexpr double kMinPipContrast = 3;
// The edge is black at this opacity: dark on every face, and against the faint colour itself.
constexpr double kEdgeAlpha = 0.7;

// Undoes the sRGB curve, giving linear light from 0 to 1. Luminance has to be summed from linear
// values, not from the stored bytes.
double channelLight(unsigned v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// c laid over with white at alpha a, as cairo blends it.
unsigned whitened(unsigned c, double a) {
  unsigned out = 0;
  for (int shift : {16, 8, 0}) {
    // Rounded to the nearest step: a channel of 128 at a = 0.16 gives 107.52 + 40.8 = 148.32, so
    // 148.
    const double v = ((c >> shift) & 0xFF) * (1 - a) + 255 * a;
    out |= static_cast<unsigned>(std::lround(v)) << shift;
  }
  return out;
}

// [SECTION] outlines

// Appends nothing and returns false for shapes drawn as a plain rounded rectangle.
bool buildShapePath(cairo_t* cr, int shape, double x0, double y0, double x1, double y1,
                    bool horizontal, double c) {
  // Drops whatever path the context held, so that a fill, clip or hit test that follows sees this
  // shape alone.
  cairo_new_path(cr);
  double w = x1 - x0, h = y1 - y0;
  double xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
  // One point serves as both control points. The curve is pulled towards it without reaching it:
  // at its middle the control point weighs three quarters and the two ends one eighth each.
  auto curve = [cr](double cx, double cy, double x, double y) {
    cairo_curve_to(cr, cx, cy, cx, cy, x, y);
  };
  switch (shape) {
    case theme::Hexagon:
      if (horizontal) {
        // The tips are cut by a fifth of the short side in both orientations, so a standing stone
        // is the lying one turned.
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
      break;
    case theme::Bone:
      if (horizontal) {
        // The ends keep the full height and the shaft between them is 2k = 0.4h thick; a is how
        // far in from each end the shaft begins.
        double a = 0.35 * h, k = 0.2 * h;
        cairo_move_to(cr, x0, y0);
        curve(x0 + a, y0, x0 + a, ym - k);
        cairo_line_to(cr, x1 - a, ym - k);
        curve(x1 - a, y0, x1, y0);
        cairo_line_to(cr, x1, y1);
        curve(x1 - a, y1, x1 - a, ym + k);
        cairo_line_to(cr, x0 + a, ym + k);
        curve(x0 + a, y1, x0, y1);
      } else {
        double a = 0.35 * w, k = 0.2 * w;
        cairo_move_to(cr, x0, y0);
        curve(x0, y0 + a, xm - k, y0 + a);
        cairo_line_to(cr, xm - k, y1 - a);
        curve(x0, y1 - a, x0, y1);
        cairo_line_to(cr, x1, y1);
        curve(x1, y1 - a, xm + k, y1 - a);
        cairo_line_to(cr, xm + k, y0 + a);
        curve(x1, y0 + a, x1, y0);
      }
      break;
    case theme::Diamond: {
      // The inset is taken from w for all four corners, so the points stay slightly inside the box
      // in both orientations.
      double j = 0.04 * w;
      cairo_move_to(cr, xm, y0 + j);
      cairo_line_to(cr, x1 - j, ym);
      cairo_line_to(cr, xm, y1 - j);
      cairo_line_to(cr, x0 + j, ym);
      break;
    }
    case theme::TwinDisc:
      if (horizontal) {
        // A new sub-path keeps cairo_arc from joining its start to the current point with a line.
        // The first disc is closed here, the second by the close after the switch.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x0 + h / 2, ym, 0.46 * h, 0, 2 * kPi);
        cairo_close_path(cr);
        cairo_new_sub_path(cr);
        cairo_arc(cr, x1 - h / 2, ym, 0.46 * h, 0, 2 * kPi);
      } else {
        cairo_new_sub_path(cr);
        cairo_arc(cr, xm, y0 + w / 2, 0.46 * w, 0, 2 * kPi);
        cairo_close_path(cr);
        cairo_new_sub_path(cr);
        cairo_arc(cr, xm, y1 - w / 2, 0.46 * w, 0, 2 * kPi);
      }
      break;
    case theme::Framed:
      roundedRectPath(cr, {x0, y0, w, h}, 0.04 * c);
      return true;
    case theme::Key:
      if (horizontal) {
        // The head takes the first 65 percent of the length at full height and the stem the middle
        // 40 percent of the height. Only the head's outer corners are rounded.
        double k = 0.15 * h;
        cairo_move_to(cr, x0 + k, y0);
        cairo_line_to(cr, x0 + 0.65 * w, y0);
        cairo_line_to(cr, x0 + 0.65 * w, y0 + 0.3 * h);
        cairo_line_to(cr, x1, y0 + 0.3 * h);
        cairo_line_to(cr, x1, y0 + 0.7 * h);
        cairo_line_to(cr, x0 + 0.65 * w, y0 + 0.7 * h);
        cairo_line_to(cr, x0 + 0.65 * w, y1);
        cairo_line_to(cr, x0 + k, y1);
        curve(x0, y1, x0, y1 - k);
        cairo_line_to(cr, x0, y0 + k);
        curve(x0, y0, x0 + k, y0);
      } else {
        // Unlike the lying key, the standing one ends in a foot: 0.5w wide under a stem 0.4w wide,
        // and 0.1w high.
        double k = 0.15 * w;
        cairo_move_to(cr, x0 + k, y0);
        cairo_line_to(cr, x1 - k, y0);
        curve(x1, y0, x1, y0 + k);
        cairo_line_to(cr, x1, y0 + 0.65 * h);
        cairo_line_to(cr, xm + 0.2 * w, y0 + 0.65 * h);
        cairo_line_to(cr, xm + 0.2 * w, y1 - 0.1 * w);
        cairo_line_to(cr, xm + 0.25 * w, y1 - 0.1 * w);
        cairo_line_to(cr, xm + 0.25 * w, y1);
        cairo_line_to(cr, xm - 0.25 * w, y1);
        cairo_line_to(cr, xm - 0.25 * w, y1 - 0.1 * w);
        cairo_line_to(cr, xm - 0.2 * w, y1 - 0.1 * w);
        cairo_line_to(cr, xm - 0.2 * w, y0 + 0.65 * h);
        cairo_line_to(cr, x0, y0 + 0.65 * h);
        cairo_line_to(cr, x0, y0 + k);
        curve(x0, y0, x0 + k, y0);
      }
      break;
    case theme::Pinched:
      if (horizontal) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x0 + 0.35 * w, y0);
        // The control point lies 0.25h inside the edge, but the curve goes three quarters of the
        // way, so the waist is pinched by about 0.19h on each side.
        curve(xm, y0 + 0.25 * h, x1 - 0.35 * w, y0);
        cairo_line_to(cr, x1, y0);
        cairo_line_to(cr, x1, y1);
        cairo_line_to(cr, x1 - 0.35 * w, y1);
        curve(xm, y1 - 0.25 * h, x0 + 0.35 * w, y1);
        cairo_line_to(cr, x0, y1);
      } else {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y0);
        cairo_line_to(cr, x1, y0 + 0.35 * h);
        curve(x1 - 0.25 * w, ym, x1, y1 - 0.35 * h);
        cairo_line_to(cr, x1, y1);
        cairo_line_to(cr, x0, y1);
        cairo_line_to(cr, x0, y1 - 0.35 * h);
        curve(x0 + 0.25 * w, ym, x0, y0 + 0.35 * h);
      }
      break;
    case theme::Shield:
      // The same form in both orientations: straight sides down to the middle, then two curves
      // meeting at the centre of the bottom edge.
      cairo_move_to(cr, x0, y0);
      cairo_line_to(cr, x1, y0);
      cairo_line_to(cr, x1, ym);
      curve(x1, y1, xm, y1);
      curve(x0, y1, x0, ym);
      break;
    case theme::TwinFlower: {
      double along = horizontal ? w : h, across = horizontal ? h : w;
      // Taken from the smaller of half the length and the width. With the ripple of 10 percent a
      // petal reaches at most 0.484 of that measure, so the flowers neither touch nor leave the
      // box.
      double r = 0.44 * std::min(along / 2, across);
      double centres[2][2] = {{horizontal ? x0 + w / 4 : xm, horizontal ? ym : y0 + h / 4},
                              {horizontal ? x1 - w / 4 : xm, horizontal ? ym : y1 - h / 4}};
      for (int f = 0; f < 2; ++f) {
        for (int k = 0; k < 20; ++k) {
          double a = 2 * kPi * k / 20;
          // The cosine of 8a makes the radius swing between 0.9r and 1.1r as the outline goes
          // round.
          double rr = r * (1 + 0.1 * std::cos(8 * a));
          double px = centres[f][0] + rr * std::cos(a), py = centres[f][1] + rr * std::sin(a);
          if (k == 0)
            cairo_move_to(cr, px, py);
          else
            cairo_line_to(cr, px, py);
        }
        // The second flower is left open for the shared close after the switch; without this one
        // the first would be left as an open line when stroked.
        if (f == 0) cairo_close_path(cr);
      }
      break;
    }
    case theme::DogEar: {
      double j = 0.18 * std::min(w, h);
      cairo_move_to(cr, x0, y0);
      cairo_line_to(cr, x1 - j, y0);
      cairo_line_to(cr, x1, y0 + j);
      cairo_line_to(cr, x1, y1);
      cairo_line_to(cr, x0, y1);
      break;
    }
    case theme::Rough: {
      // Seeded on every call so every Rough stone, and every repaint, has the same edge.
      double j = 0.06 * std::min(w, h);
      XorShift rng(42);
      double x = x0 + j, y = y0 + j;
      cairo_move_to(cr, x, y0);
      // Walks the four edges clockwise in steps of 1.5j to 2.5j, held back at the corner inset by
      // min or max. The offsets run from 0.3j outwards to 0.7j inwards on each side, so the edge
      // eats into the body more than it sticks out. The corners are cut by the straight lines
      // between the loops.
      while (x < x1 - j) {
        x += (1.5 + rng.next()) * j;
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
      break;
    }
    case theme::Octagon: {
      double j = 0.08 * std::min(w, h);
      cairo_move_to(cr, x0 + j, y0);
      cairo_line_to(cr, x1 - j, y0);
      cairo_line_to(cr, x1, y0 + j);
      cairo_line_to(cr, x1, y1 - j);
      cairo_line_to(cr, x1 - j, y1);
      cairo_line_to(cr, x0 + j, y1);
      cairo_line_to(cr, x0, y1 - j);
      cairo_line_to(cr, x0, y0 + j);
      break;
    }
    default:
      // Reached with the path empty; outline then uses a rounded rectangle instead.
      return false;
  }
  cairo_close_path(cr);
  return true;
}

double fallbackRadius(int shape, double h, double c) {
  // Half the height makes the short ends of a lying stone full half circles.
  if (shape == theme::Pill) return h / 2;
  if (shape == theme::Diamond) return 0.05 * c;
  return 0.12 * c;
}

// The body outline of a shape, its own path or the rounded rectangle that stands in for it.
void outline(cairo_t* cr, int shape, double x0, double y0, double x1, double y1, bool horizontal,
             double c) {
  // Leaves the shape as the context's only path. Fill, clip and stroke use the path up, so
  // paintStone calls this again before each of them.
  if (!buildShapePath(cr, shape, x0, y0, x1, y1, horizontal, c)) {
    cairo_new_path(cr);
    roundedRectPath(cr, {x0, y0, x1 - x0, y1 - y0}, fallbackRadius(shape, y1 - y0, c));
  }
}

// Shared by computePipFit and paintNumeral, so that the size measured is the size drawn.
TextStyle numeralStyle(double boxSide) {
  TextStyle s;
  s.size = 0.72 * boxSide;
  s.bold = true;
  return s;
}

// [SECTION] pip fit

double computePipFit(int shape, bool horizontal, bool numerals) {
  // Tries pip sizes from large to small on a model stone with a cell of 100 and returns the first
  // whose marks lie inside the outline with a margin. One pixel of surface is enough, since
  // cairo_in_fill tests geometry and ignores the surface's size.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  const double c = 100;
  // The same body as in paintStone: a margin of 0.06c = 6 on each side of a box of 200 by 100 or
  // 100 by 200.
  double x1 = horizontal ? 194 : 94, y1 = horizontal ? 94 : 194;
  const double centres[2][2] = {{50, 50}, {horizontal ? 150.0 : 50.0, horizontal ? 50.0 : 150.0}};

  // Returned when no size fits, just below the last one tried: step 28 gives (100 - 56) / 100 =
  // 0.44.
  double factor = 0.42;
  for (int step = 0; step <= 28; ++step) {
    double s = (100 - 2 * step) / 100.0;
    // 88 is the cell less both margins, matching the box that paintStone multiplies by this
    // factor.
    double p = 88 * s;
    bool fits = true;
    for (const auto& ctr : centres) {
      if (!fits) break;
      if (numerals) {
        TextStyle st = numeralStyle(p);
        // Collects the widest and the tallest ink among the digits 0 to 6, perhaps from two
        // different digits, so one size suits them all.
        double wmax = -1, hmax = -1, inkX = 0, inkY = 0;
        for (char d = '0'; d <= '6'; ++d) {
          Rect ink = textInkBounds(cr, ctr[0], ctr[1], std::string(1, d), st);
          if (ink.w > wmax) wmax = ink.w, inkX = ink.x;
          if (ink.h > hmax) hmax = ink.h, inkY = ink.y;
        }
        outline(cr, shape, 6, 6, x1, y1, horizontal, c);
        // Probes the corners, edge middles and centre of the ink box grown by 5 on each side. For
        // an ink width of 40 the columns lie at -5, 20 and 45 from its left edge.
        for (int i = 0; i < 3 && fits; ++i)
          for (int j = 0; j < 3 && fits; ++j)
            fits = cairo_in_fill(cr, inkX - 5 + i * (wmax + 10) / 2, inkY - 5 + j * (hmax + 10) / 2);
      } else {
        outline(cr, shape, 6, 6, x1, y1, horizontal, c);
        // The offset and radius of paintPipsOn, with 5 added to the radius as clearance. At full
        // size e is 23.76 and rr is 13.8.
        double e = 0.27 * p, rr = 0.1 * p + 5;
        // Covers the two outer columns in three rows, eight points around each pip. The middle pip
        // is not probed.
        for (int dx = -1; dx <= 1 && fits; dx += 2)
          for (int dy = -1; dy <= 1 && fits; ++dy)
            for (int k = 0; k < 8 && fits; ++k)
              fits = cairo_in_fill(cr, ctr[0] + dx * e + rr * std::cos(deg(45 * k)),
                                   ctr[1] + dy * e + rr * std::sin(deg(45 * k)));
      }
    }
    // Sizes shrink from step to step, so the first fit is the largest.
    if (fits) {
      factor = s;
      break;
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return factor;
}

// [SECTION] painting

void paintPattern(cairo_t* cr, int pattern, double x0, double y0, double x1, double y1, double c) {
  // Colour, line width and clip come from the caller. The marks run past the box in places, and
  // the clip to the body set by paintStone trims them.
  double h = y1 - y0;
  switch (pattern) {
    case 1:
      // The lines rise to the right at 45 degrees, so they start h before the left edge; the first
      // one ends in the top left corner, and without that lead the corner would stay bare.
      for (double x = x0 - h; x < x1 + h; x += 0.15 * c) {
        cairo_move_to(cr, x, y1);
        cairo_line_to(cr, x + h, y0);
      }
      cairo_stroke(cr);
      break;
    case 2:
      for (double y = y0; y < y1; y += 0.12 * c)
        for (double x = x0; x < x1; x += 0.12 * c) {
          // Without a new sub-path the dots would be joined by lines and filled as one shape.
          cairo_new_sub_path(cr);
          cairo_arc(cr, x, y, 0.02 * c, 0, 2 * kPi);
        }
      cairo_fill(cr);
      break;
    case 3:
      for (double x = x0; x < x1; x += 0.12 * c) {
        cairo_move_to(cr, x, y0);
        cairo_line_to(cr, x, y1);
      }
      for (double y = y0; y < y1; y += 0.12 * c) {
        cairo_move_to(cr, x0, y);
        cairo_line_to(cr, x1, y);
      }
      cairo_stroke(cr);
      break;
    case 4: {
      double s = 0.15 * c;
      for (double y = y0; y < y1; y += s) {
        cairo_move_to(cr, x0, y);
        for (double x = x0; x < x1; x += s) {
          // Half a wave above the line, then half below it, so that each period of length s ends
          // at the height where it began.
          cairo_curve_to(cr, x + 0.25 * s, y - 0.15 * s, x + 0.25 * s, y - 0.15 * s, x + 0.5 * s, y);
          cairo_curve_to(cr, x + 0.75 * s, y + 0.15 * s, x + 0.75 * s, y + 0.15 * s, x + s, y);
        }
      }
      cairo_stroke(cr);
      break;
    }
    default:
      break;
  }
}

void paintDials(cairo_t* cr, const theme::StoneTheme& th, double x0, double y0, double x1,
                double y1, bool horizontal, double lw) {
  double w = x1 - x0, h = y1 - y0, xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
  // Half the short side, which puts each dial's centre in the middle of its half of the body.
  double q = horizontal ? h / 2 : w / 2;
  double r = 0.92 * q;
  double centres[2][2] = {{horizontal ? x0 + q : xm, horizontal ? ym : y0 + q},
                          {horizontal ? x1 - q : xm, horizontal ? ym : y1 - q}};
  for (const auto& ctr : centres) {
    strokeCircle(cr, ctr[0], ctr[1], 0.92 * r, 2 * lw, th.ink, 1);
    strokeCircle(cr, ctr[0], ctr[1], 0.72 * r, lw, th.ink, 0.24);
    // The 24 ticks, 15 degrees apart, are gathered in one path and stroked once below.
    for (int k = 0; k < 24; ++k) {
      double a = deg(15 * k);
      cairo_move_to(cr, ctr[0] + 0.88 * r * std::cos(a), ctr[1] + 0.88 * r * std::sin(a));
      cairo_line_to(cr, ctr[0] + 0.96 * r * std::cos(a), ctr[1] + 0.96 * r * std::sin(a));
    }
    setColor(cr, th.ink, 0.2);
    cairo_set_line_width(cr, 0.7 * lw);
    cairo_stroke(cr);
    // A wedge from 200 to 300 degrees. Cairo's angles grow clockwise when y points down, so it
    // lies at the upper left, like a reflection. pipContrast counts on its opacity of 0.2; change
    // both together.
    cairo_move_to(cr, ctr[0], ctr[1]);
    cairo_arc(cr, ctr[0], ctr[1], 0.7 * r, deg(200), deg(300));
    cairo_close_path(cr);
    setColor(cr, 0xffffff, 0.2);
    cairo_fill(cr);
  }
}

void paintFrames(cairo_t* cr, const theme::StoneTheme& th, double x0, double y0, double x1,
                 double y1, double m, double c, double u, double lw) {
  double w = x1 - x0, h = y1 - y0, d = 0.1 * c;
  // The body starts at m, so this frame lies m inside it on each side: from 12 to 188 along a
  // lying stone with c = 100.
  strokeRoundedRect(cr, {2 * m, 2 * m, w - 2 * m, h - 2 * m}, 0.03 * c, lw, th.ink, 1);
  strokeRoundedRect(cr, {x0 + d, y0 + d, w - 2 * d, h - 2 * d}, 0.02 * c, lw, th.ink, 0.2);
  for (double y = y0 + d; y < y1 - d; y += 0.8 * m) {
    cairo_move_to(cr, x0 + d, y);
    for (double x = x0 + d; x < x1 - d; x += m)
      cairo_curve_to(cr, x + 0.5 * m, y - 0.3 * m, x + 0.5 * m, y - 0.3 * m, x + m, y);
  }
  setColor(cr, th.ink, 0.08);
  cairo_set_line_width(cr, 0.5 * u);
  cairo_stroke(cr);
}

// Faint numerals are ringed in dark: the numeral drawn in eight directions around itself,
// laid on as one group so the overlaps do not darken twice.
void paintNumeralEdge(cairo_t* cr, double cx, double cy, const char* text, TextStyle st) {
  // The ring's width, at least 0.6 so that small numerals keep a visible edge: size 20 gives 0.9,
  // size 10 would give 0.45 and gets 0.6. The style is a copy, so recolouring it leaves the
  // caller's unchanged.
  const double d = std::max(0.045 * st.size, 0.6);
  st.color = 0x000000;
  st.alpha = 1;
  cairo_push_group(cr);
  for (int k = 0; k < 8; ++k) {
    const double a = k * kPi / 4;
    drawTextCentered(cr, cx + d * std::cos(a), cy + d * std::sin(a), text, st);
  }
  // The copies were drawn opaque; the opacity is applied once, to the finished group.
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, kEdgeAlpha);
}

void paintNumeral(cairo_t* cr, double cx, double cy, double boxSide, int v, const unsigned* pal,
                  const theme::StoneTheme& th) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", v);
  TextStyle st = numeralStyle(boxSide);
  // Values from 1 up take their own colour, those above 6 that of 6. A zero is drawn too, in the
  // colour of 1, whereas paintPipsOn leaves it blank.
  st.color = v > 0 ? pal[std::min(v, 6)] : pal[1];
  Rect ink = textInkBounds(cr, cx, cy, text, st);
  // Centres the ink itself: if drawing at cy = 50 puts the middle of the ink at 53, drawing at 47
  // puts it at 50.
  double yc = 2 * cy - (ink.y + ink.h / 2);
  TextStyle shadow = st;
  shadow.color = 0x000000;
  shadow.alpha = 0.25;
  drawTextCentered(cr, cx + 0.06 * st.size, yc + 0.06 * st.size, text, shadow);
  // The edge goes over the shadow and under the numeral, so just its outer rim stays visible.
  if (pipNeedsEdge(th, st.color)) paintNumeralEdge(cr, cx, yc, text, st);
  drawTextCentered(cr, cx, yc, text, st);
}

void paintJokerStar(cairo_t* cr, double cx, double cy, double r, unsigned color) {
  for (int k = 0; k < 10; ++k) {
    // Ten corners 36 degrees apart, starting straight up and alternating between r and 0.45r, make
    // a star with five points.
    double a = deg(k * 36 - 90);
    double rr = k % 2 == 0 ? r : 0.45 * r;
    if (k == 0)
      cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    else
      cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  cairo_close_path(cr);
  setColor(cr, color, 1);
  cairo_fill(cr);
  fillCircle(cr, cx, cy, 0.2 * r, 0xffffff, 0.8);
}

// Pips on a face of the theme th; a colour faint on that face gets a thin dark edge. Without a
// theme (the icon) no edge is drawn.
void paintPipsOn(cairo_t* cr, double x, double y, double size, int value, const unsigned* palette,
                 const theme::StoneTheme* th) {
  // Bit per position: TL TR ML MC MR BL BR.
  static constexpr int kLayouts[7] = {0, 0b0001000, 0b1000001, 0b1001001, 0b1100011, 0b1101011,
                                      0b1110111};
  // A blank half for 0, and also the guard for the index into kLayouts.
  if (value < 1 || value > 6) return;
  // computePipFit repeats these two ratios; if they change in one place, the fit no longer
  // describes what is drawn.
  double px = x + size / 2, py = y + size / 2, e = 0.27 * size, r = 0.1 * size;
  const double pos[7][2] = {{px - e, py - e}, {px + e, py - e}, {px - e, py}, {px, py},
                            {px + e, py},     {px - e, py + e}, {px + e, py + e}};
  unsigned color = palette[std::min(value, 6)];
  const bool edged = th && pipNeedsEdge(*th, color);
  for (int i = 0; i < 7; ++i) {
    // The leftmost bit belongs to position 0: value 2 is 1000001, so positions 0 and 6, top left
    // and bottom right.
    if (!(kLayouts[value] & (1 << (6 - i)))) continue;
    fillCircle(cr, pos[i][0] + 0.15 * r, pos[i][1] + 0.15 * r, r, 0x000000, 0.15);
    // Laid over the shadow and under the pip, it shows as a ring 0.16r wide.
    if (edged) fillCircle(cr, pos[i][0], pos[i][1], 1.16 * r, 0x000000, kEdgeAlpha);
    fillCircle(cr, pos[i][0], pos[i][1], r, color, 1);
    fillCircle(cr, pos[i][0] - 0.25 * r, pos[i][1] - 0.25 * r, 0.4 * r, 0xffffff, 0.31);
  }
}

void paintStoneThunk(cairo_t* cr, void* user) {
  // The user pointer must be a StoneLook that is still alive when the picture is painted;
  // drawStone passes the address of a local one.
  const auto* look = static_cast<const StoneLook*>(user);
  paintStone(cr, *look, look->cell, look->unit);
}

StoneLook lookFor(const mi::Stone& stone, double cell, double unit, int level, double jokerPhase,
                  int* themeIndex, int* paletteIndex) {
  // The rows are handed back as well as used, because the picture keys name the theme and palette
  // by index.
  int t = theme::themeRow(level), p = theme::paletteRow(level);
  if (themeIndex) *themeIndex = t;
  if (paletteIndex) *paletteIndex = p;
  StoneFace f = stoneFace(stone);
  // The fields are filled by position, so this list must follow the order in which StoneLook
  // declares them. A negative jokerPhase means pips or numerals instead of stars.
  return StoneLook{&theme::kStoneThemes[t], theme::kPipPalettes[p], f.valueA, f.valueB,
                   f.horizontal, jokerPhase, cell, unit};
}

}  // namespace

double pipFitFactor(int shape, bool horizontal, bool numerals) {
  // The answer depends on these three arguments alone, as the search runs on a fixed model cell,
  // so each combination is searched once and kept while the program runs.
  static std::map<int, double> cache;
  // Orientation and numerals take the two lowest bits, so no two combinations share a key: shape
  // 3, lying, with numerals gives 15.
  int key = shape * 4 + (horizontal ? 2 : 0) + (numerals ? 1 : 0);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  double f = computePipFit(shape, horizontal, numerals);
  cache.emplace(key, f);
  return f;
}

double relativeLuminance(unsigned c) {
  // The three weights add up to 1, so black gives 0 and white 1.
  return 0.2126 * channelLight((c >> 16) & 0xFF) + 0.7152 * channelLight((c >> 8) & 0xFF) +
         0.0722 * channelLight(c & 0xFF);
}

double contrastRatio(unsigned a, unsigned b) {
  const double la = relativeLuminance(a), lb = relativeLuminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter. The result runs
  // from 1 for equal luminance to 1.05 / 0.05 = 21 for black and white.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double pipContrast(const theme::StoneTheme& th, unsigned colour) {
  // The body runs from face to edge; the gloss lightens its top with white at 0.16, and the
  // dials of a twin disc lay a wedge of white at 0.2 under the numerals.
  double worst = std::min(contrastRatio(colour, th.face), contrastRatio(colour, th.edge));
  // The gloss covers the top 15 percent of the body, where the gradient is still close to face, so
  // edge is not tried with it.
  worst = std::min(worst, contrastRatio(colour, whitened(th.face, 0.16)));
  // The wedge appears on dials at both ends of the body, so it is tried over both ends of the
  // gradient.
  if (th.shape == theme::TwinDisc) {
    worst = std::min(worst, contrastRatio(colour, whitened(th.face, 0.2)));
    worst = std::min(worst, contrastRatio(colour, whitened(th.edge, 0.2)));
  }
  return worst;
}

bool pipNeedsEdge(const theme::StoneTheme& th, unsigned colour) {
  // Strictly below the limit: a contrast of exactly 3 gets no edge.
  return pipContrast(th, colour) < kMinPipContrast;
}

StoneFace stoneFace(const mi::Stone& stone) {
  StoneFace f;
  const std::vector<int>& p = stone.pips;
  if (p.size() >= 2) {
    // Half turns exchange the ends, so valueA is the value to draw in the left or top half
    // whatever the rotation.
    bool swapped = stone.rotation == 2 || stone.rotation == 3;
    f.valueA = swapped ? p[1] : p[0];
    f.valueB = swapped ? p[0] : p[1];
  } else if (p.size() == 1) {
    // A single value is shown on both halves; with no values the defaults of StoneFace stay.
    f.valueA = f.valueB = p[0];
  }
  // Asked several times per stone and frame: the cells come without a heap allocation.
  mi::CellList cells = mi::orientedCells(stone);
  // Two cells in the same row lie side by side. The size is tested first, so a stone with fewer
  // than two cells counts as lying and is not indexed past its end.
  f.horizontal = cells.size() < 2 || cells[0].dr == cells[1].dr;
  return f;
}

void paintPips(cairo_t* cr, double x, double y, double size, int value, const unsigned* palette) {
  paintPipsOn(cr, x, y, size, value, palette, nullptr);
}

void paintStone(cairo_t* cr, const StoneLook& look, double c, double u) {
  // Paints the whole stone into a box from the origin, 2c by c or c by 2c; callers move the
  // origin. The layers build up from shadow and body to outline, divider or dials, and last the
  // star or the values. A look without theme or palette gets the first of each.
  const theme::StoneTheme& th = look.theme ? *look.theme : theme::kStoneThemes[0];
  const unsigned* pal = look.pips ? look.pips : theme::kPipPalettes[0];
  bool hz = look.horizontal;
  double W = hz ? 2 * c : c, H = hz ? c : 2 * c;
  double m = 0.06 * c;
  // At least 1, else the smaller of the two measures: with u = 1 a cell of 20 gives 1, of 40 gives
  // 1.4 and of 60 gives 1.5.
  double lw = std::max(1.0, std::min(0.035 * c, 1.5 * u));
  double x0 = m, y0 = m, x1 = W - m, y1 = H - m, w = x1 - x0, h = y1 - y0;

  cairo_save(cr);
  // The shadow is shifted by half the margin m, so it still ends inside the picture.
  cairo_translate(cr, 0.03 * c, 0.03 * c);
  outline(cr, th.shape, x0, y0, x1, y1, hz, c);
  setColor(cr, 0x000000, 0.12);
  cairo_fill(cr);
  cairo_restore(cr);

  cairo_save(cr);
  // Gradient, gloss and pattern are all drawn under this clip, so they can be plain rectangles and
  // lines whatever the shape.
  outline(cr, th.shape, x0, y0, x1, y1, hz, c);
  cairo_clip(cr);
  cairo_pattern_t* grad = cairo_pattern_create_linear(x0, y0, x0, y1);
  cairo_pattern_add_color_stop_rgb(grad, 0, ((th.face >> 16) & 0xFF) / 255.0,
                                   ((th.face >> 8) & 0xFF) / 255.0, (th.face & 0xFF) / 255.0);
  cairo_pattern_add_color_stop_rgb(grad, 1, ((th.edge >> 16) & 0xFF) / 255.0,
                                   ((th.edge >> 8) & 0xFF) / 255.0, (th.edge & 0xFF) / 255.0);
  cairo_set_source(cr, grad);
  // One unit larger on each side, so that the clip alone forms the edge of the fill.
  cairo_rectangle(cr, x0 - 1, y0 - 1, w + 2, h + 2);
  cairo_fill(cr);
  cairo_pattern_destroy(grad);
  // pipContrast assumes this opacity of 0.16 when it judges the lightened face.
  fillRect(cr, {x0, y0, w, 0.15 * h}, 0xffffff, 0.16);
  if (th.pattern != 0) {
    setColor(cr, th.ink, 0.03);
    cairo_set_line_width(cr, u);
    paintPattern(cr, th.pattern, x0, y0, x1, y1, c);
  }
  cairo_restore(cr);

  // Stroked after the clip is gone; inside it the outer half of the line would be cut away.
  outline(cr, th.shape, x0, y0, x1, y1, hz, c);
  setColor(cr, th.ink, 1);
  cairo_set_line_width(cr, lw);
  cairo_stroke(cr);

  if (th.shape == theme::TwinDisc) {
    paintDials(cr, th, x0, y0, x1, y1, hz, lw);
  } else {
    if (th.shape == theme::Framed) paintFrames(cr, th, x0, y0, x1, y1, m, c, u, lw);
    // The divider stays inside the body: across the waist of a Bone it would stick out on
    // both sides, and between the two flowers of a TwinFlower it would hang in the air.
    cairo_save(cr);
    outline(cr, th.shape, x0, y0, x1, y1, hz, c);
    cairo_clip(cr);
    // The divider of a framed stone runs from 2m to 2m before the far side, so it meets the frame
    // drawn by paintFrames; the others stop 15 percent short of each edge.
    if (th.shape == theme::Framed) {
      if (hz)
        drawLine(cr, c, 2 * m, c, H - 2 * m, lw, th.ink, 1);
      else
        drawLine(cr, 2 * m, c, W - 2 * m, c, lw, th.ink, 1);
    } else if (hz) {
      drawLine(cr, c, y0 + 0.15 * h, c, y1 - 0.15 * h, lw, th.ink, 1);
    } else {
      drawLine(cr, x0 + 0.15 * w, c, x1 - 0.15 * w, c, lw, th.ink, 1);
    }
    cairo_restore(cr);
  }

  // The centres of the two cells; the second lies one cell to the right or below.
  double ax = c / 2, ay = c / 2, bx = hz ? 1.5 * c : c / 2, by = hz ? c / 2 : 1.5 * c;
  // A joker shows a star on each half and no values, hence the return. Phase 0 counts as a joker
  // too. The star's radius breathes between 0.20c and 0.24c.
  if (look.jokerPhase >= 0) {
    double phi = look.jokerPhase;
    unsigned color = rainbow(phi, 0.8);
    double r = (0.22 + 0.02 * std::sin(1.5 * phi)) * c;
    paintJokerStar(cr, ax, ay, r, color);
    paintJokerStar(cr, bx, by, r, color);
    return;
  }
  // The side of the box for one value: with c = 100 and a factor of 0.8 it is 88 * 0.8 = 70.4.
  double p = (c - 2 * m) * pipFitFactor(th.shape, hz, th.numerals != 0);
  if (th.numerals) {
    paintNumeral(cr, ax, ay, p, look.valueA, pal, th);
    paintNumeral(cr, bx, by, p, look.valueB, pal, th);
  } else {
    paintPipsOn(cr, ax - p / 2, ay - p / 2, p, look.valueA, pal, &th);
    paintPipsOn(cr, bx - p / 2, by - p / 2, p, look.valueB, pal, &th);
  }
}

// [SECTION] board stones

namespace {

// Everything a board stone's picture depends on except the display scale.
void pictureKey(char (&buf)[96], const StoneLook& look, int themeIndex, int paletteIndex) {
  // The joker phase is left out, so this suits looks with a phase of -1, which both callers use.
  // Cells that round to the same tenth share a key.
  std::snprintf(buf, sizeof buf, "stone|%d|%d|%d|%d|%d|%.1f|%.2f", themeIndex, look.valueA,
                look.valueB, look.horizontal ? 1 : 0, paletteIndex, look.cell, look.unit);
}

}  // namespace

void drawStone(const mi::Stone& stone, double x, double y, double cell, double unit, int level,
               double alpha, double angle) {
  int t = 0, p = 0;
  // The phase of -1 keeps the changing star out of the cached picture, which would otherwise
  // depend on the time.
  StoneLook look = lookFor(stone, cell, unit, level, -1, &t, &p);
  double W = look.horizontal ? 2 * cell : cell, H = look.horizontal ? cell : 2 * cell;
  // Reused so a warm frame builds its keys without allocating.
  static std::string key;
  char buf[96];
  pictureKey(buf, look, t, p);
  key.assign(buf);
  double s = gpuScale();
  // Sizes in device pixels: a lying stone with a cell of 40 at scale 1.5 asks for 120 by 60. A new
  // display scale changes them, and gpuTexture then repaints although the key is the same.
  SDL_Texture* tex = gpuTexture(key, int(std::lround(W * s)), int(std::lround(H * s)),
                                &paintStoneThunk, &look);
  if (!tex) return;
  // Upright stones are placed by their corner, turned ones by their centre, hence the different
  // coordinates.
  if (angle == 0)
    gpuBlit(tex, x, y, W, H, alpha);
  else
    gpuBlitRotated(tex, x + W / 2, y + H / 2, W, H, angle, alpha);
}

void drawStoneCairo(cairo_t* cr, const mi::Stone& stone, double x, double y, double cell,
                    double unit, int level, double alpha, double jokerPhase) {
  StoneLook look = lookFor(stone, cell, unit, level, jokerPhase, nullptr, nullptr);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // Painted as one group and then faded; fading each layer by itself would let the shadow and body
  // show through the pips. Opaque stones skip the cost of the group.
  if (alpha < 1) {
    cairo_push_group(cr);
    paintStone(cr, look, cell, unit);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, std::max(0.0, alpha));
  } else {
    paintStone(cr, look, cell, unit);
  }
  cairo_restore(cr);
}

void drawStonePicture(cairo_t* cr, const mi::Stone& stone, double x, double y, double cell,
                      double unit, int level, double alpha) {
  // Holds one picture between calls, so drawing the same stone again while it moves or fades costs
  // a copy. Two stones drawn in turn would each be painted anew.
  struct Picture {
    char key[96] = {0};
    double scale = 0;
    cairo_surface_t* image = nullptr;
    ~Picture() {
      if (image) cairo_surface_destroy(image);
    }
  };
  static Picture held;
  int t = 0, p = 0;
  const StoneLook look = lookFor(stone, cell, unit, level, -1, &t, &p);
  const double W = look.horizontal ? 2 * cell : cell, H = look.horizontal ? cell : 2 * cell;
  const double s = gpuScale();
  char key[96];
  pictureKey(key, look, t, p);
  // The scale is compared separately, since the key does not contain it.
  if (!held.image || held.scale != s || std::strcmp(key, held.key) != 0) {
    if (held.image) cairo_surface_destroy(held.image);
    held.image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(std::lround(W * s)),
                                            int(std::lround(H * s)));
    // Lets paintStone work in logical pixels, and makes cairo show the image at its logical size
    // when it is used as a source below.
    cairo_surface_set_device_scale(held.image, s, s);
    cairo_t* pc = cairo_create(held.image);
    paintStone(pc, look, cell, unit);
    cairo_destroy(pc);
    cairo_surface_flush(held.image);
    std::memcpy(held.key, key, sizeof key);
    held.scale = s;
  }
  // On whole device pixels, as the compositor places the board's copies, so nothing blurs.
  const double px = std::round(x * s) / s, py = std::round(y * s) / s;
  cairo_save(cr);
  // With a scale of 1.5, x = 10.3 is 15.45 device pixels, which rounds to 15 and gives px = 10.
  cairo_set_source_surface(cr, held.image, px, py);
  cairo_paint_with_alpha(cr, std::clamp(alpha, 0.0, 1.0));
  cairo_restore(cr);
}

void drawDecoStone(cairo_t* cr, double x, double y, double unit, int index) {
  // The second remainder makes negative indexes wrap, so -1 gives the last theme.
  int t = ((index % theme::kStoneThemeCount) + theme::kStoneThemeCount) % theme::kStoneThemeCount;
  double cell = 14 * unit;
  // Both values fall within 1 to 6 and are three apart: theme 0 shows 1 and 4, theme 3 shows 4 and
  // 1.
  StoneLook look{&theme::kStoneThemes[t], theme::kPipPalettes[t % theme::kPipPaletteCount],
                 t % 6 + 1, (t + 3) % 6 + 1, true, -1, cell, unit};
  cairo_save(cr);
  cairo_translate(cr, x, y);
  paintStone(cr, look, cell, unit);
  cairo_restore(cr);
}

// [SECTION] overlays

void drawStoneOverlay(cairo_t* cr, const mi::Stone& stone, double x, double y, double c, double u,
                      double time) {
  bool hz = stoneFace(stone).horizontal;
  double W = hz ? 2 * c : c, H = hz ? c : 2 * c;
  double cx = x + W / 2, cy = y + H / 2;

  // Dynamite whose fuse has run out gets no overlay here.
  if (stone.dynamite && stone.fuseLeft > 0) {
    double fl = stone.fuseLeft;
    // The share of the fuse that is left; a total of 0 would divide by zero and counts as nothing
    // left.
    double r = stone.fuseTotal > 0 ? fl / stone.fuseTotal : 0;
    double e = 0.15 * c, f = 0.45 * c, top = cy - 0.3 * f;
    // The red glow pulses with the fuse time, not with the time argument, and its opacity stays
    // between about 0.03 and 0.16.
    fillRoundedRect(cr, {x + 0.06 * c, y + 0.06 * c, W - 0.12 * c, H - 0.12 * c}, 0.12 * c, 0xff0000,
                    (0.3 + 0.2 * std::sin(6 * fl)) * 0.31);
    fillRoundedRect(cr, {cx - e, top, 2 * e, f}, 0.4 * e, 0xcc2200, 1);
    fillRect(cr, {cx - 0.7 * e, top, 1.4 * e, f}, 0xaa1100, 1);
    fillRoundedRect(cr, {cx - e - u, top, 2 * e + 2 * u, 0.15 * f}, 0.4 * e, 0xdd3311, 1);
    TextStyle tnt;
    tnt.size = 0.26 * f;
    tnt.bold = true;
    tnt.color = 0xffffff;
    drawTextCentered(cr, cx, cy, "TNT", tnt);

    double ctlX = cx + 0.8 * e, ctlY = top - 0.1 * f, tipX = cx + 1.5 * e, tipY = top - 0.4 * f;
    setColor(cr, 0x8b6914, 1);
    cairo_set_line_width(cr, 2 * u);
    cairo_move_to(cr, cx, top);
    cairo_curve_to(cr, ctlX, ctlY, ctlX, ctlY, tipX, tipY);
    cairo_stroke(cr);
    double k = 1 - r;
    double sx = cx + k * (tipX - cx), sy = top + k * (tipY - top);
    if (k > 0.05) {
      // Scaling control point and tip by k about the top of the stick gives a smaller copy of the
      // fuse's curve, which ends at the spark.
      double kx = cx + k * (ctlX - cx), ky = top + k * (ctlY - top);
      setColor(cr, 0x333333, 1);
      cairo_set_line_width(cr, 2.5 * u);
      cairo_move_to(cr, cx, top);
      cairo_curve_to(cr, kx, ky, kx, ky, sx, sy);
      cairo_stroke(cr);
    }
    // The spark's radius flickers between 0.6u and 3u, so it does not vanish while the fuse burns.
    double mr = (0.6 + 0.4 * std::sin(15 * fl)) * 3 * u;
    fillCircle(cr, sx, sy, mr, 0xffaa00, 1);
    fillCircle(cr, sx, sy, 0.7 * mr, 0xff6600, 1);
    fillCircle(cr, sx, sy, 0.3 * mr, 0xffffff, 1);

    char text[24];
    // The cast drops the fraction: 4.9 shows as 4s, and the last second shows 0s. The text turns
    // red just as it changes from 5s to 4s.
    std::snprintf(text, sizeof text, "%ds", static_cast<int>(fl));
    TextStyle count;
    count.size = 0.2 * c;
    count.bold = true;
    count.color = fl < 5 ? 0xff0000 : 0xffffff;
    drawTextCentered(cr, cx, y + H - 0.12 * c, text, count);
  }

  if (stone.joker) {
    // rainbow repeats after 9 units, so the rim runs through its colours once in 5.4 units of
    // time.
    double v = time / 0.6;
    strokeRoundedRect(cr, {x + 0.04 * c, y + 0.04 * c, W - 0.08 * c, H - 0.08 * c}, 0.1 * c, 3 * u,
                      rainbow(v, 0.7), std::clamp((160 + 60 * std::sin(2 * v)) / 255, 0.0, 1.0));
  }

  if (stone.fixed) {
    // Swings between 0 and 1 and drives two opacities together: the dimming goes from 30 to 60 and
    // the golden rim from 180 to 255, out of 255.
    double p = 0.5 + 0.5 * std::sin(4 * time);
    fillRoundedRect(cr, {x + 0.06 * c, y + 0.06 * c, W - 0.12 * c, H - 0.12 * c}, 0.12 * c, 0x000000,
                    (30 + 30 * p) / 255);
    strokeRoundedRect(cr, {x + 0.08 * c, y + 0.08 * c, W - 0.16 * c, H - 0.16 * c}, 0.1 * c,
                      2.5 * u, 0xdaa520, (180 + 75 * p) / 255);
    fillRoundedRect(cr, {cx - 0.18 * c, cy - 0.036 * c, 0.36 * c, 0.27 * c}, 0.054 * c, 0xdaa520, 1);
    fillCircle(cr, cx, cy + 0.054 * c, 0.045 * c, 0x8b6914, 1);
    fillRect(cr, {cx - 0.018 * c, cy + 0.054 * c, 0.036 * c, 0.126 * c}, 0x8b6914, 1);
    setColor(cr, 0xc0962c, 1);
    cairo_set_line_width(cr, 3.5 * u);
    cairo_new_sub_path(cr);
    // From pi to two pi is the upper half of the circle, since y grows downwards; the new sub-path
    // before it keeps a stray line out.
    cairo_arc(cr, cx, cy - 0.117 * c, 0.117 * c, kPi, 2 * kPi);
    cairo_stroke(cr);
  }
}

// [SECTION] obstacles

void drawObstacle(cairo_t* cr, const mi::Obstacle& ob, double x, double y, double c, double u) {
  double m = 0.06 * c, bx = x + m, by = y + m, S = c - 2 * m;
  // A vanishing obstacle stays opaque until 0.5 is left and then fades: 0.25 gives 0.5. A time of
  // 0 or less means it is not vanishing. The value multiplies the opacity of the parts drawn
  // below.
  double A = ob.vanishTime > 0 ? std::min(1.0, 2 * ob.vanishTime) : 1;

  if (!ob.diamond) {
    static constexpr unsigned kRock[3][3] = {
        {0x5d4e37, 0x7a6b52, 0x4a3e2b}, {0x4a5568, 0x636f82, 0x3a4350}, {0x5c3a21, 0x7d5438, 0x4a2e18}};
    // Seeded from the id, a rock looks the same in each frame without storing its look. Unsigned
    // arithmetic wraps for large or negative ids, and the one seed XorShift cannot use, 0, becomes
    // 1.
    uint32_t seed = static_cast<uint32_t>(ob.id) * 31337u + 7u;
    XorShift rng(seed == 0 ? 1 : seed);
    const unsigned* pal = kRock[static_cast<int>(3 * rng.next()) % 3];
    fillRoundedRect(cr, {bx, by, S, S}, 0.1 * S, pal[0], A);
    for (int i = 0; i < 4; ++i) {
      double left = bx + rng.next() * S / 2;
      double top = by + rng.next() * S / 2;
      // Cut off at m before the rock's far edge. The patch starts in the first half of the rock,
      // so the width left over is positive.
      double w = std::min(bx + S - m - left, (0.2 + 0.35 * rng.next()) * S);
      double h = std::min(by + S - m - top, (0.15 + 0.3 * rng.next()) * S);
      fillRoundedRect(cr, {left, top, w, h}, 0.05 * S, pal[1], 0.75 * A);
    }
    // Two to four cracks. Their number decides how many draws follow, so the flecks at the end
    // depend on it as well.
    int cracks = 2 + static_cast<int>(3 * rng.next()) % 3;
    for (int i = 0; i < cracks; ++i) {
      double sx = bx + (0.1 + 0.8 * rng.next()) * S;
      double sy = by + (0.1 + 0.8 * rng.next()) * S;
      // The end is held inside the rock by m; before that, a crack runs down by 0.1S to 0.4S and
      // drifts up to 0.2S sideways.
      double ex = std::clamp(sx + (0.4 * rng.next() - 0.2) * S, bx + m, bx + S - m);
      double ey = std::clamp(sy + (0.1 + 0.3 * rng.next()) * S, by + m, by + S - m);
      drawLine(cr, sx, sy, ex, ey, 1.5 * u, pal[2], A);
    }
    drawLine(cr, bx + 0.1 * S, by + 2 * u, bx + 0.9 * S, by + 2 * u, u, 0xffffff, 0.19 * A);
    strokeRoundedRect(cr, {bx, by, S, S}, 0.1 * S, 1.5 * u, pal[2], A);
    for (int i = 0; i < 2; ++i) {
      double px = bx + (0.3 + 0.4 * rng.next()) * S;
      double py = by + (0.3 + 0.4 * rng.next()) * S;
      fillCircle(cr, px, py, 2 * u, 0xffd700, A / 3);
    }
    return;
  }

  double cx = bx + S / 2, cy = by + S / 2, hw = 0.4 * S, hh = 0.45 * S;
  // The glow breathes with the angle between 0.4 and 1, in radius and opacity together.
  double B = 0.7 + 0.3 * std::sin(ob.angle);
  fillCircle(cr, cx, cy, 1.4 * hw * B, 0x00e5ff, 0.2 * A * B);
  auto rhombus = [cr](double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                      double y3) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_line_to(cr, x3, y3);
    cairo_close_path(cr);
  };
  rhombus(cx, cy - hh, cx + hw, cy, cx, cy + hh, cx - hw, cy);
  setColor(cr, 0x4dd0e1, A);
  // Keeps the path, so the same rhombus can be stroked as the rim.
  cairo_fill_preserve(cr);
  setColor(cr, 0x006064, A);
  cairo_set_line_width(cr, 2 * u);
  cairo_stroke(cr);
  // The lighter upper facet: a kite from near the top tip to the centre, its side corners a little
  // above the middle.
  rhombus(cx, cy - 0.9 * hh, cx + 0.7 * hw, cy - 0.1 * hh, cx, cy, cx - 0.7 * hw, cy - 0.1 * hh);
  setColor(cr, 0x80deca, A);
  cairo_fill(cr);
  drawLine(cr, cx - 0.7 * hw, cy - 0.1 * hh, cx + 0.7 * hw, cy - 0.1 * hh, u, 0xb2ebf2, 0.5 * A);
  double a = ob.angle;
  // The three sparkles use different multiples of the angle, and two of them an offset, so they do
  // not twinkle in step.
  fillCircle(cr, cx - 0.3 * hw, cy - 0.35 * hh, 0.04 * S, 0xffffff, (0.5 + 0.5 * std::sin(2.3 * a)) * A);
  fillCircle(cr, cx + 0.2 * hw, cy - 0.15 * hh, 0.03 * S, 0xffffff,
             (0.5 + 0.5 * std::sin(3.1 * a + 1.5)) * A);
  fillCircle(cr, cx + 0.1 * hw, cy + 0.25 * hh, 0.035 * S, 0xffffff,
             (0.5 + 0.5 * std::sin(1.7 * a + 3)) * A);
}

}  // namespace ui
