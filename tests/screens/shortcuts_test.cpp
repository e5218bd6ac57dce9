// Every screen looks the same whether the compositor takes its shortcuts or the renderer's
// general way: the frame-cost work must not change a single pixel the player sees.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "screens/screens.h"
#include "screens/settings.h"
#include "store/storage.h"
#include "tests/screens/screen_frame.h"
#include "ui/gpu.h"

namespace screentest {
namespace {

class Shortcuts : public ScreenTest {
 protected:
  std::vector<uint32_t> picture(const std::function<void(ui::Game&, ui::Ctx&)>& draw,
                                bool fast) {
    ui::gpuSetFastPaths(fast);
    drawOnly(draw);
    ui::gpuSetFastPaths(true);
    std::vector<uint32_t> px;
    for (int y = 0; y < harness->deviceHeight(); ++y)
      for (int x = 0; x < harness->deviceWidth(); ++x) px.push_back(harness->pixel(x, y));
    return px;
  }

  // The screen drawn both ways from the same state, after a few real frames set it going.
  void expectSame(const std::string& name, const std::function<void(ui::Game&, ui::Ctx&)>& draw) {
    frames(3);
    const std::vector<uint32_t> general = picture(draw, false);
    const std::vector<uint32_t> fast = picture(draw, true);
    int differ = 0;
    for (size_t i = 0; i < fast.size(); ++i) differ += fast[i] != general[i];
    EXPECT_EQ(differ, 0) << name;
    keepPictureOnFailure("shortcuts-" + name);
  }
};

TEST_F(Shortcuts, MenuWithItsBackdrop) {
  expectSame("menu", screens::drawReady);
}

TEST_F(Shortcuts, PlayingLevel30) {
  frame();
  game->startLevel(30);
  frames(20);  // some stones still flying in, at a tilt
  expectSame("playing", screens::drawPlaying);
}

TEST_F(Shortcuts, WonWithFireworks) {
  game->level = 30;
  game->screen = ui::Game::Won;
  game->fireworks.start(60);
  frames(30);
  expectSame("won", screens::drawWon);
}

TEST_F(Shortcuts, GameOverHelpRecordsAndSettings) {
  for (int i = 0; i < 10; ++i) store::recordScore(1000 + 137 * i, 5 + i);
  game->level = 12;
  expectSame("gameover", screens::drawGameOver);
  expectSame("help", screens::drawHelp);
  expectSame("records", [](ui::Game& g, ui::Ctx& c) { screens::drawHighscores(g, c, true); });
  screens::setLanguagePickerOpen(true);
  expectSame("settings", screens::drawSettings);
  screens::setLanguagePickerOpen(false);
}

TEST_F(Shortcuts, HiDpiMenu) {
  W = 800;
  H = 600;
  harness.reset();
  harness = std::make_unique<testsupport::FrameHarness>(W, H, 1.5);
  expectSame("menu-hidpi", screens::drawReady);
}

}  // namespace
}  // namespace screentest
