// Level generator and sizing: checked by property over many seeds, levels and windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "core/generator.h"
#include "tests/core/playout.h"

namespace {

struct Window {
  double w, h;
};
constexpr Window kWindows[] = {{1280, 720}, {1920, 1080}, {800, 600}, {640, 480}, {480, 640}};
constexpr int kMaxLevel = 60;
constexpr unsigned kSeeds = 8;

std::pair<int, int> sizeFor(const Window& win, int stones) {
  return mi::boardSizeFor(win.w, win.h, 0.06 * std::min(win.w, win.h), stones);
}

void generateLevel(mi::Board& board, const Window& win, int level, std::mt19937& rng) {
  const int n = mi::stonesForLevel(level);
  const auto [rows, cols] = sizeFor(win, n);
  board.resize(rows, cols);
  mi::generate(board, n, level, rng);
}

TEST(Sizing, StonesAndCapacity) {
  EXPECT_EQ(mi::stonesForLevel(1), 4);
  EXPECT_EQ(mi::stonesForLevel(10), 22);
  EXPECT_EQ(mi::stonesForLevel(11), 23);
  EXPECT_EQ(mi::stonesForLevel(30), 42);
  EXPECT_EQ(mi::maxStonesOnBoard(3, 3), 4);
  EXPECT_EQ(mi::maxStonesOnBoard(2, 5), 5);
  EXPECT_EQ(mi::maxStonesOnBoard(5, 8), 20);
  EXPECT_EQ(mi::maxStonesOnBoard(5, 9), 22);
}

TEST(Sizing, BoardSizeFor) {
  EXPECT_EQ(mi::boardSizeFor(1280, 720, 43.2, 4), std::make_pair(5, 8));
  // 640 cells at 1920x1080 would want 43 columns; 29 fit at the smallest cell size.
  EXPECT_EQ(mi::boardSizeFor(1920, 1080, 64.8, 112), std::make_pair(23, 29));
  // A tiny window: the cell-size limit gives way to the four-column minimum.
  EXPECT_EQ(mi::boardSizeFor(100, 100, 6, 40).second, 16);
  EXPECT_EQ(mi::boardSizeFor(10, 100, 6, 40).second, 4);
  EXPECT_EQ(mi::boardSizeFor(0, 0, 0, 0), std::make_pair(5, 4));
  // A NaN width reads as the narrowest window instead of reaching an int conversion.
  EXPECT_EQ(mi::boardSizeFor(std::nan(""), 720, 43.2, 4), std::make_pair(6, 4));
  for (const Window& win : kWindows) {
    for (int level = 1; level <= 300; ++level) {
      const int n = mi::stonesForLevel(level);
      const auto [rows, cols] = sizeFor(win, n);
      const int cells = std::max(static_cast<int>(2.0 * n / 0.35), 10);
      const int capacity = static_cast<int>(win.w / (0.06 * std::min(win.w, win.h)));
      EXPECT_GE(cols, 4);
      EXPECT_LE(cols, std::max(capacity, 4));
      EXPECT_GE(rows, 5);
      EXPECT_GE(rows * cols, cells);
      // Rows are not added beyond what the cells need.
      EXPECT_TRUE(rows == 5 || (rows - 1) * cols < cells) << win.w << "x" << win.h << " level " << level;
    }
  }
}

// Every property a fresh level must have, for one board.
void checkLevel(const mi::Board& b, int level, int rows, int cols) {
  const int n = mi::stonesForLevel(level);
  const int count = n / 2 * 2;
  SCOPED_TRACE("level " + std::to_string(level) + " on " + std::to_string(rows) + "x" + std::to_string(cols));
  ASSERT_EQ(b.rows, rows);
  ASSERT_EQ(b.cols, cols);
  EXPECT_EQ(b.totalPairs, n / 2);
  EXPECT_EQ(b.score, 0);
  EXPECT_EQ(b.moves, 0);
  EXPECT_EQ(b.multiplier, 1);
  EXPECT_TRUE(b.history.empty());

  // All stones made, ids 0..count-1; the split between grid and stack.
  const int onGrid = std::min(mi::maxStonesOnBoard(rows, cols), count);
  ASSERT_EQ(static_cast<int>(b.stones.size()), onGrid);
  ASSERT_EQ(static_cast<int>(b.stack.size()), count - onGrid);
  std::vector<const mi::Stone*> all;
  for (const auto& s : b.stones) all.push_back(s.get());
  for (const auto& s : b.stack) all.push_back(s.get());
  std::set<int> ids;
  for (const mi::Stone* s : all) ids.insert(s->id);
  ASSERT_EQ(static_cast<int>(ids.size()), count);
  if (count > 0) {
    EXPECT_EQ(*ids.rbegin(), count - 1);
  }

  // Identical pairs: ids 2j and 2j+1 share pips {base, other} with base cycling 1..6.
  std::map<int, const mi::Stone*> byId;
  for (const mi::Stone* s : all) byId[s->id] = s;
  for (int j = 0; j < count / 2; ++j) {
    const mi::Stone* a = byId[2 * j];
    const mi::Stone* c = byId[2 * j + 1];
    ASSERT_EQ(a->pips.size(), 2u);
    EXPECT_EQ(a->pips, c->pips);
    EXPECT_EQ(a->pips[0], j % 6 + 1);
    EXPECT_NE(a->pips[0], a->pips[1]);
    EXPECT_GE(a->pips[1], 1);
    EXPECT_LE(a->pips[1], 6);
    EXPECT_EQ(a->shape, mi::Domino);
  }

  // Weights from level 4, jokers from level 5, never on the same stone.
  int weights = 0, jokers = 0;
  for (const mi::Stone* s : all) {
    weights += s->fixed;
    jokers += s->joker;
    EXPECT_FALSE(s->fixed && s->joker);
    EXPECT_FALSE(s->dynamite);
    EXPECT_FALSE(mi::isAnimating(*s));
  }
  EXPECT_EQ(weights, level >= 4 && count >= 8 ? 1 : 0);
  EXPECT_EQ(jokers, level >= 5 && count >= 6 ? 1 : 0);

  // Stack stones wait on cells covered by grid stones.
  for (const auto& s : b.stack) {
    EXPECT_TRUE(s->inStack);
    EXPECT_GE(b.cellAt(s->row, s->col), 0) << "stack stone " << s->id;
  }
  for (const auto& s : b.stones) EXPECT_FALSE(s->inStack);

  // The grid holds exactly the stones' cells and the obstacles.
  std::vector<std::vector<int>> expect(static_cast<std::size_t>(rows), std::vector<int>(static_cast<std::size_t>(cols), -1));
  for (const auto& s : b.stones) {
    for (const mi::Cell& c : mi::cellsForOrientation(s->shape, s->rotation, s->pips)) {
      ASSERT_TRUE(b.inBounds(s->row + c.dr, s->col + c.dc));
      int& cell = expect[static_cast<std::size_t>(s->row + c.dr)][static_cast<std::size_t>(s->col + c.dc)];
      EXPECT_EQ(cell, -1) << "overlap";
      cell = s->id;
    }
  }
  for (const mi::Obstacle& o : b.obstacles) {
    int& cell = expect[static_cast<std::size_t>(o.row)][static_cast<std::size_t>(o.col)];
    EXPECT_EQ(cell, -1) << "obstacle on an occupied cell";
    cell = -2;
  }
  EXPECT_EQ(b.grid, expect);

  // Obstacles: the count by requested stones, a diamond by stones on the grid.
  const int g = onGrid;
  const bool diamond = g > 5 && ((g - 2) / 2) % 3 == 0;
  const int plain = static_cast<int>(b.obstacles.size()) - (diamond ? 1 : 0);
  const int lo = n <= 7 ? 0 : n <= 13 ? 1 : n <= 23 ? 1 : n <= 43 ? 2 : n <= 83 ? 3 : n <= 143 ? 4 : 5;
  const int hi = n <= 7 ? 0 : n <= 13 ? 1 : n <= 23 ? 2 : n <= 43 ? 3 : n <= 83 ? 5 : n <= 143 ? 6 : 8;
  EXPECT_GE(plain, lo);
  EXPECT_LE(plain, hi);
  for (std::size_t i = 0; i < b.obstacles.size(); ++i) {
    const mi::Obstacle& o = b.obstacles[i];
    EXPECT_EQ(o.id, 1000 + static_cast<int>(i));
    EXPECT_FALSE(o.hit);
    const bool last = i + 1 == b.obstacles.size();
    EXPECT_EQ(o.diamond, diamond && last);
    if (o.diamond) {
      EXPECT_EQ(o.multiplierDelta, 0);
    } else {
      EXPECT_TRUE(o.multiplierDelta >= -2 && o.multiplierDelta <= 5 && o.multiplierDelta != 0 &&
                  o.multiplierDelta != 4)
          << o.multiplierDelta;
    }
  }

  // Nothing matches right after generation.
  std::vector<std::pair<int, int>> pairs;
  std::vector<int> vanish;
  std::vector<long long> examined;
  for (const auto& s : b.stones) b.findAllMatches(*s, &pairs, &vanish, &examined);
  EXPECT_TRUE(pairs.empty()) << "stones " << pairs[0].first << " and " << pairs[0].second << " match";
  EXPECT_FALSE(b.isStuck());
}

TEST(Generator, LevelsHaveEveryPropertyOverManySeeds) {
  mi::Board board;
  for (const Window& win : kWindows) {
    for (int level = 1; level <= kMaxLevel; ++level) {
      const int n = mi::stonesForLevel(level);
      const auto [rows, cols] = sizeFor(win, n);
      for (unsigned seed = 0; seed < kSeeds; ++seed) {
        std::mt19937 rng(seed * 7919u + static_cast<unsigned>(level));
        board.resize(rows, cols);
        board.score = 1234;
        mi::generate(board, n, level, rng);
        checkLevel(board, level, rows, cols);
        if (HasFatalFailure() || HasNonfatalFailure()) return;  // one broken level says enough
      }
    }
  }
}

TEST(Generator, SpecialStonesAndObstaclesOfTheFirstLevels) {
  // Level 3 (8 stones, all on the grid): no weight or joker, one obstacle and a diamond.
  // Level 4 (10 stones): a weight, one obstacle, no diamond. Level 5: a weight and a joker.
  for (unsigned seed = 0; seed < 20; ++seed) {
    std::mt19937 rng(seed);
    mi::Board b;
    generateLevel(b, {1280, 720}, 3, rng);
    ASSERT_EQ(b.stones.size(), 8u);
    ASSERT_EQ(b.obstacles.size(), 2u);
    EXPECT_TRUE(b.obstacles[1].diamond);
    generateLevel(b, {1280, 720}, 4, rng);
    ASSERT_EQ(b.stones.size(), 10u);
    ASSERT_EQ(b.obstacles.size(), 1u);
    EXPECT_FALSE(b.obstacles[0].diamond);
  }
}

TEST(Generator, OddCountsAndCrowdedGrids) {
  std::mt19937 rng(5);
  mi::Board b;
  // 23 requested stones make 11 pairs; the obstacle count still follows 23 (1 or 2).
  b.resize(12, 12);
  mi::generate(b, 23, 11, rng);
  EXPECT_EQ(b.stones.size() + b.stack.size(), 22u);
  EXPECT_EQ(b.totalPairs, 11);
  // 83 requested stones make 84, but the obstacles follow 83: three to five, where 84
  // would give four to six.
  std::set<int> plainCounts;
  for (unsigned seed = 0; seed < 30; ++seed) {
    std::mt19937 r(seed);
    b.resize(20, 29);
    mi::generate(b, 83, 71, r);
    int plain = 0;
    for (const mi::Obstacle& o : b.obstacles) plain += !o.diamond;
    plainCounts.insert(plain);
  }
  EXPECT_EQ(plainCounts, (std::set<int>{3, 4, 5}));
  // On a 3x3 grid at most four stones start on the grid; all the rest wait in the stack.
  b.resize(3, 3);
  mi::generate(b, 10, 2, rng);
  EXPECT_EQ(b.stones.size() + b.stack.size(), 10u);
  EXPECT_LE(b.stones.size(), 4u);
  for (const auto& s : b.stack) EXPECT_GE(b.cellAt(s->row, s->col), 0);
  // A 1x1 grid takes no domino: every stone is dropped, none waits, nothing is on the grid.
  b.resize(1, 1);
  mi::generate(b, 6, 1, rng);
  EXPECT_TRUE(b.stones.empty());
  EXPECT_EQ(b.stack.size(), 2u);
  for (const auto& s : b.stack) {
    EXPECT_EQ(s->row, 0);
    EXPECT_EQ(s->col, 0);
  }
}

TEST(Generator, TwinPairingClearsTheLevels) {
  int played = 0, cleared = 0;
  std::map<std::string, int> reasons;
  std::string firstFailure;
  mi::Board board;
  for (const Window& win : kWindows) {
    for (int level = 1; level <= kMaxLevel; ++level) {
      for (unsigned seed = 0; seed < 4; ++seed) {
        std::mt19937 rng(seed * 104729u + static_cast<unsigned>(level));
        generateLevel(board, win, level, rng);
        const testcore::Playout p = testcore::playByTwins(board, rng);
        ++played;
        if (p.cleared) {
          ++cleared;
          continue;
        }
        ++reasons[p.reason];
        if (firstFailure.empty()) {
          char buf[160];
          std::snprintf(buf, sizeof buf, "%.0fx%.0f level %d seed %u: %s after %d moves, %zu stones left",
                        win.w, win.h, level, seed, p.reason.c_str(), p.moves, board.stones.size());
          firstFailure = buf;
        }
      }
    }
  }
  std::printf("twin pairing cleared %d of %d levels (%.1f %%)\n", cleared, played, 100.0 * cleared / played);
  for (const auto& [why, n] : reasons) std::printf("  not cleared, %s: %d\n", why.c_str(), n);
  if (!firstFailure.empty()) std::printf("  first: %s\n", firstFailure.c_str());
  EXPECT_EQ(cleared, played);
}

}  // namespace
