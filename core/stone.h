// Stones: the puzzle piece, its shapes and the cells it covers in each rotation.
#pragma once

#include <vector>

namespace mi {

// Stored as a plain int in the stone; values outside the table act as Domino.
enum Shape : int {
  Domino = 0,
  Line3 = 1,
  L = 2,
  T = 3,
};

struct Cell {
  int dr = 0;    // row offset from the stone's origin, >= 0
  int dc = 0;    // column offset from the stone's origin, >= 0
  int pips = 0;  // dots shown on this cell
};

struct Stone {
  int id = 0;
  Shape shape = Domino;
  std::vector<int> pips;  // one count per base cell; negative never matches
  int row = 0;
  int col = 0;
  int rotation = 0;  // quarter turns clockwise, 0..3
  bool inStack = false;
  double vanishTime = 0;  // > 0: being removed; the controller deletes it at 0
  double rotateTime = 0;
  double dropTime = 0;  // runs from 1 down to 0
  double flyFromX = 0;
  double flyFromY = 0;
  double dropDelay = 0;  // wait before dropTime starts counting
  bool dynamite = false;
  double fuseLeft = 0;
  double fuseTotal = 0;
  bool fixed = false;  // a weight: the player may neither lift nor turn it
  double denyTime = 0;
  bool joker = false;
};

// The shape's cells in rotation 0, in the order that assigns pips (k-th cell, k-th count).
const std::vector<Cell>& baseCells(Shape shape);

// The cells of a shape turned `rotation` quarter turns clockwise, normalised so the
// bounding box starts at the origin, each with its pip count. Base-table order.
std::vector<Cell> cellsForOrientation(Shape shape, int rotation, const std::vector<int>& pips);

// The same cells without a heap allocation, for the match and placement loops that
// look at every stone several times per event.
struct CellList {
  Cell cells[4];
  int count = 0;
  const Cell* begin() const { return cells; }
  const Cell* end() const { return cells + count; }
  int size() const { return count; }
  const Cell& operator[](int k) const { return cells[k]; }
};
CellList orientedCells(Shape shape, int rotation, const std::vector<int>& pips);
inline CellList orientedCells(const Stone& stone) {
  return orientedCells(stone.shape, stone.rotation, stone.pips);
}

// Total of all pips; 0 for none.
int pipSum(const Stone& stone);

// Animating stones are skipped by matching and cannot be turned.
bool isAnimating(const Stone& stone);

}  // namespace mi
