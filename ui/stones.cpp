// Stone painting with the level themes: body, pattern, pips and numerals, and their contrast.
//
// [SECTION] contrast
// [SECTION] pip fit
// [SECTION] painting
#include "ui/stones.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>

#include "ui/draw.h"
#include "ui/stone_shapes.h"

namespace ui {

namespace {

double deg(double d) { return d * std::numbers::pi / 180; }

// [SECTION] contrast

// Pips and numerals fainter than this against a face they lie on get a dark edge.
constexpr double kMinPipContrast = 3;
// The edge is black at this opacity: dark on every face, and against the faint colour itself.
constexpr double kEdgeAlpha = 0.7;

// Turns an sRGB channel from 0 to 255 into linear light from 0 to 1, with the straight piece near
// black. The scale is far from even: 128 gives about 0.22, not 0.5.
double channelLight(unsigned v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// c laid over with white at alpha a, as cairo blends it.
unsigned whitened(unsigned c, double a) {
  unsigned out = 0;
  // Works on each channel apart; with a between 0 and 1 none can pass 255 and spill into its
  // neighbour. Black at a = 0.2 becomes 51 per channel, 0x333333.
  for (int shift : {16, 8, 0}) {
    const double v = ((c >> shift) & 0xFF) * (1 - a) + 255 * a;
    out |= static_cast<unsigned>(std::lround(v)) << shift;
  }
  return out;
}

// Shared by the fit and the painting, so numerals are measured at the size they are drawn. The
// white is replaced by the palette colour in paintNumeral.
TextStyle numeralStyle(double boxSide) {
  return textStyle(0.72 * boxSide, 0xffffff, true);
}

// [SECTION] pip fit

double computePipFit(int shape, bool horizontal, bool numerals) {
  // Finds the largest share of a half's box at which the values stay inside the outline. Nothing
  // is painted: cairo_in_fill tests the path whatever the surface's size, so one pixel is enough
  // to have a context.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  const double c = 100;
  // These are the body corners paintStone produces for a cell of 100, whose margin is 6. A change
  // of that margin must be repeated here.
  double x1 = horizontal ? 194 : 94, y1 = horizontal ? 94 : 194;
  const double centres[2][2] = {{50, 50}, {horizontal ? 150.0 : 50.0, horizontal ? 50.0 : 150.0}};

  // Used when even the last step, 0.44, does not fit.
  double factor = 0.42;
  for (int step = 0; step <= 28; ++step) {
    // Goes down from 1.00 in steps of 0.02, so the first size that fits is also the largest. The
    // 88 below is the cell less both margins, as in paintValues.
    double s = (100 - 2 * step) / 100.0;
    double p = 88 * s;
    bool fits = true;
    for (const auto& ctr : centres) {
      if (!fits) break;
      if (numerals) {
        TextStyle st = numeralStyle(p);
        // The widest and the tallest digit may be different ones; their extents are combined into
        // one box so that a single factor serves the digits 0 to 6.
        double wmax = -1, hmax = -1, inkX = 0, inkY = 0;
        for (char d = '0'; d <= '6'; ++d) {
          Rect ink = textInkBounds(cr, ctr[0], ctr[1], std::string(1, d), st);
          if (ink.w > wmax) wmax = ink.w, inkX = ink.x;
          if (ink.h > hmax) hmax = ink.h, inkY = ink.y;
        }
        stoneOutline(cr, shape, 6, 6, x1, y1, horizontal, c);
        // Tests nine points, three by three, over the ink box grown by 5 on each side. The middle
        // points matter where an outline narrows between the corners. For a width of 40 the
        // columns lie 25 apart.
        for (int i = 0; i < 3 && fits; ++i)
          for (int j = 0; j < 3 && fits; ++j)
            fits = cairo_in_fill(cr, inkX - 5 + i * (wmax + 10) / 2, inkY - 5 + j * (hmax + 10) / 2);
      } else {
        stoneOutline(cr, shape, 6, 6, x1, y1, horizontal, c);
        // The pip offset and radius repeat those in paintPipsOn, with 5 of clearance added. At
        // full size the box is 88, the offset 23.76 and the tested radius 13.8.
        double e = 0.27 * p, rr = 0.1 * p + 5;
        // Tries eight points around each of the six outer pips; the centre pip is not tested.
        for (int dx = -1; dx <= 1 && fits; dx += 2)
          for (int dy = -1; dy <= 1 && fits; ++dy)
            for (int k = 0; k < 8 && fits; ++k)
              fits = cairo_in_fill(cr, ctr[0] + dx * e + rr * std::cos(deg(45 * k)),
                                   ctr[1] + dy * e + rr * std::sin(deg(45 * k)));
      }
    }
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
  // Uses the colour and line width the caller has set. Lines and waves may run past the box, so
  // the caller must have clipped to the body. A pattern number without a case draws nothing.
  double h = y1 - y0;
  switch (pattern) {
    case 1:
      // Each line leans right by the full height, so the row begins h before the left edge;
      // otherwise the top left corner would stay bare.
      for (double x = x0 - h; x < x1 + h; x += 0.15 * c) {
        cairo_move_to(cr, x, y1);
        cairo_line_to(cr, x + h, y0);
      }
      cairo_stroke(cr);
      break;
    case 2:
      for (double y = y0; y < y1; y += 0.12 * c)
        for (double x = x0; x < x1; x += 0.12 * c) {
          // Keeps the dots apart; without it each arc would be joined to the one before.
          cairo_new_sub_path(cr);
          cairo_arc(cr, x, y, 0.02 * c, 0, 2 * std::numbers::pi);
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
          // One step is a full wave, a rise and a dip. It begins where the last one ended, so a
          // row is one unbroken line.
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
  double q = horizontal ? h / 2 : w / 2;
  // Equals 0.46 of the short side, the disc radius in twinDisc, so the dial's rings stay inside
  // the disc.
  double r = 0.92 * q;
  double centres[2][2] = {{horizontal ? x0 + q : xm, horizontal ? ym : y0 + q},
                          {horizontal ? x1 - q : xm, horizontal ? ym : y1 - q}};
  for (const auto& ctr : centres) {
    strokeCircle(cr, ctr[0], ctr[1], 0.92 * r, 2 * lw, th.ink, 1);
    strokeCircle(cr, ctr[0], ctr[1], 0.72 * r, lw, th.ink, 0.24);
    // Collects 24 ticks, one every 15 degrees, into one path that is stroked once.
    for (int k = 0; k < 24; ++k) {
      double a = deg(15 * k);
      cairo_move_to(cr, ctr[0] + 0.88 * r * std::cos(a), ctr[1] + 0.88 * r * std::sin(a));
      cairo_line_to(cr, ctr[0] + 0.96 * r * std::cos(a), ctr[1] + 0.96 * r * std::sin(a));
    }
    setColor(cr, th.ink, 0.2);
    cairo_set_line_width(cr, 0.7 * lw);
    cairo_stroke(cr);
    // Starting at the centre and closing the path makes the arc a wedge. Cairo's angles run
    // clockwise on a y axis that points down, so 200 to 300 degrees lies above the centre.
    cairo_move_to(cr, ctr[0], ctr[1]);
    cairo_arc(cr, ctr[0], ctr[1], 0.7 * r, deg(200), deg(300));
    cairo_close_path(cr);
    // pipContrast reckons with this same 0.2 of white; the two must change together.
    setColor(cr, 0xffffff, 0.2);
    cairo_fill(cr);
  }
}

void paintFrames(cairo_t* cr, const theme::StoneTheme& th, double x0, double y0, double x1,
                 double y1, double m, double c, double u, double lw) {
  double w = x1 - x0, h = y1 - y0, d = 0.1 * c;
  // Measured from the image's corner, not the body's: the frame runs from 2 m to w, which is W - 2
  // m, and so is even on both sides. With a cell of 100 that is 12 to 188 out of 200.
  strokeRoundedRect(cr, {2 * m, 2 * m, w - 2 * m, h - 2 * m}, 0.03 * c, lw, th.ink, 1);
  strokeRoundedRect(cr, {x0 + d, y0 + d, w - 2 * d, h - 2 * d}, 0.02 * c, lw, th.ink, 0.2);
  for (double y = y0 + d; y < y1 - d; y += 0.8 * m) {
    cairo_move_to(cr, x0 + d, y);
    // The last wave can overrun the inner frame, but by less than m, 0.06 of the cell, while the
    // frame lies 0.1 inside the body. It therefore stays on the body without a clip.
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
  // The ring is 1.8 wide at size 40; below a size of about 13 the floor of 0.6 keeps it visible.
  const double d = std::max(0.045 * st.size, 0.6);
  st.color = 0x000000;
  st.alpha = 1;
  cairo_push_group(cr);
  for (int k = 0; k < 8; ++k) {
    const double a = k * std::numbers::pi / 4;
    drawTextCentered(cr, cx + d * std::cos(a), cy + d * std::sin(a), text, st);
  }
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, kEdgeAlpha);
}

void paintNumeral(cairo_t* cr, double cx, double cy, double boxSide, int v, const unsigned* pal,
                  const theme::StoneTheme& th) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", v);
  TextStyle st = numeralStyle(boxSide);
  // Values above 6 share the last colour, and zero, which has no pip colour of its own, takes that
  // of 1.
  st.color = v > 0 ? pal[std::min(v, 6)] : pal[1];
  Rect ink = textInkBounds(cr, cx, cy, text, st);
  // Centres the ink instead of the font's line box by mirroring the measured error: if text asked
  // for at 50 has its ink centred on 52, it is drawn at 48.
  double yc = 2 * cy - (ink.y + ink.h / 2);
  TextStyle shadow = st;
  shadow.color = 0x000000;
  shadow.alpha = 0.25;
  drawTextCentered(cr, cx + 0.06 * st.size, yc + 0.06 * st.size, text, shadow);
  // The edge goes over the shadow and under the numeral, whose own face then covers the dark
  // middle.
  if (pipNeedsEdge(th, st.color)) paintNumeralEdge(cr, cx, yc, text, st);
  drawTextCentered(cr, cx, yc, text, st);
}

void paintJokerStar(cairo_t* cr, double cx, double cy, double r, unsigned color) {
  // Ten corners, 36 degrees apart from the top, alternate between the full radius and 0.45 of it,
  // which gives five points.
  for (int k = 0; k < 10; ++k) {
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
  // A blank half, value 0, draws nothing, and neither does a value above 6, for which there is no
  // layout.
  if (value < 1 || value > 6) return;
  // These proportions are repeated in computePipFit; changed here alone, pips could reach over the
  // outline.
  double px = x + size / 2, py = y + size / 2, e = 0.27 * size, r = 0.1 * size;
  const double pos[7][2] = {{px - e, py - e}, {px + e, py - e}, {px - e, py}, {px, py},
                            {px + e, py},     {px - e, py + e}, {px + e, py + e}};
  unsigned color = palette[std::min(value, 6)];
  const bool edged = th && pipNeedsEdge(*th, color);
  for (int i = 0; i < 7; ++i) {
    // The highest of the seven bits is position 0. For 5, 0b1101011 sets the four corners and the
    // centre; for 6, 0b1110111 leaves out just the centre.
    if (!(kLayouts[value] & (1 << (6 - i)))) continue;
    fillCircle(cr, pos[i][0] + 0.15 * r, pos[i][1] + 0.15 * r, r, 0x000000, 0.15);
    // Lies under the pip and is 1.16 times as wide, so a rim of 0.16 r shows around it.
    if (edged) fillCircle(cr, pos[i][0], pos[i][1], 1.16 * r, 0x000000, kEdgeAlpha);
    fillCircle(cr, pos[i][0], pos[i][1], r, color, 1);
    fillCircle(cr, pos[i][0] - 0.25 * r, pos[i][1] - 0.25 * r, 0.4 * r, 0xffffff, 0.31);
  }
}

}  // namespace

// Remembers each result, since the search builds outlines and measures text many times while
// paintStone asks on every painting. The map has no lock, so calls must not overlap between
// threads.
double pipFitFactor(int shape, bool horizontal, bool numerals) {
  static std::map<int, double> cache;
  // The two low bits hold the flags and the shape sits above them, so no two combinations collide:
  // shape 3, horizontal, with numerals gives 15.
  int key = shape * 4 + (horizontal ? 2 : 0) + (numerals ? 1 : 0);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  double f = computePipFit(shape, horizontal, numerals);
  cache.emplace(key, f);
  return f;
}

// Weights the linear channels by how bright they look, green most. The weights add up to 1, so
// black gives 0 and white 1.
double relativeLuminance(unsigned c) {
  return 0.2126 * channelLight((c >> 16) & 0xFF) + 0.7152 * channelLight((c >> 8) & 0xFF) +
         0.0722 * channelLight(c & 0xFF);
}

// The order of the colours does not matter. The result runs from 1 for equal colours to 21 for
// black on white, 1.05 / 0.05; the added 0.05 also keeps the divisor above zero.
double contrastRatio(unsigned a, unsigned b) {
  const double la = relativeLuminance(a), lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Takes the lowest contrast over the surfaces a value may lie on, because one faint place is
// enough to lose it.
double pipContrast(const theme::StoneTheme& th, unsigned colour) {
  // The body runs from face to edge; the gloss lightens its top with white at 0.16, and the
  // dials of a twin disc lay a wedge of white at 0.2 under the numerals.
  double worst = std::min(contrastRatio(colour, th.face), contrastRatio(colour, th.edge));
  worst = std::min(worst, contrastRatio(colour, whitened(th.face, 0.16)));
  // The wedge is checked against both ends of the gradient, since an upright stone has one dial
  // near the top and one near the bottom.
  if (th.shape == theme::TwinDisc) {
    worst = std::min(worst, contrastRatio(colour, whitened(th.face, 0.2)));
    worst = std::min(worst, contrastRatio(colour, whitened(th.edge, 0.2)));
  }
  return worst;
}

// A contrast of exactly 3 still counts as enough.
bool pipNeedsEdge(const theme::StoneTheme& th, unsigned colour) {
  return pipContrast(th, colour) < kMinPipContrast;
}

// Turns a stone's pips and rotation into what is seen: value A belongs to the left or upper half,
// B to the other.
StoneFace stoneFace(const mi::Stone& stone) {
  StoneFace f;
  const std::vector<int>& p = stone.pips;
  if (p.size() >= 2) {
    // Half a turn or more puts the second pip first: pips 2 and 5 at rotation 2 show 5, then 2.
    bool swapped = stone.rotation == 2 || stone.rotation == 3;
    f.valueA = swapped ? p[1] : p[0];
    f.valueB = swapped ? p[0] : p[1];
  } else if (p.size() == 1) {
    // A single value appears on both halves. With no pips the values keep StoneFace's own
    // defaults.
    f.valueA = f.valueB = p[0];
  }
  // Asked several times per stone and frame: the cells come without a heap allocation.
  mi::CellList cells = mi::orientedCells(stone);
  // Two cells in the same row lie side by side; a stone with fewer than two cells counts as
  // horizontal.
  f.horizontal = cells.size() < 2 || cells[0].dr == cells[1].dr;
  return f;
}

void paintPips(cairo_t* cr, double x, double y, double size, int value, const unsigned* palette) {
  paintPipsOn(cr, x, y, size, value, palette, nullptr);
}

namespace {

// The body's box inside the stone's image, its line width, and the cell and unit.
struct Body {
  // Lower case is the body, W and H the whole image with the margin m around it. The painters
  // below unpack the fields by position, so their order is fixed.
  double x0, y0, x1, y1, w, h;
  double W, H, m, lw;
  bool hz;
  double c, u;
};

// The body: its shadow, its gradient with the gloss and pattern, and its outline.
void paintBody(cairo_t* cr, const theme::StoneTheme& th, const Body& b) {
  const auto& [x0, y0, x1, y1, w, h, W, H, m, lw, hz, c, u] = b;
  cairo_save(cr);
  // The shadow is the same outline moved right and down. The restore undoes the shift before the
  // body is painted.
  cairo_translate(cr, 0.03 * c, 0.03 * c);
  stoneOutline(cr, th.shape, x0, y0, x1, y1, hz, c);
  setColor(cr, 0x000000, 0.12);
  cairo_fill(cr);
  cairo_restore(cr);

  cairo_save(cr);
  stoneOutline(cr, th.shape, x0, y0, x1, y1, hz, c);
  // Clipping keeps the gradient, gloss and pattern inside the shape, and uses up the path, which
  // is why the outline is laid again for the stroke.
  cairo_clip(cr);
  cairo_pattern_t* grad = cairo_pattern_create_linear(x0, y0, x0, y1);
  cairo_pattern_add_color_stop_rgb(grad, 0, ((th.face >> 16) & 0xFF) / 255.0,
                                   ((th.face >> 8) & 0xFF) / 255.0, (th.face & 0xFF) / 255.0);
  cairo_pattern_add_color_stop_rgb(grad, 1, ((th.edge >> 16) & 0xFF) / 255.0,
                                   ((th.edge >> 8) & 0xFF) / 255.0, (th.edge & 0xFF) / 255.0);
  cairo_set_source(cr, grad);
  // One unit larger than the body on each side, so the fill reaches fully under the clip's
  // softened edge.
  cairo_rectangle(cr, x0 - 1, y0 - 1, w + 2, h + 2);
  cairo_fill(cr);
  cairo_pattern_destroy(grad);
  // pipContrast counts on this 0.16 of white; a stronger gloss here needs the same change there.
  fillRect(cr, {x0, y0, w, 0.15 * h}, 0xffffff, 0.16);
  if (th.pattern != 0) {
    setColor(cr, th.ink, 0.03);
    cairo_set_line_width(cr, u);
    paintPattern(cr, th.pattern, x0, y0, x1, y1, c);
  }
  cairo_restore(cr);

  // Stroked after the clip is lifted; inside it the outer half of the line would be cut away.
  stoneOutline(cr, th.shape, x0, y0, x1, y1, hz, c);
  setColor(cr, th.ink, 1);
  cairo_set_line_width(cr, lw);
  cairo_stroke(cr);
}

// What parts the halves: a twin disc's dials, else a line, on a framed body with its frames.
void paintDivider(cairo_t* cr, const theme::StoneTheme& th, const Body& b) {
  const auto& [x0, y0, x1, y1, w, h, W, H, m, lw, hz, c, u] = b;
  if (th.shape == theme::TwinDisc) {
    paintDials(cr, th, x0, y0, x1, y1, hz, lw);
  } else {
    // The frames go first, so the divider lies over their faint waves.
    if (th.shape == theme::Framed) paintFrames(cr, th, x0, y0, x1, y1, m, c, u, lw);
    // The divider stays inside the body: across the waist of a Bone it would stick out on
    // both sides, and between the two flowers of a TwinFlower it would hang in the air.
    cairo_save(cr);
    stoneOutline(cr, th.shape, x0, y0, x1, y1, hz, c);
    cairo_clip(cr);
    // On a framed body the divider runs from frame to frame, 2 m inside the image; otherwise it
    // stops 0.15 of the body short of each side. Either way it lies at c, where the two cells
    // meet.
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
}

// The halves' values: pips or numerals, or a joker's moving stars.
void paintValues(cairo_t* cr, const StoneLook& look, const theme::StoneTheme& th,
                 const unsigned* pal, const Body& b) {
  const auto& [x0, y0, x1, y1, w, h, W, H, m, lw, hz, c, u] = b;
  double ax = c / 2, ay = c / 2, bx = hz ? 1.5 * c : c / 2, by = hz ? c / 2 : 1.5 * c;
  // Phase -1 marks an ordinary stone; zero and above means a joker, whose stars replace the
  // values, so the return skips both.
  if (look.jokerPhase >= 0) {
    double phi = look.jokerPhase;
    unsigned color = rainbow(phi, 0.8);
    // The radius swings between 0.20 and 0.24 of the cell as the phase advances.
    double r = (0.22 + 0.02 * std::sin(1.5 * phi)) * c;
    paintJokerStar(cr, ax, ay, r, color);
    paintJokerStar(cr, bx, by, r, color);
    return;
  }
  // The fit is a share, so it holds for other cell sizes: with a cell of 100 and a factor of 0.8
  // the box is 88 * 0.8 = 70.4.
  double p = (c - 2 * m) * pipFitFactor(th.shape, hz, th.numerals != 0);
  if (th.numerals) {
    paintNumeral(cr, ax, ay, p, look.valueA, pal, th);
    paintNumeral(cr, bx, by, p, look.valueB, pal, th);
  } else {
    // Pips are placed by the box's corner, numerals by its centre, hence the half box taken off
    // here.
    paintPipsOn(cr, ax - p / 2, ay - p / 2, p, look.valueA, pal, &th);
    paintPipsOn(cr, bx - p / 2, by - p / 2, p, look.valueB, pal, &th);
  }
}

}  // namespace

// Paints with the image's corner at the origin, so callers translate first. Sizes come from c and
// u, not from the look's own cell and unit. A missing theme or palette falls back to the first of
// its table.
void paintStone(cairo_t* cr, const StoneLook& look, double c, double u) {
  const theme::StoneTheme& th = look.theme ? *look.theme : theme::kStoneThemes[0];
  const unsigned* pal = look.pips ? look.pips : theme::kPipPalettes[0];
  bool hz = look.horizontal;
  double W = hz ? 2 * c : c, H = hz ? c : 2 * c;
  double m = 0.06 * c;
  // The line grows with the cell up to 1.5 units but is never thinner than 1: with u = 1, a cell
  // of 100 gives 1.5 and a cell of 20 gives 1.
  double lw = std::max(1.0, std::min(0.035 * c, 1.5 * u));
  double x0 = m, y0 = m, x1 = W - m, y1 = H - m, w = x1 - x0, h = y1 - y0;
  const Body body{x0, y0, x1, y1, w, h, W, H, m, lw, hz, c, u};
  // The order is the layering: the body would cover whatever was painted before it, and the values
  // must end up over the dials or the divider.
  paintBody(cr, th, body);
  paintDivider(cr, th, body);
  paintValues(cr, look, th, pal, body);
}

}  // namespace ui
