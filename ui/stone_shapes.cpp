// The outlines of the stone bodies, one per theme shape.
#include "ui/stone_shapes.h"

#include <algorithm>
#include <cmath>

#include "ui/draw.h"
#include "ui/random.h"
#include "ui/themes.h"

namespace ui {

namespace {

constexpr double kPi = M_PI;

// Appends nothing and returns false for shapes drawn as a plain rounded rectangle.
bool buildShapePath(cairo_t* cr, int shape, double x0, double y0, double x1, double y1,
                    bool horizontal, double c) {
  cairo_new_path(cr);
  double w = x1 - x0, h = y1 - y0;
  double xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
  auto curve = [cr](double cx, double cy, double x, double y) {
    cairo_curve_to(cr, cx, cy, cx, cy, x, y);
  };
  switch (shape) {
    case theme::Hexagon:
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
      break;
    case theme::Bone:
      if (horizontal) {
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
      double j = 0.04 * w;
      cairo_move_to(cr, xm, y0 + j);
      cairo_line_to(cr, x1 - j, ym);
      cairo_line_to(cr, xm, y1 - j);
      cairo_line_to(cr, x0 + j, ym);
      break;
    }
    case theme::TwinDisc:
      if (horizontal) {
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
      cairo_move_to(cr, x0, y0);
      cairo_line_to(cr, x1, y0);
      cairo_line_to(cr, x1, ym);
      curve(x1, y1, xm, y1);
      curve(x0, y1, x0, ym);
      break;
    case theme::TwinFlower: {
      double along = horizontal ? w : h, across = horizontal ? h : w;
      double r = 0.44 * std::min(along / 2, across);
      double centres[2][2] = {{horizontal ? x0 + w / 4 : xm, horizontal ? ym : y0 + h / 4},
                              {horizontal ? x1 - w / 4 : xm, horizontal ? ym : y1 - h / 4}};
      for (int f = 0; f < 2; ++f) {
        for (int k = 0; k < 20; ++k) {
          double a = 2 * kPi * k / 20;
          double rr = r * (1 + 0.1 * std::cos(8 * a));
          double px = centres[f][0] + rr * std::cos(a), py = centres[f][1] + rr * std::sin(a);
          if (k == 0)
            cairo_move_to(cr, px, py);
          else
            cairo_line_to(cr, px, py);
        }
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
      return false;
  }
  cairo_close_path(cr);
  return true;
}

double fallbackRadius(int shape, double h, double c) {
  if (shape == theme::Pill) return h / 2;
  if (shape == theme::Diamond) return 0.05 * c;
  return 0.12 * c;
}

}  // namespace

// The body outline of a shape, its own path or the rounded rectangle that stands in for it.
void outline(cairo_t* cr, int shape, double x0, double y0, double x1, double y1, bool horizontal,
             double c) {
  if (!buildShapePath(cr, shape, x0, y0, x1, y1, horizontal, c)) {
    cairo_new_path(cr);
    roundedRectPath(cr, {x0, y0, x1 - x0, y1 - y0}, fallbackRadius(shape, y1 - y0, c));
  }
}

}  // namespace ui
