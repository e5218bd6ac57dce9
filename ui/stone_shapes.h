// The outlines of the stone bodies, one per theme shape.
#pragma once

#include <cairo.h>

namespace ui {

// The body outline of a shape, its own path or the rounded rectangle that stands in for it.
void stoneOutline(cairo_t* cr, int shape, double x0, double y0, double x1, double y1,
                  bool horizontal, double c);

}  // namespace ui
