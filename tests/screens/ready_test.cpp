// The menu: where its buttons and gear lie in both orientations, what each click does, and the
// demonstration pages that take the buttons' place.
#include <gtest/gtest.h>

#include "screens/screens.h"
#include "store/storage.h"
#include "tests/screens/screen_frame.h"

namespace {

using screentest::ScreenTest;
using ui::Game;

struct MenuLayout {
  ui::Rect newGame, records, trophies, help, gear;
};

// The rectangles as the menu lays them out, written out per orientation.
MenuLayout menuLayout(double W, double H) {
  const double u = std::min(W, H) / 160;
  const bool landscape = W > H;
  MenuLayout m;
  const double nh = landscape ? 12 * u : 16 * u;
  m.newGame = {(W - 60 * u) / 2, landscape ? 0.42 * H : 0.5 * H, 60 * u, nh};
  const double sh = landscape ? 9 * u : 12 * u;
  const double rowY = m.newGame.y + nh + (landscape ? 6 * u : 30 * u);
  m.records = {(W - 60 * u) / 2, rowY, 28 * u, sh};
  m.trophies = {m.records.x + 32 * u, rowY, 28 * u, sh};
  m.help = {(W - 28 * u) / 2, rowY + sh + (landscape ? 3 * u : 6 * u), 28 * u, sh};
  const double g = 5 * u;
  m.gear = {W - g - 8 * u - 1.8 * g, 8 * u + g - 1.8 * g, 3.6 * g, 3.6 * g};
  return m;
}

class Menu : public ScreenTest {};

TEST_F(Menu, EachButtonLeadsToItsScreenInBothOrientations) {
  struct Size {
    int w, h;
  };
  struct Target {
    const char* name;
    ui::Rect MenuLayout::*rect;
    Game::Screen screen;
  };
  const Target targets[] = {
      {"records", &MenuLayout::records, Game::Highscores},
      {"trophies", &MenuLayout::trophies, Game::Trophies},
      {"help", &MenuLayout::help, Game::Help},
      {"gear", &MenuLayout::gear, Game::Settings},
  };
  // A square window lays out as portrait.
  for (const Size s : {Size{1280, 720}, Size{720, 1280}, Size{800, 800}}) {
    resize(s.w, s.h);
    const MenuLayout m = menuLayout(W, H);
    for (const Target& t : targets) {
      SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " " << t.name);
      game->screen = Game::Ready;
      const ui::Rect r = m.*t.rect;
      // Near each corner, clear of the sway of the rotated face.
      click(r.x + 2, r.y + 2);
      EXPECT_EQ(game->screen, t.screen);
      game->screen = Game::Ready;
      click(r.x + r.w - 2, r.y + r.h - 2);
      EXPECT_EQ(game->screen, t.screen);
      // Just outside, below: the menu stays.
      game->screen = Game::Ready;
      click(r.x + r.w / 2, r.y + r.h + 1);
      EXPECT_EQ(game->screen, Game::Ready);
    }
    EXPECT_EQ(game->returnScreen, Game::Ready);
  }
}

TEST_F(Menu, NewGameStartsLevelOneOrOffersTheCheckpointsFromLevelTen) {
  struct Case {
    int maxLevel;
    Game::Screen screen;
  };
  for (const Case c : {Case{0, Game::Playing}, Case{9, Game::Playing}, Case{10, Game::Trophies}}) {
    SCOPED_TRACE(c.maxLevel);
    SetUp();
    if (c.maxLevel > 0) store::saveMaxLevel(c.maxLevel);
    game->board.score = 345;
    click(menuLayout(W, H).newGame);
    EXPECT_EQ(game->screen, c.screen);
    if (c.screen == Game::Playing) {
      EXPECT_EQ(game->level, 1);
    }
    // A new game keeps points left over from an abandoned one.
    EXPECT_EQ(game->board.score, 345);
  }
}

TEST_F(Menu, NewGameButtonInPortraitIsTaller) {
  resize(720, 1280);
  const MenuLayout m = menuLayout(W, H);
  // 16u high from 0.5·H: a point 14u down is still on the button.
  click(W / 2, m.newGame.y + 14 * unit());
  EXPECT_EQ(game->screen, Game::Playing);
}

TEST_F(Menu, DemonstrationPagesShowNoButtonsAndAClickEndsThem) {
  for (int section : {0, 2}) {
    SCOPED_TRACE(section);
    game->screen = Game::Ready;
    game->attract = true;
    game->attractSection = section;
    game->sectionTime = 0;
    const MenuLayout m = menuLayout(W, H);
    click(m.newGame);
    // The click ended the demonstration instead of starting a game.
    EXPECT_EQ(game->screen, Game::Ready);
    EXPECT_FALSE(game->attract);
    game->attract = true;
    game->attractSection = section;
    click(m.gear);
    EXPECT_EQ(game->screen, Game::Ready);
  }
}

TEST_F(Menu, GearBrightensUnderThePointer) {
  const MenuLayout m = menuLayout(W, H);
  const double cx = m.gear.x + m.gear.w / 2, cy = m.gear.y + m.gear.h / 2;
  const double u = unit();
  // A point on the gear's disc, between the hole (0.4·5u) and the rim (5u).
  frame(screentest::pointer(0, 0));
  const uint32_t idle = rgb(cx + 3 * u, cy);
  frame(screentest::pointer(cx, cy));
  const uint32_t hover = rgb(cx + 3 * u, cy);
  EXPECT_TRUE(screentest::near(idle, 0xaaaacc)) << std::hex << idle;
  EXPECT_TRUE(screentest::near(hover, 0xffffff)) << std::hex << hover;
}

}  // namespace
