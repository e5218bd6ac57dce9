// Playing input: lifting, dropping, turning, taking from the stack, water aiming, scrolling.
#include "tests/core/picture.h"
#include "tests/game/harness.h"

namespace gametest {
namespace {

using testcore::idOf;

// Held button at (x, y), moved since the last frame by (dx, dy).
ui::Input drag(double x, double y, double dx = 0, double dy = 0) {
  // The deltas come from the caller and are not worked out from x and y, so a test that pans has
  // to keep the two in step.
  ui::Input in = pointer(x, y, true);
  in.mouseDX = dx;
  in.mouseDY = dy;
  return in;
}

// A 5 x 8 board at cell 100: x from 100, y from 260. Stone a lies at (1,1)-(1,2); b is there
// so that the board is not stuck.
const std::vector<std::string> kOpen = {
    ".. .. .. .. .. .. .. ..",
    ".. a1 a2 .. .. .. .. ..",
    ".. .. .. .. .. .. .. ..",
    ".. .. .. .. .. .. .. ..",
    ".. .. .. .. .. .. b1 b3",
};

TEST_F(GameTest, ShortClickTurnsAndSixPixelsLift) {
  struct Case {
    double move;
    bool lifted;
  };
  for (const Case c : {Case{4, false}, Case{6, false}, Case{7, true}}) {
    SCOPED_TRACE(c.move);
    playPicture(kOpen);
    clearSounds();
    mi::Stone* a = game->board.byId(idOf('a'));
    const double x = cx(1), y = cy(1);
    frame(press(x, y));
    frame(drag(x + c.move, y));
    EXPECT_EQ(game->heldId >= 0, c.lifted);
    frame(release(x + c.move, y));
    a = game->board.byId(idOf('a'));
    if (c.lifted) {
      // Moved 7 px and let go: the nearest corner is still its own origin, so it is back as it
      // was, which is no move and leaves nothing to undo.
      EXPECT_EQ(a->rotation, 0);
      EXPECT_EQ(game->board.cellAt(1, 1), a->id);
      EXPECT_EQ(game->board.moves, 0);
      EXPECT_EQ(count(audio::Sfx::Drop), 0);
      EXPECT_TRUE(game->board.history.empty());
    } else {
      EXPECT_EQ(a->rotation, 1);
      EXPECT_EQ(game->board.cellAt(2, 1), a->id);
      EXPECT_EQ(game->board.history.size(), 1u);
    }
  }
}

// A quick drag's first motion often arrives in the frame of its press: the press counts where it
// went down, so the stone there is lifted, not the empty cell the pointer reached.
TEST_F(GameTest, APressCountsWhereItWentDown) {
  playPicture(kOpen);
  ui::Input quick = pointer(cx(1) + 40, cy(1) - 90, true);
  quick.pressed = true;
  quick.pressX = cx(1);
  quick.pressY = cy(1);
  frame(quick);
  EXPECT_EQ(game->heldId, idOf('a'));
  EXPECT_DOUBLE_EQ(game->grabDX, cx(1) - game->boardX - game->cell);  // gripped where pressed
}

TEST_F(GameTest, DragAndDropOntoTheNearestFreePlace) {
  playPicture({
      ".. .. .. .. .. .. .. ..",
      ".. a1 a2 .. .. .. .. ..",
      ".. .. .. .. b3 b4 .. ..",
      ".. .. .. .. .. .. .. ..",
  });
  // a is grabbed in the middle of its first cell, so its origin follows the pointer and the drop
  // aims at (2,4). One step away, (2,3) would overlap b, while (1,4) and (3,4) are both free.
  const double x = cx(1), y = cy(1);
  frame(press(x, y));
  frame(drag(x + 10, y));
  ASSERT_EQ(game->heldId, idOf('a'));
  EXPECT_EQ(game->board.cellAt(1, 1), mi::kEmpty);  // in the hand, off the grid
  // Over b's cells: (2,4) is taken, so the search picks the earlier-row neighbour (1,4).
  frame(drag(cx(4), cy(2)));
  frame(release(cx(4), cy(2)));
  const mi::Stone* a = game->board.byId(idOf('a'));
  EXPECT_EQ(a->row, 1);
  EXPECT_EQ(a->col, 4);
  EXPECT_EQ(game->board.activeStoneId, a->id);
  EXPECT_EQ(count(audio::Sfx::Drop), 1);
  EXPECT_EQ(game->heldId, -1);
}

TEST_F(GameTest, AFailedDropPutsTheStoneBackUnchangedAndSilently) {
  playPicture({"a1 a2 b3 b4"});
  mi::Stone* a = game->board.byId(idOf('a'));
  game->pickUpStone(a, cx(0), cy(0));
  a->rotation = 1;  // a vertical domino cannot lie in a one-row board
  clearSounds();
  game->dropHeldStone();
  EXPECT_EQ(a->rotation, 0);
  EXPECT_EQ(game->board.cellAt(0, 0), a->id);
  EXPECT_EQ(game->board.cellAt(0, 1), a->id);
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(game->board.moves, 0);
  EXPECT_FALSE(game->movePending);
  EXPECT_TRUE(game->board.history.empty());  // the pick-up's snapshot is withdrawn
}

// The first press and release asks for a turn, the second press with its 20 px drag for a lift;
// each is denied once. The history stays empty, so a refusal must not leave a snapshot behind.
TEST_F(GameTest, WeightsRefuseToBeLiftedOrTurned) {
  playPicture(kOpen, "fixed:a");
  const double x = cx(1), y = cy(1);
  frame(press(x, y));
  frame(release(x, y));
  frame(press(x, y));
  frame(drag(x + 20, y));
  EXPECT_EQ(game->heldId, -1);
  EXPECT_EQ(count(audio::Sfx::Denied), 2);
  EXPECT_GT(game->board.byId(idOf('a'))->denyTime, 0);
  EXPECT_TRUE(game->board.history.empty());
}

TEST_F(GameTest, StackStonesAreTakenTurnedInTheHandAndDropped) {
  playPicture(kOpen);
  mi::Stone s = testcore::domino(7, 3, 5);
  // The stack stone lies over (1,2), which a covers on the grid as well; the press has to find the
  // stack stone first.
  s.row = 1;
  s.col = 2;
  game->board.addToStack(std::move(s));
  const double x = cx(2), y = cy(1);
  frame(press(x, y));
  ASSERT_EQ(game->heldId, 7);
  EXPECT_TRUE(game->heldFromStack);
  EXPECT_EQ(game->heldOrigRow, -1);
  EXPECT_DOUBLE_EQ(game->grabDX, game->cell / 2);
  EXPECT_EQ(game->board.history.back().stack.size(), 1u);  // snapshot while still stacked
  // 10 px would lift a stone on the grid, but this one is already in the hand, and so short a move
  // still counts as a click.
  frame(release(x + 10, y));  // a click: turns in the hand
  EXPECT_EQ(game->heldId, 7);
  EXPECT_EQ(game->board.byId(7)->rotation, 1);
  ui::Input right = pointer(cx(5), cy(3));
  right.rightPressed = true;
  frame(right);
  EXPECT_EQ(game->board.byId(7)->rotation, 2);
  EXPECT_TRUE(ctx.clickTaken);
  frame(release(cx(5), cy(3)));  // far from the press: dropped
  EXPECT_EQ(game->heldId, -1);
  EXPECT_FALSE(game->board.byId(7)->inStack);
  EXPECT_EQ(game->board.cellAt(3, 5), 7);
  EXPECT_EQ(game->board.moves, 1);

  // Undo puts it back into the stack.
  game->board.score = 100;
  game->performUndo();
  EXPECT_EQ(game->board.stack.size(), 1u);
  EXPECT_EQ(game->board.byId(7), nullptr);
}

TEST_F(GameTest, AStackStoneThatFitsNowhereGoesBackToTheStack) {
  playPicture({"a1 a2 b3 b4"});
  mi::Stone s = testcore::domino(7, 3, 5);
  s.row = 0;
  s.col = 0;
  game->board.addToStack(std::move(s));
  frame(press(cx(0), cy(0)));
  ASSERT_EQ(game->heldId, 7);
  // Three cells from the press, so this is a drop and not a turn; the full row has no free cell,
  // which sends the stone back.
  frame(release(cx(3), cy(0)));
  EXPECT_EQ(game->heldId, -1);
  ASSERT_EQ(game->board.stack.size(), 1u);
  EXPECT_EQ(game->board.stack.back()->id, 7);
  EXPECT_TRUE(game->board.stack.back()->inStack);
}

TEST_F(GameTest, PressesOnTheHudOrWhileStonesMoveAreIgnored) {
  playPicture(kOpen);
  frame(press(cx(1), 250));  // above the board area (top 260)
  EXPECT_FALSE(game->pressActive);
  // 0.1 s outlasts the next two frames of 1/60 s, so the drag below meets a turning stone too.
  game->board.byId(idOf('a'))->rotateTime = 0.1;
  frame(press(cx(1), cy(1)));
  EXPECT_FALSE(game->pressActive);
  frame(drag(cx(1) + 30, cy(1)));
  EXPECT_EQ(game->heldId, -1);
  ctx.clickTaken = false;
  // Turning is switched off so that the vanishing stone alone has to block the press.
  game->board.byId(idOf('a'))->rotateTime = 0;
  game->dissolving = {idOf('a')};
  frame(press(cx(1), cy(1)));
  EXPECT_FALSE(game->pressActive);
}

TEST_F(GameTest, WaterAimingPutsOutTheClickedFuse) {
  playPicture(kOpen, "dynamite:a");
  game->waterAiming = true;
  frame(press(cx(4), cy(3)));  // empty cell: still aiming
  frame(release(cx(4), cy(3)));
  EXPECT_TRUE(game->waterAiming);
  frame(press(cx(1), cy(1)));
  frame(drag(cx(1) + 20, cy(1)));  // aiming never lifts
  EXPECT_EQ(game->heldId, -1);
  frame(release(cx(1) + 20, cy(1)));
  EXPECT_TRUE(game->waterAiming);  // moved: no click
  frame(press(cx(1), cy(1)));
  frame(release(cx(1), cy(1)));
  EXPECT_FALSE(game->waterAiming);
  EXPECT_FALSE(game->board.byId(idOf('a'))->dynamite);
  // The click that spends the water must not turn the stone as well.
  EXPECT_EQ(game->board.byId(idOf('a'))->rotation, 0);
}

// Unlike an empty cell, a stone without a fuse uses up the aim.
TEST_F(GameTest, WaterAimingEndsOnAStoneWithoutFuse) {
  playPicture({"a1 a2 b3 b4"}, "dynamite:a");
  game->waterAiming = true;
  frame(press(cx(2), cy(0)));
  frame(release(cx(2), cy(0)));
  EXPECT_FALSE(game->waterAiming);
  EXPECT_TRUE(game->board.byId(idOf('a'))->dynamite);
}

// 20 rows at cell 48 in the 500 px area: the board scrolls between y 260 and -200.
class TallBoard : public GameTest {
 protected:
  // The base SetUp has to run first, since playPicture() needs the game it makes. a and b share a
  // 1 across the 20 rows, so the board is not stuck; the assertion stops a test whose board does
  // not scroll.
  void SetUp() override {
    GameTest::SetUp();
    std::vector<std::string> rows(20, ".. .. ..");
    rows[0] = "a1 a2 ..";
    rows[19] = "b1 b3 ..";
    playPicture(rows);
    ASSERT_TRUE(game->boardScrolls);
  }
};

TEST_F(TallBoard, WheelScrolls) {
  ui::Input in = pointer(500, 500);
  in.wheel = -2;
  frame(in);
  // One wheel step moves the board 0.6 cells: 2 steps make 57.6 px, so y goes from 260 to 202.4.
  // The 50 steps back would overshoot and are held at 260.
  EXPECT_DOUBLE_EQ(game->boardY, 260 - 2 * 48 * 0.6);
  in.wheel = 50;
  frame(in);
  EXPECT_DOUBLE_EQ(game->boardY, 260);
}

TEST_F(TallBoard, DraggingEmptySpacePans) {
  frame(press(500, 600));
  frame(drag(500, 550, 0, -50));
  EXPECT_TRUE(game->panning);
  EXPECT_DOUBLE_EQ(game->boardY, 260 - 50);
  frame(drag(500, 450, 0, -100));
  EXPECT_DOUBLE_EQ(game->boardY, 260 - 150);
  frame(release(500, 450));
  EXPECT_FALSE(game->panning);
}

TEST_F(TallBoard, AHeldStoneNearTheBottomEdgeScrolls) {
  frame(press(cx(0), cy(0)));
  frame(drag(cx(0) + 20, cy(0)));
  ASSERT_GE(game->heldId, 0);
  frame(drag(cx(0), 799), 0.1);  // f = (799 - 756.8) / 43.2, almost full speed
  // Scrolling starts 0.9 cells, 43.2 px, above the bottom edge at 800. Here f is about 0.977, and
  // at 6 cells a second 0.1 s moves the board up about 28.1 px, to 231.9.
  const double f = (799 - (800 - 0.9 * 48)) / (0.9 * 48);
  EXPECT_NEAR(game->boardY, 260 - f * 48 * 6 * 0.1, 1e-9);
  frame(drag(cx(0), 500), 0.1);  // in the middle: still
  EXPECT_NEAR(game->boardY, 260 - f * 48 * 6 * 0.1, 1e-9);
}

TEST_F(GameTest, DraggingEmptySpaceOnAFlatBoardDoesNothing) {
  playPicture(kOpen);
  const double x0 = game->boardX, y0 = game->boardY;
  frame(press(cx(5), cy(3)));
  frame(drag(cx(5) - 80, cy(3) - 60, -80, -60));
  frame(release(cx(5) - 80, cy(3) - 60));
  EXPECT_FALSE(game->panning);
  EXPECT_DOUBLE_EQ(game->boardX, x0);
  EXPECT_DOUBLE_EQ(game->boardY, y0);
  EXPECT_EQ(game->heldId, -1);
  EXPECT_TRUE(game->board.history.empty());
}

TEST_F(GameTest, ALevelWonWithTheMouseAlone) {
  playPicture({"a1 a2 .. b2 b1", ".. .. .. .. .."});
  game->board.score = 40;
  frame(press(cx(3), cy(0)));
  for (int i = 1; i <= 10; ++i) frame(drag(cx(3) - 10 * i, cy(0), -10, 0));
  frame(release(cx(2) + 5, cy(0)));
  // b still exists here because a matched stone vanishes over time; in the loop below both go and
  // the empty board wins the level.
  EXPECT_EQ(game->board.byId(idOf('b'))->col, 2);
  int frames = 0;
  // 600 frames are 10 s of play, a limit that ends the loop if the level is never won.
  while (game->screen == ui::Game::Playing && frames < 600) {
    frame();
    ++frames;
  }
  EXPECT_EQ(game->screen, ui::Game::Won);
  EXPECT_EQ(game->board.score, 90);
  EXPECT_EQ(game->board.moves, 1);
}

}  // namespace
}  // namespace gametest
