// What lies over a stone: the dynamite's fuse, the joker's rim and the weight's padlock.
#pragma once

#include <cairo.h>

#include "core/stone.h"

namespace ui {

// Fuse, joker rim and padlock over a stone whose image has its corner at (x, y).
void drawStoneOverlay(cairo_t* cr, const mi::Stone& stone, double x, double y, double cell,
                      double unit, double time);

}  // namespace ui
