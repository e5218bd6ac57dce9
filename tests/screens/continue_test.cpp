// Going on with a game from the menu: CONTINUE after the pause's QUIT GAME, after Escape on the
// won screen and after a restart with a saved level; NEW GAME beside it starts from nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "i18n/i18n.h"
#include "store/game_file.h"
#include "store/stats.h"
#include "store/storage.h"
#include "tests/screens/screen_frame.h"

namespace {

using screentest::key;
using screentest::ScreenTest;
using ui::Game;

constexpr int kReturn = 13, kEscape = 27;

class Continue : public ScreenTest {
 protected:
  // A game of the player's begun on the menu, on its first level, with points to keep.
  void startGame() {
    game->screen = Game::Ready;
    frame();
    click(menu().newGame);
    ASSERT_EQ(game->screen, Game::Playing);
    settleLevel();
    game->board.score = 640;
    frame();  // the level settles and is saved with its points
  }
  void quitFromPause() {
    if (!game->paused) frame(key(kEscape));
    ASSERT_TRUE(game->paused);
    const double u = unit();
    click(ui::Rect{(W - 60 * u) / 2, 0.58 * H, 60 * u, 14 * u});
    ASSERT_EQ(game->screen, Game::Ready);
  }
  // The menu's first button is CONTINUE and holds the focus: Return takes it.
  void expectContinueFirst() {
    ASSERT_TRUE(game->continuable());
    frame();
    const screens::MenuLayout m = menu();
    ASSERT_GE(m.continueGame.w, 0);
    EXPECT_LT(m.continueGame.y, m.newGame.y) << "CONTINUE above NEW GAME";
  }
};

TEST_F(Continue, AfterQuitGameTheSameLevelGoesOnWithItsPoints) {
  startGame();
  const int level = game->level, stones = static_cast<int>(game->board.stones.size());
  quitFromPause();
  expectContinueFirst();
  frame(key(kReturn));
  EXPECT_EQ(game->screen, Game::Playing);
  EXPECT_FALSE(game->paused) << "CONTINUE goes back into play, not to the pause";
  EXPECT_EQ(game->level, level);
  EXPECT_EQ(game->board.score, 640);
  EXPECT_EQ(static_cast<int>(game->board.stones.size()), stones);
}

TEST_F(Continue, AfterEscapeOnTheWonScreenTheNextLevelStartsWithThePoints) {
  startGame();
  game->board.score = 1900;
  game->endLevelWon();  // as a cleared board ends it
  ASSERT_EQ(game->screen, Game::Won);
  store::SavedLevel saved;
  EXPECT_FALSE(store::loadLevel(&saved)) << "a won level leaves no file";
  frame(key(kEscape));
  ASSERT_EQ(game->screen, Game::Ready);
  EXPECT_FALSE(game->fireworks.active);
  EXPECT_EQ(game->board.score, 1900);
  expectContinueFirst();
  click(menu().continueGame);
  EXPECT_EQ(game->screen, Game::Playing);
  EXPECT_EQ(game->level, 2);
  EXPECT_EQ(game->board.score, 1900);
  EXPECT_EQ(store::loadMaxLevel(), 2);
  // Once on its way the run is the saved level's again, not a second step on.
  EXPECT_EQ(game->dueLevel, 0);
}

TEST_F(Continue, AfterARestartTheSavedLevelIsOfferedAgain) {
  startGame();
  const int level = game->level;
  game->persistRunningLevel();  // the program's orderly end
  // The next start: a new controller that, as the program's own does, opens the saved level.
  game = std::make_unique<Game>();
  game->resumePending = true;
  frame();
  ASSERT_EQ(game->screen, Game::Playing);
  ASSERT_TRUE(game->paused);
  quitFromPause();
  expectContinueFirst();
  frame(key(kReturn));
  EXPECT_EQ(game->screen, Game::Playing);
  EXPECT_EQ(game->level, level);
  EXPECT_EQ(game->board.score, 640);
}

TEST_F(Continue, NewGameStartsFromNothingAndGivesTheSavedLevelUp) {
  struct Case {
    const char* what;
    bool won;  // left by Escape on the won screen, else by QUIT GAME
  };
  for (const Case c : {Case{"quit", false}, Case{"won", true}}) {
    SCOPED_TRACE(c.what);
    startGame();
    const int givenUp = game->stats.levelsGivenUp;
    if (c.won) {
      game->endLevelWon();
      frame(key(kEscape));
    } else {
      quitFromPause();
    }
    expectContinueFirst();
    click(menu().newGame);
    ASSERT_EQ(game->screen, Game::Playing);
    EXPECT_EQ(game->level, 1);
    EXPECT_EQ(game->board.score, 0);
    // A won level was counted when it was won; a level left running counts as given up.
    EXPECT_EQ(game->stats.levelsGivenUp, givenUp + (c.won ? 0 : 1));
    EXPECT_EQ(game->dueLevel, 0);
  }
}

TEST_F(Continue, AWonOrLostLevelLeavesNothingToContinue) {
  startGame();
  game->endLevelLost(true);
  frame(key(kEscape));  // the lost game is over
  ASSERT_EQ(game->screen, Game::Ready);
  EXPECT_FALSE(game->continuable());
  frame();
  EXPECT_LT(menu().continueGame.w, 0);
}

TEST_F(Continue, PicturesOfTheMenuWithContinue) {
  startGame();
  quitFromPause();
  struct Shot {
    int w, h;
    const char* language;
  };
  for (const Shot& s : {Shot{1280, 720, "en"}, Shot{800, 800, "de"}, Shot{480, 800, "ru"}, Shot{640, 480, "fr"}}) {
    i18n::setLanguage(s.language);
    resize(s.w, s.h);
    frame();
    frame(key(9));  // Tab shows the focus ring, on its first stop
    savePicture(std::string("menu-continue-") + s.language + "-" + std::to_string(s.w) + "x" +
                std::to_string(s.h));
    EXPECT_EQ(game->screen, Game::Ready);
  }
  // And on into the level, in the smallest window, in the language of the longest UNDO.
  i18n::setLanguage("de");
  resize(640, 480);
  frame();
  frame(key(kReturn));
  ASSERT_EQ(game->screen, Game::Playing);
  settleLevel();
  frame();
  savePicture("playing-de-640x480");
  i18n::setLanguage("en");
}

}  // namespace
