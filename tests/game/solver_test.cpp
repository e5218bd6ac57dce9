// Solver and best placement: drop-target order, pair and stack moves, the stall restart, the hint.
#include <algorithm>
#include <sstream>

#include "tests/core/picture.h"
#include "tests/game/harness.h"
#include "tests/game/reference.h"

namespace gametest {
namespace {

using testcore::idOf;
using ui::Game;

struct PlacementCase {
  const char* name;
  std::vector<std::string> rows;
  int targetRow, targetCol;
  bool found;
  int row, col;
};

TEST_F(GameTest, FindBestPlacementTakesTheNearestFitInReadingOrder) {
  // Stone z (a lifted domino, 1|2) is dropped at the target; x marks taken cells.
  const PlacementCase cases[] = {
      {"free target", {".. .. ..", ".. .. ..", ".. .. .."}, 1, 0, true, 1, 0},
      {"above beats right", {".. .. .. ..", ".. x1 x1 ..", ".. .. .. .."}, 1, 1, true, 0, 1},
      {"left beats right", {".. .. x1 x1 .. .."}, 0, 2, true, 0, 0},
      {"distance two", {"x1 x1 .. ..", "w1 w1 .. ..", ".. .. .. .."}, 0, 0, true, 0, 2},
      {"off the board", {".. .. ..", ".. .. .."}, -1, 2, true, 0, 1},
      {"too far", {".. .. .. .. .. .. ..", ".. .. .. .. .. .. .."}, -3, 9, false, 0, 0},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    playPicture(c.rows);
    const mi::Stone* z = game->board.addToStack(testcore::domino(25, 1, 2));
    mi::Stone* held = game->board.takeFromStack(z->row, z->col);
    int r = -7, col = -7;
    EXPECT_EQ(game->findBestPlacement(held, c.targetRow, c.targetCol, &r, &col), c.found);
    if (c.found) {
      EXPECT_EQ(r, c.row);
      EXPECT_EQ(col, c.col);
    } else {
      EXPECT_EQ(r, -7);  // untouched
    }
  }
}

TEST_F(GameTest, PairMovePlacesAMoverNextToItsPartner) {
  playPicture({
      "a3 a6 .. .. ..",
      ".. .. .. .. ..",
      ".. .. .. b4 b3",
  });
  clearSounds();
  game->autoSolveStep();
  const mi::Stone* a = game->board.byId(idOf('a'));
  // No position in rotations 0 and 1 brings a 3 to b's 3 (or a pip to a total); in rotation 2
  // (6 left of 3) the first try, above b's first cell with a's second cell on it, does.
  EXPECT_EQ(a->rotation, 2);
  EXPECT_EQ(a->row, 1);
  EXPECT_EQ(a->col, 3);
  EXPECT_EQ(game->board.cellAt(1, 4), a->id);
  EXPECT_EQ(game->board.moves, 1);
  EXPECT_EQ(game->board.activeStoneId, a->id);
  EXPECT_TRUE(game->movePending);
  EXPECT_EQ(game->board.cellAt(0, 0), mi::kEmpty);
}

TEST_F(GameTest, WeightsAreNeverMovedButArePartners) {
  playPicture({
      "a3 a6 .. .. ..",
      ".. .. .. .. ..",
      ".. .. .. b4 b3",
  }, "fixed:a");
  game->autoSolveStep();
  EXPECT_EQ(game->board.byId(idOf('a'))->row, 0);
  EXPECT_EQ(game->board.byId(idOf('a'))->col, 0);
  const mi::Stone* b = game->board.byId(idOf('b'));
  EXPECT_TRUE(b->row != 2 || b->col != 3);
  EXPECT_EQ(game->board.moves, 1);
}

TEST_F(GameTest, WithoutAPairTheStackComesDownToTheFirstFreePlace) {
  playPicture({"a1 a2 .. ..", ".. .. .. ..", ".. .. b4 b5"});
  for (int id : {7, 8}) {
    mi::Stone s = testcore::domino(id, 6, 6);
    s.row = 2;
    s.col = 2;
    s.pips = {30 + id, 40 + id};  // matches nothing
    game->board.addToStack(std::move(s));
  }
  game->autoSolveStep();
  const mi::Stone* top = game->board.byId(8);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->row, 0);
  EXPECT_EQ(top->col, 2);
  EXPECT_EQ(top->rotation, 0);
  EXPECT_EQ(game->board.moves, 0);
  EXPECT_FALSE(game->movePending);
  game->autoSolveStep();
  EXPECT_EQ(game->board.byId(7)->row, 1);
  EXPECT_EQ(game->board.byId(7)->col, 0);
  EXPECT_TRUE(game->board.stack.empty());
  EXPECT_DOUBLE_EQ(game->autoStallTime, 0);
}

TEST_F(GameTest, AStackStoneThatFitsNowhereStaysWhereItWaited) {
  playPicture({"a1 a2 b4 b5"});
  mi::Stone s = testcore::domino(7, 1, 1);
  s.row = 0;
  s.col = 3;
  game->board.addToStack(std::move(s));
  game->autoSolveStep();
  ASSERT_EQ(game->board.stack.size(), 1u);
  EXPECT_EQ(game->board.stack[0]->row, 0);
  EXPECT_EQ(game->board.stack[0]->col, 3);
  EXPECT_DOUBLE_EQ(game->autoStallTime, 0.15);
}

TEST_F(GameTest, TheThirtyFourthFruitlessStepRestartsTheLevel) {
  game->layout(ctx);
  game->startLevel(2);
  int k = 0;
  for (const auto& s : game->board.stones) {
    s->pips = {10 * k + 1, 10 * k + 2};
    s->dropTime = s->dropDelay = 0;
    ++k;
  }
  game->board.stack.clear();
  game->board.score = 1000;
  game->toggleAuto();  // bought: the restart must not take it back
  ASSERT_TRUE(game->autoActive);
  for (int i = 0; i < 33; ++i) game->autoSolveStep();
  EXPECT_NEAR(game->autoStallTime, 33 * 0.15, 1e-9);
  EXPECT_EQ(game->board.stones[0]->pips[0], 1);  // still the same stones
  game->autoSolveStep();
  EXPECT_EQ(game->autoStallTime, 0);
  EXPECT_EQ(game->screen, Game::Playing);
  EXPECT_LT(game->board.stones[0]->pips[0], 7);  // freshly generated
  EXPECT_GT(game->board.stones[0]->dropTime, 0);
  EXPECT_TRUE(game->autoActive);
  EXPECT_TRUE(game->autoPaid);
  EXPECT_TRUE(game->board.assisted);
  EXPECT_EQ(game->board.score, 0);  // paid once, not refunded
}

TEST_F(GameTest, APairMoveScrollsATallBoardTowardsTheStone) {
  std::vector<std::string> rows(20, ".. .. ..");
  rows[0] = "a3 a6 ..";
  rows[17] = ".. b4 b3";
  playPicture(rows);
  ASSERT_TRUE(game->boardScrolls);
  game->autoSolveStep();
  const mi::Stone* a = game->board.byId(idOf('a'));
  // Upright below b's second cell, 3 under 3.
  ASSERT_EQ(a->rotation, 1);
  ASSERT_EQ(a->row, 18);
  ASSERT_EQ(a->col, 2);
  const double expected = 260 + 0.3 * (100 + 160 + 800.0 / 3 - 18 * 48 - 260);
  EXPECT_NEAR(game->boardY, expected, 1e-9);
}

TEST_F(GameTest, HintSearchOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    const char* marks;
    int a, b;
  };
  const Case cases[] = {
      {"first pair in board order", {"a1 a2 b5 b6 c3 c4 d5 d1"}, "", idOf('a'), idOf('c')},
      {"joker matches anything", {"a5 a6 b1 b2 c1 c3"}, "joker:b", idOf('a'), idOf('b')},
      {"weights and positions play no part", {"a5 a6 .. .. b1 b2 .. c1 c1"}, "fixed:c", idOf('b'), idOf('c')},
      {"no pair", {"a1 a2 b4 b5"}, "", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    playPicture(c.rows, c.marks);
    int a = -1, b = -1;
    EXPECT_EQ(game->findHintPair(&a, &b), c.a >= 0);
    EXPECT_EQ(a, c.a);
    EXPECT_EQ(b, c.b);
  }
}

// The state a solver move can change, as text, so two boards compare in one line.
std::string describe(const mi::Board& board) {
  std::ostringstream out;
  for (const auto& s : board.stones) out << s->id << "@" << s->row << "," << s->col << "r" << s->rotation << " ";
  out << "| ";
  for (const auto& s : board.stack) out << s->id << "@" << s->row << "," << s->col << "r" << s->rotation << " ";
  out << "| ";
  for (const auto& row : board.grid)
    for (int v : row) out << v << ",";
  return out.str();
}

TEST_F(GameTest, TheSolverMovesAsTheReferenceSearchOnManyBoards) {
  // Two games with the same seed build the same boards; one steps with the reference search.
  Game& fast = *game;
  Game slow;
  fast.layout(ctx);
  slow.layout(ctx);
  int boards = 0, pairMoves = 0, stackMoves = 0, none = 0;
  for (int seed = 0; seed < 150; ++seed) {
    const int level = 1 + seed % 40;
    fast.rng.seed(seed);
    slow.rng.seed(seed);
    fast.startLevel(level);
    slow.startLevel(level);
    // Variety the generator does not make at this size: weights, jokers, animating stones, rocks,
    // and a third of the stones back in the stack.
    std::mt19937 mix(seed);
    for (mi::Board* b : {&fast.board, &slow.board}) {
      mix.seed(seed);
      for (const auto& s : b->stones) {
        s->dropTime = s->dropDelay = 0;
        const unsigned r = mix() % 16;
        if (r == 0) s->joker = true;
        if (r == 1) s->fixed = true;
        if (r == 2) s->rotateTime = 0.1;
      }
      // Every third board crowded with rocks, so that many partners are walled in.
      if (seed % 3 == 0) {
        int id = 3000;
        for (int r = 0; r < b->rows; ++r)
          for (int c = 0; c < b->cols; ++c)
            if (b->isEmpty(r, c) && mix() % 3 != 0) {
              mi::Obstacle o;
              o.id = id++;
              o.row = r;
              o.col = c;
              b->addObstacle(o);
            }
      }
      const std::size_t keep = b->stones.size() * 2 / 3;
      while (b->stones.size() > keep) {
        mi::Stone* s = b->stones.back().get();
        b->removeFromGrid(s);
        b->pushToStack(s);
      }
    }
    ++boards;
    for (int step = 0; step < 12; ++step) {
      fast.autoStallTime = 0;
      const RefMove move = referenceStep(slow.board);
      fast.autoSolveStep();
      ASSERT_EQ(describe(fast.board), describe(slow.board)) << "seed " << seed << " step " << step;
      pairMoves += move == RefMove::Pair;
      stackMoves += move == RefMove::Stack;
      none += move == RefMove::None;
      if (move == RefMove::None) break;
      // Both boards resolve the move the same way; vanished stones leave at once.
      for (Game* g : {&fast, &slow}) {
        std::mt19937 events(seed * 100 + step);
        g->board.activeStoneId = fast.board.activeStoneId;
        const mi::MatchResult m = g->board.checkAndRemoveMatches(events);
        for (int id : m.vanishedIds) g->board.removeStone(g->board.byId(id));
        for (mi::Obstacle& o : g->board.obstacles) o.vanishTime = 0;
      }
    }
  }
  // The boards must exercise all three outcomes for the comparison to mean anything.
  EXPECT_EQ(boards, 150);
  EXPECT_GT(pairMoves, 500);
  EXPECT_GT(stackMoves, 20);
  EXPECT_GT(none, 0);
}

}  // namespace
}  // namespace gametest
