// Undo: bounded history, what a snapshot restores and what it leaves alone.
#include <gtest/gtest.h>

#include "core/board.h"
#include "tests/core/picture.h"

namespace {

using testcore::buildBoard;
using testcore::domino;

TEST(Undo, EmptyHistoryChangesNothing) {
  mi::Board b;
  buildBoard(b, {"a1 a2"});
  mi::Stone* a = b.byId(0);
  EXPECT_FALSE(b.undo());
  EXPECT_EQ(b.byId(0), a);
  EXPECT_EQ(b.cellAt(0, 0), 0);
}

TEST(Undo, HistoryKeepsTheNewestFifty) {
  mi::Board b;
  buildBoard(b, {"a1 a2"});
  for (int i = 0; i < 51; ++i) {
    b.moves = i;
    b.saveSnapshot();
  }
  EXPECT_EQ(b.history.size(), 50u);
  for (int i = 50; i >= 1; --i) {
    ASSERT_TRUE(b.undo());
    EXPECT_EQ(b.moves, i);
  }
  // The state saved first (moves 0) has been dropped.
  EXPECT_FALSE(b.undo());
  EXPECT_EQ(b.moves, 1);
}

TEST(Undo, AWithdrawnSnapshotIsGoneAndRestoresNothing) {
  mi::Board b;
  buildBoard(b, {"a1 a2 .."});
  b.moves = 1;
  b.saveSnapshot();
  b.moves = 2;
  b.saveSnapshot();
  ASSERT_EQ(b.history.size(), 2u);
  EXPECT_LT(b.history[0].serial, b.history[1].serial);  // each taking its own, newest highest
  EXPECT_EQ(b.history.back().serial, b.snapshotsTaken);
  b.moves = 7;
  b.withdrawSnapshot();
  EXPECT_EQ(b.moves, 7);
  ASSERT_EQ(b.history.size(), 1u);
  ASSERT_TRUE(b.undo());
  EXPECT_EQ(b.moves, 1);
  b.withdrawSnapshot();  // none left: nothing happens
  EXPECT_TRUE(b.history.empty());
}

TEST(Undo, RestoresStonesStackObstaclesAndCounters) {
  mi::Board b;
  buildBoard(b, {"a1 a2 +3 ..", ".. .. .. b4", ".. .. <> b5"}, "dynamite:a fixed:b");
  b.byId(0)->fuseLeft = 2.25;
  b.byId(0)->fuseTotal = 6.5;
  b.byId(1)->joker = true;
  mi::Stone s1 = domino(2, 3, 3);
  s1.row = 1;
  s1.col = 3;
  mi::Stone s2 = domino(3, 6, 1);
  s2.row = 0;
  s2.col = 0;
  b.addToStack(s1);
  b.addToStack(s2);
  b.moves = 4;
  b.resolvedPairs = 2;
  b.score = 300;
  b.multiplier = 2;
  b.saveSnapshot();

  // The player takes the lower stack stone, drops it, things vanish and get hit.
  mi::Stone* taken = b.takeFromStack(1, 3);
  ASSERT_EQ(taken->id, 2);
  taken->row = 1;
  taken->col = 0;
  taken->dropTime = 1;
  b.placeOnGrid(taken);
  b.byId(0)->vanishTime = 0.3;
  b.byId(0)->fuseLeft = 0.5;
  b.byId(0)->denyTime = 0.5;
  b.obstacles[0].hit = true;
  b.obstacles[0].vanishTime = 0.2;
  b.obstacles[1].angle = 1.5;
  b.removeObstacle(1001);
  b.moves = 9;
  b.resolvedPairs = 5;
  b.score = 900;
  b.multiplier = 4;
  b.totalPairs = 8;
  b.assisted = true;
  b.activeStoneId = 2;
  b.lastFactor = 3;

  ASSERT_TRUE(b.undo());
  EXPECT_TRUE(b.history.empty());
  ASSERT_EQ(b.stones.size(), 2u);
  const mi::Stone* a = b.byId(0);
  EXPECT_TRUE(a->dynamite);
  EXPECT_DOUBLE_EQ(a->fuseLeft, 2.25);
  EXPECT_DOUBLE_EQ(a->fuseTotal, 6.5);
  EXPECT_EQ(a->vanishTime, 0);
  EXPECT_EQ(a->denyTime, 0);
  EXPECT_TRUE(b.byId(1)->fixed);
  EXPECT_TRUE(b.byId(1)->joker);
  EXPECT_EQ(b.byId(1)->rotation, 1);
  // The stone goes back into the stack at its old place, with its old cell.
  ASSERT_EQ(b.stack.size(), 2u);
  EXPECT_EQ(b.stack[0]->id, 2);
  EXPECT_EQ(b.stack[0]->row, 1);
  EXPECT_EQ(b.stack[0]->col, 3);
  EXPECT_TRUE(b.stack[0]->inStack);
  EXPECT_EQ(b.stack[0]->dropTime, 0);
  EXPECT_EQ(b.stack[1]->id, 3);
  EXPECT_EQ(b.byId(2), nullptr);
  // Grid rebuilt from the stones and obstacles alone.
  EXPECT_EQ(b.cellAt(1, 0), mi::kEmpty);
  EXPECT_EQ(b.cellAt(0, 0), 0);
  EXPECT_EQ(b.cellAt(2, 3), 1);
  EXPECT_EQ(b.cellAt(0, 2), mi::kBlocked);
  EXPECT_EQ(b.cellAt(2, 2), mi::kBlocked);
  // Obstacles come back unhit, in order, with their deltas.
  ASSERT_EQ(b.obstacles.size(), 2u);
  EXPECT_EQ(b.obstacles[0].id, 1000);
  EXPECT_FALSE(b.obstacles[0].hit);
  EXPECT_EQ(b.obstacles[0].vanishTime, 0);
  EXPECT_EQ(b.obstacles[0].multiplierDelta, 3);
  EXPECT_EQ(b.obstacles[1].id, 1001);
  EXPECT_TRUE(b.obstacles[1].diamond);
  EXPECT_EQ(b.obstacles[1].angle, 0);
  // Counters of the snapshot; the level's own facts stay as they are.
  EXPECT_EQ(b.moves, 4);
  EXPECT_EQ(b.resolvedPairs, 2);
  EXPECT_EQ(b.score, 300);
  EXPECT_EQ(b.multiplier, 2);
  EXPECT_EQ(b.totalPairs, 8);
  EXPECT_TRUE(b.assisted);
  EXPECT_EQ(b.activeStoneId, 2);
  EXPECT_EQ(b.lastFactor, 3);
}

TEST(Undo, LiftedStoneReturnsToItsCells) {
  mi::Board b;
  buildBoard(b, {"a1 a2 ..", ".. .. .."});
  b.saveSnapshot();
  mi::Stone* a = b.byId(0);
  b.removeFromGrid(a);
  a->row = 1;
  a->col = 1;
  a->rotation = 2;
  b.placeOnGrid(a);
  ASSERT_TRUE(b.undo());
  a = b.byId(0);
  EXPECT_EQ(a->row, 0);
  EXPECT_EQ(a->col, 0);
  EXPECT_EQ(a->rotation, 0);
  EXPECT_EQ(b.cellAt(0, 1), 0);
  EXPECT_EQ(b.cellAt(1, 1), mi::kEmpty);
}

}  // namespace
