// The window's sizing rules without SDL: fitting to an output, which size is kept, the scale.
#include "app/window_rules.h"

#include <algorithm>
#include <cmath>

namespace app {

Fitted fitToOutput(Size stored, Size usable) {
  Fitted f{stored, kMinimumWindow};
  if (usable.w <= 0 || usable.h <= 0) return f;
  // The floor of 1 keeps the room positive on an output smaller than the frame allowance: a usable
  // height of 50 would otherwise give -10.
  const Size room{std::max(1, usable.w - kFrameRoom.w), std::max(1, usable.h - kFrameRoom.h)};
  f.window = Size{std::min(stored.w, room.w), std::min(stored.h, room.h)};
  // A usable area of 800×480 leaves room for 780×420, so the minimum becomes 640×420.
  f.minimum = Size{std::min(kMinimumWindow.w, room.w), std::min(kMinimumWindow.h, room.h)};
  return f;
}

bool isChosenSize(Size reported, WindowState state, Size output) {
  if (state.fullscreen || state.maximized || state.minimized) return false;
  if (reported.w <= 0 || reported.h <= 0) return false;
  // One side short of the output is enough: 1280×690 on a 1280×720 output counts as chosen,
  // 1280×720 does not. An output of unknown size rules nothing out.
  return output.w <= 0 || output.h <= 0 || reported.w < output.w || reported.h < output.h;
}

Drawable deriveDrawable(Size logical, Size pixels, Size outputLogical, Size outputPixels) {
  if (logical.w <= 0 || logical.h <= 0 || pixels.w <= 0 || pixels.h <= 0) return Drawable{pixels, 1.0};
  const double reported = static_cast<double>(pixels.w) / logical.w;
  if (outputLogical.w <= 0 || outputPixels.w <= 0) return Drawable{pixels, reported};
  // Only widths are compared; the height later follows the same ratio.
  const double ceiling = static_cast<double>(outputPixels.w) / outputLogical.w;
  // A hundredth's leeway: pixel sizes are rounded from fractional scales.
  if (reported <= ceiling * 1.01) return Drawable{pixels, reported};
  // A 1280×700 window reported as 5120 pixels wide has ratio 4; on an output with ratio 2 that
  // exceeds 2.02, so the buffer becomes 2560×1400.
  const Size consistent{static_cast<int>(std::lround(logical.w * ceiling)),
                        static_cast<int>(std::lround(logical.h * ceiling))};
  return Drawable{consistent, ceiling};
}

}  // namespace app
