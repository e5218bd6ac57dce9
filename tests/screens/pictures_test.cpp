// Pictures of the menu, playing, pause, won and game-over screens in landscape, in portrait and in
// Japanese, written into the build folder to be looked at.
#include <gtest/gtest.h>

#include <set>

#include "i18n/i18n.h"
#include "ui/appearance.h"
#include "tests/screens/screen_frame.h"

namespace {

using screentest::ScreenTest;
using ui::Game;

struct Look {
  const char* tag;
  int w, h;
  const char* language;
  ui::Appearance appearance = {};
  // Shades a picture shows at least: under high contrast the pause's opaque veil leaves only its
  // texts and button on one fill.
  unsigned shades = 50;
};

const Look kLooks[] = {
    {"1280x720", 1280, 720, "en"},
    {"720x1280", 720, 1280, "en"},
    {"ja-1280x720", 1280, 720, "ja"},
    {"high-1280x720", 1280, 720, "en", {.highContrast = true}, 20},
    {"high-720x1280", 720, 1280, "en", {.highContrast = true}, 20},
    {"calm-1280x720", 1280, 720, "en", {.reducedMotion = true}},
};

class Pictures : public ScreenTest, public ::testing::WithParamInterface<Look> {
 protected:
  void SetUp() override {
    W = GetParam().w;
    H = GetParam().h;
    ScreenTest::SetUp();
    i18n::setLanguage(GetParam().language);
    ui::setAppearance(GetParam().appearance);
  }
  void TearDown() override {
    ui::setAppearance({});
    i18n::setLanguage("en");
    ScreenTest::TearDown();
  }
  // Writes the frame and checks that it shows a picture rather than one flat colour.
  void shoot(const std::string& screen) {
    const std::string name = screen + "-" + GetParam().tag;
    savePicture(name);
    std::set<uint32_t> colours;
    for (int y = 0; y < H; y += 7)
      for (int x = 0; x < W; x += 7) colours.insert(rgb(x, y));
    EXPECT_GT(colours.size(), GetParam().shades) << name;
  }
  // A real level, settled after its fly-in, with points to spend.
  void playLevel(int level) {
    frame();
    game->startLevel(level);
    settleLevel();
    game->board.score = 1250;
    game->board.multiplier = 2;
    game->board.saveSnapshot();
    frames(2);
  }
};

TEST_P(Pictures, MenuPlayingPauseWonAndGameOver) {
  time = 3.0;  // the rolling stone at rest in the middle of its cycle
  frames(2);
  shoot("menu");

  playLevel(3);
  game->addToken(0.5 * W, 0.6 * H, "+120", 0xffd700, 1.0);
  game->timeLeft = 12.4;
  frames(3);
  shoot("playing");

  frame(screentest::key(27));
  frame();
  shoot("pause");
  frame(screentest::key(27));

  game->level = 30;
  game->board.moves = 42;
  game->screen = Game::Won;
  game->fireworks.start(60);
  frames(20, 0.05);
  shoot("won-trophy");

  game->level = 7;
  game->screen = Game::GameOver;
  game->lostByTime = true;
  frames(2);
  shoot("gameover");
}

INSTANTIATE_TEST_SUITE_P(Looks, Pictures, ::testing::ValuesIn(kLooks),
                         [](const auto& info) {
                           std::string tag = info.param.tag;
                           for (char& c : tag)
                             if (c == '-') c = '_';
                           return tag;
                         });

}  // namespace
