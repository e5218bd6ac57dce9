// The window's sizing rules without SDL: fitting to an output, which size is kept, the scale,
// which corner a position places.
#include "app/window_rules.h"

#include <algorithm>
#include <cmath>

namespace app {

Fitted fitToOutput(Size stored, Size usable) {
  Fitted f{stored, kMinimumWindow};
  if (usable.w <= 0 || usable.h <= 0) return f;
  // An area of 640×480 leaves 620×420, which then caps the window and its minimum alike; the floor
  // of 1 keeps the room positive when the area is smaller than the frame's.
  const Size room{std::max(1, usable.w - kFrameRoom.w), std::max(1, usable.h - kFrameRoom.h)};
  f.window = Size{std::min(stored.w, room.w), std::min(stored.h, room.h)};
  f.minimum = Size{std::min(kMinimumWindow.w, room.w), std::min(kMinimumWindow.h, room.h)};
  return f;
}

bool isChosenSize(Size reported, WindowState state, Size output) {
  if (state.fullscreen || state.maximized || state.minimized) return false;
  if (reported.w <= 0 || reported.h <= 0) return false;
  // Being smaller in one direction is enough: 1280×690 on a 1280×700 output is kept, and an output
  // of unknown size rules nothing out.
  return output.w <= 0 || output.h <= 0 || reported.w < output.w || reported.h < output.h;
}

Drawable deriveDrawable(Size logical, Size pixels, Size outputLogical, Size outputPixels) {
  if (logical.w <= 0 || logical.h <= 0 || pixels.w <= 0 || pixels.h <= 0) return Drawable{pixels, 1.0};
  const double reported = static_cast<double>(pixels.w) / logical.w;
  if (outputLogical.w <= 0 || outputPixels.w <= 0) return Drawable{pixels, reported};
  const double ceiling = static_cast<double>(outputPixels.w) / outputLogical.w;
  // A hundredth's leeway: pixel sizes are rounded from fractional scales.
  if (reported <= ceiling * 1.01) return Drawable{pixels, reported};
  // With a ceiling of 2, a 1280×700 window reported as 5120×2800 gets 2560×1400; both sides follow
  // from the ratio of the widths.
  const Size consistent{static_cast<int>(std::lround(logical.w * ceiling)),
                        static_cast<int>(std::lround(logical.h * ceiling))};
  return Drawable{consistent, ceiling};
}

Corner placedCorner(Point asked, Point reported, Borders frame) {
  // With both borders 0 the two comparisons below would be the same test and could not tell the
  // corners apart.
  if (frame.left <= 0 && frame.top <= 0) return Corner::Unknown;
  if (reported == Point{asked.x + frame.left, asked.y + frame.top}) return Corner::Frame;
  if (reported == asked) return Corner::Client;
  return Corner::Unknown;
}

Point frameCorner(Point client, Borders frame) { return Point{client.x - frame.left, client.y - frame.top}; }

Point positionFor(Corner rule, Point corner, Borders frame) {
  // Unknown is treated like Frame. For Client, corner 100,100 with borders 4 and 30 gives 104,130,
  // which frameCorner turns back into 100,100.
  if (rule != Corner::Client) return corner;
  return Point{corner.x + frame.left, corner.y + frame.top};
}

}  // namespace app
