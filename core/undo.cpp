// Undo: bounded snapshots of stones, stack, obstacles and counters, and their restoring.
#include "core/board.h"

namespace mi {

namespace {

// What a snapshot keeps of a stone, one list for saving and restoring so the two cannot drift
// apart. Animation is deliberately not part of it: a restored board starts still. A restored
// stone's inStack is set again by addStone or addToStack.
template <class To, class From>
void copyKept(To& to, const From& from) {
  to.id = from.id;
  to.shape = from.shape;
  to.pips = from.pips;
  to.row = from.row;
  to.col = from.col;
  to.rotation = from.rotation;
  to.inStack = from.inStack;
  to.dynamite = from.dynamite;
  to.fuseLeft = from.fuseLeft;
  to.fuseTotal = from.fuseTotal;
  to.fixed = from.fixed;
  to.joker = from.joker;
}

Board::StoneState stateOf(const Stone& s) {
  Board::StoneState st;
  copyKept(st, s);
  return st;
}

Stone stoneFrom(const Board::StoneState& st) {
  Stone s;
  copyKept(s, st);
  return s;
}

}  // namespace

void Board::saveSnapshot() {
  Snapshot snap;
  snap.stones.reserve(stones.size());
  for (const std::unique_ptr<Stone>& s : stones) snap.stones.push_back(stateOf(*s));
  snap.stack.reserve(stack.size());
  for (const std::unique_ptr<Stone>& s : stack) {
    snap.stack.push_back(stateOf(*s));
    snap.stack.back().inStack = true;
  }
  snap.obstacles.reserve(obstacles.size());
  for (const Obstacle& o : obstacles) snap.obstacles.push_back({o.id, o.row, o.col, o.multiplierDelta, o.diamond});
  snap.moves = moves;
  snap.resolvedPairs = resolvedPairs;
  snap.score = score;
  snap.multiplier = multiplier;
  snap.serial = ++snapshotsTaken;
  history.push_back(std::move(snap));
  if (history.size() > kHistoryLimit) history.erase(history.begin());
}

bool Board::undo() {
  if (history.empty()) return false;
  const Snapshot snap = std::move(history.back());
  history.pop_back();

  for (std::vector<int>& row : grid) std::fill(row.begin(), row.end(), kEmpty);
  stones.clear();
  stack.clear();
  obstacles.clear();

  for (const StoneState& st : snap.stones) {
    if (st.inStack)
      addToStack(stoneFrom(st));
    else
      addStone(stoneFrom(st));
  }
  for (const StoneState& st : snap.stack) {
    bool present = false;
    for (const std::unique_ptr<Stone>& s : stack) present = present || s->id == st.id;
    if (!present) addToStack(stoneFrom(st));
  }
  for (const ObstacleState& os : snap.obstacles) {
    Obstacle o;
    o.id = os.id;
    o.row = os.row;
    o.col = os.col;
    o.multiplierDelta = os.multiplierDelta;
    o.diamond = os.diamond;
    addObstacle(o);
  }
  moves = snap.moves;
  resolvedPairs = snap.resolvedPairs;
  score = snap.score;
  multiplier = snap.multiplier;
  return true;
}

void Board::withdrawSnapshot() {
  if (!history.empty()) history.pop_back();
}

}  // namespace mi
