// The game-over screen: which ways onward it offers for the points and undo history, and what each does.
#include <gtest/gtest.h>

#include "i18n/i18n.h"
#include "screens/screens.h"
#include "tests/screens/screen_frame.h"

namespace {

using screentest::ScreenTest;
using screentest::key;
using ui::Game;

enum class Way { Undo, Retry, Back };

class GameOver : public ScreenTest {
 protected:
  // A lost level: two twins apart on the board, optionally with a move to take back.
  void lose(int points, bool history, bool byTime) {
    playPicture({"a1 a2 .. ..", ".. .. .. ..", ".. .. b1 b2"});
    game->board.score = points;
    if (history) game->takeSnapshot();
    game->lostByTime = byTime;
    if (byTime) game->timeLeft = 0;
    game->screen = Game::GameOver;
  }
  ui::Rect slot(int i) const {
    const double u = unit();
    const double bw = std::min(W - 20 * u, 80 * u), bh = std::min(0.085 * H, 16 * u);
    return {(W - bw) / 2, 0.52 * H + i * (std::min(0.03 * H, 10 * u) + bh), bw, bh};
  }
  // What a click on slot i did, or nothing.
  bool clickWay(int i, Way* way) {
    const int before = game->board.score;
    click(slot(i));
    if (game->screen == Game::Ready) {
      *way = Way::Back;
    } else if (game->screen == Game::Playing && game->board.score == before - 50) {
      *way = Way::Undo;
    } else if (game->screen == Game::Playing && game->board.score == before - 100) {
      *way = Way::Retry;
    } else {
      return false;
    }
    return true;
  }
};

TEST_F(GameOver, OffersTheWaysThePointsAndHistoryAllow) {
  struct Case {
    int points;
    bool history;
    bool byTime;  // after the clock ran out no undo is offered, moves made or not
    std::vector<Way> ways;
  };
  const Case cases[] = {
      {30, true, false, {Way::Back}},
      {120, false, false, {Way::Retry, Way::Back}},
      {60, true, false, {Way::Undo, Way::Back}},
      {49, true, false, {Way::Back}},
      {100, true, false, {Way::Undo, Way::Retry, Way::Back}},
      {0, false, false, {Way::Back}},
      {80, true, true, {Way::Back}},
      {100, true, true, {Way::Retry, Way::Back}},
  };
  for (bool portrait : {false, true}) {
    if (portrait) resize(720, 1280);
    for (const Case& c : cases) {
      // Each slot on a fresh loss, and one slot past the last button.
      for (std::size_t i = 0; i <= c.ways.size(); ++i) {
        SCOPED_TRACE(testing::Message() << (portrait ? "portrait " : "landscape ") << c.points
                                        << " points, history " << c.history << ", by time " << c.byTime
                                        << ", slot " << i);
        lose(c.points, c.history, c.byTime);
        Way way;
        const bool acted = clickWay(static_cast<int>(i), &way);
        if (i < c.ways.size()) {
          ASSERT_TRUE(acted);
          EXPECT_EQ(way, c.ways[i]);
        } else {
          EXPECT_FALSE(acted);
          EXPECT_EQ(game->screen, Game::GameOver);
        }
      }
    }
  }
}

TEST_F(GameOver, NoUndoBuysTheClockBack) {
  // Not by the key either: the level lost by time stays lost.
  lose(80, true, true);
  frame();
  savePicture("gameover-time-up");
  game->performUndo();
  frame(key('u'));
  EXPECT_EQ(game->screen, Game::GameOver);
  EXPECT_EQ(game->board.score, 80);
  EXPECT_EQ(game->board.history.size(), 1u);
}

TEST_F(GameOver, BackToTheMenuClearsThePointsByButtonOrEscape) {
  for (bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "escape" : "back button");
    lose(30, false, false);
    if (escape)
      frame(key(27));
    else
      click(slot(0));
    EXPECT_EQ(game->screen, Game::Ready);
    EXPECT_EQ(game->board.score, 0);
  }
}

// A farmed level: a scoring move that leaves no solution, UNDO on the game-over
// screen, the same move again. Each round costs its price and earns nothing back, and the
// statistics hold the move once.
TEST_F(GameOver, AnUndoneMoveTakesItsPointsAndFiguresWithIt) {
  // a onto b scores, and b's 2 beside the diamond sets it off, which takes c and d along; e and f
  // can never match, so the level is lost for want of a solution.
  playPicture({"a5 a3 .. b3 b2 <>", ".. .. .. .. .. ..", "c1 c2 .. d4 d1 ..", ".. .. .. .. .. ..",
               "e6 e6 .. f5 f5 .."});
  game->newGamePending = true;
  game->openTally();
  game->board.score = 1000;
  auto playTheMove = [&] {
    drag(cellX(0), cellY(0), cellX(1), cellY(0));
    for (int i = 0; i < 400 && game->screen == Game::Playing; ++i) frame({}, 0.05);
  };
  playTheMove();
  ASSERT_EQ(game->screen, Game::GameOver);
  ASSERT_FALSE(game->lostByTime);
  const int firstRound = game->board.score;
  const int gained = firstRound - 1000;
  ASSERT_GT(gained, 0);
  const ui::LevelTally counted = game->tallyBeforeEnd;
  ASSERT_EQ(counted.diamondsSetOff, 1);
  for (int round = 1; round <= 10; ++round) {
    SCOPED_TRACE(round);
    click(slot(0));
    ASSERT_EQ(game->screen, Game::Playing);
    EXPECT_EQ(game->board.score, 1000 - 50 * round);  // the move's points gone, the price paid
    EXPECT_EQ(game->tally.pointsWon, 0);
    EXPECT_EQ(game->tally.diamondsSetOff, 0);
    playTheMove();
    ASSERT_EQ(game->screen, Game::GameOver);
  }
  EXPECT_EQ(game->board.score, firstRound - 10 * 50);
  const store::Stats& s = game->stats;
  EXPECT_EQ(s.bestLevelPoints, gained);
  EXPECT_EQ(s.diamondsSetOff, 1);
  EXPECT_EQ(s.longestChain, counted.longestChain);
  EXPECT_EQ(s.helps[store::HelpUndo].bought, 10);
  EXPECT_EQ(s.levelsLostStuck, 1);
  EXPECT_EQ(s.levelsPlayed, 1);
}

TEST_F(GameOver, RefusedUndoKeepsTheGameOver) {
  lose(80, true, false);
  game->dissolving.push_back(0);  // a stone still vanishing: undo is refused and costs nothing
  click(slot(0));
  EXPECT_EQ(game->screen, Game::GameOver);
  EXPECT_EQ(game->board.score, 80);
}

// Between the two title lines there must be at least one row without the title's red, in every
// language: the lines of full-em scripts, accented capitals and descenders must not run together.
TEST_F(GameOver, TitleLinesNeverTouch) {
  const auto titleRed = [](uint32_t c) {
    return (c >> 16) > 180 && ((c >> 8) & 0xff) < 90 && (c & 0xff) < 120;
  };
  for (const char* lang : {"en", "ja", "zh", "ko", "hu", "tr", "ru"}) {
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}, std::pair{1000, 600}}) {
      SCOPED_TRACE(testing::Message() << lang << " " << w << "x" << h);
      resize(w, h);
      i18n::setLanguage(lang);
      lose(30, false, true);
      frame();
      bool gapFound = false;
      for (int y = static_cast<int>(0.14 * H); y < static_cast<int>(0.25 * H) && !gapFound; ++y) {
        bool red = false;
        for (int x = 0; x < W && !red; ++x) red = titleRed(rgb(x, y));
        gapFound = !red;
      }
      EXPECT_TRUE(gapFound);
      keepPictureOnFailure(std::string("gameover-title-") + lang);
    }
  }
  i18n::setLanguage("en");
}

}  // namespace
