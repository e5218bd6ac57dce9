// The obstacles of the board: rocks and diamonds.
#pragma once

#include <cairo.h>

#include "core/board.h"

namespace ui {

// A rock or a diamond in the cell whose corner is (x, y).
void drawObstacle(cairo_t* cr, const mi::Obstacle& obstacle, double x, double y, double cell,
                  double unit);

}  // namespace ui
