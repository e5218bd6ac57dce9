// The level-won screen: trophy colours every tenth level, where its buttons sit, and what they keep.
#include <gtest/gtest.h>

#include "screens/screens.h"
#include "store/storage.h"
#include "tests/screens/screen_frame.h"

namespace {

using screentest::near;
using screentest::ScreenTest;
using ui::Game;

class Won : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    playPicture({"a1 a2", ".. .."});
    game->screen = Game::Won;
  }
  ui::Rect buttonRect(int index, bool trophy) const {
    const double u = unit();
    const double bw = std::min(W - 20 * u, 60 * u);
    const double bh = std::min(0.085 * H, W > H ? 11 * u : 16 * u);
    const double y = (trophy ? 0.62 * H : 0.55 * H) + index * (bh + std::min(0.035 * H, 12 * u));
    return {(W - bw) / 2, y, bw, bh};
  }
};

TEST_F(Won, EveryTenthLevelShowsATrophyInItsMetal) {
  struct Case {
    int level;
    unsigned colour;  // 0: no trophy
  };
  for (const Case c : {Case{10, 0xcd7f32}, Case{11, 0}, Case{29, 0}, Case{30, 0xc0c0c0},
                       Case{49, 0}, Case{50, 0xffd700}, Case{90, 0xffd700}}) {
    SCOPED_TRACE(c.level);
    game->level = c.level;
    drawOnly(screens::drawWon);
    // In the cup, right of its shine: l = 0.35·s with s = min(0.09·H, 22u).
    const double s = std::min(0.09 * H, 22 * unit()), l = 0.35 * s;
    const uint32_t cup = rgb(0.5 * W + 0.5 * l, 0.45 * H + 0.75 * l);
    if (c.colour != 0) {
      EXPECT_TRUE(near(cup, c.colour, 2)) << std::hex << cup;
    } else {
      for (unsigned metal : {0xcd7f32u, 0xc0c0c0u, 0xffd700u}) EXPECT_FALSE(near(cup, metal, 20));
    }
    keepPictureOnFailure("won-trophy");
  }
}

TEST_F(Won, NextLevelStoresTheNewHighestLevelAndKeepsThePoints) {
  for (bool portrait : {false, true}) {
    SCOPED_TRACE(portrait ? "portrait" : "landscape");
    if (portrait) {
      resize(720, 1280);
      SetUp();
    }
    game->level = 9;
    game->board.score = 777;
    // Level 9 shows no trophy: the first button is at 0.55·H.
    click(buttonRect(0, false));
    EXPECT_EQ(game->screen, Game::Playing);
    EXPECT_EQ(game->level, 10);
    EXPECT_EQ(store::loadMaxLevel(), 10);
    EXPECT_EQ(game->board.score, 777);
  }
}

TEST_F(Won, ButtonsMoveDownWhenATrophyIsShown) {
  game->level = 10;
  game->board.score = 500;
  // Where next level is without a trophy lies the trophy's caption with one.
  click(buttonRect(0, false).x + 2, buttonRect(0, false).y + 2);
  EXPECT_EQ(game->screen, Game::Won);
  click(buttonRect(1, true));
  EXPECT_EQ(game->screen, Game::Playing);
  EXPECT_EQ(game->level, 1);
  EXPECT_EQ(game->board.score, 0);
}

}  // namespace
