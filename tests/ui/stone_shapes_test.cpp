// The stone outlines: every shape, either way round, is one or more closed figures inside the body's
// box that cover both halves' centres, where the pips and numerals go.
#include "ui/stone_shapes.h"

#include <gtest/gtest.h>

#include "tests/ui/canvas.h"
#include "ui/themes.h"

namespace {

using uitest::Canvas;

// Figures with segments left open when the next one starts or the path ends. An open outline's
// stroke leaves a notch at its first corner, and its fill is not what its outline shows.
int openFigures(cairo_t* cr) {
  cairo_path_t* path = cairo_copy_path(cr);
  int open = 0, segments = 0;
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    switch (path->data[i].header.type) {
      case CAIRO_PATH_MOVE_TO:
        if (segments > 0) ++open;
        segments = 0;
        break;
      case CAIRO_PATH_LINE_TO:
      case CAIRO_PATH_CURVE_TO:
        ++segments;
        break;
      case CAIRO_PATH_CLOSE_PATH:
        segments = 0;
        break;
    }
  }
  if (segments > 0) ++open;
  cairo_path_destroy(path);
  return open;
}

TEST(StoneShapes, EveryShapeIsClosedInsideItsBoxAndCoversBothHalves) {
  // The painter's body box for a cell of 100: the image inset by 6 on every side.
  const double c = 100, m = 6;
  Canvas cv(1, 1);
  // 5 and 6 belong to no theme and must still give a body.
  for (int shape = theme::Rounded; shape <= theme::Octagon; ++shape) {
    for (bool horizontal : {true, false}) {
      SCOPED_TRACE(testing::Message() << "shape " << shape << (horizontal ? " horizontal" : " vertical"));
      const double W = horizontal ? 2 * c : c, H = horizontal ? c : 2 * c;
      const double x0 = m, y0 = m, x1 = W - m, y1 = H - m;
      ui::stoneOutline(cv.cr, shape, x0, y0, x1, y1, horizontal, c);
      EXPECT_EQ(openFigures(cv.cr), 0);
      // The rough edge strays a little past the box, by under 2 % of the cell.
      double ex0 = 0, ey0 = 0, ex1 = 0, ey1 = 0;
      cairo_path_extents(cv.cr, &ex0, &ey0, &ex1, &ey1);
      const double slack = 0.02 * c;
      EXPECT_GE(ex0, x0 - slack);
      EXPECT_GE(ey0, y0 - slack);
      EXPECT_LE(ex1, x1 + slack);
      EXPECT_LE(ey1, y1 + slack);
      const double bx = horizontal ? 1.5 * c : 0.5 * c, by = horizontal ? 0.5 * c : 1.5 * c;
      EXPECT_TRUE(cairo_in_fill(cv.cr, 0.5 * c, 0.5 * c));
      EXPECT_TRUE(cairo_in_fill(cv.cr, bx, by));
    }
  }
}

}  // namespace
