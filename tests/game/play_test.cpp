// Play update: vanishing, obstacles, hints, tokens, landing, fuses, the clock, win and the stuck rules.
#include <cmath>

#include "tests/core/picture.h"
#include "tests/game/harness.h"

namespace gametest {
namespace {

using testcore::idOf;
using ui::Game;

// Two stones that could match (so the board is not stuck) and do not touch.
const std::vector<std::string> kCalm = {
    "a1 a2 .. .. ..",
    ".. .. .. .. ..",
    ".. .. .. b1 b3",
};

// The HUD's pair counter counts what left the board: it reaches the level's pairs with the last
// stone gone and never before, however many pair entries the match events add up to.
TEST_F(GameTest, ThePairCounterReachesItsTotalExactlyWhenTheBoardIsClear) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::string marks;
    // Stones that left are halved, rounding down while a stone remains. The chain that leaves one
    // stone removes three of four and counts 1 of 2, while the chain that clears its board removes
    // all three and counts 2 of 2.
    int after;  // pairs counted once the event has run its course
    bool cleared;
  };
  const Case cases[] = {
      {"a direct match", {"a5 a3 b3 b2"}, "", 1, true},
      {"a direct match, a pair left", {"a5 a3 b3 b2", ".. .. .. ..", "c1 c2 d1 d3"}, "", 1, false},
      {"twins touching on both halves", {"a3 a4 .. c1 c5", "b3 b4 .. .. ..", ".. .. .. d6 d2"}, "", 1, false},
      {"a chain", {"a1 a3 b3 b2", ".. c6 .. ..", ".. c1 .. .."}, "", 2, true},
      {"a chain, one stone left", {"a1 a3 b3 b2 ..", ".. c6 .. .. ..", ".. c1 .. d2 d5"}, "", 1, false},
      {"the twin rule", {"a1 a3 b3 b2 ..", ".. .. .. .. ..", "c3 c1 .. .. .."}, "", 2, true},
      {"defusing", {"a5 a3 b3 b2", ".. .. .. c4", ".. .. .. c4"}, "dynamite:c", 2, true},
      {"a diamond", {"a5 a3 b3 b2 <>", ".. .. .. .. ..", "c1 c2 .. d4 d1"}, "", 2, true},
      {"a diamond, a pair left", {"a5 a3 b3 b2 <>", ".. .. .. .. ..", "c1 c2 .. d4 d1", ".. .. .. .. ..",
                                  "e6 e6 .. f5 f5"}, "", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    playPicture(c.rows, c.marks);
    // Rounds up so that an odd stone still belongs to a pair: three stones make (3 + 1) / 2 = 2
    // pairs, four make 2 as well.
    game->board.totalPairs = (static_cast<int>(game->board.stones.size()) + 1) / 2;
    // The pending flag makes the next frame look for matches; without it the picture would just
    // stand there and nothing would be counted.
    game->movePending = true;
    EXPECT_EQ(game->board.pairsCleared(), 0);
    // At 0.05 s a frame the cap is 20 s of play. Boards that clear may also leave the loop by
    // reaching another screen.
    for (int i = 0; i < 400 && game->screen == Game::Playing; ++i) {
      frame({}, 0.05);
      const mi::Board& b = game->board;
      // Compares both ways in each frame, so it fails if the counter is full too early and also if
      // the board is empty while the counter lags behind.
      ASSERT_EQ(b.pairsCleared() == b.totalPairs, b.isCleared()) << "frame " << i << ", " << b.stones.size() << " stones";
      // Both conditions are needed: the dissolving list is also empty before the move has been
      // evaluated, and stones in the list have not left the board yet.
      if (!game->movePending && game->dissolving.empty()) break;
    }
    EXPECT_EQ(game->board.isCleared(), c.cleared);
    EXPECT_EQ(game->board.pairsCleared(), c.after);
  }
}

// Sets up one of each thing that runs on time, so that a timer updated ahead of the pause check
// would show. The clock's 100 and the fuse's 3.5 are the values playPicture leaves behind.
TEST_F(GameTest, PausedNothingMoves) {
  playPicture(kCalm, "dynamite:a");
  game->hintTime = 1;
  game->addToken(10, 10, "+1", 0, 1);
  game->particles.spawnSand(0, 0, 1, 1, {}, 3);
  game->paused = true;
  frames(30);
  EXPECT_DOUBLE_EQ(game->timeLeft, 100);
  EXPECT_DOUBLE_EQ(game->hintTime, 1);
  EXPECT_DOUBLE_EQ(game->tokens[0].life, 1);
  EXPECT_DOUBLE_EQ(game->board.byId(0)->fuseLeft, 3.5);
  // A particle's life counts down from maxLife, so equality means it has not aged by a single
  // frame.
  EXPECT_DOUBLE_EQ(game->particles.items[0].life, game->particles.items[0].maxLife);
}

// a and b match (2 against 2); c and d, a row apart, keep the board open afterwards.
const std::vector<std::string> kPair = {
    "a1 a2 b2 b5 ..",
    ".. .. .. .. ..",
    "c3 c4 .. d3 d4",
};

TEST_F(GameTest, AMatchJoinsTheDissolvingListScoresAndShowsItsText) {
  playPicture(kPair);
  game->board.activeStoneId = idOf('b');
  game->movePending = true;
  playFrame();
  EXPECT_FALSE(game->movePending);
  // The matched stones are only listed here; they stay on the board until their vanish time has
  // run out.
  EXPECT_EQ(testcore::namesOf(game->dissolving).size(), 2u);
  EXPECT_TRUE(game->isDissolving(idOf('a')) && game->isDissolving(idOf('b')));
  EXPECT_EQ(count(audio::Sfx::Match), 1);
  EXPECT_EQ(game->board.score, 50);
  ASSERT_EQ(game->tokens.size(), 1u);
  EXPECT_EQ(game->tokens[0].text, "+50");
  // Average origin (0, 1): x = boardX + 1·cell + cell/2, y = boardY.
  EXPECT_DOUBLE_EQ(game->tokens[0].fromX, game->boardX + 1.5 * game->cell);
  EXPECT_DOUBLE_EQ(game->tokens[0].fromY, game->boardY);
}

TEST_F(GameTest, VanishingStonesBurstWhileYoungAndLeaveAtZero) {
  playPicture(kPair);
  for (int id : {0, 1}) {
    game->board.byId(id)->vanishTime = 0.5;
    game->dissolving.push_back(id);
  }
  // One entry per frame, so the list's length is checked too: the vanish times run 0.5, 0.375,
  // 0.25, 0.125 and reach 0 in the fourth frame. Steps of 0.125 are exact in binary, so no
  // rounding adds a fifth.
  std::vector<int> burstsPerFrame;
  while (!game->dissolving.empty() && burstsPerFrame.size() < 10) {
    clearSounds();
    playFrame(0.125);
    burstsPerFrame.push_back(count(audio::Sfx::Burst));
  }
  // 0.5 and 0.375 lie above 0.35, so both frames throw particles, but the burst is heard once,
  // and the two stones that begin together as one; they go in the frame that brings them to 0.
  EXPECT_EQ(burstsPerFrame, (std::vector<int>{1, 0, 0, 0}));
  EXPECT_EQ(game->board.byId(0), nullptr);
  EXPECT_EQ(game->board.byId(1), nullptr);
  EXPECT_EQ(game->board.cellAt(0, 0), mi::kEmpty);
  // The debris outlives the stones that threw it, which is why winning a level has to wait for the
  // particles as well.
  EXPECT_FALSE(game->particles.items.empty());
}

// At a high frame rate a burst spans many frames; each stone and obstacle is still heard once, when
// it begins, and one that begins later is heard again.
TEST_F(GameTest, EveryBurstIsHeardOnceAtAnyFrameRate) {
  playPicture({"a1 a2 +2 <> ..", ".. .. .. b1 b3", "c3 c4 .. d3 d4"});
  game->board.byId(idOf('a'))->vanishTime = 0.4;
  game->dissolving.push_back(idOf('a'));
  // Stone a and the rock both begin in frame 0 and must be heard as one sound, although stones
  // throw particles above 0.35 and obstacles above 0.45.
  game->board.obstacles[0].vanishTime = 0.5;
  std::vector<int> heardAt;
  for (int f = 0; f < 80; ++f) {  // over half a second
    // Stone a is still bursting here, at 0.4 - 3/144 = 0.379, so c is heard only if beginnings are
    // tracked per stone and not by one flag for the whole board.
    if (f == 3) {
      game->board.byId(idOf('c'))->vanishTime = 0.4;
      game->dissolving.push_back(idOf('c'));
    }
    clearSounds();
    playFrame(1.0 / 144);
    // Adds the frame number once per sound, so two bursts in the same frame would show up as a
    // repeated entry.
    if (int n = count(audio::Sfx::Burst)) heardAt.insert(heardAt.end(), n, f);
  }
  EXPECT_EQ(heardAt, (std::vector<int>{0, 3}));
  EXPECT_EQ(game->board.byId(idOf('a')), nullptr);
  // The rock's 0.5 s end within the 80 frames (80/144 = 0.556 s), which leaves only the diamond.
  EXPECT_EQ(game->board.obstacles.size(), 1u);
}

TEST_F(GameTest, TokenTextsByFactorAndNoneWhileAssisted) {
  struct Case {
    int multiplier;
    bool assisted;
    const char* text;
  };
  // A plain match is worth 50, and the multiplier scales it: 3 gives 150 and adds the factor to
  // the text. A null text stands for an assisted match, which is heard but brings neither points
  // nor a token.
  for (const Case c : {Case{1, false, "+50"}, Case{3, false, "+150 \u00d73!"}, Case{3, true, nullptr}}) {
    SCOPED_TRACE(c.multiplier);
    playPicture(kPair);
    game->board.multiplier = c.multiplier;
    game->board.assisted = c.assisted;
    game->board.activeStoneId = idOf('b');
    game->movePending = true;
    clearSounds();
    playFrame();
    EXPECT_EQ(count(audio::Sfx::Match), 1);
    if (c.text) {
      ASSERT_EQ(game->tokens.size(), 1u);
      EXPECT_EQ(game->tokens[0].text, c.text);
    } else {
      EXPECT_TRUE(game->tokens.empty());
      EXPECT_EQ(game->board.score, 0);
    }
  }
}

TEST_F(GameTest, ARemovedStoneLeavesTheDissolvingList) {
  playPicture(kCalm);
  // No stone has the id 42, so the frame must drop it from the list, while a, with 0.15 s still to
  // go after the frame, must stay.
  game->dissolving = {42, idOf('a')};
  game->board.byId(0)->vanishTime = 0.2;
  playFrame();
  EXPECT_EQ(game->dissolving, std::vector<int>{idOf('a')});
}

TEST_F(GameTest, HitObstaclesBurstAndGoDiamondsTurn) {
  playPicture({"a1 a2 +2 <> ..", ".. .. .. b1 b3"});
  // The frames begin at 0.5, 0.375, 0.25 and 0.125. Only the first lies above the burst limit, and
  // the fourth brings the rock to 0 and removes it.
  game->board.obstacles[0].vanishTime = 0.5;
  playFrame(0.125);
  EXPECT_EQ(count(audio::Sfx::Burst), 1);
  // Diamonds turn by 3 a second: 0.125 * 3 = 0.375.
  EXPECT_DOUBLE_EQ(game->board.obstacles[1].angle, 0.375);
  for (int i = 0; i < 2; ++i) playFrame(0.125);
  EXPECT_EQ(count(audio::Sfx::Burst), 1);  // only above 0.45
  EXPECT_EQ(game->board.obstacles.size(), 2u);
  playFrame(0.125);
  ASSERT_EQ(game->board.obstacles.size(), 1u);
  // Removing the rock shifts the diamond from index 1 to index 0.
  EXPECT_TRUE(game->board.obstacles[0].diamond);
  EXPECT_EQ(game->board.cellAt(0, 2), mi::kEmpty);
}

// A breaking rock tells its change of the multiplier by its sign as well as by its debris's
// colour, once however many frames the burst lasts; a diamond changes no multiplier and says none.
TEST_F(GameTest, ABreakingRockShowsItsMultiplierBySign) {
  playPicture({"a1 a2 +2 -1 <>", ".. .. .. b1 b3"});
  // The diamond is made to vanish too, so its missing token is really tested.
  for (mi::Obstacle& o : game->board.obstacles) o.vanishTime = 0.5;
  // Ten frames take the time from 0.5 to about 0.43, past the 0.45 where the burst ends, so a
  // token added per frame would show up several times.
  for (int f = 0; f < 10; ++f) playFrame(1.0 / 144);
  std::vector<std::string> texts;
  for (const ui::FloatToken& t : game->tokens) texts.push_back(t.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"\u00d7+2", "\u00d7-1"}));
}

TEST_F(GameTest, HintExpiresAndTokensFollowASmoothstep) {
  playPicture(kCalm);
  game->hintIdA = 0;
  game->hintIdB = 1;
  // Two frames of 0.125 leave 0.05 of the hint, so it is still shown; the next one, of 0.25, uses
  // it up.
  game->hintTime = 0.3;
  game->addToken(100, 600, "+10s", 0x4caf50, 1.0);
  // This reference points into the token vector, so no token may be added while it is in use, and
  // it must not be read after the last frame, which removes the token.
  const ui::FloatToken& t = game->tokens[0];
  EXPECT_DOUBLE_EQ(t.toX, 500);
  EXPECT_DOUBLE_EQ(t.toY, 65);
  playFrame(0.125);
  playFrame(0.125);
  EXPECT_EQ(game->hintIdA, 0);
  playFrame(0.25);  // hint gone; token half way
  EXPECT_EQ(game->hintIdA, -1);
  EXPECT_EQ(game->hintIdB, -1);
  EXPECT_DOUBLE_EQ(t.x, 300);
  EXPECT_DOUBLE_EQ(t.y, 332.5);
  // The smoothstep is t * t * (3 - 2t): 0.5625 * 1.5 = 0.84375. At the half way point it gives
  // exactly 0.5, hence 300 and 332.5 above.
  playFrame(0.25);  // t = 0.75: e = 0.84375
  EXPECT_DOUBLE_EQ(t.x, 100 + 400 * 0.84375);
  playFrame(0.25);
  EXPECT_TRUE(game->tokens.empty());
}

TEST_F(GameTest, FuseSoundsEveryTwoSecondsAndTheExplosionCosts200) {
  playPicture(kCalm, "dynamite:a");
  game->board.byId(0)->fuseLeft = 4.25;
  game->board.score = 150;
  std::vector<int> hissAt;  // fuse before the frame, in 1/10000 s
  for (int i = 0; i < 200 && game->board.byId(0)->fuseLeft > 0; ++i) {
    const double before = game->board.byId(0)->fuseLeft;
    clearSounds();
    playFrame(0.0625);  // exact in binary, so the fuse passes the even seconds exactly
    if (count(audio::Sfx::Fuse)) hissAt.push_back(static_cast<int>(std::lround(before * 10000)));
  }
  // An even second sounds in the frame that lands on it and in the one that leaves it: 4.0625 to
  // 4.0, then 4.0 to 3.9375. At 0 the fuse has gone off and the loop ends, so the last entry
  // stands alone.
  EXPECT_EQ(hissAt, (std::vector<int>{40625, 40000, 20625, 20000, 625}));
  // The sounds were cleared before each frame, so this counts the explosion of the last frame
  // only.
  EXPECT_EQ(count(audio::Sfx::Explosion), 1);
  // The explosion takes 200 from 150 points, and the score stops at 0 instead of going negative.
  EXPECT_EQ(game->board.score, 0);
  EXPECT_DOUBLE_EQ(game->board.byId(0)->vanishTime, 0.6);
  EXPECT_EQ(game->dissolving, std::vector<int>{0});
  EXPECT_FALSE(game->particles.items.empty());
}

TEST_F(GameTest, FusesWaitForTheFlyInAndTheSolver) {
  playPicture(kCalm, "dynamite:a");
  mi::Stone* a = game->board.byId(0);
  a->dropDelay = 0.1;
  playFrame(0.05);
  EXPECT_DOUBLE_EQ(a->fuseLeft, 3.5);
  a->dropDelay = 0;
  game->autoActive = true;
  // Puts the solver's next step far off, so that it holds the fuse merely by being active and does
  // not touch the board.
  game->autoTimer = 100;
  playFrame(0.05);
  EXPECT_DOUBLE_EQ(a->fuseLeft, 3.5);
  game->autoActive = false;
  playFrame(0.05);
  EXPECT_DOUBLE_EQ(a->fuseLeft, 3.45);
}

TEST_F(GameTest, LandingStonesThrowSand) {
  playPicture(kCalm);
  mi::Stone* a = game->board.byId(0);
  a->dropDelay = 0.05;
  a->dropTime = 1;
  playFrame(0.1);  // the delay runs out, below 0
  // The 0.05 by which the frame overran the delay is not credited to the drop: dropTime is still
  // full after it.
  EXPECT_NEAR(a->dropDelay, -0.05, 1e-12);
  EXPECT_DOUBLE_EQ(a->dropTime, 1);
  for (int i = 0; i < 3; ++i) playFrame(0.1);
  // The drop runs at 2.5 a second, 0.25 per frame here, so a stone lands 0.4 s after its delay and
  // the fourth frame brings it to 0.
  EXPECT_NEAR(a->dropTime, 0.25, 1e-12);
  EXPECT_EQ(count(audio::Sfx::Drop), 0);
  playFrame(0.1);
  EXPECT_EQ(a->dropTime, 0);
  EXPECT_EQ(count(audio::Sfx::Drop), 1);
  EXPECT_EQ(game->particles.items.size(), 8u);
}

// The range of the timer that is set after a stone has been lit: lo is included, hi is not. The
// values fit max(8, 15 - level / 2) and max(15, 30 - level / 2), so levels 30 and 60 share theirs.
struct DynamiteCase {
  int level;
  double lo, hi;
};

TEST_F(GameTest, RandomDynamiteScheduleByLevel) {
  const DynamiteCase cases[] = {{3, 13.5, 28.5}, {20, 8, 20}, {30, 8, 15}, {60, 8, 15}};
  for (const DynamiteCase& c : cases) {
    SCOPED_TRACE(c.level);
    playPicture({"a1 a2 b1 b3 c4 c5 d2 d6"}, "", c.level);
    // Less than the frame's 0.02, so the timer runs out in this very frame.
    game->dynamiteTimer = 0.01;
    clearSounds();
    playFrame(0.02);
    EXPECT_EQ(count(audio::Sfx::Fuse), 1);
    int lit = 0;
    for (const auto& s : game->board.stones) lit += s->dynamite;
    EXPECT_EQ(lit, 1);
    EXPECT_GE(game->dynamiteTimer, c.lo);
    EXPECT_LT(game->dynamiteTimer, c.hi);
    for (const auto& s : game->board.stones)
      if (s->dynamite) {
        // The fuse gets shorter with the level, down to 10 s: level 3 gives 18.5, level 20 gives
        // 10, and higher levels stay there.
        EXPECT_DOUBLE_EQ(s->fuseTotal, std::clamp(20 - 0.5 * c.level, 10.0, 20.0));
      }
  }
  // On the first two levels the timer does not even count down, so no dynamite is lit.
  for (const int level : {1, 2}) {
    playPicture({"a1 a2 b1 b3 c4 c5 d2 d6"}, "", level);
    game->dynamiteTimer = 0.01;
    playFrame(0.02);
    EXPECT_NEAR(game->dynamiteTimer, 0.01, 1e-12) << level;
  }
}

TEST_F(GameTest, RandomDynamiteSkipsWeightsJokersAndSmallBoards) {
  playPicture({"a1 a2 b1 b3 c4 c5"});
  game->spawnRandomDynamite();  // three stones: too few
  for (const auto& s : game->board.stones) EXPECT_FALSE(s->dynamite);
  playPicture({"a1 a2 b1 b3 c4 c5 d2 d6"}, "fixed:a joker:b dynamite:c");
  game->board.byId(idOf('c'))->fuseLeft = 5;
  for (int i = 0; i < 10; ++i) {
    // Puts d out again so that it can be picked in each round; c already burns and is no
    // candidate. The choice is random, hence the repeated draws.
    game->board.byId(idOf('d'))->dynamite = false;
    game->spawnRandomDynamite();
    EXPECT_TRUE(game->board.byId(idOf('d'))->dynamite);  // the only candidate
    EXPECT_FALSE(game->board.byId(idOf('a'))->dynamite || game->board.byId(idOf('b'))->dynamite);
  }
}

TEST_F(GameTest, TheClockStandsStillWhileAnythingMoves) {
  playPicture(kCalm);
  struct Mover {
    const char* what;
    void (*set)(mi::Stone&);
  };
  const Mover movers[] = {
      {"turning", [](mi::Stone& s) { s.rotateTime = 1; }},
      {"vanishing", [](mi::Stone& s) { s.vanishTime = 1; }},
      {"dropping", [](mi::Stone& s) { s.dropTime = 1; }},
      {"waiting to drop", [](mi::Stone& s) { s.dropDelay = 1; }},
  };
  for (const Mover& m : movers) {
    // A fresh picture for each mover, so that the motion set by the one before cannot be what
    // stops the clock.
    playPicture(kCalm);
    m.set(*game->board.byId(0));
    playFrame(0.1);
    EXPECT_DOUBLE_EQ(game->timeLeft, 100) << m.what;
  }
  playPicture(kCalm);
  game->autoActive = true;
  game->autoTimer = 100;
  playFrame(0.1);
  EXPECT_DOUBLE_EQ(game->timeLeft, 100) << "solver";
  game->autoActive = false;
  playFrame(0.1);
  EXPECT_DOUBLE_EQ(game->timeLeft, 99.9);
}

TEST_F(GameTest, TicksOverTheLastFifteenSecondsThenTimeIsUp) {
  playPicture(kCalm);
  // Starts half a second below 15, so the first tick is for second 14. The 290 frames this takes
  // fit within the loop's 400.
  game->timeLeft = 14.5;
  std::vector<int> ticks;
  for (int i = 0; i < 400 && game->screen == Game::Playing; ++i) {
    clearSounds();
    playFrame(0.05);
    if (count(audio::Sfx::Tick)) ticks.push_back(game->lastTickSecond);
  }
  // The second is the time left without its fraction, so the tick for 0 sounds while the last
  // second runs.
  EXPECT_EQ(ticks, (std::vector<int>{14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(game->screen, Game::GameOver);
  EXPECT_TRUE(game->lostByTime);
  EXPECT_EQ(game->timeLeft, 0);
}

TEST_F(GameTest, TheLevelIsWonOnlyOnceEverythingHasSettled) {
  playPicture({"a1 a2 b2 b5"});
  game->board.activeStoneId = idOf('b');
  game->movePending = true;
  int frames = 0;
  while (game->screen == Game::Playing && frames < 500) {
    playFrame(0.05);
    ++frames;
    // Leaves before the check below, which would fail in the winning frame: by then the particles
    // and the dissolving list are both empty.
    if (game->screen == Game::Won) break;
    if (game->board.isCleared()) {
      EXPECT_TRUE(!game->particles.items.empty() || !game->dissolving.empty());
    }
  }
  EXPECT_EQ(game->screen, Game::Won);
  EXPECT_TRUE(game->particles.items.empty());
  EXPECT_GT(frames, 10);
}

TEST_F(GameTest, AHeldStoneKeepsTheLevelOpen) {
  playPicture({"a1 a2 b4 b5"});
  game->heldId = 0;
  playFrame();
  EXPECT_EQ(game->screen, Game::Playing);  // stuck test waits for the hand
  game->heldId = -1;
  playFrame();
  EXPECT_EQ(game->screen, Game::GameOver);
  EXPECT_FALSE(game->lostByTime);
}

TEST_F(GameTest, StuckRules) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    const char* marks;
    bool solver;
    Game::Screen screen;
    std::size_t dissolving;
    int score;
  };
  // With no match possible, a lone joker leaves with its 500 points and an active solver clears
  // one or two leftover stones for nothing; otherwise the level is lost. All cases start at 10
  // points, so a replaced score would differ from an added one.
  const Case cases[] = {
      {"lone joker", {"a1 a2 .."}, "joker:a", false, Game::Playing, 1, 500 + 10},
      {"lone domino", {"a1 a2 .."}, "", false, Game::GameOver, 0, 10},
      {"lone domino, solver", {"a1 a2 .."}, "", true, Game::Playing, 1, 10},
      {"two strangers, solver", {"a1 a2 b4 b5"}, "", true, Game::Playing, 2, 10},
      {"two strangers", {"a1 a2 b4 b5"}, "", false, Game::GameOver, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    playPicture(c.rows, c.marks);
    game->board.score = 10;
    game->autoActive = c.solver;
    game->autoTimer = 100;
    clearSounds();
    playFrame();
    EXPECT_EQ(game->screen, c.screen);
    EXPECT_EQ(game->dissolving.size(), c.dissolving);
    EXPECT_EQ(game->board.score, c.score);
  }
  // The joker's bonus comes with its text and sound, and the cleared board is then won.
  playPicture({"a1 a2 .."}, "joker:a");
  game->board.assisted = true;  // paid also while assisted
  playFrame();
  EXPECT_EQ(game->board.score, 500);
  ASSERT_EQ(game->tokens.size(), 1u);
  EXPECT_EQ(game->tokens[0].text, "JOKER +500!");
  EXPECT_EQ(count(audio::Sfx::Fanfare), 1);
  for (int i = 0; i < 200 && game->screen == Game::Playing; ++i) playFrame(0.05);
  EXPECT_EQ(game->screen, Game::Won);
}

TEST_F(GameTest, ASolverStuckWithManyDominoesRestartsTheLevelKeepingThePoints) {
  game->layout(ctx);
  game->startLevel(2);
  game->autoActive = game->board.assisted = true;  // a bought solver
  game->autoTimer = 100;
  game->board.score = 333;
  // The loop below only changes the stones on the board, so the stack is emptied to keep ordinary
  // pips out of the test.
  game->board.stack.clear();
  // Pips no game would deal, chosen so that no two stones can ever match.
  int k = 0;
  for (const auto& s : game->board.stones) {
    s->pips = {10 * k + 1, 10 * k + 2};
    // Ends the fly-in by hand, since the stuck test does not run while stones are still moving.
    s->dropTime = s->dropDelay = 0;
    ++k;
  }
  // One or two leftover stones would simply be cleared by the solver; only a larger rest restarts
  // the level.
  ASSERT_GT(game->board.stones.size(), 2u);
  ASSERT_TRUE(game->board.isStuck());
  playFrame();
  EXPECT_EQ(game->board.score, 333);
  // Starting a level switches the solver off and clears both flags, so the restart has to set them
  // again for the player to keep what was bought.
  EXPECT_TRUE(game->autoActive && game->autoPaid && game->board.assisted);
  EXPECT_EQ(game->board.moves, 0);
  EXPECT_TRUE(game->board.hasAnyAnimating());  // a fresh fly-in
}

TEST_F(GameTest, AfterAnUndoTheStuckTestWaitsFiveSeconds) {
  playPicture({"a1 a2 b4 b5"});
  game->undoGrace = 5.0;
  // 49 frames make 4.9 s, just inside the grace time. Two more follow instead of one because sums
  // of 0.1 are inexact and the fiftieth may fall just short of 5.
  for (int i = 0; i < 49; ++i) playFrame(0.1);
  EXPECT_EQ(game->screen, Game::Playing);
  playFrame(0.1);
  playFrame(0.1);
  EXPECT_EQ(game->screen, Game::GameOver);
}

TEST_F(GameTest, TheSolverStepsEveryFifteenHundredthsOnceSettled) {
  playPicture({
      "a1 a2 .. .. .. ..",
      ".. .. .. .. .. ..",
      ".. .. .. .. b2 b5",
  });
  game->autoActive = true;
  // A step is due at once, so only the turning stone can be what holds it back.
  game->autoTimer = 0;
  game->board.byId(0)->rotateTime = 0.1;
  playFrame(0.05);  // a stone turns: no step, the timer waits
  EXPECT_EQ(game->board.moves, 0);
  EXPECT_DOUBLE_EQ(game->autoTimer, 0);
  game->board.byId(0)->rotateTime = 0;
  playFrame(0.05);
  EXPECT_EQ(game->board.moves, 1);
  // The step sets the timer again, so the frame makes one move and the next is due 0.15 s later.
  EXPECT_DOUBLE_EQ(game->autoTimer, 0.15);
}

}  // namespace
}  // namespace gametest
