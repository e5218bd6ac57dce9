// Small helpers shared by the controller's sources.
#pragma once

#include <random>

#include "core/stone.h"

namespace ui {

struct Game;

// A uniform double in [0, 1) from two 32-bit outputs, as the standard distribution draws it.
inline double frand(std::mt19937& rng) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng); }

// Where effects start from: the screen corner of a stone's cells' bounding box.
struct StoneRect {
  double left = 0;
  double top = 0;
};
StoneRect stoneRect(const Game& game, const mi::Stone& stone);

}  // namespace ui
