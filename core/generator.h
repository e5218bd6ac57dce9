// Level generation and sizing: stones in identical pairs, placement, stack, obstacles.
#pragma once

#include <random>
#include <utility>

#include "core/board.h"

namespace mi {

// 2 per level up to level 10, then one per level.
int stonesForLevel(int level);

// How many stones start on the grid; the rest wait in the stack.
int maxStonesOnBoard(int rows, int cols);

// Grid (rows, cols) for a window of the given logical size, so that the stones cover about
// a third of the cells and no column is narrower than minCell.
std::pair<int, int> boardSizeFor(double width, double height, double minCell, int stones);

// Fills an already resized board with a fresh level. Leaves score 0 and an empty history.
void generate(Board& board, int stones, int level, std::mt19937& rng);

}  // namespace mi
