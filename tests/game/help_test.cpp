// Help actions: prices, refusals and effects of undo, hint, retry, time, water, solver and pause.
#include "tests/core/picture.h"
#include "tests/game/harness.h"

namespace gametest {
namespace {

using testcore::idOf;
using ui::Game;

// a and b could match; c holds a fuse.
const std::vector<std::string> kBoard = {
    "a1 a2 .. .. ..",
    ".. .. .. .. ..",
    ".. .. b1 b3 ..",
    "c4 c6 .. .. ..",
};

// One row of the table: setUp brings about the state that must block the action, act asks for the
// help. Both are plain function pointers, so the lambdas cannot capture and get the game as their
// argument.
struct Refusal {
  const char* what;
  int points;
  void (*setUp)(Game&);
  void (*act)(Game&);
};

TEST_F(GameTest, RefusedHelpChangesNothing) {
  // The rows short of points have one point less than the price; the others have 1000, enough for
  // the help they ask for, so only the state can refuse it.
  const Refusal cases[] = {
      {"undo, 49 points", 49, [](Game& g) { g.board.saveSnapshot(); }, [](Game& g) { g.performUndo(); }},
      {"undo, no history", 1000, [](Game&) {}, [](Game& g) { g.performUndo(); }},
      {"undo, a stone turns", 1000,
       [](Game& g) {
         // With a snapshot to go back to, the turning stone is the only reason left to refuse.
         g.board.saveSnapshot();
         g.board.byId(0)->rotateTime = 0.1;
       },
       [](Game& g) { g.performUndo(); }},
      {"undo, a stone vanishes", 1000,
       [](Game& g) {
         g.board.saveSnapshot();
         g.dissolving = {0};
       },
       [](Game& g) { g.performUndo(); }},
      {"hint, 249 points", 249, [](Game&) {}, [](Game& g) { g.performHint(); }},
      {"hint, a stone turns", 1000, [](Game& g) { g.board.byId(1)->rotateTime = 0.1; },
       [](Game& g) { g.performHint(); }},
      {"hint, no pair", 1000,
       [](Game& g) {
         // No two stones share a number now, so there is no pair to show.
         g.board.byId(0)->pips = {11, 12};
         g.board.byId(1)->pips = {21, 22};
         g.board.byId(2)->pips = {31, 32};
       },
       [](Game& g) { g.performHint(); }},
      {"retry, 99 points", 99, [](Game&) {}, [](Game& g) { g.performRetry(); }},
      {"time, 499 points", 499, [](Game&) {}, [](Game& g) { g.performBuyTime(); }},
      {"water, 249 points", 249, [](Game& g) { g.board.byId(2)->dynamite = true; },
       [](Game& g) { g.performWater(); }},
      {"water, no fuse", 1000, [](Game&) {}, [](Game& g) { g.performWater(); }},
      {"solver, 999 points", 999, [](Game&) {}, [](Game& g) { g.toggleAuto(); }},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    playPicture(kBoard, "dynamite:c");
    // Each row starts without a fuse; the row for water at 249 points lights it again in its
    // setUp.
    game->board.byId(2)->dynamite = false;
    game->board.score = c.points;
    // Runs before the history and the time are noted, so a snapshot saved by setUp belongs to the
    // expected state.
    c.setUp(*game);
    const std::size_t history = game->board.history.size();
    const double time = game->timeLeft;
    clearSounds();
    c.act(*game);
    EXPECT_EQ(game->board.score, c.points);
    EXPECT_EQ(game->board.history.size(), history);
    EXPECT_EQ(game->hintIdA, -1);
    EXPECT_DOUBLE_EQ(game->timeLeft, time);
    EXPECT_FALSE(game->autoActive || game->autoPaid || game->board.assisted || game->waterAiming);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(game->level, 1);
    EXPECT_EQ(game->board.stones.size(), 3u);
  }
}

TEST_F(GameTest, UndoTakesBackTheMoveAndItsPoints) {
  // c and d stay behind when a and b vanish, so the match does not empty the board.
  playPicture({"a1 a2 .. b2 b5", ".. .. .. .. ..", "c3 c4 .. d3 d4"});
  game->board.score = 1000;
  // Drag b next to a: the match scores and both vanish.
  frame(press(cx(3), cy(0)));
  // 40 pixels is past the six that still count as a click, so b is lifted.
  frame(pointer(cx(3) - 40, cy(0), true));
  frame(release(cx(2) + 10, cy(0)));
  // Waits at most 60 frames, one second at the default step, for the matched stones to go.
  for (int i = 0; i < 60 && !game->dissolving.empty(); ++i) frame();
  ASSERT_EQ(game->board.byId(idOf('a')), nullptr);
  ASSERT_GT(game->board.score, 1000);
  game->performUndo();
  EXPECT_EQ(game->board.score, 1000 - 50);  // the snapshot's points less the price
  ASSERT_NE(game->board.byId(idOf('b')), nullptr);
  EXPECT_EQ(game->board.byId(idOf('b'))->col, 3);
  EXPECT_EQ(game->board.byId(idOf('a'))->col, 0);
  // No frame has run since the undo, so the grace time is still whole.
  EXPECT_DOUBLE_EQ(game->undoGrace, 5.0);
  EXPECT_EQ(count(audio::Sfx::Rotate), 1);
}

TEST_F(GameTest, FiftyPointsPayForAnUndoAndLeaveNothing) {
  playPicture(kBoard);
  game->board.score = 50;
  // Saved after the score is set, because undo restores the snapshot's points and then takes the
  // price: 50 - 50 = 0. One point less is refused in the table above.
  game->board.saveSnapshot();
  // A stone in the hand and a move waiting to be matched belong to the state being undone, so both
  // must be cleared.
  game->heldId = 0;
  game->movePending = true;
  game->performUndo();
  EXPECT_EQ(game->board.score, 0);
  EXPECT_EQ(game->heldId, -1);
  EXPECT_FALSE(game->movePending);
}

TEST_F(GameTest, HintMarksTheFirstPairForThreeSeconds) {
  playPicture(kBoard);
  game->board.score = 300;
  game->performHint();
  // 300 - 250 = 50. a and b share the 1, while c has 4 and 6 and matches neither.
  EXPECT_EQ(game->board.score, 50);
  EXPECT_EQ(game->hintIdA, idOf('a'));
  EXPECT_EQ(game->hintIdB, idOf('b'));
  EXPECT_DOUBLE_EQ(game->hintTime, 3.0);
  EXPECT_EQ(count(audio::Sfx::Pick), 1);
}

TEST_F(GameTest, RetryStartsTheLevelAgainForAHundred) {
  // No frame has run yet, so the layout for the view size in ctx is made by hand before the level
  // starts.
  game->layout(ctx);
  game->startLevel(3);
  game->board.score = 100;
  game->performRetry();
  EXPECT_EQ(game->board.score, 0);
  EXPECT_EQ(game->level, 3);
  EXPECT_EQ(game->board.moves, 0);
  EXPECT_EQ(game->screen, Game::Playing);
}

TEST_F(GameTest, BuyingTimeTwiceAddsTwentySeconds) {
  playPicture(kBoard);
  game->board.score = 1000;
  game->performBuyTime();
  game->performBuyTime();
  EXPECT_EQ(game->board.score, 0);
  // Each purchase costs 500 and adds 10 seconds to both the time left and the total, so the two
  // stay equal here.
  EXPECT_DOUBLE_EQ(game->timeLeft, 120);
  EXPECT_DOUBLE_EQ(game->timeTotal, 120);
  ASSERT_EQ(game->tokens.size(), 2u);
  EXPECT_EQ(game->tokens[0].text, "+10s");
  EXPECT_EQ(game->tokens[0].color, 0x4caf50u);
  EXPECT_DOUBLE_EQ(game->tokens[0].fromY, 600);
  EXPECT_DOUBLE_EQ(game->tokens[0].duration, 1.2);
}

TEST_F(GameTest, WaterOnOneFusePutsItOutAndOnTwoWaitsForAClick) {
  playPicture(kBoard, "dynamite:c");
  game->board.score = 600;
  game->performWater();
  // 600 - 250 = 350, and the only fuse goes out without a click.
  EXPECT_EQ(game->board.score, 350);
  EXPECT_FALSE(game->board.byId(idOf('c'))->dynamite);
  EXPECT_FALSE(game->waterAiming);

  // Laying out the board again also resets waterAiming, so the second half starts clean with two
  // fuses.
  playPicture(kBoard, "dynamite:ac");
  game->board.score = 600;
  game->performWater();
  EXPECT_EQ(game->board.score, 350);
  EXPECT_TRUE(game->waterAiming);
  // The click misses (stone b has no fuse): aiming ends, the price stays paid.
  frame(press(cx(2), cy(2)));
  frame(release(cx(2), cy(2)));
  EXPECT_FALSE(game->waterAiming);
  EXPECT_EQ(game->board.score, 350);
  EXPECT_TRUE(game->board.byId(idOf('a'))->dynamite && game->board.byId(idOf('c'))->dynamite);
}

TEST_F(GameTest, TheSolverIsPaidOncePerLevel) {
  game->layout(ctx);
  game->startLevel(2);
  game->board.score = 2500;
  game->toggleAuto();
  EXPECT_TRUE(game->autoActive && game->autoPaid && game->board.assisted);
  // 2500 - 1000 = 1500. Switching off and on again below costs nothing, because autoPaid stays set
  // for the level.
  EXPECT_EQ(game->board.score, 1500);
  game->toggleAuto();
  EXPECT_FALSE(game->autoActive);
  EXPECT_TRUE(game->board.assisted);  // the rest of the level scores nothing
  game->toggleAuto();
  EXPECT_TRUE(game->autoActive);
  EXPECT_EQ(game->board.score, 1500);
  // A new level clears autoPaid but keeps the score, so the next switch-on takes another 1000 and
  // leaves 500.
  game->startLevel(3);
  EXPECT_FALSE(game->autoActive || game->autoPaid || game->board.assisted);
  game->toggleAuto();
  EXPECT_EQ(game->board.score, 500);
}

TEST_F(GameTest, TheAutoplayVariableMakesTheSolverFreeAndScoring) {
  const std::string probe = std::string(MIRELTO_BINARY_DIR) + "/tests/game/game_probe autoplay 2>/dev/null";
  // The probe is a process of its own, so the variable can be set for it without changing this
  // one, and it is given the scratch folder as its data home.
  const std::string env = "XDG_DATA_HOME=" + dataFolder() + " ";
  EXPECT_EQ(runCommand("env MIRELTO_AUTOPLAY=1 " + env + probe), "active=1 paid=1 assisted=0 score=0\n");
  // env -u removes the variable even if whoever runs the tests has it set.
  EXPECT_EQ(runCommand("env -u MIRELTO_AUTOPLAY " + env + probe), "active=0 paid=0 assisted=0 score=0\n");
}

TEST_F(GameTest, TheSolversRestartsKeepAFreeSolverScoring) {
  // Bought, the restarted level scores nothing as before; free, it goes on scoring.
  const std::string probe = std::string(MIRELTO_BINARY_DIR) + "/tests/game/game_probe restarts 2>/dev/null";
  const std::string env = "XDG_DATA_HOME=" + dataFolder() + " ";
  // The two runs may differ only in assisted: 1 for a bought solver, 0 for a free one. After
  // either restart the solver must still be active.
  EXPECT_EQ(runCommand("env -u MIRELTO_AUTOPLAY " + env + probe),
            "stall active=1 assisted=1 fresh=1\nstuck active=1 assisted=1 fresh=1\n");
  EXPECT_EQ(runCommand("env MIRELTO_AUTOPLAY=1 " + env + probe),
            "stall active=1 assisted=0 fresh=1\nstuck active=1 assisted=0 fresh=1\n");
}

TEST_F(GameTest, PausingDropsTheHeldStoneAndStopsTheMusic) {
  playPicture(kBoard);
  frame(press(cx(0), cy(0)));
  // One row down and 30 pixels off, less than half a cell, so the nearest corner is (1, 0).
  frame(pointer(cx(0) + 30, cy(1) + 30, true));
  ASSERT_EQ(game->heldId, idOf('a'));
  // Forgets the sounds of the pick-up, so the one music stop counted below comes from the pause.
  clearSounds();
  game->togglePause();
  EXPECT_TRUE(game->paused);
  EXPECT_EQ(game->heldId, -1);
  EXPECT_FALSE(game->pressActive || game->dragMoved || game->panning);
  EXPECT_EQ(game->board.cellAt(1, 0), idOf('a'));  // dropped at the nearest corner
  EXPECT_EQ(musicStops(), 1);
  frame(press(cx(2), cy(2)));  // paused: the mouse is not handled
  EXPECT_FALSE(game->pressActive);
  game->screen = Game::Won;
  // The game is already paused, so a toggle that took effect here would turn paused off.
  game->togglePause();
  EXPECT_TRUE(game->paused);  // only while playing
}

}  // namespace
}  // namespace gametest
