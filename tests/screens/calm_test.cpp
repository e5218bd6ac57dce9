// Reduced motion: the menu, the won and the game-over screens come to rest, and stand still once
// they do; with full motion the same screens keep moving.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/appearance.h"
#include "tests/screens/screen_frame.h"

namespace {

using screentest::ScreenTest;
using ui::Game;

enum class Shown { Menu, Won, GameOver };

struct Case {
  const char* name;
  Shown screen;
};
constexpr Case kScreens[] = {{"menu", Shown::Menu}, {"won", Shown::Won}, {"game-over", Shown::GameOver}};

class Calm : public ScreenTest {
 protected:
  void TearDown() override {
    ui::setAppearance({});
    ScreenTest::TearDown();
  }
  void show(Shown s) {
    if (s == Shown::Menu) {
      game->screen = Game::Ready;
      return;
    }
    playPicture({"a1 a2 .. ..", ".. .. .. ..", ".. .. b1 b2"});
    game->board.score = 350;
    if (s == Shown::Won) {
      game->endLevelWon();
    } else {
      game->endLevelLost(false);
    }
  }
  // The frame composed afresh, whether or not the frame loop would present it: an unchanged
  // frame left unpresented would show the older picture and prove nothing.
  std::vector<uint32_t> picture() {
    harness->mustPresent();
    frame();
    std::vector<uint32_t> px;
    px.reserve(static_cast<size_t>(harness->deviceWidth() * harness->deviceHeight()));
    for (int y = 0; y < harness->deviceHeight(); ++y)
      for (int x = 0; x < harness->deviceWidth(); ++x) px.push_back(harness->pixel(x, y));
    return px;
  }
  // Pictures half a second apart, after the screen had a second to come to rest; whether a frame
  // between them asked to keep the full frame rate.
  bool twoPictures(Shown s, std::vector<uint32_t>* a, std::vector<uint32_t>* b) {
    show(s);
    frames(60);
    *a = picture();
    bool animating = false;
    for (int i = 0; i < 29; ++i) {
      frame();
      animating = animating || harness->ctx.animating;
    }
    *b = picture();
    return animating;
  }
};

TEST_F(Calm, ReducedMotionStandsStillAndLetsTheFramesRest) {
  for (const Case& c : kScreens) {
    SCOPED_TRACE(c.name);
    SetUp();
    ui::setAppearance({.reducedMotion = true});
    std::vector<uint32_t> a, b;
    EXPECT_FALSE(twoPictures(c.screen, &a, &b));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(harness->lastChange().any());
    EXPECT_TRUE(game->fireworks.rockets.empty() && game->fireworks.sparks.empty());
    if (a != b) savePicture(std::string("calm-") + c.name);
  }
}

TEST_F(Calm, FullMotionKeepsMoving) {
  for (const Case& c : kScreens) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::vector<uint32_t> a, b;
    EXPECT_TRUE(twoPictures(c.screen, &a, &b));
    EXPECT_FALSE(a == b);
  }
}

}  // namespace
