// Ornament and information in motion: what stands still when the player asks for less motion.
#include "ui/motion.h"

#include "ui/appearance.h"

namespace ui {

bool ornamentMoves() { return !appearance().reducedMotion; }

double ornamentTime(const Ctx& ctx) { return ornamentMoves() ? ctx.time : 0; }

void ornamentAnimates(Ctx& ctx) {
  if (ornamentMoves()) ctx.animating = true;
}

double motionShare() { return ornamentMoves() ? 1 : 0.4; }

}  // namespace ui
