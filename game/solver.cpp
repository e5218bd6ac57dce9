// The searches for stone positions: the drop target, the automatic solver's move, the hint.
#include <algorithm>
#include <cstdlib>

#include "game/game.h"
#include "game/log.h"

namespace ui {

namespace {

constexpr double kStepSeconds = 0.15;
constexpr double kStallSeconds = 5.0;

// A cell of a stone on the grid with its pip count.
struct GridCell {
  int row;
  int col;
  int pips;
};

struct Footprint {
  GridCell cells[4];
  int count = 0;
};

Footprint footprintOf(const mi::Stone& s) {
  Footprint f;
  for (const mi::Cell& c : mi::orientedCells(s)) f.cells[f.count++] = {s.row + c.dr, s.col + c.dc, c.pips};
  return f;
}

// The solver's own match test: touching pips, without the joker rule, since the joker only
// counts for the stone just moved and the solver wants a match it can be sure of.
bool pipsPair(int pa, int sumA, int pb, int sumB) { return pb == sumA || pa == pb || pa == sumB; }

bool touching(const GridCell& a, const GridCell& b) { return std::abs(a.row - b.row) + std::abs(a.col - b.col) == 1; }

}  // namespace

bool Game::findBestPlacement(mi::Stone* stone, int row, int col, int* outRow, int* outCol) {
  if (!stone) return false;
  if (board.canPlace(stone, row, col)) {
    *outRow = row;
    *outCol = col;
    return true;
  }
  for (int radius = 1; radius <= 3; ++radius) {
    int bestDist = radius + 1, bestRow = 0, bestCol = 0;
    for (int r = row - radius; r <= row + radius; ++r) {
      for (int c = col - radius; c <= col + radius; ++c) {
        const int dist = std::abs(r - row) + std::abs(c - col);
        if (dist > radius || dist >= bestDist || !board.canPlace(stone, r, c)) continue;
        bestDist = dist;
        bestRow = r;
        bestCol = c;
      }
    }
    if (bestDist <= radius) {
      *outRow = bestRow;
      *outCol = bestCol;
      return true;
    }
  }
  return false;
}

bool Game::findHintPair(int* idA, int* idB) const {
  for (const std::unique_ptr<mi::Stone>& a : board.stones) {
    const int sumA = mi::pipSum(*a);
    for (const std::unique_ptr<mi::Stone>& b : board.stones) {
      if (b->id == a->id || !mi::Board::canTheorMatch(*a, sumA, *b)) continue;
      *idA = a->id;
      *idB = b->id;
      return true;
    }
  }
  return false;
}

void Game::autoSolveStep() {
  // The partners (still stones, in board order) with what does not change while movers are
  // tried against them; the movers are the partners that are not weights.
  struct Partner {
    mi::Stone* stone;
    int sum;
    Footprint cells;
  };
  std::vector<Partner> info;
  info.reserve(board.stones.size());
  for (const std::unique_ptr<mi::Stone>& s : board.stones)
    if (!mi::isAnimating(*s)) info.push_back({s.get(), mi::pipSum(*s), footprintOf(*s)});

  for (const Partner& mover : info) {
    mi::Stone* a = mover.stone;
    if (a->fixed) continue;
    const int sumA = mover.sum;
    const int origRow = a->row, origCol = a->col, origRotation = a->rotation;
    mi::CellList rotated[4];
    for (int rot = 0; rot < 4; ++rot) rotated[rot] = mi::orientedCells(a->shape, rot, a->pips);
    // Taking A off once for all partners leaves the grid as putting it back after each would.
    board.removeFromGrid(a);

    for (const Partner& partner : info) {
      const mi::Stone* b = partner.stone;
      if (b->id == a->id || !mi::Board::canTheorMatch(*b, partner.sum, *a)) continue;
      // No position can match when no pip of A pairs with a pip of B; the pips a stone shows do
      // not depend on its rotation, so this skips the whole search for most pairs.
      bool anyPair = false;
      for (const mi::Cell& ca : rotated[0])
        for (int k = 0; k < partner.cells.count; ++k)
          anyPair = anyPair || pipsPair(ca.pips, sumA, partner.cells.cells[k].pips, partner.sum);
      if (!anyPair) continue;
      // Every position puts a cell of A on a neighbour of B; a taken neighbour rules out all
      // positions through it, whatever the rotation, and a partner walled in needs no search.
      bool open[4][4] = {};
      bool anyOpen = false;
      for (int k = 0; k < partner.cells.count; ++k)
        for (int d = 0; d < 4; ++d) {
          const GridCell& cb = partner.cells.cells[k];
          open[k][d] = board.isEmpty(cb.row + mi::kNeighbors[d].dr, cb.col + mi::kNeighbors[d].dc);
          anyOpen = anyOpen || open[k][d];
        }
      if (!anyOpen) continue;

      for (int rot = 0; rot < 4; ++rot) {
        const mi::CellList& cellsA = rotated[rot];
        for (int k = 0; k < partner.cells.count; ++k) {
          const GridCell& cb = partner.cells.cells[k];
          for (int dir = 0; dir < 4; ++dir) {
            if (!open[k][dir]) continue;
            const int tr = cb.row + mi::kNeighbors[dir].dr, tc = cb.col + mi::kNeighbors[dir].dc;
            for (const mi::Cell& anchor : cellsA) {
              const int originRow = tr - anchor.dr, originCol = tc - anchor.dc;
              Footprint placed;
              bool usable = true;
              for (const mi::Cell& c : cellsA) {
                const GridCell g{originRow + c.dr, originCol + c.dc, c.pips};
                if (!board.isEmpty(g.row, g.col)) {
                  usable = false;
                  break;
                }
                placed.cells[placed.count++] = g;
              }
              if (!usable) continue;
              bool matches = false;
              for (int i = 0; i < placed.count && !matches; ++i)
                for (int j = 0; j < partner.cells.count && !matches; ++j)
                  matches = touching(placed.cells[i], partner.cells.cells[j]) &&
                            pipsPair(placed.cells[i].pips, sumA, partner.cells.cells[j].pips, partner.sum);
              if (!matches) continue;

              a->row = originRow;
              a->col = originCol;
              a->rotation = rot;
              board.placeOnGrid(a);
              board.moves += 1;
              board.activeStoneId = a->id;
              movePending = true;
              autoStallTime = 0;
              if (boardScrolls) {
                // Bring the placed stone towards the upper third, where the player looks.
                boardY += 0.3 * (hudH + 32 * unit + viewH / 3 - a->row * cell - boardY);
                clampScroll();
              }
              return;
            }
          }
        }
      }
    }
    a->row = origRow;
    a->col = origCol;
    a->rotation = origRotation;
    board.placeOnGrid(a);
  }

  if (mi::Stone* s = board.takeTopOfStack()) {
    const int origRow = s->row, origCol = s->col, origRotation = s->rotation;
    for (int rot = 0; rot < 4; ++rot) {
      s->rotation = rot;
      const mi::CellList cells = mi::orientedCells(*s);
      for (int r = 0; r < board.rows; ++r) {
        for (int c = 0; c < board.cols; ++c) {
          bool free = true;
          for (const mi::Cell& cell : cells) free = free && board.isEmpty(r + cell.dr, c + cell.dc);
          if (!free) continue;
          s->row = r;
          s->col = c;
          board.placeOnGrid(s);
          return;
        }
      }
    }
    // Back where it waited, so it is shown and taken from the same cell as before.
    s->row = origRow;
    s->col = origCol;
    s->rotation = origRotation;
    board.pushToStack(s);
  }

  autoStallTime += kStepSeconds;
  if (autoStallTime > kStallSeconds) {
    dbg("Selbstloeser steckt fest \u2014 Level %d neu", level);
    autoStallTime = 0;
    // startLevel switches the solver off and forgets the payment; a solver the player bought (or
    // the free one) must go on playing the new board, as after the stuck-board restart. Only a
    // bought solver (or the demonstration) made the level score nothing; the free one scores on.
    const bool paid = autoPaid, assisted = board.assisted;
    startLevel(level);
    autoActive = true;
    autoPaid = paid;
    board.assisted = assisted || attract;
  }
}

}  // namespace ui
