// Demonstration mode: the idle timeline, the solver's level, interruption, no points.
#include <algorithm>
#include <iterator>

#include "tests/game/harness.h"

namespace gametest {
namespace {

using ui::Game;

constexpr double kStep = 0.0625;  // exact in binary, so the section limits fall on frames


class Demonstration : public GameTest {
 protected:
  void idleFor(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5); ++i) frame({}, kStep);
  }
};

TEST_F(Demonstration, Timeline) {
  idleFor(14.9375);
  EXPECT_FALSE(game->attract);
  EXPECT_EQ(game->screen, Game::Ready);
  idleFor(kStep);  // 15 s
  EXPECT_TRUE(game->attract);
  EXPECT_EQ(game->attractSection, 0);
  // The starting frame counts into the section already.
  idleFor(15 - 2 * kStep);
  EXPECT_EQ(game->attractSection, 0);
  idleFor(kStep);
  EXPECT_EQ(game->attractSection, 2);
  EXPECT_EQ(game->screen, Game::Ready);
  idleFor(10 - kStep);
  EXPECT_EQ(game->attractSection, 2);
  idleFor(kStep);
  EXPECT_EQ(game->attractSection, 1);
  EXPECT_EQ(game->screen, Game::Playing);
  EXPECT_TRUE(game->autoActive && game->board.assisted);
  const int levels[] = {3, 5, 8, 10, 15, 20, 30};
  EXPECT_NE(std::find(std::begin(levels), std::end(levels), game->level), std::end(levels));
}

TEST_F(Demonstration, ThePlayedLevelEndsAfterAMinuteOrWhenCleared) {
  game->attract = true;
  game->attractSection = 2;
  game->sectionTime = 10;
  frame({}, kStep);
  ASSERT_EQ(game->screen, Game::Playing);
  // Hold the solver still so the level cannot be cleared: the limit is a minute.
  game->autoTimer = 1e9;
  for (int i = 0; i < static_cast<int>(60 / kStep) - 1; ++i) frame({}, kStep);
  EXPECT_TRUE(game->attract);
  EXPECT_EQ(game->board.score, 0);
  clearSounds();
  frame({}, kStep);
  EXPECT_FALSE(game->attract);
  EXPECT_EQ(game->screen, Game::Ready);
  EXPECT_DOUBLE_EQ(game->idleTime, 0);
  EXPECT_EQ(musicStarts(1), 1);
  EXPECT_FALSE(game->board.assisted || game->autoActive);

  // A cleared board ends it at once.
  game->attract = true;
  game->attractSection = 1;
  game->sectionTime = 3;
  game->board.stones.clear();
  game->board.stack.clear();
  game->screen = Game::Playing;
  frame({}, kStep);
  EXPECT_FALSE(game->attract);
  EXPECT_EQ(game->screen, Game::Ready);
}

TEST_F(Demonstration, APressOrAKeyInterrupts) {
  struct Case {
    const char* what;
    ui::Input in;
    int section;
  };
  ui::Input click = press(500, 500);
  ui::Input anyKey = key('x');
  const Case cases[] = {
      {"click on the highscores", click, 0},
      {"key on the trophies", anyKey, 2},
      {"key while the solver plays", anyKey, 1},
      {"escape while the solver plays", key(27), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game->backToMenu();
    idleFor(15);
    ASSERT_TRUE(game->attract);
    if (c.section != 0) idleFor(15);
    if (c.section == 1) idleFor(10);
    ASSERT_EQ(game->attractSection, c.section);
    clearSounds();
    frame(c.in, kStep);
    EXPECT_FALSE(game->attract);
    EXPECT_EQ(game->screen, Game::Ready);
    EXPECT_FALSE(game->autoActive || game->board.assisted);
    EXPECT_DOUBLE_EQ(game->idleTime, 0);
    EXPECT_EQ(musicStarts(1), 1);
    EXPECT_FALSE(game->paused);
  }
}

TEST_F(Demonstration, MenuInputRestartsTheIdleCount) {
  // Someone reading the menu moves the pointer or turns the wheel now and then.
  ui::Input moved = pointer(12, 10);
  moved.mouseDX = 2;
  ui::Input wheel;
  wheel.wheel = -1;
  for (const ui::Input& in : {release(10, 10), key('x'), moved, wheel}) {
    idleFor(10);
    frame(in, kStep);
    EXPECT_DOUBLE_EQ(game->idleTime, 0);
  }
  idleFor(14.9375);
  EXPECT_FALSE(game->attract);
  game->screen = Game::Help;  // other screens do not count
  idleFor(30);
  EXPECT_FALSE(game->attract);
}

TEST_F(Demonstration, TheSolverScoresNothingAndShowsNoTexts) {
  game->attract = true;
  game->attractSection = 2;
  game->sectionTime = 10;
  game->board.score = 0;
  frame({}, kStep);
  int matches = 0;
  for (int i = 0; i < static_cast<int>(40 / kStep) && game->attract; ++i) {
    clearSounds();
    frame({}, kStep);
    matches += count(audio::Sfx::Match);
    EXPECT_TRUE(game->tokens.empty() || game->tokens.back().text == "JOKER +500!");
  }
  EXPECT_GT(matches, 0);
  EXPECT_TRUE(game->board.score == 0 || game->board.score % 500 == 0);  // only joker bonuses
}

TEST_F(Demonstration, LeavesThePlayersPointsAsItFoundThem) {
  // The solver's level comes down to a lone joker: the stuck board pays its +500, which belongs
  // to nobody. Whether the demonstration plays out or is interrupted, the points are the player's.
  for (bool interrupted : {false, true}) {
    SCOPED_TRACE(interrupted ? "interrupted" : "played out");
    game->backToMenu();
    game->board.score = 345;
    idleFor(40);
    ASSERT_TRUE(game->attract);
    ASSERT_EQ(game->attractSection, 1);
    const double played = game->sectionTime;
    playPicture({"a1 a2 .."}, "joker:a");
    game->board.score = 345;
    game->autoActive = game->board.assisted = true;
    game->sectionTime = played;
    for (int i = 0; i < 100 && game->board.score == 345; ++i) frame({}, kStep);
    ASSERT_EQ(game->board.score, 845);
    if (interrupted) frame(key('x'), kStep);
    for (int i = 0; i < 100 && game->attract; ++i) frame({}, kStep);
    EXPECT_FALSE(game->attract);
    EXPECT_EQ(game->screen, Game::Ready);
    EXPECT_EQ(game->board.score, 345);
  }
}

}  // namespace
}  // namespace gametest
