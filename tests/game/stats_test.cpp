// Statistics: what each kind of level end adds, and what the demonstration and the free solver do not.
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "store/game_file.h"
#include "store/json.h"
#include "store/stats.h"
#include "tests/core/picture.h"
#include "tests/game/harness.h"
#include "tests/store/files.h"
#include "tests/store/stats_text.h"
#include "tests/support/guide_seen.h"

namespace gametest {
namespace {

using testcore::idOf;
using storetest::describe;
using ui::Game;

// Two stones that could match (so the board is not stuck) and do not touch.
const std::vector<std::string> kCalm = {
    "a1 a2 .. .. ..",
    ".. .. .. .. ..",
    ".. .. .. b1 b3",
};

class StatsTest : public GameTest {
 protected:
  // A board picture as the first level of a new game, its figures counted from now on.
  void playNewGame(const std::vector<std::string>& rows, const std::string& marks = "", int level = 1) {
    playPicture(rows, marks, level);
    game->newGamePending = true;
    game->openTally();
  }
  // Lets the move just made take effect, as a placed stone does.
  void settleMove(char stone) {
    game->board.activeStoneId = idOf(stone);
    game->movePending = true;
  }
  void playUntilEnd(double dt = 0.05) {
    for (int i = 0; i < 4000 && game->screen == Game::Playing; ++i) playFrame(dt);
  }
};

// The figures every counted first level of a game adds, whatever its end.
store::Stats firstLevel(int level = 1) {
  store::Stats s;
  s.gamesStarted = 1;
  s.levelsPlayed = 1;
  store::levelRow(s, level)->played = 1;
  return s;
}

void won(store::Stats& s, const Game& g) {
  s.levelsWon = 1;
  s.streak = s.bestStreak = 1;
  store::LevelFigures& row = s.levels[0];
  row.won = 1;
  row.fewestMoves = g.board.moves;
  row.mostTimeLeft = static_cast<int>(g.timeLeft);
  s.playSeconds = 100 - g.timeLeft;
}

TEST_F(StatsTest, EachLevelEndChangesExactlyItsFigures) {
  struct Case {
    const char* name;
    std::function<void()> play;
    std::function<void(store::Stats&, const Game&)> expect;  // applied to firstLevel()
  };
  const Case cases[] = {
      {"won in seven moves",
       [&] {
         playNewGame({"a1 a2 b2 b5"});
         game->board.moves = 7;
         settleMove('b');
         playUntilEnd();
       },
       [](store::Stats& s, const Game& g) {
         won(s, g);
         s.bestLevelPoints = 50;
       }},
      {"won by the bought solver: no bests",
       [&] {
         playNewGame({"a1 a2 .. b2 b5"});
         game->board.score = 1000;
         game->toggleAuto();
         playUntilEnd();
       },
       [](store::Stats& s, const Game&) {
         s.levelsWon = 1;
         s.streak = s.bestStreak = 1;
         s.levels[0].won = 1;
         s.helps[store::HelpSolver] = {1, 1000};
       }},
      {"lost on time",
       [&] {
         playNewGame(kCalm);
         game->timeLeft = 1.5;
         playUntilEnd();
       },
       [](store::Stats& s, const Game&) {
         s.levelsLostTime = 1;
         s.playSeconds = 1.5;
       }},
      {"lost stuck", [&] { playNewGame({"a1 a2 b4 b5"}); playUntilEnd(); },
       [](store::Stats& s, const Game& g) {
         s.levelsLostStuck = 1;
         s.playSeconds = 100 - g.timeLeft;
       }},
      {"retry gives the level up",
       [&] {
         playNewGame(kCalm);
         game->board.score = 300;
         game->performRetry();
       },
       [](store::Stats& s, const Game&) {
         s.levelsGivenUp = 1;
         s.helps[store::HelpRetry] = {1, 100};
       }},
      {"a new game gives the open level up",
       [&] {
         playNewGame(kCalm, "", 4);
         game->startGame(1);
       },
       [](store::Stats& s, const Game&) {
         s = firstLevel(4);
         s.levelsGivenUp = 1;
       }},
      {"helps bought, then lost on time",
       [&] {
         playNewGame({"a1 a2 .. .. ..", ".. .. .. .. ..", ".. .. .. b2 b3"});
         game->board.score = 2000;
         game->board.saveSnapshot();
         game->performUndo();
         game->performHint();
         game->performBuyTime();
         game->performBuyTime();
         game->timeLeft = 0.5;
         playUntilEnd();
       },
       [](store::Stats& s, const Game&) {
         s.levelsLostTime = 1;
         s.playSeconds = 0.5;
         s.helps[store::HelpUndo] = {1, 50};
         s.helps[store::HelpHint] = {1, 250};
         s.helps[store::HelpTime] = {2, 1000};
       }},
      {"chain of three",
       [&] {
         playNewGame({"a1 a3 b3 b1", ".. c6 c5 .."});
         settleMove('b');
         playUntilEnd();
       },
       [](store::Stats& s, const Game& g) {
         won(s, g);
         s.bestLevelPoints = 300;
         s.longestChain = 3;
       }},
      {"joker",
       [&] {
         playNewGame({"a1 a2 b5 b6"}, "joker:a");
         settleMove('a');
         playUntilEnd();
       },
       [](store::Stats& s, const Game& g) {
         won(s, g);
         s.bestLevelPoints = 50;
         s.jokersUsed = 1;
       }},
      {"diamond",
       [&] {
         playNewGame({"a1 a2 b2 b5", ".. <> .. .."});
         settleMove('b');
         playUntilEnd();
       },
       [](store::Stats& s, const Game& g) {
         won(s, g);
         s.bestLevelPoints = 150;
         s.diamondsSetOff = 1;
       }},
      {"explosion, then stuck",
       [&] {
         playNewGame(kCalm, "dynamite:a");
         playUntilEnd();
       },
       [](store::Stats& s, const Game& g) {
         s.levelsLostStuck = 1;
         s.playSeconds = 100 - g.timeLeft;
         s.stonesExploded = 1;
       }},
      // Water aimed at one of two fuses; then a match next to the other puts that one out too.
      {"water, and a match that defuses",
       [&] {
         playNewGame({"a1 a2 b2 b5 ..", ".. .. c5 .. ..", "d3 d4 c1 e3 e5"}, "dynamite:cd");
         game->timeLeft = 3;
         game->board.score = 250;
         game->performWater();
         frame(press(cx(0), cy(2)));
         frame(release(cx(0), cy(2)));
         ASSERT_FALSE(game->board.byId(idOf('d'))->dynamite);
         settleMove('b');
         playUntilEnd();
       },
       [](store::Stats& s, const Game&) {
         s.levelsLostTime = 1;
         s.playSeconds = 3;
         s.bestLevelPoints = 100 * 3;
         s.longestChain = 3;
         s.fusesPutOut = 2;
         s.helps[store::HelpWater] = {1, 250};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dataFolder() + "/stats.json");
    game = std::make_unique<Game>();
    game->rng.seed(12345);
    c.play();
    store::Stats want = firstLevel();
    c.expect(want, *game);
    store::Stats got = game->stats;
    // The clock's seconds add up frame by frame: compared apart, within rounding.
    EXPECT_NEAR(got.playSeconds, want.playSeconds, 1e-9) << describe(got);
    got.playSeconds = want.playSeconds;
    EXPECT_EQ(describe(got), describe(want));
    // And the file says the same as the controller.
    store::Stats stored = store::loadStats();
    stored.playSeconds = want.playSeconds;
    EXPECT_EQ(describe(stored), describe(want));
  }
}

TEST_F(StatsTest, AStreakRunsAcrossLevelsUntilALoss) {
  playNewGame({"a1 a2 b2 b5"});
  settleMove('b');
  playUntilEnd();
  for (int level : {2, 3}) {
    game->startLevel(level);  // the next level, as the level-won screen starts it
    playPicture({"a1 a2 b2 b5"}, "", level);
    settleMove('b');
    playUntilEnd();
  }
  EXPECT_EQ(game->stats.streak, 3);
  game->startLevel(4);
  playPicture({"a1 a2 b4 b5"}, "", 4);
  playUntilEnd();
  ASSERT_EQ(game->screen, Game::GameOver);
  const store::Stats& s = game->stats;
  EXPECT_EQ(s.gamesStarted, 1);
  EXPECT_EQ(s.levelsPlayed, 4);
  EXPECT_EQ(s.levelsWon, 3);
  EXPECT_EQ(s.levelsLostStuck, 1);
  EXPECT_EQ(s.streak, 0);
  EXPECT_EQ(s.bestStreak, 3);
  ASSERT_EQ(s.levels.size(), 4u);
  EXPECT_EQ(s.levels[3].level, 4);
  EXPECT_EQ(s.levels[3].won, 0);
}

// An undo bought on the game-over screen takes the loss back; the level then counts once, at its
// real end.
TEST_F(StatsTest, AnUndoAfterTheLossCountsTheLevelOnce) {
  playNewGame({"a1 a2 b2 b5"});
  game->board.score = 100;
  game->board.saveSnapshot();
  game->endLevelLost(false);
  ASSERT_EQ(game->stats.levelsLostStuck, 1);
  game->performUndo();
  EXPECT_EQ(describe(store::loadStats()), describe(store::Stats{}));
  game->screen = Game::Playing;  // as the game-over screen does after an undo
  settleMove('b');
  playUntilEnd();
  ASSERT_EQ(game->screen, Game::Won);
  store::Stats want = firstLevel();
  won(want, *game);
  want.bestLevelPoints = 50;
  want.helps[store::HelpUndo] = {1, 50};
  want.playSeconds = game->stats.playSeconds;
  EXPECT_EQ(describe(game->stats), describe(want));
}

// A level left running when the program ends comes back on the next start with the figures it had
// gathered, and counts once, at its real end, with what was played on both sides of the restart.
TEST_F(StatsTest, ALevelContinuedAfterARestartCountsOnceWhole) {
  struct Case {
    const char* name;
    bool figuresInFile;  // false: a file saved by a game that kept no figures with the level
    std::function<void()> before, after;
    std::function<void(store::Stats&, const Game&)> expect;  // applied to firstLevel()
  };
  auto playSeconds = [&](int n) {
    for (int i = 0; i < 20 * n; ++i) playFrame(0.05);
  };
  const Case cases[] = {
      {"a help bought, seconds played on both sides, then won", true,
       [&] {
         playNewGame({"a1 a2 b2 b5"});
         game->board.score = 1000;
         game->performHint();
         playSeconds(4);
       },
       [&] {
         playSeconds(3);
         settleMove('b');
         playUntilEnd();
       },
       [](store::Stats& s, const Game& g) {
         won(s, g);  // the seconds the clock ran in all, before the restart and after
         s.bestLevelPoints = 50;
         s.helps[store::HelpHint] = {1, 250};
       }},
      {"a new game's first level, lost on time after the return", true,
       [&] {
         playNewGame(kCalm);
         playSeconds(2);
       },
       [&] {
         game->timeLeft = 1.5;
         playUntilEnd();
       },
       [](store::Stats& s, const Game&) {
         s.levelsLostTime = 1;
         s.playSeconds = 3.5;
       }},
      // What the free solver played before the restart stays no result of the player's after it.
      {"the free solver played before the return", true,
       [&] {
         playNewGame({"a1 a2 b2 b5"});
         game->tally.freeSolver = true;
         playSeconds(2);
       },
       [&] {
         settleMove('b');
         playUntilEnd();
       },
       [](store::Stats& s, const Game&) { s = store::Stats{}; }},
      // Such a file cannot tell whether its level began a game: that game goes uncounted.
      {"a file without the figures counts from the return on", false,
       [&] {
         playNewGame(kCalm);
         game->board.score = 1000;
         game->performHint();
         playSeconds(2);
       },
       [&] {
         game->timeLeft = 1.5;
         playUntilEnd();
       },
       [](store::Stats& s, const Game&) {
         s.gamesStarted = 0;
         s.levelsLostTime = 1;
         s.playSeconds = 1.5;
       }},
  };
  const std::string gameFile = dataFolder() + "/game.json", statsFile = dataFolder() + "/stats.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(statsFile);
    std::filesystem::remove(gameFile);
    game = std::make_unique<Game>();
    game->rng.seed(12345);
    c.before();
    game->persistRunningLevel();  // the program's orderly end
    ASSERT_FALSE(storetest::exists(statsFile)) << "the level counted before its end";
    if (!c.figuresInFile) {
      doc::Value v = doc::parse(storetest::readBytes(gameFile));
      ASSERT_EQ(v.members.erase("tally"), 1u);
      storetest::writeBytes(gameFile, v.dump());
    }

    // The next start: a controller that has never played continues the level on its first frame.
    game = std::make_unique<Game>();
    game->resumePending = true;
    frame();
    ASSERT_EQ(game->screen, Game::Playing);
    ASSERT_TRUE(game->paused);
    game->togglePause();
    c.after();
    ASSERT_NE(game->screen, Game::Playing);

    store::Stats want = firstLevel();
    c.expect(want, *game);
    store::Stats got = store::loadStats();
    EXPECT_NEAR(got.playSeconds, want.playSeconds, 1e-9) << describe(got);
    got.playSeconds = want.playSeconds;
    EXPECT_EQ(describe(got), describe(want));
  }
}

// A level given up is gone from the file before its end is counted: a power cut before the next
// level is saved must not bring it back to count again.
TEST_F(StatsTest, ALevelGivenUpLeavesTheFileBeforeItCounts) {
  const std::pair<const char*, std::function<void()>> ends[] = {
      {"retry", [&] { game->performRetry(); }},
      {"new game", [&] { game->startGame(1); }},
  };
  for (const auto& [name, giveUp] : ends) {
    SCOPED_TRACE(name);
    playNewGame(kCalm, "", 3);
    game->board.score = 300;
    game->persistRunningLevel();
    giveUp();
    ASSERT_TRUE(storetest::exists(dataFolder() + "/stats.json"));
    store::finishSavingLevel();
    EXPECT_FALSE(storetest::exists(dataFolder() + "/game.json"));
    frame();  // the level that replaces it is saved as the frame ends
    store::finishSavingLevel();
    EXPECT_TRUE(storetest::exists(dataFolder() + "/game.json"));
  }
}

// The demonstration plays levels of its own while the player's level waits behind the menu: it
// neither ends that level nor adds to it, and writes nothing.
TEST_F(StatsTest, TheDemonstrationChangesNothing) {
  playNewGame(kCalm, "", 6);
  game->backToMenu();
  bool played = false;
  for (int i = 0; i < 2000 && !(played && game->screen == Game::Ready); ++i) {
    frame({}, 0.05);
    played |= game->attract && game->screen == Game::Playing;
  }
  ASSERT_TRUE(played);
  EXPECT_EQ(describe(game->stats), describe(store::Stats{}));
  EXPECT_FALSE(std::filesystem::exists(dataFolder() + "/stats.json"));
  // The level left behind the menu ends only now, given up, with nothing of the demonstration's.
  game->startGame(1);
  store::Stats want = firstLevel(6);
  want.levelsGivenUp = 1;
  EXPECT_EQ(describe(game->stats), describe(want));
}

// The free solver decides once per process, so each variant runs in a probe of its own: with it the
// level counts for nothing; without it the same level, left alone, is lost on time and counted.
TEST_F(StatsTest, TheFreeSolverChangesNothing) {
  const std::string probe = std::string(MIRELTO_BINARY_DIR) + "/tests/game/game_probe stats 2>/dev/null";
  for (const auto& [env, want] : {std::pair{"MIRELTO_AUTOPLAY=1", "screen=2 games=0 played=0 file=0\n"},
                                  std::pair{"-u MIRELTO_AUTOPLAY", "screen=3 games=1 played=1 file=1\n"}}) {
    SCOPED_TRACE(env);
    storetest::TempDir home;
    testsupport::markGuideSeen(home.path + "/Mirelto");
    EXPECT_EQ(runCommand(std::string("env ") + env + " XDG_DATA_HOME=" + home.path + " " + probe), want);
  }
}

}  // namespace
}  // namespace gametest
