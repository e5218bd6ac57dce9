// Level lifecycle: start and its resets, the clock, the fly-in, the two endings and their records.
#include <algorithm>

#include "core/generator.h"
#include "store/storage.h"
#include "tests/game/harness.h"

namespace gametest {
namespace {

using ui::Game;

// Each field gets a value that a fresh level must not show, so a reset left out of startLevel
// fails here by name. The score is the one exception: points belong to the whole game and pass
// from level to level. A new play field that must not outlive a level belongs in both lists.
TEST_F(GameTest, StartLevelResetsThePlayStateAndKeepsThePoints) {
  game->layout(ctx);
  game->board.score = 777;
  game->dissolving = {3};
  game->tokens.resize(2);
  game->movePending = game->paused = game->waterAiming = game->lostByTime = true;
  game->autoActive = game->autoPaid = game->board.assisted = true;
  game->heldId = game->hintIdA = game->hintIdB = 4;
  game->hintTime = 2;
  game->lastTickSecond = 7;
  game->fireworks.start(100);
  game->startLevel(3);
  EXPECT_EQ(game->board.score, 777);
  EXPECT_EQ(game->board.moves, 0);
  EXPECT_TRUE(game->dissolving.empty() && game->tokens.empty());
  EXPECT_FALSE(game->movePending || game->paused || game->waterAiming || game->lostByTime);
  EXPECT_FALSE(game->autoActive || game->autoPaid || game->board.assisted);
  EXPECT_EQ(game->heldId, -1);
  EXPECT_EQ(game->hintIdA, -1);
  EXPECT_EQ(game->hintTime, 0);
  EXPECT_EQ(game->lastTickSecond, -1);
  EXPECT_FALSE(game->fireworks.active);
  // The first random fuse is drawn anew for the level, from 10 seconds up to but not including 25.
  EXPECT_GE(game->dynamiteTimer, 10);
  EXPECT_LT(game->dynamiteTimer, 25);
  EXPECT_EQ(game->screen, Game::Playing);
  EXPECT_EQ(musicStarts(3), 1);
}

TEST_F(GameTest, LevelNumberClockAndSize) {
  game->layout(ctx);
  // 0 and -5 are raised to level 1, and everything below is checked against the raised number, so
  // they must also get the board size of level 1.
  for (const int n : {0, -5, 1, 2, 7, 12, 40}) {
    SCOPED_TRACE(n);
    game->startLevel(n);
    EXPECT_EQ(game->level, std::max(n, 1));
    const double stones = static_cast<double>(game->board.stones.size() + game->board.stack.size());
    // Ten seconds a stone, those in the stack included, but at least 30: ten stones give 100
    // seconds, and the floor counts only below three.
    EXPECT_DOUBLE_EQ(game->timeLeft, std::max(30.0, 10 * stones));
    EXPECT_DOUBLE_EQ(game->timeTotal, game->timeLeft);
    const auto [rows, cols] = mi::boardSizeFor(kW, kH, 48, mi::stonesForLevel(game->level));
    EXPECT_EQ(game->board.rows, rows);
    EXPECT_EQ(game->board.cols, cols);
  }
}

// Outside the demonstration startLevel switches the solver off, as the reset test shows. With
// attract set first it stays on, the board counts as assisted, and nothing counts as paid for.
TEST_F(GameTest, TheDemonstrationKeepsItsSolverAcrossStartLevel) {
  game->layout(ctx);
  game->attract = game->autoActive = true;
  game->startLevel(5);
  EXPECT_TRUE(game->autoActive);
  EXPECT_TRUE(game->board.assisted);
  EXPECT_FALSE(game->autoPaid);
}

TEST_F(GameTest, FlyInDependsOnlyOnTheLevelNumber) {
  game->layout(ctx);
  game->startLevel(7);
  std::vector<double> first;
  for (const auto& s : game->board.stones) first.insert(first.end(), {s->flyFromX, s->flyFromY, s->dropDelay});
  // Only the fly-in is drawn again, for the same stones. Reseeding the game's own engine must not
  // change a single value, which is why the doubles are compared exactly.
  game->rng.seed(999);  // other stones, same fly-in engine
  game->initIntroAnimation();
  std::vector<double> second;
  for (const auto& s : game->board.stones) second.insert(second.end(), {s->flyFromX, s->flyFromY, s->dropDelay});
  EXPECT_EQ(first, second);
  for (std::size_t i = 0; i < game->board.stones.size(); ++i) {
    const mi::Stone& s = *game->board.stones[i];
    EXPECT_DOUBLE_EQ(s.dropTime, 1.0);
    EXPECT_DOUBLE_EQ(s.dropDelay, 0.12 * static_cast<double>(i));
    // Each starts off screen on one of the four sides.
    const bool off = s.flyFromX <= -3 * game->cell || s.flyFromX >= kW + 2 * game->cell ||
                     s.flyFromY <= -3 * game->cell || s.flyFromY >= kH + 2 * game->cell;
    EXPECT_TRUE(off) << i;
  }
}

TEST_F(GameTest, TenStonesLandAfterTheirDelaysAndTheClockWaits) {
  game->layout(ctx);
  game->startLevel(4);  // 10 stones, all on the grid
  ASSERT_EQ(game->board.stones.size(), 10u);
  const double dt = 0.01;
  int frames = 0;
  while (game->board.hasAnyAnimating() && frames < 1000) {
    // Checked before each frame, so the clock must still be full when the last stone is about to
    // land.
    EXPECT_DOUBLE_EQ(game->timeLeft, game->timeTotal);
    playFrame(dt);
    ++frames;
  }
  // The tenth stone waits 9 · 0.12 = 1.08 s and then falls for 0.4 s, about 148 frames. The
  // tolerance of three frames covers the rounding up of delay and fall to whole frames.
  EXPECT_NEAR(frames * dt, 1.08 + 0.4, 0.03);
  EXPECT_EQ(count(audio::Sfx::Drop), 10);
  playFrame(dt);
  EXPECT_LT(game->timeLeft, game->timeTotal);
}

TEST_F(GameTest, EndingsRecordTheResult) {
  game->layout(ctx);
  game->startLevel(6);
  game->board.score = 420;
  // Drops what startLevel played, so that the counts below belong to the ending alone.
  clearSounds();
  game->endLevelWon();
  EXPECT_EQ(game->screen, Game::Won);
  EXPECT_TRUE(game->fireworks.active);
  EXPECT_EQ(count(audio::Sfx::Fanfare), 1);
  EXPECT_EQ(musicStops(), 1);
  std::vector<store::ScoreEntry> scores = store::loadScores();
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_EQ(scores[0].score, 420);
  EXPECT_EQ(scores[0].level, 6);
  EXPECT_EQ(store::loadMaxLevel(), 6);

  for (const bool timeUp : {true, false}) {
    game->startLevel(2);
    game->endLevelLost(timeUp);
    EXPECT_EQ(game->screen, Game::GameOver);
    EXPECT_EQ(game->lostByTime, timeUp);
  }
  // Losses are recorded like wins: one win and two losses make three entries, and both kinds of
  // loss play the same sound.
  EXPECT_EQ(store::loadScores().size(), 3u);
  EXPECT_EQ(count(audio::Sfx::Lost), 2);
}

// What the won screen asks of the controller: the way on, with its sound and the progress it keeps,
// and the fireworks, which only report their bursts for the controller to sound.
TEST_F(GameTest, TheWonScreenGoesOnThroughTheController) {
  game->layout(ctx);
  game->startLevel(6);
  game->board.score = 420;
  game->endLevelWon();
  clearSounds();
  game->startNextLevel();
  EXPECT_EQ(count(audio::Sfx::NextLevel), 1);
  EXPECT_EQ(store::loadMaxLevel(), 7);
  EXPECT_EQ(game->highestLevel(), 7);
  EXPECT_EQ(game->level, 7);
  EXPECT_EQ(game->screen, Game::Playing);
  EXPECT_EQ(game->board.score, 420);
}

TEST_F(GameTest, EachFireworkBurstIsHeardInTheFrameItShows) {
  game->layout(ctx);
  game->startLevel(2);
  game->endLevelWon();
  game->fireworks.rng.seed(3);
  int heard = 0;
  for (int f = 0; f < 6 * 60; ++f) {
    const size_t sparksBefore = game->fireworks.sparks.size();
    clearSounds();
    frame();
    // Sparks only ever fade between bursts: more of them than before means a rocket burst.
    const bool burst = game->fireworks.sparks.size() > sparksBefore;
    EXPECT_EQ(count(audio::Sfx::Burst) > 0, burst) << "frame " << f;
    heard += count(audio::Sfx::Burst);
  }
  EXPECT_GE(heard, 5) << "the first salvo has at least five rockets";
}

// The records hold the best games, not the best level ends: a game's entry follows it along.
TEST_F(GameTest, TenGamesOfThreeLevelsAreTenRecords) {
  game->layout(ctx);
  for (int g = 0; g < 10; ++g) {
    game->startGame(1);
    for (int l = 1; l <= 3; ++l) {
      game->board.score += 100 * (g + 1);
      // The middle level is lost once and won after the game-over's undo: still the one game.
      if (l == 2) {
        game->endLevelLost(false);
        game->reopenTally();
        game->screen = Game::Playing;
      }
      game->endLevelWon();
      if (l < 3) game->startNextLevel();
    }
  }
  const std::vector<store::ScoreEntry> table = store::loadScores();
  ASSERT_EQ(table.size(), 10u);
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(table[i].score, 300 * static_cast<int>(10 - i));  // best first: the last game's
    EXPECT_EQ(table[i].level, 3);
    for (size_t j = 0; j < i; ++j) EXPECT_NE(table[i].game, table[j].game);
  }
  // The next game starts at 0 points and takes an eleventh place only when it beats the tenth.
  game->startGame(1);
  EXPECT_EQ(game->board.score, 0);
  game->board.score = 200;
  game->endLevelWon();
  EXPECT_EQ(store::loadScores().back().score, 300);
  game->startNextLevel();
  game->board.score = 450;
  game->endLevelWon();
  EXPECT_EQ(store::loadScores().back().score, 450);
  EXPECT_EQ(store::loadScores().size(), 10u);
}

TEST_F(GameTest, ADemonstrationLevelIsNoResult) {
  game->layout(ctx);
  game->attract = true;
  // A level far above the stored maximum, so that a result written by mistake would show in both
  // checks.
  game->startLevel(30);
  game->endLevelWon();
  EXPECT_TRUE(store::loadScores().empty());
  EXPECT_EQ(store::loadMaxLevel(), 1);
}

TEST_F(GameTest, ALevelPlayedThroughTheKeysToAWinAndOnToTheNext) {
  game->layout(ctx);
  game->board.score = 1000;
  game->startLevel(3);
  frame(key('a'));  // buys the solver
  ASSERT_TRUE(game->autoActive);
  // The purchase is paid in the very frame of the key, and the solver's matches add nothing
  // afterwards.
  EXPECT_EQ(game->board.score, 0);
  int frames = 0;
  while (game->screen == Game::Playing && frames < 60 * 120) {
    frame();
    ++frames;
  }
  ASSERT_EQ(game->screen, Game::Won);
  EXPECT_TRUE(game->board.isCleared());
  EXPECT_FALSE(game->autoActive);
  EXPECT_EQ(store::loadScores().at(0).level, 3);
  game->startLevel(game->level + 1);
  EXPECT_EQ(game->level, 4);
  // A bought solver lasts for its own level only.
  EXPECT_FALSE(game->autoPaid);
}

}  // namespace
}  // namespace gametest
