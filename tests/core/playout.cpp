// Test helper: a simple player that clears a level by laying stones against their twins.
#include "tests/core/playout.h"

#include <algorithm>

namespace testcore {

namespace {

// Plays a level to its end without a controller. playByTwins picks a move through twinMove, the
// stack or anyMove. These rely on layAgainst, which tries places on the real board and leaves the
// stone at the first one that matches. After each move the match event runs and settle takes the
// vanished stones and hit obstacles away, so that the next move finds their cells free. The grid
// holds only ids, so pips are looked up through the stones' own cells.
bool touchesDiamond(mi::Board& board, const mi::Stone& s) {
  for (const mi::Cell& c : mi::orientedCells(s)) {
    for (const mi::Offset& d : mi::kNeighbors) {
      const int r = s.row + c.dr + d.dr;
      const int cc = s.col + c.dc + d.dc;
      // obstacleAt is used only once the cell is known to be blocked, so its result can be
      // followed directly.
      if (board.cellAt(r, cc) == mi::kBlocked && board.obstacleAt(r, cc)->diamond) return true;
    }
  }
  return false;
}

// True when the match of the two placed twins takes nothing else along: the mover touches
// no other stone, neither touches a diamond, and no neighbour of the target shows the sum
// of a touching cell pair (the chain rule). A third stone swept along, or a random pair
// cleared by a diamond, would leave a twin without its partner.
bool meetAlone(mi::Board& board, const mi::Stone& mover, const mi::Stone& target) {
  if (touchesDiamond(board, mover) || touchesDiamond(board, target)) return false;
  // Sums of the cell pairs where the twins touch; 3 against 3 gives 6. The list has to be complete
  // before the second pass compares neighbours with it.
  std::vector<int> sums;
  for (const mi::Cell& m : mi::orientedCells(mover)) {
    for (const mi::Offset& d : mi::kNeighbors) {
      const int r = mover.row + m.dr + d.dr;
      const int c = mover.col + m.dc + d.dc;
      const int v = board.cellAt(r, c);
      // Ids are zero or more, so this catches any third stone, while empty cells and obstacles
      // pass.
      if (v >= 0 && v != mover.id && v != target.id) return false;
      if (v != target.id) continue;
      for (const mi::Cell& t : mi::orientedCells(target))
        if (target.row + t.dr == r && target.col + t.dc == c) sums.push_back(m.pips + t.pips);
    }
  }
  for (const mi::Cell& t : mi::orientedCells(target)) {
    for (const mi::Offset& d : mi::kNeighbors) {
      const int r = target.row + t.dr + d.dr;
      const int c = target.col + t.dc + d.dc;
      const int v = board.cellAt(r, c);
      if (v < 0 || v == mover.id || v == target.id) continue;
      // From here t is the neighbouring stone and hides the target's cell of the outer loop; r and
      // c were worked out from that cell beforehand.
      const mi::Stone* t = board.byId(v);
      for (const mi::Cell& n : mi::orientedCells(*t))
        if (t->row + n.dr == r && t->col + n.dc == c && std::find(sums.begin(), sums.end(), n.pips) != sums.end())
          return false;
    }
  }
  return true;
}

// The mover must already be on the grid. The search starts from it, so its partner is the second
// id of an entry.
bool matchesNow(const mi::Board& board, const mi::Stone& mover, int targetId) {
  std::vector<std::pair<int, int>> pairs;
  std::vector<int> vanish;
  std::vector<long long> examined;
  board.findAllMatches(mover, &pairs, &vanish, &examined);
  return std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) { return p.second == targetId; });
}

// What the controller does once the vanish animation has run out.
void settle(mi::Board& board) {
  // The ids are collected first, because removing a stone while walking board.stones would upset
  // the loop. The obstacles below are handled the same way.
  std::vector<int> gone;
  for (const auto& s : board.stones)
    if (s->vanishTime > 0) gone.push_back(s->id);
  for (int id : gone) board.removeStone(board.byId(id));
  std::vector<int> hit;
  for (const mi::Obstacle& o : board.obstacles)
    if (o.hit) hit.push_back(o.id);
  for (int id : hit) board.removeObstacle(id);
}

// Takes the first free place by rotation, then row, then column. The rotation is set before
// canPlace is asked, as it decides which cells the stone needs.
bool placeAnywhere(mi::Board& board, mi::Stone* s) {
  for (int rot = 0; rot < 4; ++rot) {
    s->rotation = rot;
    for (int r = 0; r < board.rows; ++r) {
      for (int c = 0; c < board.cols; ++c) {
        if (!board.canPlace(s, r, c)) continue;
        s->row = r;
        s->col = c;
        board.placeOnGrid(s);
        return true;
      }
    }
  }
  return false;
}

// Twins need the same pips in the same order, so 1|3 and 3|1 do not count as twins here.
const mi::Stone* twinOf(const mi::Board& board, const mi::Stone& s) {
  for (const auto& t : board.stones)
    if (t.get() != &s && t->pips == s.pips) return t.get();
  return nullptr;
}

bool twinMove(mi::Board& board, bool alone, int* moved) {
  for (const auto& b : board.stones) {
    const mi::Stone* a = twinOf(board, *b);
    if (!a) continue;
    // A fixed stone is not moved, but it can still be the target when the loop reaches its twin.
    if (!b->fixed && layAgainst(board, b.get(), *a, alone)) {
      *moved = b->id;
      return true;
    }
  }
  return false;
}

bool anyMove(mi::Board& board, int* moved) {
  for (const auto& b : board.stones) {
    if (b->fixed) continue;
    for (const auto& a : board.stones) {
      // The cheap test on pips alone spares layAgainst from trying every place for two stones that
      // could not match anywhere.
      if (a == b || !mi::Board::canTheorMatch(*b, mi::pipSum(*b), *a)) continue;
      if (layAgainst(board, b.get(), *a, false)) {
        *moved = b->id;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool layAgainst(mi::Board& board, mi::Stone* mover, const mi::Stone& target, bool alone) {
  const int oldRow = mover->row, oldCol = mover->col, oldRot = mover->rotation;
  const int oldActive = board.activeStoneId;
  bool onGrid = false;
  // Must be found out before lifting: a stone from the stack has no cells on the grid and must not
  // be put there when the search fails.
  for (const mi::Cell& c : mi::orientedCells(*mover))
    onGrid = onGrid || board.cellAt(oldRow + c.dr, oldCol + c.dc) == mover->id;
  // Lifted first, so that its own cells do not block places overlapping the old one.
  board.removeFromGrid(mover);
  // Set before any search, because a joker matches only if it or its partner is the moved stone.
  board.activeStoneId = mover->id;
  for (int rot = 0; rot < 4; ++rot) {
    mover->rotation = rot;
    const mi::CellList mine = mi::orientedCells(*mover);
    for (const mi::Cell& tc : mi::orientedCells(target)) {
      for (const mi::Offset& d : mi::kNeighbors) {
        for (const mi::Cell& mc : mine) {
          // Puts cell mc on the neighbour of tc. With tc at (2,3), the offset (0,1) and mc at
          // (1,0), the stone's origin becomes (1,4) and mc lands on (2,4).
          const int r = target.row + tc.dr + d.dr - mc.dr;
          const int c = target.col + tc.dc + d.dc - mc.dc;
          if (!board.canPlace(mover, r, c)) continue;
          mover->row = r;
          mover->col = c;
          // The match search reads the grid, so each try really places the stone. A good place
          // keeps it there, still active; otherwise it is lifted again.
          board.placeOnGrid(mover);
          if (matchesNow(board, *mover, target.id) && (!alone || meetAlone(board, *mover, target)))
            return true;
          board.removeFromGrid(mover);
        }
      }
    }
  }
  mover->row = oldRow;
  mover->col = oldCol;
  mover->rotation = oldRot;
  board.activeStoneId = oldActive;
  if (onGrid) board.placeOnGrid(mover);
  return false;
}

Playout playByTwins(mi::Board& board, std::mt19937& rng) {
  Playout out;
  // Ends play that makes no headway: 12 stones on the board and 8 in the stack allow 4 * 20 + 10 =
  // 90 moves.
  const int limit = 4 * static_cast<int>(board.stones.size() + board.stack.size()) + 10;
  while (!board.isCleared()) {
    if (out.moves >= limit) {
      out.reason = "too long";
      return out;
    }
    if (board.isStuck()) {
      out.reason = "stuck";
      return out;
    }
    int moved = -1;
    // Twins that can meet touching nothing else come first, then a stone from the stack,
    // then twins that sweep a neighbour along.
    if (!twinMove(board, true, &moved) && !board.stack.empty()) {
      mi::Stone* s = board.takeTopOfStack();
      const mi::Stone* twin = twinOf(board, *s);
      // A place touching nothing else is tried first. A failed try restores the stone, so the
      // second one starts from the same state.
      const bool laid = twin && (layAgainst(board, s, *twin, true) || layAgainst(board, s, *twin, false));
      if (!laid && !placeAnywhere(board, s)) {
        // Goes back on the stack, so giving up does not lose the stone.
        board.pushToStack(s);
        out.reason = "no room";
        return out;
      }
      moved = s->id;
    }
    // Still negative only if no lone twin move was found and the stack was empty.
    if (moved < 0 && !twinMove(board, false, &moved) && !anyMove(board, &moved)) {
      out.reason = "no move";
      return out;
    }
    // Needed for a stone from placeAnywhere, as the failed tries before it restored the old active
    // stone.
    board.activeStoneId = moved;
    ++out.moves;
    board.checkAndRemoveMatches(rng);
    settle(board);
  }
  out.cleared = true;
  return out;
}

}  // namespace testcore
