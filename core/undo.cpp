// Undo: bounded snapshots of stones, stack, obstacles and counters, and their restoring.
#include "core/board.h"

namespace mi {

namespace {

Board::StoneState stateOf(const Stone& s) {
  Board::StoneState st;
  st.id = s.id;
  st.shape = s.shape;
  st.pips = s.pips;
  st.row = s.row;
  st.col = s.col;
  st.rotation = s.rotation;
  st.inStack = s.inStack;
  st.dynamite = s.dynamite;
  st.fuseLeft = s.fuseLeft;
  st.fuseTotal = s.fuseTotal;
  st.fixed = s.fixed;
  st.joker = s.joker;
  return st;
}

// Animation is deliberately not part of a snapshot: a restored board starts still.
Stone stoneFrom(const Board::StoneState& st) {
  Stone s;
  s.id = st.id;
  s.shape = st.shape;
  s.pips = st.pips;
  s.row = st.row;
  s.col = st.col;
  s.rotation = st.rotation;
  s.dynamite = st.dynamite;
  s.fuseLeft = st.fuseLeft;
  s.fuseTotal = st.fuseTotal;
  s.fixed = st.fixed;
  s.joker = st.joker;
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

}  // namespace mi
