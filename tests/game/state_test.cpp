// Controller state: board geometry, the layout step, keys by screen, screen changes, debug log.
#include <cmath>
#include <cstdlib>

#include "tests/core/picture.h"
#include "tests/game/harness.h"

namespace gametest {
namespace {

using ui::Game;

// Drives the game controller through simulated frames, key presses and direct calls, then checks
// its public fields. Tests often assign fields such as the score, screen or board position
// directly, so that one rule can be checked without playing up to it. Geometry tests lay out the
// screen first, because board positions are worked out from that layout. Sounds are recorded, and
// clearing them just before an action limits the music counts to that action. The log test runs a
// separate program instead.
TEST_F(GameTest, FirstFrameLaysOutTheEmptyBoard) {
  frame();
  EXPECT_EQ(game->board.rows, 6);
  EXPECT_EQ(game->board.cols, 5);
  EXPECT_DOUBLE_EQ(game->unit, 5);
  EXPECT_DOUBLE_EQ(game->hudH, 100);
  EXPECT_GT(game->cell, 0);
  EXPECT_EQ(game->screen, Game::Ready);
}

struct GeometryCase {
  int rows, cols;
  double cell, boardX, boardY;
  bool scrolls;
};

TEST_F(GameTest, BoardGeometryIn1000x800) {
  // The 3x3 board is 3 * 160 = 480 wide and high, so x = (1000 - 480) / 2 = 260, and y = 260 +
  // (500 - 480) / 2 = 270. The 5x8 board is exactly 500 high: it fills the space and still does
  // not scroll.
  const GeometryCase cases[] = {
      {3, 3, 160, 260, 270, false},  // capped at 20 % of 800
      {20, 3, 48, 428, 260, true},   // floored at 6 %, taller than the 500 px available
      {5, 8, 100, 100, 260 + 0, false},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << "x" << c.cols);
    game->layout(ctx);
    game->board.resize(c.rows, c.cols);
    // Needed after each resize of the board: layout() alone starts over only when the window size
    // changes.
    game->recomputeBoardGeometry();
    EXPECT_DOUBLE_EQ(game->cell, c.cell);
    EXPECT_DOUBLE_EQ(game->boardW, c.cols * c.cell);
    EXPECT_DOUBLE_EQ(game->boardH, c.rows * c.cell);
    EXPECT_DOUBLE_EQ(game->boardX, c.boardX);
    EXPECT_DOUBLE_EQ(game->boardY, c.boardY);
    EXPECT_EQ(game->boardScrolls, c.scrolls);
  }
}

TEST_F(GameTest, ClampScrollKeepsATallBoardInsideItsLimits) {
  game->layout(ctx);
  game->board.resize(20, 3);
  game->recomputeBoardGeometry();
  game->boardY = -5000;
  game->clampScroll();
  // The lowest value aligns the board's bottom edge 20 px above the window's: 800 - 20 - 960 =
  // -180.
  EXPECT_DOUBLE_EQ(game->boardY, 800 - 4 * 5 - 960);
  game->boardY = 5000;
  game->clampScroll();
  EXPECT_DOUBLE_EQ(game->boardY, 260);
  // A board barely taller than the available 500 px: its lowest position lies below top.
  game->board.resize(1, 1);
  game->recomputeBoardGeometry();
  // Height and flag are set after the recomputation, which would overwrite them. The bottom limit
  // is then 270 and the top 260; the bottom limit wins.
  game->boardH = 510;
  game->boardScrolls = true;
  game->boardY = 0;
  game->clampScroll();
  EXPECT_DOUBLE_EQ(game->boardY, 800 - 20 - 510);
}

TEST_F(GameTest, ResizeLaysOutAgainButTheSameSizeKeepsTheScroll) {
  game->layout(ctx);
  game->board.resize(20, 3);
  game->recomputeBoardGeometry();
  game->boardY -= 100;
  frame();
  EXPECT_DOUBLE_EQ(game->boardY, 160);
  ctx.width = 1200;
  game->layout(ctx);  // a new size puts the board back to its top
  EXPECT_DOUBLE_EQ(game->boardY, 260);
}

TEST_F(GameTest, GridConversions) {
  game->layout(ctx);
  game->board.resize(3, 3);
  game->recomputeBoardGeometry();  // cell 160 at (260, 270)
  // Results are (row, column). 161 / 160 falls in column 1, and 5 / 160 in row 0.
  EXPECT_EQ(game->cellUnder(260 + 161, 270 + 5), std::make_pair(0, 1));
  // One pixel left of the board must give -1; truncating toward zero would wrongly give column 0.
  EXPECT_EQ(game->cellUnder(259, 270), std::make_pair(0, -1));
  // Unlike cellUnder, this rounds to the nearest cell: 79 / 160 goes down to 0, 81 / 160 up to 1.
  EXPECT_EQ(game->screenToGrid(260 + 79, 270 + 81), std::make_pair(1, 0));
  EXPECT_EQ(game->screenToGrid(260 + 81, 270 + 79), std::make_pair(0, 1));
  game->cell = 0;
  // A cell size of zero yields (-1, -1) instead of a division by zero.
  EXPECT_EQ(game->cellUnder(300, 300), std::make_pair(-1, -1));
}

struct EscapeCase {
  Game::Screen from;
  Game::Screen to;
  bool likeBackButton;  // the lost game's screen: Escape ends the game as its back button does
};

TEST_F(GameTest, EscapeLeavesEachScreen) {
  const EscapeCase cases[] = {
      {Game::Ready, Game::Ready, false},      {Game::GameOver, Game::Ready, true},
      {Game::Highscores, Game::Ready, false}, {Game::Help, Game::Ready, false},
      {Game::Trophies, Game::Ready, false},
  };
  for (const EscapeCase& c : cases) {
    game->screen = c.from;
    // The score and the running fireworks act as markers that show whether Escape also cleaned up
    // or only changed the screen.
    game->board.score = 750;
    game->fireworks.start(100);
    clearSounds();
    frame(key(27));
    EXPECT_EQ(game->screen, c.to) << c.from;
    if (c.likeBackButton) {
      // Keeping the lost game's points would let Escape and a new game pile them up for ever.
      EXPECT_EQ(game->board.score, 0) << c.from;
      EXPECT_EQ(musicStarts(1), 1) << c.from;
    } else {
      EXPECT_EQ(game->board.score, 750) << c.from;
      EXPECT_TRUE(sounds.empty()) << c.from;  // no music starts
      EXPECT_TRUE(game->fireworks.active) << c.from;
    }
  }
  frame();
  game->openSettings();
  EXPECT_EQ(game->screen, Game::Settings);
  frame(key(27));
  EXPECT_EQ(game->screen, Game::Ready);
}

TEST_F(GameTest, EscapePausesAndResumesWithTheLevelMusic) {
  game->layout(ctx);
  game->startLevel(4);
  clearSounds();
  frame(key(27));
  EXPECT_TRUE(game->paused);
  EXPECT_EQ(musicStops(), 1);
  frame(key(27));
  EXPECT_FALSE(game->paused);
  EXPECT_EQ(musicStarts(4), 1);
  ui::Input both = key(27);
  both.keys.push_back(32);
  // Escape and space both toggle the pause, so handling just one key per frame would leave the
  // game paused.
  frame(both);  // toggled twice
  EXPECT_FALSE(game->paused);
}

TEST_F(GameTest, LetterKeysActOnlyWhilePlaying) {
  game->layout(ctx);
  game->board.score = 10000;
  frame(key('t'));  // on the menu nothing is bought
  EXPECT_EQ(game->board.score, 10000);
  game->startLevel(1);
  // Read after startLevel, so the later comparison measures only the bought ten seconds.
  const double total = game->timeTotal;
  frame(key(32));
  frame(key('t'));  // paused
  EXPECT_EQ(game->board.score, 10000);
  frame(key(32));
  frame(key('t'));
  EXPECT_EQ(game->board.score, 9500);
  EXPECT_DOUBLE_EQ(game->timeTotal, total + 10);
}

TEST_F(GameTest, UndoAndHintInOneFrameEachPay) {
  playPicture({"a1 a2 .. b1 b3"});
  game->board.score = 1000;
  // Undo needs a saved state to return to.
  game->board.saveSnapshot();
  ui::Input in = key('u');
  in.keys.push_back('h');
  frame(in);
  // Both prices come off in the same frame: 1000 - 50 - 250 = 700.
  EXPECT_EQ(game->board.score, 1000 - 50 - 250);
  EXPECT_EQ(game->hintIdA, testcore::idOf('a'));
}

TEST_F(GameTest, BackToMenuEndsEverything) {
  game->layout(ctx);
  game->startLevel(2);
  game->paused = true;
  game->autoActive = game->attract = game->board.assisted = true;
  game->fireworks.start(50);
  // 0 is a valid stone id, so "nothing held" has to be -1.
  game->heldId = 0;
  clearSounds();
  game->backToMenu();
  EXPECT_EQ(game->screen, Game::Ready);
  EXPECT_FALSE(game->paused || game->autoActive || game->attract || game->board.assisted);
  EXPECT_FALSE(game->fireworks.active);
  EXPECT_EQ(game->heldId, -1);
  EXPECT_EQ(musicStarts(1), 1);
}

TEST_F(GameTest, QueriesOfTheScreens) {
  playPicture({"a1 a2 b3 b4"}, "dynamite:b");
  EXPECT_EQ(game->held(), nullptr);
  game->heldId = testcore::idOf('b');
  EXPECT_EQ(game->heldStone(), game->board.byId(1));
  game->hintIdA = 0;
  game->hintIdB = 1;
  // The hint ids alone are not enough; the stones are returned only while hintTime is above zero.
  EXPECT_EQ(game->hintA(), nullptr);  // no hint time left
  game->hintTime = 1;
  EXPECT_EQ(game->hintA(), game->board.byId(0));
  EXPECT_EQ(game->hintB(), game->board.byId(1));
  EXPECT_TRUE(game->hasBurningFuse());
  game->board.byId(1)->fuseLeft = 0;
  EXPECT_FALSE(game->hasBurningFuse());
  game->dissolving = {1};
  EXPECT_TRUE(game->isDissolving(1));
  EXPECT_FALSE(game->isDissolving(0));
}

// The log decides once per process whether it is on, so each case runs the probe program.
TEST(GameLog, SilentWithoutTheVariableAndEveryFiveSecondsWithIt) {
  // The order of redirections matters: stderr goes to the captured output first, then stdout is
  // dropped. Swapped, both would be lost.
  const std::string probe = std::string(MIRELTO_BINARY_DIR) + "/tests/game/game_probe log 2>&1 >/dev/null";
  const std::string env = "XDG_DATA_HOME=" + dataFolder() + " ";
  // -u removes a variable inherited from the shell that runs the tests, which could otherwise turn
  // the log on.
  EXPECT_EQ(runCommand("env -u MIRELTO_DEBUG " + env + probe), "");
  // Reports at 5 and 10 s, the demonstration not yet begun.
  EXPECT_EQ(runCommand("env MIRELTO_DEBUG= " + env + probe),
            "[mirelto] Bildschirm 0, Vorfuehrung 0/0, Leerlauf 5.0s, Abschnittszeit 0.0s\n"
            "[mirelto] Bildschirm 0, Vorfuehrung 0/0, Leerlauf 10.0s, Abschnittszeit 0.0s\n");
}

}  // namespace
}  // namespace gametest
