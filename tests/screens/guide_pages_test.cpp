// Tests of the guide as drawn: its line over level 1 with the ring on what it names, and the help
// page's ways to it, the switch and "show the guide again"; pictures of both in three languages.
#include <gtest/gtest.h>

#include <string>

#include "game/guide.h"
#include "i18n/i18n.h"
#include "screens/help.h"
#include "screens/screens.h"
#include "store/guide.h"
#include "tests/screens/pages_fixture.h"

namespace {

using pagetest::PageTest;

class GuidePages : public PageTest {
 protected:
  // A fresh player's level 1, its stones down and the first line showing.
  void freshLevelOne(int w, int h) {
    open(ui::Game::Ready, w, h);
    game->guideRecord = {};
    game->startGame(1);
    for (int i = 0; i < 600 && game->board.hasAnyAnimating(); ++i) frame();
    frame();
    ASSERT_EQ(game->guideTopic, guide::Lift);
  }
  // Pixels of the ring's gold on the outline of r grown by the ring's offset.
  int goldOnOutline(const ui::Rect& r) const {
    int n = 0;
    const double g = 1.5 * u();
    for (double x = r.x - g - u(); x <= r.x + r.w + g + u(); x += 1)
      for (double y : {r.y - g, r.y + r.h + g})
        n += pagetest::colourDistance(harness->pixel(static_cast<int>(x), static_cast<int>(y)), 0xffd700) < 90;
    return n;
  }
};

TEST_F(GuidePages, TheLineRingsWhatItNames) {
  freshLevelOne(1280, 720);
  const mi::Stone* a = game->board.byId(game->guideTargetA);
  ASSERT_NE(a, nullptr);
  frame();
  EXPECT_GT(goldOnOutline(screens::boardStoneRect(*game, *a)), 10) << "no ring on the first stone";
  for (int i = 0; i < 3; ++i) key(' ');
  ASSERT_EQ(game->guideTopic, guide::Clock);
  frame();
  EXPECT_GT(goldOnOutline(screens::clockTrack(W(), u())), 10) << "no ring on the clock";
}

TEST_F(GuidePages, PicturesOfTheGuideOnLevelOne) {
  for (const char* code : {"en", "de", "ja"}) {
    i18n::setLanguage(code);
    freshLevelOne(1280, 720);
    const char* names[] = {"lift", "sum", "turn", "clock", "clear"};
    for (const char* name : names) {
      frame();
      savePicture(std::string("guide-") + code + "-" + name);
      key('x');
    }
    EXPECT_EQ(game->guideTopic, -1);
  }
  // The keyboard's and the pad's words, as the last key or button leaves them, in narrow shapes.
  i18n::setLanguage("en");
  freshLevelOne(640, 480);
  game->guideDevice = guide::Device::Keys;
  frame();
  savePicture("guide-en-keys-640x480");
  freshLevelOne(480, 800);
  game->guideDevice = guide::Device::Pad;
  frame();
  savePicture("guide-en-pad-480x800");
  ui::Input pad;
  pad.keys.push_back(13);
  pad.fromPad = true;
  frame(pad);
  frame();
  savePicture("guide-en-pad-sum-480x800");
  i18n::setLanguage("en");
}

TEST_F(GuidePages, TheHelpPageSwitchesTheGuideAndShowsItAgain) {
  open(ui::Game::Help);
  game->guideRecord = {true, guide::kAllBits};
  frame();
  const double bw = std::min(72 * u(), (W() - 12 * u()) / 2), gy = screens::guideRowTop(W(), H());
  // The switch, left of the middle.
  click(W() / 2 - 2 * u() - bw / 2, gy + 4 * u());
  EXPECT_FALSE(game->guideRecord.enabled);
  EXPECT_FALSE(store::loadGuide().enabled);
  EXPECT_EQ(game->screen, ui::Game::Help);
  click(W() / 2 - 2 * u() - bw / 2, gy + 4 * u());
  EXPECT_TRUE(store::loadGuide().enabled);
  // "Show the guide again": every line due once more, and the menu to start from.
  click(W() / 2 + 2 * u() + bw / 2, gy + 4 * u());
  EXPECT_EQ(game->guideRecord.seen, 0u);
  EXPECT_EQ(store::loadGuide().seen, 0u);
  EXPECT_EQ(game->screen, ui::Game::Ready);
}

TEST_F(GuidePages, TheHelpPagesTurnBesideBack) {
  open(ui::Game::Help);
  frame();
  ASSERT_EQ(screens::helpPage(), 0);
  click(W() / 2 + 26 * u() + 6 * u(), H() - 14 * u());
  EXPECT_EQ(screens::helpPage(), 1);
  click(W() / 2 + 26 * u() + 6 * u(), H() - 14 * u());
  EXPECT_EQ(screens::helpPage(), 1) << "no page after the last";
  click(W() / 2 - 26 * u() - 6 * u(), H() - 14 * u());
  EXPECT_EQ(screens::helpPage(), 0);
  // BACK leaves on the first page for the next visit.
  click(W() / 2 + 26 * u() + 6 * u(), H() - 14 * u());
  click(W() / 2, H() - 14 * u());
  EXPECT_EQ(game->screen, ui::Game::Ready);
  EXPECT_EQ(screens::helpPage(), 0);
}

}  // namespace
