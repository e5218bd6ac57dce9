// The reference solver move: every loop of the rule written out, no shortcuts.
#include "tests/game/reference.h"

#include <cstdlib>
#include <vector>

namespace gametest {

namespace {

// Two stones match when a cell of one lies directly beside a cell of the other and either their
// pips are equal or one cell's pips equal the other stone's total: a 1|2 totals 3, so it matches a
// neighbouring 3.
bool directMatch(const mi::Board& board, const mi::Stone& a, const mi::Stone& b) {
  const int sumA = mi::pipSum(a), sumB = mi::pipSum(b);
  for (const mi::Cell& ca : mi::cellsForOrientation(a.shape, a.rotation, a.pips))
    for (const mi::Cell& cb : mi::cellsForOrientation(b.shape, b.rotation, b.pips)) {
      const int dr = (a.row + ca.dr) - (b.row + cb.dr), dc = (a.col + ca.dc) - (b.col + cb.dc);
      if (std::abs(dr) + std::abs(dc) != 1) continue;
      if (cb.pips == sumA || ca.pips == cb.pips || ca.pips == sumB) return true;
    }
  (void)board;
  return false;
}

}  // namespace

RefMove referenceStep(mi::Board& board) {
  std::vector<mi::Stone*> partners, movers;
  // Animating stones take no part, neither as movers nor as partners; fixed ones remain partners
  // only.
  for (const auto& s : board.stones)
    if (!mi::isAnimating(*s)) partners.push_back(s.get());
  for (mi::Stone* s : partners)
    if (!s->fixed) movers.push_back(s);

  for (mi::Stone* a : movers) {
    for (mi::Stone* b : partners) {
      if (b->id == a->id || !mi::Board::canTheorMatch(*b, mi::pipSum(*b), *a)) continue;
      const int row = a->row, col = a->col, rotation = a->rotation;
      // Lifted first, so that the mover's own cells count as free and it may overlap its old
      // place.
      board.removeFromGrid(a);
      for (int rot = 0; rot < 4; ++rot) {
        const std::vector<mi::Cell> cellsA = mi::cellsForOrientation(a->shape, rot, a->pips);
        for (const mi::Cell& cb : mi::cellsForOrientation(b->shape, b->rotation, b->pips)) {
          for (const mi::Offset& d : mi::kNeighbors) {
            const int tr = b->row + cb.dr + d.dr, tc = b->col + cb.dc + d.dc;
            for (const mi::Cell& ca : cellsA) {
              // Puts cell ca on the target: with tr = 2 and ca.dr = 1 the stone's row becomes 1.
              a->row = tr - ca.dr;
              a->col = tc - ca.dc;
              a->rotation = rot;
              bool usable = true;
              for (const mi::Cell& c : cellsA) usable = usable && board.isEmpty(a->row + c.dr, a->col + c.dc);
              // Checks the whole stones, so the match may come from other cells than ca and cb.
              if (usable && directMatch(board, *a, *b)) {
                // The first hit ends the search, so the loop order decides the move.
                board.placeOnGrid(a);
                return RefMove::Pair;
              }
            }
          }
        }
      }
      // The trials overwrote the position; it must be back before the next partner is tried.
      a->row = row;
      a->col = col;
      a->rotation = rotation;
      board.placeOnGrid(a);
    }
  }

  if (mi::Stone* s = board.takeTopOfStack()) {
    const int row = s->row, col = s->col, rotation = s->rotation;
    // Rotation is outermost: any fit in rotation 0 beats an earlier cell in rotation 1.
    for (int rot = 0; rot < 4; ++rot)
      for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.cols; ++c) {
          s->rotation = rot;
          s->row = r;
          s->col = c;
          bool usable = true;
          for (const mi::Cell& cell : mi::cellsForOrientation(s->shape, rot, s->pips))
            usable = usable && board.isEmpty(r + cell.dr, c + cell.dc);
          if (usable) {
            board.placeOnGrid(s);
            return RefMove::Stack;
          }
        }
    // No fit: the stone returns to the stack with its waiting position.
    s->row = row;
    s->col = col;
    s->rotation = rotation;
    board.pushToStack(s);
  }
  return RefMove::None;
}

}  // namespace gametest
