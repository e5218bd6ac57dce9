// A straightforward transcription of the solver's move search, to check the game's faster one.
#pragma once

#include "core/board.h"

namespace gametest {

enum class RefMove { Pair, Stack, None };

// One solver move on the board, searched in the plain nested order: movers, partners, rotations,
// partner cells, directions, mover cells. Places the stone it moves; counts nothing.
RefMove referenceStep(mi::Board& board);

}  // namespace gametest
