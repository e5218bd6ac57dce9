// The screens played with keys alone: from the menu into a level, through the pause and the won
// screen into the next level, the game-over screen's ways onward, and the focus ring and board
// cursor as the player sees them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "screens/screens.h"
#include "tests/core/picture.h"
#include "tests/screens/screen_frame.h"
#include "ui/focus.h"

namespace {

using screentest::key;
using screentest::ScreenTest;
using ui::Game;
namespace keys = ui::key;

class Keyboard : public ScreenTest {
 protected:
  void hit(int code, bool shift = false) {
    ui::Input in = key(code);
    in.shift = shift;
    frame(in);
  }
  // Arrows until the board cursor stands on (row, col).
  void cursorTo(int row, int col) {
    for (int i = 0; i < 100 && (game->cursorRow != row || game->cursorCol != col); ++i)
      hit(game->cursorRow < row   ? keys::kDown
          : game->cursorRow > row ? keys::kUp
          : game->cursorCol < col ? keys::kRight
                                  : keys::kLeft);
    ASSERT_EQ(std::pair(game->cursorRow, game->cursorCol), std::pair(row, col));
  }
  const ui::Rect& focusedRect() const { return harness->ctx.focus.rect; }
  bool ringShown() const { return harness->ctx.focus.shown; }
  void look(const char* name) {
    savePicture(name);
    keepPictureOnFailure(name);
  }
};

TEST_F(Keyboard, MenuLevelPauseContinueWonAndNextLevel) {
  frames(2);
  const double u = unit();
  // The fresh menu has NEW GAME focused; the first arrow only shows the ring there.
  hit(keys::kDown);
  ASSERT_TRUE(ringShown());
  EXPECT_NEAR(focusedRect().y + focusedRect().h / 2, 0.42 * H + 6 * u, 1e-6);
  look("keys-menu");
  hit(keys::kReturn);
  ASSERT_EQ(game->screen, Game::Playing);
  EXPECT_EQ(game->level, 1);

  // A board of two twins, one step apart.
  playPicture({"a1 a2 .. b2 b1", ".. .. .. .. .."});
  frame();
  EXPECT_TRUE(game->boardFocused);  // the level's first stop

  hit(' ');
  ASSERT_TRUE(game->paused);
  frame();
  look("keys-pause");
  hit(keys::kReturn);  // the first stop of the pause goes back to play
  EXPECT_FALSE(game->paused);
  EXPECT_EQ(game->screen, Game::Playing);

  // Tab leaves the board for the HUD and Shift+Tab comes back.
  frame();
  hit(keys::kTab);
  frame();
  EXPECT_FALSE(game->boardFocused);
  look("keys-hud");
  hit(keys::kTab, true);
  frame();
  EXPECT_TRUE(game->boardFocused);

  cursorTo(0, 3);
  hit(keys::kReturn);
  ASSERT_EQ(game->heldId, testcore::idOf('b'));
  hit(keys::kLeft);
  look("keys-board-held");
  hit(keys::kReturn);
  for (int i = 0; i < 600 && game->screen == Game::Playing; ++i) frame();
  ASSERT_EQ(game->screen, Game::Won);
  frame();
  look("keys-won");
  hit(keys::kReturn);  // NEXT LEVEL, the first stop
  EXPECT_EQ(game->screen, Game::Playing);
  EXPECT_EQ(game->level, 2);
}

class GameOverKeys : public Keyboard {
 protected:
  void lose(int points) {
    playPicture({"a1 a2 .. ..", ".. .. .. ..", ".. .. b1 b2"});
    game->board.score = points;
    game->takeSnapshot();
    game->screen = Game::GameOver;
  }
};

TEST_F(GameOverKeys, DownWalksTheWaysOnwardAndReturnTakesOne) {
  struct Case {
    int downs;  // after the first, which only shows the ring
    Game::Screen screen;
    int points;
  };
  const Case cases[] = {{0, Game::Playing, 150}, {1, Game::Playing, 100}, {2, Game::Ready, 0}, {3, Game::Ready, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.downs);
    game = std::make_unique<Game>();
    resize(W, H);  // a fresh focus: no ring showing yet
    lose(200);
    frame();
    hit(keys::kDown);
    for (int i = 0; i < c.downs; ++i) hit(keys::kDown);
    if (c.downs == 2) look("keys-gameover");
    hit(keys::kReturn);
    EXPECT_EQ(game->screen, c.screen);
    EXPECT_EQ(game->board.score, c.points);
  }
}

// What a ring left behind once hidden would spoil: the picture with the ring hidden again is the
// very picture of a frame that never saw a key.
TEST_F(Keyboard, AHiddenRingLeavesNoTrace) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    void (*draw)(Game&, ui::Ctx&);
  };
  const Case cases[] = {
      {"menu", [] {}, screens::drawReady},
      {"won", [this] { game->screen = Game::Won; }, screens::drawWon},
      {"help", [this] { game->screen = Game::Help; }, screens::drawHelp},
      {"settings", [this] { game->screen = Game::Settings; }, screens::drawSettings},
      {"playing", [this] { playPicture({"a1 a2 .. b3 b1"}); }, screens::drawPlaying},
  };
  auto picture = [this](const ui::Input& in, void (*draw)(Game&, ui::Ctx&)) {
    harness->ctx.in = in;
    ui::Ctx& c = harness->begin(5.0);
    game->layout(c);
    ui::focusBegin(c, true);
    if (game->screen == Game::Playing) game->handleBoardKeys(c);
    draw(*game, c);
    ui::focusEnd(c);
    harness->end();
    harness->mustPresent();
    std::vector<uint32_t> px;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) px.push_back(harness->pixel(x, y));
    return px;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game = std::make_unique<Game>();
    resize(W, H);
    c.setup();
    const std::vector<uint32_t> never = picture({}, c.draw);
    const std::vector<uint32_t> ring = picture(key(keys::kTab), c.draw);
    ui::Input moved;
    moved.mouseDX = 4;
    const std::vector<uint32_t> hidden = picture(moved, c.draw);
    EXPECT_NE(ring, never) << "no ring was drawn";
    EXPECT_EQ(hidden, never);
  }
}

}  // namespace
