// The obstacles of the board: rocks and diamonds.
#include "ui/obstacles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ui/draw.h"
#include "ui/random.h"

namespace ui {

namespace {

// An obstacle's square: its corner, side and margin, the unit and the opacity while it vanishes.
struct Square {
  // drawRock and drawDiamond unpack these by structured binding, which goes by position:
  // reordering the members would silently swap values there.
  double bx, by, S, m, u, A;
};

// A rock's colours, blocks, cracks and specks come from its id, so it looks the same every frame.
void drawRock(cairo_t* cr, const mi::Obstacle& ob, const Square& q) {
  const auto& [bx, by, S, m, u, A] = q;
  static constexpr unsigned kRock[3][3] = {
      {0x5d4e37, 0x7a6b52, 0x4a3e2b}, {0x4a5568, 0x636f82, 0x3a4350}, {0x5c3a21, 0x7d5438, 0x4a2e18}};
  // The product wraps in 32 bits. Every draw below advances the same state, so adding, dropping or
  // moving one changes the look of all that follows in every rock.
  XorShift rng(static_cast<uint32_t>(ob.id) * 31337u + 7u);
  const unsigned* pal = kRock[static_cast<int>(3 * rng.next()) % 3];
  fillRoundedRect(cr, {bx, by, S, S}, 0.1 * S, pal[0], A);
  for (int i = 0; i < 4; ++i) {
    // A block starts in the upper left quarter and is cut at the margin. In a cell of 100, S is 88
    // and m is 6: left lies at most 44 in, which leaves at least 38, so neither size can turn
    // negative.
    double left = bx + rng.next() * S / 2;
    double top = by + rng.next() * S / 2;
    double w = std::min(bx + S - m - left, (0.2 + 0.35 * rng.next()) * S);
    double h = std::min(by + S - m - top, (0.15 + 0.3 * rng.next()) * S);
    fillRoundedRect(cr, {left, top, w, h}, 0.05 * S, pal[1], 0.75 * A);
  }
  int cracks = 2 + static_cast<int>(3 * rng.next()) % 3;
  for (int i = 0; i < cracks; ++i) {
    double sx = bx + (0.1 + 0.8 * rng.next()) * S;
    double sy = by + (0.1 + 0.8 * rng.next()) * S;
    // A crack runs downwards by 0.1 to 0.4 S and drifts at most 0.2 S sideways; one starting at
    // 0.9 S would leave the rock, hence the clamp.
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
}

// A diamond glints as it turns: the glow and the three sparkles follow its angle.
void drawDiamond(cairo_t* cr, const mi::Obstacle& ob, const Square& q) {
  const auto& [bx, by, S, m, u, A] = q;
  double cx = bx + S / 2, cy = by + S / 2, hw = 0.4 * S, hh = 0.45 * S;
  // Ranges from 0.4 to 1 and scales both the radius and the opacity of the glow. At its widest the
  // glow reaches 0.56 S, about 0.49 of the cell, so it passes the square but stays in the cell.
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
  // Keeps the path, so the stroke below outlines the same rhombus.
  cairo_fill_preserve(cr);
  setColor(cr, 0x006064, A);
  cairo_set_line_width(cr, 2 * u);
  cairo_stroke(cr);
  rhombus(cx, cy - 0.9 * hh, cx + 0.7 * hw, cy - 0.1 * hh, cx, cy, cx - 0.7 * hw, cy - 0.1 * hh);
  setColor(cr, 0x80deca, A);
  cairo_fill(cr);
  drawLine(cr, cx - 0.7 * hw, cy - 0.1 * hh, cx + 0.7 * hw, cy - 0.1 * hh, u, 0xb2ebf2, 0.5 * A);
  // Different rates and phases keep the three sparkles from peaking together.
  double a = ob.angle;
  fillCircle(cr, cx - 0.3 * hw, cy - 0.35 * hh, 0.04 * S, 0xffffff, (0.5 + 0.5 * std::sin(2.3 * a)) * A);
  fillCircle(cr, cx + 0.2 * hw, cy - 0.15 * hh, 0.03 * S, 0xffffff,
             (0.5 + 0.5 * std::sin(3.1 * a + 1.5)) * A);
  fillCircle(cr, cx + 0.1 * hw, cy + 0.25 * hh, 0.035 * S, 0xffffff,
             (0.5 + 0.5 * std::sin(1.7 * a + 3)) * A);
}

}  // namespace

void drawObstacle(cairo_t* cr, const mi::Obstacle& ob, double x, double y, double c, double u) {
  double m = 0.06 * c, bx = x + m, by = y + m, S = c - 2 * m;
  // Solid down to a vanishTime of 0.5, then fading in proportion: 0.25 gives half opacity. Zero or
  // less means not vanishing and draws solid.
  double A = ob.vanishTime > 0 ? std::min(1.0, 2 * ob.vanishTime) : 1;
  const Square square{bx, by, S, m, u, A};
  if (ob.diamond)
    drawDiamond(cr, ob, square);
  else
    drawRock(cr, ob, square);
}

}  // namespace ui
