// Tests of the help screen: the page fitted to the window, and the ways back to the menu.
#include <gtest/gtest.h>

#include "screens/help.h"
#include "tests/screens/pages_fixture.h"

namespace {

using pagetest::PageTest;

// A gold pixel of a section title; the page title is orange and the lines pale.
bool isTitleGold(uint32_t p) { return pagetest::colourDistance(p, 0xffd700) < 40; }

struct FitCase {
  int w, h;
  double k, titleSize, lineSize, firstTitleY;
};

const FitCase kFits[] = {
    {1280, 720, 4.0 / 9, 12, 9.6, 91.2},     // landscape: always 4/9, centred exactly
    {1920, 1080, 4.0 / 9, 18, 14.4, 136.8},  // the same proportions at another size
    {720, 1600, 1, 27, 21.6, 261.6},         // tall enough: unscaled and centred in the band
    {720, 1280, 1031.2 / 1198.8, 27 * 1031.2 / 1198.8, 21.6 * 1031.2 / 1198.8,
     140.8 + 27 * 1031.2 / 1198.8},
};

TEST(HelpFit, ScalesThePageToTheBandBetweenTitleAndBackButton) {
  for (const FitCase& c : kFits) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const screens::HelpFit fit = screens::helpPageFit(c.w, c.h);
    EXPECT_NEAR(fit.k, c.k, 1e-9);
    EXPECT_NEAR(fit.titleSize, c.titleSize, 1e-9);
    EXPECT_NEAR(fit.lineSize, c.lineSize, 1e-9);
    EXPECT_NEAR(fit.firstTitleY, c.firstTitleY, 1e-9);
  }
}

TEST_F(PageTest, HelpDrawsTheFirstSectionTitleWhereTheFitPutsIt) {
  for (const FitCase& c : {kFits[0], kFits[2]}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    open(ui::Game::Help, c.w, c.h);
    frame();
    // The first row of gold below the page title's band belongs to the first section title,
    // whose text is centred on firstTitleY.
    int firstGold = -1;
    for (int y = static_cast<int>(0.11 * c.h); y < c.h && firstGold < 0; ++y)
      for (int x = static_cast<int>(0.4 * c.w); x < 0.6 * c.w; ++x)
        if (isTitleGold(harness->pixel(x, y))) {
          firstGold = y;
          break;
        }
    EXPECT_GE(firstGold, c.firstTitleY - 0.75 * c.titleSize);
    EXPECT_LE(firstGold, c.firstTitleY);
  }
}

TEST_F(PageTest, HelpLeavesOnlyByTheBackButtonOrEscape) {
  open(ui::Game::Help);
  // Page title, a section, the empty margins: clicks there change nothing.
  for (const auto& [x, y] : {std::pair{640.0, 50.0}, {640.0, 91.2}, {20.0, 700.0}, {1260, 400}}) {
    click(x, y);
    EXPECT_EQ(game->screen, ui::Game::Help) << x << "," << y;
  }
  // The back button spans ((W - 40u)/2, H - 20u, 40u, 12u).
  click(0.5 * W(), H() - 14 * u());
  EXPECT_EQ(game->screen, ui::Game::Ready);

  game->screen = ui::Game::Help;
  key(27);
  EXPECT_EQ(game->screen, ui::Game::Ready);
}

}  // namespace
