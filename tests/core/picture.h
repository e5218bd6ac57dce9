// Test helper: boards drawn as short text pictures, so a matching case reads at a glance.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/board.h"

namespace testcore {

// Builds `board` from rows of space-separated cells:
//   ".."  empty cell
//   "a3"  a cell of stone a showing 3 pips ("a-" shows -1); a stone's cells give its shape
//         and rotation; stones get ids a=0, b=1, ... and are added in letter order
//   "+3", "-2"  an obstacle with that multiplier change; "<>" a diamond
// `marks` sets flags, e.g. "joker:a dynamite:bc fixed:d vanishing:e turning:f lifted:g".
// Obstacles get ids 1000, 1001, ... in reading order. The board is resized and cleared.
void buildBoard(mi::Board& board, const std::vector<std::string>& rows, const std::string& marks = "");

int idOf(char name);
// Ids as letters, in order: {0, 2, 1} -> "acb".
std::string namesOf(const std::vector<int>& ids);
// Pair entries as "ab ab cc".
std::string pairsText(const std::vector<std::pair<int, int>>& pairs);
// A stone for stack or hand tests: a domino with the given pips.
mi::Stone domino(int id, int a, int b);

}  // namespace testcore
