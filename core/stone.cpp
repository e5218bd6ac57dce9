// Stones: base cell tables and the rotation of a shape into grid cells.
#include "core/stone.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace mi {

const std::vector<Cell>& baseCells(Shape shape) {
  static const std::vector<Cell> kDomino = {{0, 0, 0}, {0, 1, 0}};
  static const std::vector<Cell> kLine3 = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
  static const std::vector<Cell> kL = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  static const std::vector<Cell> kT = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 1, 0}};
  switch (shape) {
    case Line3: return kLine3;
    case L: return kL;
    case T: return kT;
    default: return kDomino;
  }
}

std::vector<Cell> cellsForOrientation(Shape shape, int rotation, const std::vector<int>& pips) {
  std::vector<Cell> cells = baseCells(shape);
  int turns = rotation % 4;
  if (turns < 0) turns += 4;
  int minR = INT_MAX;
  int minC = INT_MAX;
  for (Cell& c : cells) {
    // (dr, dc) -> (dc, -dr) turns clockwise on screen because rows grow downward.
    for (int t = 0; t < turns; ++t) c = Cell{c.dc, -c.dr, 0};
    minR = std::min(minR, c.dr);
    minC = std::min(minC, c.dc);
  }
  for (std::size_t k = 0; k < cells.size(); ++k) {
    Cell& c = cells[k];
    c.dr -= minR;
    c.dc -= minC;
    // Short pip vectors repeat their first count, so a Line3 {2, 5} reads 2, 5, 2.
    c.pips = k < pips.size() ? pips[k] : (pips.empty() ? 1 : pips[0]);
  }
  return cells;
}

std::vector<Cell> cellsOf(const Stone& stone) {
  return cellsForOrientation(stone.shape, stone.rotation, stone.pips);
}

int pipSum(const Stone& stone) { return std::accumulate(stone.pips.begin(), stone.pips.end(), 0); }

bool isAnimating(const Stone& stone) {
  return stone.vanishTime > 0 || stone.rotateTime > 0 || stone.dropTime > 0 || stone.dropDelay > 0;
}

}  // namespace mi
