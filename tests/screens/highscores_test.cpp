// Tests of the highscores screen: ten rows whatever the table holds, trophies for the first three,
// dates in each language's own order.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "i18n/i18n.h"
#include "screens/screens.h"
#include "tests/screens/pages_fixture.h"

namespace {

using pagetest::PageTest;

struct Row {
  double top, cy;
};

Row rowAt(double W, double H, int i) {
  const double u = std::min(W, H) / 160;
  const double top0 = 0.14 * H + 11 * u;
  const double rh = (H - 24 * u - top0) / 10;
  return {top0 + i * rh, top0 + i * rh + rh / 2};
}

// Any pixel of the rectangle brighter than the threshold in every channel: white or pale text.
bool hasBrightText(const testsupport::FrameHarness& h, double x0, double y0, double x1, double y1,
                   int threshold) {
  for (int y = static_cast<int>(y0); y < y1; ++y)
    for (int x = static_cast<int>(x0); x < x1; ++x) {
      const uint32_t p = h.pixel(x, y);
      if (testsupport::red(p) > threshold && testsupport::green(p) > threshold &&
          testsupport::blue(p) > threshold)
        return true;
    }
  return false;
}

// The page's veil, 0x1a1a2e at 0.87, over a colour.
unsigned veilOver(unsigned under) {
  unsigned out = 0;
  for (int shift : {16, 8, 0}) {
    const double v = 0.87 * ((0x1a1a2e >> shift) & 0xFF) + 0.13 * ((under >> shift) & 0xFF);
    out |= static_cast<unsigned>(v + 0.5) << shift;
  }
  return out;
}

TEST_F(PageTest, HighscoreRowsShowEntriesTrophiesAndEmptyPlaces) {
  const unsigned podium[3] = {0xffd700, 0xc0c0c0, 0xcd7f32};
  for (const auto& [w, h] : {std::pair{1280, 720}, {720, 1280}}) {
    for (int count : {0, 3, 10}) {
      SCOPED_TRACE(testing::Message() << w << "x" << h << ", " << count << " entries");
      pagetest::writeScores(count);
      open(ui::Game::Highscores, w, h);
      frame();
      for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        const Row r = rowAt(W(), H(), i);
        const bool filled = i < count;
        if (i < 3) {
          // Inside the cup, right of the shine: the trophy's own colour when earned.
          const double l = 0.35 * 9 * u();
          const uint32_t cup = pixel(0.12 * W() + 0.5 * l, r.cy - 4 * u() + 0.75 * l);
          if (filled)
            EXPECT_LT(pagetest::colourDistance(cup, podium[i]), 8);
          else
            EXPECT_GT(pagetest::colourDistance(cup, podium[i]), 100);
        } else {
          // The rank number is drawn at full strength only for a held place.
          EXPECT_EQ(hasBrightText(*harness, 0.12 * W() - 6 * u(), r.cy - 3 * u(),
                                  0.12 * W() + 6 * u(), r.cy + 3 * u(), 0x50),
                    filled);
        }
        // Points in white, or dashes in a dark blue that never reads as text from afar.
        EXPECT_EQ(hasBrightText(*harness, 0.3 * W(), r.cy - 3 * u(), 0.5 * W(), r.cy + 3 * u(),
                                0xc0),
                  filled);
      }
      savePicture("highscores-" + std::to_string(count) + "-" + std::to_string(w) + "x" +
                  std::to_string(h));
    }
  }
}

TEST_F(PageTest, HighscoresLeaveByTheBackButton) {
  pagetest::writeScores(3);
  open(ui::Game::Highscores);
  click(0.5 * W(), 0.5 * H());
  EXPECT_EQ(game->screen, ui::Game::Highscores);
  click(0.5 * W(), H() - 14 * u());
  EXPECT_EQ(game->screen, ui::Game::Ready);
}

TEST_F(PageTest, HighscoresOverTheMenuDrawNoBackgroundAndNoBackButton) {
  // The menu's demonstration draws the page over its own picture: only the veil and the table.
  pagetest::writeScores(3);
  open(ui::Game::Ready);
  ui::Ctx& ctx = harness->begin();
  ctx.in.mouseX = 0.5 * W();
  ctx.in.mouseY = H() - 14 * u();
  ctx.in.released = true;
  screens::drawHighscores(*game, ctx, false);
  EXPECT_FALSE(ctx.clickTaken);
  harness->end();
  EXPECT_EQ(game->screen, ui::Game::Ready);
  // The black of an empty renderer under the veil, not the page's navy fill.
  EXPECT_LT(pagetest::colourDistance(pixel(2, 2), veilOver(0x000000)), 3);
  // Where the back button would be there is no green.
  EXPECT_GT(pagetest::colourDistance(pixel(0.5 * W() - 18 * u(), H() - 14 * u()), 0x2e7d32), 40);

  open(ui::Game::Highscores);
  frame();
  EXPECT_GT(pagetest::colourDistance(pixel(2, 2), veilOver(0x000000)), 6);
  EXPECT_LT(pagetest::colourDistance(pixel(0.5 * W() - 18 * u(), H() - 14 * u()), 0x2e7d32), 8);
}

}  // namespace

namespace {

// The file keeps "dd.mm.yy" whatever the language; each language shows it in its own short form.
TEST(RecordDates, EachLanguageShowsItsOwnShortDate) {
  const struct {
    const char* language;
    const char* shown;  // of 05.03.27
  } cases[] = {
      {"de", "05.03.27"},   {"en", "03/05/27"},   {"fr", "05/03/27"},      {"es", "05/03/27"},
      {"it", "05/03/27"},   {"pt", "05/03/27"},   {"nl", "05-03-27"},      {"pl", "05.03.27"},
      {"cs", "05. 03. 27"}, {"hu", "27. 03. 05."}, {"ro", "05.03.27"},     {"sv", "27-03-05"},
      {"da", "05.03.27"},   {"fi", "05.03.27"},   {"el", "05/03/27"},      {"tr", "05.03.27"},
      {"ru", "05.03.27"},   {"ja", "27/03/05"},   {"ko", "27. 03. 05."},   {"zh", "27/03/05"},
  };
  ASSERT_EQ(std::size(cases), i18n::languages().size());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    i18n::setLanguage(c.language);
    EXPECT_EQ(screens::shownDate("05.03.27"), c.shown);
    // What is not the file's form is shown as it stands.
    for (const char* other : {"--.--.--", "5.3.27", "05.03.2027", "aa.bb.cc", ""})
      EXPECT_EQ(screens::shownDate(other), other);
  }
  i18n::setLanguage("en");
}

}  // namespace
