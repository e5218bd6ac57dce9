// The statistics page: reached from the records, left by Escape and BACK, RESET that asks first and
// clears nothing but the statistics; and its pictures in three languages and both orientations.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <set>
#include <string>

#include "i18n/i18n.h"
#include "screens/statistics.h"
#include "store/stats.h"
#include "tests/screens/pages_fixture.h"
#include "tests/store/stats_text.h"

namespace {

using pagetest::PageTest;
using storetest::describe;

// A record such as a season of play leaves: every figure set, and more level rows than one page holds.
store::Stats season() {
  store::Stats s;
  s.gamesStarted = 14;
  s.levelsPlayed = 96;
  s.levelsWon = 61;
  s.levelsLostTime = 17;
  s.levelsLostStuck = 9;
  s.levelsGivenUp = 9;
  s.streak = 4;
  s.bestStreak = 19;
  s.playSeconds = 3 * 3600 + 25 * 60 + 7;
  s.bestLevelPoints = 18450;
  s.longestChain = 6;
  s.helps = {{{31, 1550}, {12, 3000}, {9, 900}, {7, 3500}, {5, 1250}, {2, 2000}}};
  s.jokersUsed = 23;
  s.diamondsSetOff = 11;
  s.fusesPutOut = 15;
  s.stonesExploded = 8;
  for (int level = 1; level <= 37; ++level) {
    store::LevelFigures* row = store::levelRow(s, level);
    row->played = 1 + level % 4;
    row->won = level % 5 == 0 ? 0 : 1;
    if (row->won) {
      row->fewestMoves = 3 + level;
      row->mostTimeLeft = 70 - level;
    }
  }
  return s;
}

class StatisticsPage : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    pagetest::removeDataFile("stats.json");
  }
  // The page's bottom row: BACK in the middle, RESET left of it; STATISTICS right of BACK on the
  // records page.
  double bottomY() const { return H() - 14 * u(); }
  void clickBack() { click(W() / 2, bottomY()); }
  void clickReset() { click(W() / 2 - 44 * u(), bottomY()); }
  void clickStatistics() { click(W() / 2 + 44 * u(), bottomY()); }
  // The question's two buttons: CLEAR on the left, CANCEL on the right.
  void clickAnswer(bool clear) {
    const double bw = std::min(W() - 16 * u(), 140 * u()), bh = 54 * u();
    const double x = (W() - bw) / 2, y = (H() - bh) / 2 + bh - 12 * u();
    const double w = (bw - 18 * u()) / 2;
    click(clear ? x + 6 * u() + w / 2 : x + bw - 6 * u() - w / 2, y);
  }
};

TEST_F(StatisticsPage, ReachedFromTheRecordsAndLeftByEscapeOrBack) {
  for (const auto& [w, h] : {std::pair{1280, 720}, {720, 1280}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    open(ui::Game::Highscores, w, h);
    frame();
    clickStatistics();
    EXPECT_EQ(game->screen, ui::Game::Statistics);
    frame();
    key(27);
    EXPECT_EQ(game->screen, ui::Game::Highscores);
    frame();
    clickStatistics();
    ASSERT_EQ(game->screen, ui::Game::Statistics);
    frame();
    clickBack();
    EXPECT_EQ(game->screen, ui::Game::Highscores);
    // The records page's own BACK still leads to the menu.
    frame();
    clickBack();
    EXPECT_EQ(game->screen, ui::Game::Ready);
  }
}

TEST_F(StatisticsPage, ResetAsksOnceMoreThenClearsOnlyTheStatistics) {
  pagetest::writeScores(4);
  pagetest::writeMaxLevel(23);
  store::saveStats(season());
  const std::string scores = pagetest::readDataFile("scores.json");
  const std::string progress = pagetest::readDataFile("progress.json");
  const std::string stats = pagetest::readDataFile("stats.json");
  open(ui::Game::Statistics);
  ASSERT_EQ(describe(game->stats), describe(season()));
  frame();

  clickReset();  // asks
  frame();
  savePicture("statistics-reset-question");
  EXPECT_EQ(pagetest::readDataFile("stats.json"), stats);
  EXPECT_EQ(describe(game->stats), describe(season()));
  clickBack();  // BACK is not there while the question is: the click only closes the question
  EXPECT_EQ(game->screen, ui::Game::Statistics);
  EXPECT_EQ(pagetest::readDataFile("stats.json"), stats);

  // Escape closes the innermost layer: the question goes, the page stays, the figures too.
  clickReset();
  frame();
  key(27);
  EXPECT_EQ(game->screen, ui::Game::Statistics);
  EXPECT_EQ(pagetest::readDataFile("stats.json"), stats);
  key(27);
  EXPECT_EQ(game->screen, ui::Game::Highscores);
  game->screen = ui::Game::Statistics;
  frame();

  clickReset();
  frame();
  clickAnswer(false);  // CANCEL
  EXPECT_EQ(pagetest::readDataFile("stats.json"), stats);
  frame();

  clickReset();
  frame();
  clickAnswer(true);  // CLEAR
  EXPECT_EQ(describe(game->stats), describe(store::Stats{}));
  EXPECT_EQ(describe(store::loadStats()), describe(store::Stats{}));
  EXPECT_EQ(pagetest::readDataFile("scores.json"), scores);
  EXPECT_EQ(pagetest::readDataFile("progress.json"), progress);
  EXPECT_EQ(game->screen, ui::Game::Statistics);
}

// 37 level rows in 1280 x 720: nine a page, so five pages, turned by the arrows under the table.
TEST_F(StatisticsPage, TheLevelTableTurnsItsPages) {
  store::saveStats(season());
  open(ui::Game::Highscores);
  frame();
  clickStatistics();
  // Where the table's pager lies: below the helps (a header and six rows) and nine level rows.
  const double p = 5.5 * u(), top = 0.15 * H();
  const double levelsTop = top + 8 * p;
  const int perPage = static_cast<int>((H() - 24 * u() - levelsTop - 2.6 * p) / p);
  ASSERT_EQ(perPage, 9);
  const double y = levelsTop + p + perPage * p + 0.3 * p + 0.65 * p;
  const double mid = 0.52 * W() + 0.22 * W();
  auto prev = [&] { click(mid - 20 * u(), y); };
  auto next = [&] { click(mid + 20 * u(), y); };
  frame();
  EXPECT_EQ(screens::statisticsPage(), 0);
  prev();  // nothing before the first page
  EXPECT_EQ(screens::statisticsPage(), 0);
  for (int page = 1; page <= 4; ++page) {
    next();
    EXPECT_EQ(screens::statisticsPage(), page);
  }
  next();  // nor after the last
  EXPECT_EQ(screens::statisticsPage(), 4);
  prev();
  EXPECT_EQ(screens::statisticsPage(), 3);
  // Back to the records and in again starts from the first page.
  key(27);
  clickStatistics();
  EXPECT_EQ(screens::statisticsPage(), 0);
}

// No label runs into its value and no header into another, at the smallest window, in the widest
// words, with figures as wide as they get.
TEST(StatisticsTexts, NoTwoTouchAtAnyWindowShapeInAnyLanguage) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  struct Shape {
    int w, h;
  };
  const Shape shapes[] = {{640, 480}, {800, 600}, {1280, 720}, {1920, 1080}, {720, 1280}, {800, 1000}, {480, 800}};
  store::Stats wide = season();
  wide.bestLevelPoints = 999999;
  wide.playSeconds = 99 * 3600 + 59 * 60 + 59;
  for (const i18n::Language& lang : i18n::languages()) {
    i18n::setLanguage(lang.code);
    for (const Shape& sh : shapes) {
      SCOPED_TRACE(testing::Message() << lang.code << " " << sh.w << "x" << sh.h);
      const double gap = 0.5 * std::min(sh.w, sh.h) / 160.0;  // half a unit clear between two
      const std::vector<ui::Rect> ink = screens::statisticsTextInk(cr, sh.w, sh.h, wide);
      ASSERT_GE(ink.size(), 32u + 7u);
      for (size_t i = 0; i < ink.size(); ++i)
        for (size_t j = i + 1; j < ink.size(); ++j) {
          const ui::Rect& a = ink[i];
          const ui::Rect& b = ink[j];
          const bool apart = a.x + a.w + gap <= b.x || b.x + b.w + gap <= a.x ||
                             a.y + a.h <= b.y || b.y + b.h <= a.y;
          EXPECT_TRUE(apart) << "texts " << i << " and " << j << ": " << a.x << "," << a.y << " "
                             << a.w << "x" << a.h << " and " << b.x << "," << b.y << " " << b.w << "x" << b.h;
        }
    }
  }
  i18n::setLanguage("en");
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

TEST_F(StatisticsPage, Pictures) {
  struct Variant {
    const char* name;
    int w, h;
    const char* language;
    bool empty;
  };
  const Variant variants[] = {
      {"1280x720", 1280, 720, "en", false},      {"720x1280", 720, 1280, "en", false},
      {"ja-1280x720", 1280, 720, "ja", false},   {"ja-720x1280", 720, 1280, "ja", false},
      {"fr-1280x720", 1280, 720, "fr", false},   {"fr-720x1280", 720, 1280, "fr", false},
      {"empty-1280x720", 1280, 720, "en", true}, {"de-800x1000", 800, 1000, "de", false},
      {"ru-640x480", 640, 480, "ru", false},  // the smallest window, in long words
      {"de-640x480", 640, 480, "de", false},  {"en-640x480", 640, 480, "en", false},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    i18n::setLanguage(v.language);
    store::saveStats(v.empty ? store::Stats{} : season());
    open(ui::Game::Statistics, v.w, v.h);
    frame();
    savePicture(std::string("statistics-") + v.name);
    std::set<uint32_t> colours;
    for (int y = 0; y < v.h; y += 7)
      for (int x = 0; x < v.w; x += 7) colours.insert(harness->pixel(x, y));
    EXPECT_GT(colours.size(), 50u);
  }
}

}  // namespace
