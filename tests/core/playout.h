// Test helper: a simple player that clears a level by laying stones against their twins.
#pragma once

#include <random>
#include <string>

#include "core/board.h"

namespace testcore {

struct Playout {
  bool cleared = false;
  int moves = 0;
  std::string reason;  // why it gave up: "stuck", "no room", "no move", "too long"
};

// Plays the board as the controller would run it: each move lays a stone (from the grid or
// brought in from the stack) against a partner, the match event runs, and vanished stones
// and hit obstacles are removed at once. Preferred are twins that can meet touching
// nothing else, then the top stone of the stack, then twins that sweep a neighbour along,
// and last any two stones that match.
Playout playByTwins(mi::Board& board, std::mt19937& rng);

// Lays `mover` (lifted or fresh from the stack) next to `target` so that the two match at
// once, with `alone` only where it touches no other stone and no diamond; false, with the
// mover back where it was, when no such place is free.
bool layAgainst(mi::Board& board, mi::Stone* mover, const mi::Stone& target, bool alone);

}  // namespace testcore
