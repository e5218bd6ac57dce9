// Ornament and information in motion: what stands still when the player asks for less motion.
#pragma once

#include "ui/ctx.h"

namespace ui {

// Whether ornament (a sway, a bob, a pulse, a drifting backdrop, a rainbow) moves at all.
bool ornamentMoves();
// The time ornament moves by: the frame's, or under reduced motion a moment that never passes,
// so a screen drawn twice is drawn the same.
double ornamentTime(const Ctx& ctx);
// Keeps the frame rate up for ornament that moves this frame; a still one lets the frame rest.
void ornamentAnimates(Ctx& ctx);
// The share of a movement that carries information (a fly-in, a burst of debris) kept under
// reduced motion: its duration and its amount.
double motionShare();

}  // namespace ui
