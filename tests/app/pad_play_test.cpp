// A level played with a gamepad alone in the real frame loop: A on the fresh menu starts level 1,
// the stick and the D-pad bring the board cursor to a stone, A lifts it, X turns it in the hand,
// the D-pad carries it to a free place and A puts it down.
#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "app/gamepad.h"
#include "core/stone.h"
#include "store/game_file.h"
#include "store/json.h"
#include "tests/app/pad_game.h"

namespace {

using apptest::PadGame;

// The running level as its file holds it; false if there is none.
bool readLevel(const PadGame& g, store::SavedLevel* out) {
  doc::Value v;
  return doc::parseFile(g.dataDir() + "/game.json", &v) && store::decodeLevel(v, out);
}

struct Plan {
  int stone = -1;        // the stone's id
  int row = 0, col = 0;  // a cell of it, where the cursor lifts it
  int dr = 0, dc = 0;    // the way it is carried, turned once, to a place where it fits
  bool alone = false;    // touching nothing there, so that nothing can match it away
};

// A stone that may be lifted, and a short way to a place its next quarter turn fits.
Plan planMove(const store::SavedLevel& lv) {
  constexpr int kFree = -1;  // stone ids start at 0
  std::vector<int> grid(static_cast<size_t>(lv.rows * lv.cols), kFree);
  auto at = [&](int r, int c) -> int& { return grid[static_cast<size_t>(r * lv.cols + c)]; };
  for (const mi::Stone& s : lv.stones)
    for (const mi::Cell& c : mi::orientedCells(s)) at(s.row + c.dr, s.col + c.dc) = s.id;
  for (const mi::Obstacle& o : lv.obstacles) at(o.row, o.col) = o.id;
  auto inside = [&](int r, int c) { return r >= 0 && r < lv.rows && c >= 0 && c < lv.cols; };
  // A pile of the stack standing on a cell gives its stone first: such a cell is no handle.
  auto pile = [&](int r, int c) {
    return std::any_of(lv.stack.begin(), lv.stack.end(), [&](const mi::Stone& s) { return s.row == r && s.col == c; });
  };

  auto mineOrFree = [&](int r, int c, int id) { return at(r, c) == kFree || at(r, c) == id; };

  for (bool alone : {true, false}) {
    for (const mi::Stone& s : lv.stones) {
      if (s.fixed || s.dynamite) continue;
      const mi::Cell handle = mi::orientedCells(s)[0];
      const int hr = s.row + handle.dr, hc = s.col + handle.dc;
      if (pile(hr, hc)) continue;
      const int turned = (s.rotation + 1) % 4;
      for (int dist = 1; dist <= 3; ++dist) {
        for (int dr = -dist; dr <= dist; ++dr) {
          for (int sign : {-1, 1}) {
            const int dc = sign * (dist - std::abs(dr));
            if (!inside(hr + dr, hc + dc)) continue;  // the cursor stops at the edge
            bool fits = true;
            for (const mi::Cell& c : mi::orientedCells(s.shape, turned, s.pips)) {
              const int r = s.row + dr + c.dr, cc = s.col + dc + c.dc;
              fits = fits && inside(r, cc) && mineOrFree(r, cc, s.id);
              if (!alone) continue;
              for (auto [nr, nc] : {std::pair{r - 1, cc}, {r + 1, cc}, {r, cc - 1}, {r, cc + 1}})
                fits = fits && (!inside(nr, nc) || mineOrFree(nr, nc, s.id));
            }
            if (fits) return Plan{s.id, hr, hc, dr, dc, alone};
          }
        }
      }
    }
  }
  return Plan{};
}

// Taps the D-pad `n` times one way.
bool dpad(PadGame& g, const char* way, int n) {
  for (int i = 0; i < n; ++i)
    if (!g.pad(std::string("tap ") + way)) return false;
  return true;
}

// Holds the stick one way long enough for its repeats to cross the whole board. The hold is the
// input itself, not a wait: the repeats come by the toolkit's clock between the loop's takings of
// the push and of the letting go, so a slow loop only makes the hold longer.
bool holdStick(PadGame& g, const char* axis, int value, double seconds) {
  if (!g.pad(std::string("axis ") + axis + " " + std::to_string(value))) return false;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  return g.pad(std::string("axis ") + axis + " 0");
}

bool isNull(const doc::Value& v) { return v.kind == doc::Value::Null; }

constexpr double kWait = 60;  // seconds; a loaded machine may be slow, a lost step never comes

TEST(PadPlaysALevel, AOnTheFreshMenuStartsLevelOneAndAStoneIsCarriedAndTurned) {
  PadGame g;
  ASSERT_TRUE(g.ok());
  g.start(true);
  ASSERT_FALSE(g.waitForWindow().empty()) << g.seen();
  ASSERT_FALSE(isNull(g.events().waitFor("screen", kWait, apptest::withText("name", "menu")))) << g.seen();
  ASSERT_FALSE(isNull(g.events().waitFor("pad", kWait, apptest::withText("change", "attached")))) << g.seen();
  ASSERT_TRUE(g.focus()) << g.seen();
  size_t from = g.events().mark();
  ASSERT_TRUE(g.pad("tap a")) << g.seen();
  size_t started = 0;
  const doc::Value level = g.events().waitFor("level", kWait, {}, from, &started);
  ASSERT_FALSE(isNull(level)) << "A did not start a level\n" << g.seen();
  ASSERT_EQ(level["level"].number, 1) << g.seen();

  // The level's file holds what the event does not: shapes, obstacles and the stack.
  const auto gameFile = apptest::withText("file", "game.json");
  ASSERT_FALSE(isNull(g.events().waitFor("saved", kWait, gameFile, started))) << g.seen();
  store::SavedLevel start;
  ASSERT_TRUE(readLevel(g, &start)) << g.seen();
  ASSERT_EQ(start.level, 1);
  const Plan plan = planMove(start);
  ASSERT_GE(plan.stone, 0) << "level 1 has no stone to carry";
  const mi::Stone before = *std::find_if(start.stones.begin(), start.stones.end(),
                                         [&](const mi::Stone& s) { return s.id == plan.stone; });
  // The cursor moves over stones that have come down.
  ASSERT_FALSE(isNull(g.events().waitFor("landed", kWait, {}, started))) << "the stones never came down\n" << g.seen();

  // Into the top-left corner whatever the cursor's start: it stops at the edges.
  const double across = app::kRepeatDelay + app::kRepeatInterval * std::max(start.rows, start.cols) + 1.0;
  ASSERT_TRUE(holdStick(g, "lefty", -32767, across)) << g.seen();
  ASSERT_TRUE(holdStick(g, "leftx", -32767, across)) << g.seen();
  ASSERT_TRUE(dpad(g, "dpdown", plan.row) && dpad(g, "dpright", plan.col)) << g.seen();

  ASSERT_TRUE(g.pad("tap a") && g.pad("tap x")) << g.seen();
  ASSERT_TRUE(dpad(g, plan.dr < 0 ? "dpup" : "dpdown", std::abs(plan.dr))) << g.seen();
  ASSERT_TRUE(dpad(g, plan.dc < 0 ? "dpleft" : "dpright", std::abs(plan.dc))) << g.seen();
  from = g.events().mark();
  ASSERT_TRUE(g.pad("tap a")) << g.seen();

  size_t put = 0;
  const doc::Value move = g.events().waitFor("move", kWait, {}, from, &put);
  ASSERT_FALSE(isNull(move)) << "the stone was not put down\n" << g.seen();
  EXPECT_EQ(move["stone"].number, plan.stone) << g.seen();
  EXPECT_EQ(move["row"].number, before.row + plan.dr) << g.seen();
  EXPECT_EQ(move["col"].number, before.col + plan.dc) << g.seen();
  EXPECT_EQ(move["moves"].number, start.moves + 1) << g.seen();
  ASSERT_FALSE(isNull(g.events().waitFor("saved", kWait, gameFile, put))) << "no move was saved\n" << g.seen();
  store::SavedLevel after;
  ASSERT_TRUE(readLevel(g, &after)) << g.seen();
  ASSERT_EQ(after.moves, start.moves + 1) << g.seen();
  const auto stone = std::find_if(after.stones.begin(), after.stones.end(),
                                  [&](const mi::Stone& s) { return s.id == plan.stone; });
  // A stone put down beside its twin is gone with it, which shows the move as well; one put down
  // alone stays.
  if (plan.alone) {
    ASSERT_NE(stone, after.stones.end()) << "the stone carried to a free place is gone";
  }
  if (stone != after.stones.end()) {
    EXPECT_EQ(stone->row, before.row + plan.dr);
    EXPECT_EQ(stone->col, before.col + plan.dc);
    EXPECT_EQ(stone->rotation, (before.rotation + 1) % 4);
  }

  const int status = g.stop();
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << g.seen();
  EXPECT_EQ(WEXITSTATUS(status), 0) << g.seen();
}

}  // namespace
