// The rectangle of every hit test and layout box, in logical pixels.
#pragma once

namespace ui {

// Rectangle of every hit test, in logical pixels. Left and top edges are inside, right and bottom
// edges outside, so adjacent rectangles never both contain a point.
struct Rect {
  double x = 0, y = 0, w = 0, h = 0;

  bool contains(double px, double py) const {
    // Written so that a NaN coordinate fails every comparison and is never inside.
    return px >= x && px < x + w && py >= y && py < y + h;
  }
};

}  // namespace ui
