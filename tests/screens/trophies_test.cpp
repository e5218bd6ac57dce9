// Tests of the trophies screen: one trophy per tenth level reached, and the two ways into a game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screens/screens.h"
#include "tests/screens/pages_fixture.h"

namespace {

using pagetest::PageTest;

constexpr unsigned kGold = 0xffd700, kSilver = 0xc0c0c0, kBronze = 0xcd7f32;

// Where the layout puts trophy k: the cup's top centre, and the trophy size.
struct Slot {
  double x, y, s;
};

Slot slot(double W, double H, int k) {
  const double u = std::min(W, H) / 160;
  const bool portrait = W <= H;
  const int cols = portrait ? 4 : 8;
  const double s = (portrait ? 16 : 12) * u, gap = (portrait ? 4 : 3) * u;
  const double pitch = (portrait ? 20 : 15) * u, rowPitch = (portrait ? 26 : 19) * u;
  const double left = (W - (pitch * cols - gap)) / 2;
  return {(k % cols) * pitch + left + s / 2, (k / cols) * rowPitch + (portrait ? 0.15 : 0.22) * H,
          s};
}

// A point inside the cup away from the shine: the trophy's colour exactly when one stands there.
uint32_t cupPixel(const testsupport::FrameHarness& h, const Slot& t) {
  const double l = 0.35 * t.s;
  return h.pixel(static_cast<int>(t.x + 0.5 * l), static_cast<int>(t.y + 0.75 * l));
}

struct Buttons {
  ui::Rect fromStart, next;
};

Buttons buttons(double W, double H) {
  const double u = std::min(W, H) / 160;
  const bool portrait = W <= H;
  const double bw = portrait ? W - 20 * u : std::min(120 * u, W - 20 * u);
  const double bh = (portrait ? 14 : 11) * u;
  const double x = (W - bw) / 2, y0 = (portrait ? 0.7 : 0.62) * H;
  return {{x, y0, bw, bh}, {x, y0 + bh + 6 * u, bw, bh}};
}

struct Case {
  int maxLevel;
  int w, h;
  std::vector<unsigned> colours;  // the trophies, in order
};

TEST_F(PageTest, TrophiesOnePerTenthLevelInRowsOfTheLayout) {
  const std::vector<unsigned> ninety = {kBronze, kBronze, kSilver, kSilver, kGold,
                                        kGold,   kGold,   kGold,   kGold};
  const Case cases[] = {
      {9, 1280, 720, {}},
      {10, 1280, 720, {kBronze}},
      {57, 1280, 720, {kBronze, kBronze, kSilver, kSilver, kGold}},
      {57, 720, 1280, {kBronze, kBronze, kSilver, kSilver, kGold}},
      {90, 720, 1280, ninety},  // two full rows of four, one in the third
      {90, 1280, 720, ninety},  // a full row of eight, one in the second
      {90, 900, 900, ninety},   // square counts as portrait
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "max level " << c.maxLevel << ", " << c.w << "x" << c.h);
    pagetest::writeMaxLevel(c.maxLevel);
    open(ui::Game::Trophies, c.w, c.h);
    frame();
    const int n = static_cast<int>(c.colours.size());
    for (int k = 0; k < n; ++k)
      EXPECT_LT(pagetest::colourDistance(cupPixel(*harness, slot(W(), H(), k)), c.colours[k]), 8)
          << "trophy " << k;
    // The slot after the last stays empty.
    for (unsigned colour : {kGold, kSilver, kBronze})
      EXPECT_GT(pagetest::colourDistance(cupPixel(*harness, slot(W(), H(), n)), colour), 60);
    if (n > 0) {
      // The trophies of one row share a line, the next row starts below.
      const Slot last = slot(W(), H(), n - 1);
      const int cols = W() <= H() ? 4 : 8;
      EXPECT_EQ(last.y, slot(W(), H(), 0).y + ((n - 1) / cols) * (W() <= H() ? 26 : 19) * u());
    }
    // The continue button exists exactly when a checkpoint above level 1 does.
    const Buttons b = buttons(W(), H());
    const uint32_t next = pixel(b.next.x + 2 * u(), b.next.y + b.next.h / 2);
    EXPECT_EQ(pagetest::colourDistance(next, 0x1565c0) < 8, n > 0);
    EXPECT_LT(pagetest::colourDistance(pixel(b.fromStart.x + 2 * u(),
                                             b.fromStart.y + b.fromStart.h / 2),
                                       0x4caf50),
              8);
    savePicture("trophies-" + std::to_string(c.maxLevel) + "-" + std::to_string(c.w) + "x" +
                std::to_string(c.h));
  }
}

TEST_F(PageTest, TrophiesStartFromLevelOneOrTheHighestCheckpointWithNoPoints) {
  for (const auto& [maxLevel, w, h, useNext, expected] :
       {std::tuple{57, 1280, 720, false, 1}, {57, 1280, 720, true, 50}, {57, 720, 1280, true, 50},
        {10, 720, 1280, true, 10}, {9, 1280, 720, false, 1}}) {
    SCOPED_TRACE(testing::Message() << "max level " << maxLevel << ", " << w << "x" << h
                                    << (useNext ? ", continue" : ", from start"));
    pagetest::writeMaxLevel(maxLevel);
    open(ui::Game::Trophies, w, h);
    game->board.score = 4321;
    const Buttons b = buttons(W(), H());
    const ui::Rect& r = useNext ? b.next : b.fromStart;
    click(r.x + r.w / 2, r.y + r.h / 2);
    EXPECT_EQ(game->screen, ui::Game::Playing);
    EXPECT_EQ(game->level, expected);
    EXPECT_EQ(game->board.score, 0);
  }
}

TEST_F(PageTest, TrophiesBelowLevelTenHaveNoContinueButton) {
  pagetest::writeMaxLevel(9);
  open(ui::Game::Trophies);
  game->board.score = 77;
  const Buttons b = buttons(W(), H());
  click(b.next.x + b.next.w / 2, b.next.y + b.next.h / 2);
  EXPECT_EQ(game->screen, ui::Game::Trophies);
  EXPECT_EQ(game->board.score, 77);
  click(0.5 * W(), H() - 14 * u());
  EXPECT_EQ(game->screen, ui::Game::Ready);
}

TEST_F(PageTest, TrophiesOverTheMenuAreOnlyShown) {
  // Drawn by the idle menu for onlookers: the level buttons are there to be seen, and a tap on
  // them must not start a game or wipe the player's points; there is no back button either.
  pagetest::writeMaxLevel(20);
  open(ui::Game::Ready);
  game->board.score = 4321;
  auto clickOnce = [&](double x, double y) {
    ui::Ctx& ctx = harness->begin();
    ctx.in.mouseX = x;
    ctx.in.mouseY = y;
    ctx.in.pressed = true;
    ctx.in.released = true;
    screens::drawTrophies(*game, ctx, false);
    const bool taken = ctx.clickTaken;
    harness->end();
    return taken;
  };
  const Buttons b = buttons(W(), H());
  for (const ui::Rect& r : {b.fromStart, b.next, ui::Rect{0.5 * W() - u(), H() - 14 * u(), 2 * u(), 2 * u()}}) {
    SCOPED_TRACE(r.y);
    EXPECT_FALSE(clickOnce(r.x + r.w / 2, r.y + r.h / 2));
    EXPECT_EQ(game->screen, ui::Game::Ready);
    EXPECT_EQ(game->board.score, 4321);
  }
  // Both level buttons are still drawn.
  EXPECT_LT(pagetest::colourDistance(pixel(b.next.x + 2 * u(), b.next.y + b.next.h / 2), 0x1565c0), 8);
  EXPECT_LT(pagetest::colourDistance(pixel(b.fromStart.x + 2 * u(), b.fromStart.y + b.fromStart.h / 2), 0x4caf50), 8);
}

}  // namespace
