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

CellList orientedCells(Shape shape, int rotation, const std::vector<int>& pips) {
  const std::vector<Cell>& base = baseCells(shape);
  CellList out;
  out.count = static_cast<int>(base.size());
  int turns = rotation % 4;
  if (turns < 0) turns += 4;
  int minR = INT_MAX;
  int minC = INT_MAX;
  for (int k = 0; k < out.count; ++k) {
    Cell c = base[k];
    // (dr, dc) -> (dc, -dr) turns clockwise on screen because rows grow downward.
    for (int t = 0; t < turns; ++t) c = Cell{c.dc, -c.dr, 0};
    minR = std::min(minR, c.dr);
    minC = std::min(minC, c.dc);
    out.cells[k] = c;
  }
  for (int k = 0; k < out.count; ++k) {
    Cell& c = out.cells[k];
    c.dr -= minR;
    c.dc -= minC;
    // Short pip vectors repeat their first count, so a Line3 {2, 5} reads 2, 5, 2.
    const std::size_t i = static_cast<std::size_t>(k);
    c.pips = i < pips.size() ? pips[i] : (pips.empty() ? 1 : pips[0]);
  }
  return out;
}

std::vector<Cell> cellsForOrientation(Shape shape, int rotation, const std::vector<int>& pips) {
  const CellList cells = orientedCells(shape, rotation, pips);
  return std::vector<Cell>(cells.begin(), cells.end());
}

int pipSum(const Stone& stone) { return std::accumulate(stone.pips.begin(), stone.pips.end(), 0); }

bool isAnimating(const Stone& stone) {
  return stone.vanishTime > 0 || stone.rotateTime > 0 || stone.dropTime > 0 || stone.dropDelay > 0;
}

}  // namespace mi
