// Board: grid, lookup, placement, rotation, stack and obstacles.
#include <gtest/gtest.h>

#include "core/board.h"
#include "tests/core/picture.h"

namespace {

using testcore::buildBoard;
using testcore::domino;

std::vector<std::string> gridRows(const mi::Board& b) {
  std::vector<std::string> out;
  for (int r = 0; r < b.rows; ++r) {
    std::string s;
    for (int c = 0; c < b.cols; ++c) {
      const int v = b.cellAt(r, c);
      s += v == mi::kEmpty ? '.' : v == mi::kBlocked ? '#' : static_cast<char>('a' + v);
    }
    out.push_back(s);
  }
  return out;
}

TEST(Board, NewBoardAndResize) {
  mi::Board b;
  EXPECT_EQ(b.rows, 0);
  EXPECT_EQ(b.multiplier, 1);
  EXPECT_EQ(b.lastFactor, 1);
  EXPECT_EQ(b.activeStoneId, -1);
  b.resize(0, -3);
  EXPECT_EQ(b.rows, 1);
  EXPECT_EQ(b.cols, 1);
  EXPECT_TRUE(b.isEmpty(0, 0));
  b.resize(6, 5);
  EXPECT_EQ(gridRows(b), (std::vector<std::string>(6, ".....")));
}

TEST(Board, OutOfBoundsReadsEmptyButIsNotEmpty) {
  mi::Board b;
  buildBoard(b, {"a1 a2 +1"});
  for (auto [r, c] : {std::pair{-1, 0}, {0, -1}, {1, 0}, {0, 3}}) {
    EXPECT_EQ(b.cellAt(r, c), mi::kEmpty);
    EXPECT_FALSE(b.isEmpty(r, c));
    EXPECT_EQ(b.stoneAt(r, c), nullptr);
  }
  EXPECT_EQ(b.cellAt(0, 2), mi::kBlocked);
  EXPECT_FALSE(b.isEmpty(0, 2));
  EXPECT_EQ(b.stoneAt(0, 2), nullptr);
  EXPECT_EQ(b.obstacleAt(0, 2)->id, 1000);
  EXPECT_EQ(b.stoneAt(0, 1), b.byId(0));
}

TEST(Board, LookupFindsBoardStonesOnly) {
  mi::Board b;
  buildBoard(b, {"a1 a2 .."});
  b.addToStack(domino(5, 3, 4));
  EXPECT_EQ(b.byId(5), nullptr);
  EXPECT_EQ(b.byId(0)->pips, (std::vector<int>{1, 2}));
  // A cell naming an id no stone has reads as no stone.
  b.grid[0][2] = 9;
  EXPECT_EQ(b.stoneAt(0, 2), nullptr);
}

TEST(Board, CanPlaceAcceptsTheStonesOwnCells) {
  mi::Board b;
  buildBoard(b, {"a1 a2 .. b3", ".. .. .. b4"});
  const mi::Stone* a = b.byId(0);
  EXPECT_TRUE(b.canPlace(a, 0, 1));   // overlaps only itself
  EXPECT_FALSE(b.canPlace(a, 0, 2));  // onto b
  EXPECT_FALSE(b.canPlace(a, 1, 3));  // off the right edge and onto b
  EXPECT_TRUE(b.canPlace(a, 1, 0));
  EXPECT_FALSE(b.canPlace(a, -1, 0));
  EXPECT_FALSE(b.canPlace(nullptr, 1, 0));
}

TEST(Board, PlaceAndRemoveTouchOnlyTheirOwnCells) {
  mi::Board b;
  buildBoard(b, {".. .. b3", ".. .. b4"});
  mi::Stone s = domino(0, 1, 2);
  s.row = 0;
  s.col = 2;  // its second cell lies off the board
  s.inStack = true;
  mi::Stone* a = b.addStone(s);
  EXPECT_FALSE(a->inStack);
  EXPECT_EQ(gridRows(b), (std::vector<std::string>{"..a", "..b"}));
  a->row = 1;
  a->col = 1;
  b.removeFromGrid(a);  // cells at the new origin hold b and empty: nothing to clear
  EXPECT_EQ(gridRows(b), (std::vector<std::string>{"..a", "..b"}));
  a->row = 0;
  a->col = 2;
  b.removeFromGrid(a);
  EXPECT_EQ(gridRows(b), (std::vector<std::string>{"...", "..b"}));
  b.placeOnGrid(nullptr);
  b.removeFromGrid(nullptr);
}

TEST(Board, RotationTurnsAQuarterOrSkipsToAHalfTurn) {
  mi::Board b;
  // a lies in the last two columns with its quarter-turn cell below taken by b.
  buildBoard(b, {".. a1 a2", ".. b3 b4"});
  mi::Stone* a = b.byId(0);
  ASSERT_TRUE(b.tryRotate(a));
  EXPECT_EQ(a->rotation, 2);
  EXPECT_DOUBLE_EQ(a->rotateTime, 0.15);
  EXPECT_EQ(b.moves, 1);
  EXPECT_EQ(gridRows(b), (std::vector<std::string>{".aa", ".bb"}));
  // A still-turning stone refuses.
  EXPECT_FALSE(b.tryRotate(a));
  a->rotateTime = 0;
  // From rotation 2 a quarter turn needs (1,1): taken; rotation 0 fits again.
  ASSERT_TRUE(b.tryRotate(a));
  EXPECT_EQ(a->rotation, 0);
  EXPECT_EQ(b.moves, 2);
}

TEST(Board, RotationIntoFreeSpaceAndRefusal) {
  mi::Board b;
  buildBoard(b, {"a1 a2", ".. .."});
  mi::Stone* a = b.byId(0);
  ASSERT_TRUE(b.tryRotate(a));
  EXPECT_EQ(a->rotation, 1);
  EXPECT_EQ(gridRows(b), (std::vector<std::string>{"a.", "a."}));
  a->rotateTime = 0;
  // A domino can always swap its cells, but an L whose every other turn needs a taken
  // cell cannot turn at all, and nothing changes.
  buildBoard(b, {"a1 a2 ..", "a3 b4 b5"});
  a = b.byId(0);
  ASSERT_EQ(a->shape, mi::L);
  EXPECT_FALSE(b.tryRotate(a));
  EXPECT_EQ(a->rotation, 0);
  EXPECT_EQ(a->rotateTime, 0);
  EXPECT_EQ(b.moves, 0);
  EXPECT_EQ(gridRows(b), (std::vector<std::string>{"aa.", "abb"}));
  EXPECT_FALSE(b.tryRotate(nullptr));
}

TEST(Board, StackTakesFromTheTopDown) {
  mi::Board b;
  b.resize(3, 3);
  b.clear();
  mi::Stone first = domino(0, 1, 2);
  first.row = 1;
  first.col = 1;
  mi::Stone second = domino(1, 3, 4);
  second.row = 1;
  second.col = 1;
  mi::Stone third = domino(2, 5, 6);
  b.addToStack(first);
  b.addToStack(second);
  EXPECT_TRUE(b.addToStack(third)->inStack);

  EXPECT_EQ(b.takeFromStack(2, 2), nullptr);
  mi::Stone* got = b.takeFromStack(1, 1);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->id, 1);  // the later of the two on that cell
  EXPECT_FALSE(got->inStack);
  EXPECT_EQ(b.stones.size(), 1u);
  EXPECT_EQ(b.stack.size(), 2u);
  EXPECT_EQ(b.stack.back()->id, 2);
  EXPECT_EQ(gridRows(b), (std::vector<std::string>(3, "...")));  // held, not placed

  // Back on top of the stack, ahead of stone 2.
  EXPECT_EQ(b.pushToStack(got), got);
  EXPECT_TRUE(got->inStack);
  EXPECT_TRUE(b.stones.empty());
  EXPECT_EQ(b.stack.back()->id, 1);
  // A pointer the board does not hold among its stones changes nothing.
  mi::Stone loose = domino(9, 1, 1);
  EXPECT_EQ(b.pushToStack(&loose), &loose);
  EXPECT_EQ(b.stack.size(), 3u);

  EXPECT_EQ(b.takeTopOfStack()->id, 1);
  EXPECT_EQ(b.takeTopOfStack()->id, 2);
  EXPECT_EQ(b.takeTopOfStack()->id, 0);
  EXPECT_EQ(b.takeTopOfStack(), nullptr);
  EXPECT_EQ(b.stones.size(), 3u);
}

TEST(Board, RemoveStoneAndClearedTest) {
  mi::Board b;
  buildBoard(b, {"a1 a2 b3", ".. .. b4"});
  b.removeStone(b.byId(0));
  EXPECT_EQ(b.byId(0), nullptr);
  EXPECT_EQ(gridRows(b), (std::vector<std::string>{"..b", "..b"}));
  mi::Stone foreign = domino(1, 3, 4);
  foreign.row = 0;
  foreign.col = 2;
  foreign.rotation = 1;
  b.removeStone(&foreign);  // not ours: only its cells are cleared
  EXPECT_EQ(b.stones.size(), 1u);
  EXPECT_EQ(gridRows(b), (std::vector<std::string>{"...", "..."}));
  b.removeStone(nullptr);

  EXPECT_FALSE(b.isCleared());
  b.removeStone(b.byId(1));
  EXPECT_TRUE(b.isCleared());
  b.addToStack(domino(3, 1, 1));
  EXPECT_FALSE(b.isCleared());
  // Only dominoes keep a level from being won.
  buildBoard(b, {"a1 a1 a1 b1", ".. a2 .. b1", ".. .. .. b1"});
  EXPECT_EQ(b.byId(0)->shape, mi::T);
  EXPECT_EQ(b.byId(1)->shape, mi::Line3);
  EXPECT_TRUE(b.isCleared());
}

TEST(Board, AnimatingLooksAtBoardStonesOnly) {
  mi::Board b;
  buildBoard(b, {"a1 a2"});
  mi::Stone held = domino(1, 1, 1);
  held.dropDelay = 1;
  b.addToStack(held);
  EXPECT_FALSE(b.hasAnyAnimating());
  b.byId(0)->dropTime = 0.2;
  EXPECT_TRUE(b.hasAnyAnimating());
}

TEST(Board, Obstacles) {
  mi::Board b;
  buildBoard(b, {"a1 a2 ..", ".. .. .."});
  mi::Obstacle o;
  o.id = 1000;
  o.row = 0;
  o.col = 1;  // over a stone's cell: the obstacle wins the cell
  b.addObstacle(o);
  o.id = 1001;
  o.row = 5;
  b.addObstacle(o);  // out of bounds: ignored
  o.id = 1002;
  o.row = 1;
  o.col = 2;
  b.addObstacle(o);
  EXPECT_EQ(b.obstacles.size(), 2u);
  EXPECT_EQ(gridRows(b), (std::vector<std::string>{"a#.", "..#"}));
  b.removeObstacle(1234);
  EXPECT_EQ(gridRows(b), (std::vector<std::string>{"a#.", "..#"}));
  b.removeObstacle(1000);
  EXPECT_EQ(gridRows(b), (std::vector<std::string>{"a..", "..#"}));
  ASSERT_EQ(b.obstacles.size(), 1u);
  EXPECT_EQ(b.obstacles[0].id, 1002);
}

TEST(Board, ClearKeepsSizeAndLevelFacts) {
  mi::Board b;
  buildBoard(b, {"a1 a2 +1"});
  b.addToStack(domino(4, 1, 2));
  b.saveSnapshot();
  b.moves = 3;
  b.resolvedPairs = 2;
  b.totalPairs = 6;
  b.score = 500;
  b.multiplier = 3;
  b.assisted = true;
  b.activeStoneId = 0;
  b.lastFactor = 4;
  b.clear();
  EXPECT_TRUE(b.stones.empty());
  EXPECT_TRUE(b.stack.empty());
  EXPECT_TRUE(b.obstacles.empty());
  EXPECT_TRUE(b.history.empty());
  EXPECT_EQ(gridRows(b), (std::vector<std::string>{"..."}));
  EXPECT_EQ(b.moves, 0);
  EXPECT_EQ(b.resolvedPairs, 0);
  EXPECT_EQ(b.score, 0);
  EXPECT_EQ(b.multiplier, 1);
  EXPECT_EQ(b.activeStoneId, -1);
  EXPECT_EQ(b.totalPairs, 6);
  EXPECT_TRUE(b.assisted);
  EXPECT_EQ(b.lastFactor, 4);
}

}  // namespace
