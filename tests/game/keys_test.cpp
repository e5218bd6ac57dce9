// Playing by keys: the board cursor, picking up, carrying, dropping with the mouse's fit search,
// turning, the stack, Escape, the pointer and the keys taking the hand over from each other, and
// whole levels won with nothing but keys.
#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

#include "tests/core/picture.h"
#include "tests/game/harness.h"
#include "ui/focus.h"

namespace gametest {
namespace {

using testcore::idOf;
namespace keys = ui::key;

class Keys : public GameTest {
 protected:
  void hit(int code) { frame(key(code)); }

  // Arrows until the cursor stands on (row, col); the first one may only show the cursor.
  void cursorTo(int row, int col) {
    for (int i = 0; i < 200 && (game->cursorRow != row || game->cursorCol != col); ++i) {
      if (game->cursorRow < row) hit(keys::kDown);
      else if (game->cursorRow > row) hit(keys::kUp);
      else if (game->cursorCol < col) hit(keys::kRight);
      else hit(keys::kLeft);
    }
    ASSERT_EQ(std::pair(game->cursorRow, game->cursorCol), std::pair(row, col));
  }

  // Until nothing moves, dissolves or waits to be matched, or the level is over.
  void settle() {
    for (int i = 0; i < 1200 && game->screen == ui::Game::Playing; ++i) {
      if (!game->board.hasAnyAnimating() && game->dissolving.empty() && !game->movePending &&
          game->particles.items.empty() && game->tokens.empty())
        return;
      frame();
    }
  }
};

// A 5 x 8 board at cell 100: x from 100, y from 260.
const std::vector<std::string> kOpen = {
    ".. .. .. .. .. .. .. ..",
    ".. a1 a2 .. .. .. .. ..",
    ".. .. .. .. b3 b4 .. ..",
    ".. .. .. .. .. .. .. ..",
    ".. .. .. .. .. .. .. ..",
};

// A stone taken up and put back as it was, by the pointer or by the keys: no move, and the undo
// history as it stood, so no UNDO is paid for nothing.
TEST_F(Keys, APickUpPutBackIsNoMove) {
  struct Case {
    const char* name;
    std::function<void()> play;
  };
  const auto mouseTo = [this](double x, double y) {
    ui::Input down = pointer(cx(1), cy(1), true);
    down.pressed = true;
    frame(down);
    frame(pointer((cx(1) + x) / 2, (cy(1) + y) / 2, true));
    frame(pointer(x, y, true));
    frame(release(x, y));
  };
  const Case cases[] = {
      {"dragged off and back onto its own cells", [&] { mouseTo(cx(1) + 10, cy(1) - 5); }},
      {"let go over the HUD", [&] { mouseTo(cx(4), 40); }},
      {"let go far below the board", [&] { mouseTo(cx(1), kH - 2); }},
      {"let go outside the window", [&] { mouseTo(-300, cy(1)); }},
      {"Return, then Escape", [this] {
         cursorTo(1, 1);
         hit(keys::kReturn);
         ASSERT_GE(game->heldId, 0);
         hit(keys::kEscape);
       }},
      {"Return, away and back, Return", [this] {
         cursorTo(1, 1);
         hit(keys::kReturn);
         hit(keys::kDown);
         hit(keys::kUp);
         hit(keys::kReturn);
       }},
      {"turned in the hand and back round, Return", [this] {
         cursorTo(1, 1);
         hit(keys::kReturn);
         for (int i = 0; i < 4; ++i) hit('e');
         hit(keys::kReturn);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    playPicture({".. .. .. .. .. .. .. ..", ".. a1 a2 .. .. .. .. ..", ".. .. .. .. .. .. .. ..",
                 ".. .. .. .. .. .. .. ..", ".. .. .. .. .. .. b3 b4"});
    game->board.moves = 3;
    game->takeSnapshot();  // an earlier move's
    const unsigned long long last = game->board.history.back().serial;
    c.play();
    EXPECT_EQ(game->heldId, -1);
    EXPECT_EQ(game->board.moves, 3);
    ASSERT_EQ(game->board.history.size(), 1u);
    EXPECT_EQ(game->board.history.back().serial, last);
    EXPECT_EQ(game->undoTallies.back().serial, last);
    const mi::Stone* a = game->board.byId(idOf('a'));
    EXPECT_EQ(std::tuple(a->row, a->col, a->rotation), std::tuple(1, 1, 0));
    EXPECT_EQ(game->board.cellAt(1, 2), a->id);
    EXPECT_FALSE(game->movePending);
  }
}

TEST_F(Keys, ReturnLiftsArrowsCarryAndReturnDropsWithTheMouseSearch) {
  playPicture(kOpen);
  cursorTo(1, 2);  // a's second cell: the stone keeps that grip
  hit(keys::kReturn);
  ASSERT_EQ(game->heldId, idOf('a'));
  EXPECT_TRUE(game->heldByKeys);
  EXPECT_EQ(game->board.cellAt(1, 1), mi::kEmpty);
  EXPECT_EQ(count(audio::Sfx::Pick), 1);
  EXPECT_DOUBLE_EQ(game->dragX, cx(2));
  EXPECT_DOUBLE_EQ(game->dragY, cy(1));
  // Onto b's second cell, as the drag test of the mouse does: (2,4) is taken, so the search takes
  // the earlier-row neighbour (1,4).
  cursorTo(2, 5);
  EXPECT_DOUBLE_EQ(game->dragX, cx(5));
  hit(keys::kKeypadEnter);
  const mi::Stone* a = game->board.byId(idOf('a'));
  EXPECT_EQ(game->heldId, -1);
  EXPECT_EQ(std::pair(a->row, a->col), std::pair(1, 4));
  EXPECT_EQ(game->board.moves, 1);
  EXPECT_EQ(count(audio::Sfx::Drop), 1);
  EXPECT_EQ(game->board.history.size(), 1u);
}

TEST_F(GameTest, TheFirstArrowAfterThePointerOnlyShowsTheCursor) {
  playPicture(kOpen);
  const int row = game->cursorRow, col = game->cursorCol;
  frame(key(keys::kDown));
  EXPECT_TRUE(ctx.focus.shown);
  EXPECT_TRUE(game->boardFocused);
  EXPECT_EQ(std::pair(game->cursorRow, game->cursorCol), std::pair(row, col));
  frame(key(keys::kDown));
  EXPECT_EQ(game->cursorRow, row + 1);
  ui::Input moved = pointer(500, 500);
  moved.mouseDX = 3;
  frame(moved);
  EXPECT_FALSE(ctx.focus.shown);
  frame(key(keys::kDown));
  EXPECT_EQ(game->cursorRow, row + 1);
  // The cursor stays on the board.
  for (int i = 0; i < 12; ++i) frame(key(keys::kDown));
  EXPECT_EQ(game->cursorRow, game->board.rows - 1);
}

TEST_F(Keys, ETurnsTheHeldStoneOrTheOneUnderTheCursorAsAClickDoes) {
  playPicture(kOpen, "fixed:b");
  cursorTo(1, 1);
  hit('e');  // on the board: turned as a click turns it, into the free cell below
  const mi::Stone* a = game->board.byId(idOf('a'));
  EXPECT_EQ(a->rotation, 1);
  EXPECT_EQ(game->board.cellAt(2, 1), a->id);
  EXPECT_EQ(count(audio::Sfx::Rotate), 1);
  settle();
  hit(keys::kReturn);
  ASSERT_EQ(game->heldId, a->id);
  hit('e');  // in the hand: turned freely
  EXPECT_EQ(a->rotation, 2);
  hit(keys::kReturn);
  EXPECT_EQ(game->heldId, -1);
  EXPECT_EQ(a->rotation, 2);
  // A weight refuses as it refuses the mouse.
  settle();
  clearSounds();
  cursorTo(2, 4);
  hit('e');
  hit(keys::kReturn);
  EXPECT_EQ(game->heldId, -1);
  EXPECT_EQ(count(audio::Sfx::Denied), 2);
  EXPECT_EQ(game->board.byId(idOf('b'))->rotation, 0);
}

TEST_F(Keys, STakesTheTopOfTheStackToTheCursorAndAFailedDropReturnsIt) {
  // Nothing here matches, and c could still meet the stack's 3s: the level neither ends nor jams.
  playPicture({"a1 a1 b5 b5", ".. .. c3 c3"});
  for (int id : {7, 8}) {
    mi::Stone s = testcore::domino(id, 3, id);
    s.row = 0;
    s.col = 3;
    game->board.addToStack(std::move(s));
  }
  cursorTo(1, 0);
  hit('s');
  ASSERT_EQ(game->heldId, 8);  // the top
  EXPECT_TRUE(game->heldFromStack);
  EXPECT_TRUE(game->heldByKeys);
  EXPECT_EQ(game->board.history.back().stack.size(), 2u);  // the snapshot while still stacked
  hit('s');  // the hand is full
  EXPECT_EQ(game->board.stack.size(), 1u);
  hit(keys::kReturn);  // the bottom row is free: it lies there
  EXPECT_EQ(game->board.cellAt(1, 0), 8);
  EXPECT_EQ(game->board.cellAt(1, 1), 8);
  EXPECT_FALSE(game->board.byId(8)->inStack);

  // Return on the pile's cell takes from the pile, as a press there does; nowhere to go, back it goes.
  cursorTo(0, 3);
  hit(keys::kReturn);
  ASSERT_EQ(game->heldId, 7);
  hit(keys::kReturn);
  EXPECT_EQ(game->heldId, -1);
  ASSERT_EQ(game->board.stack.size(), 1u);
  EXPECT_TRUE(game->board.stack.back()->inStack);
}

TEST_F(Keys, EscapeFirstPutsTheHeldStoneBackThenPauses) {
  playPicture(kOpen);
  cursorTo(1, 1);
  hit(keys::kReturn);
  hit('e');
  cursorTo(3, 6);
  hit(keys::kEscape);
  const mi::Stone* a = game->board.byId(idOf('a'));
  EXPECT_EQ(game->heldId, -1);
  EXPECT_FALSE(game->paused);
  EXPECT_EQ(std::tuple(a->row, a->col, a->rotation), std::tuple(1, 1, 0));
  EXPECT_EQ(game->board.cellAt(1, 2), a->id);
  EXPECT_EQ(game->board.moves, 0);
  hit(keys::kEscape);
  EXPECT_TRUE(game->paused);
}

TEST_F(Keys, ThePointerAndTheKeysTakeTheHandOverFromEachOther) {
  playPicture(kOpen);
  // Lifted by keys, carried off by the pointer, dropped by its click.
  cursorTo(1, 1);
  hit(keys::kReturn);
  ui::Input moved = pointer(cx(6), cy(3));
  moved.mouseDX = 40;
  frame(moved);
  EXPECT_FALSE(game->heldByKeys);
  EXPECT_DOUBLE_EQ(game->dragX, cx(6));
  frame(release(cx(6), cy(3)));
  const mi::Stone* a = game->board.byId(idOf('a'));
  EXPECT_EQ(std::pair(a->row, a->col), std::pair(3, 6));

  // Lifted by the mouse, carried on by the arrows from where it hangs, dropped by Return.
  frame(press(cx(6), cy(3)));
  ui::Input dragged = pointer(cx(6) + 20, cy(3), true);
  dragged.mouseDX = 20;
  frame(dragged);
  ASSERT_EQ(game->heldId, a->id);
  // The keys come while the pointer stands still, its button down.
  auto keyHolding = [&](int code) {
    ui::Input in = pointer(cx(6) + 20, cy(3), true);
    in.keys.push_back(code);
    return in;
  };
  frame(keyHolding(keys::kLeft));  // shows the cursor, taken to the pointer's cell
  EXPECT_FALSE(game->heldByKeys);
  frame(keyHolding(keys::kLeft));
  EXPECT_TRUE(game->heldByKeys);
  EXPECT_EQ(std::pair(game->cursorRow, game->cursorCol), std::pair(3, 5));
  frame(keyHolding(keys::kReturn));
  EXPECT_EQ(std::pair(a->row, a->col), std::pair(3, 5));
  EXPECT_EQ(game->board.moves, 2);
}

// 20 rows at cell 48 in the 500 px area: the board scrolls between y 260 and -200.
TEST_F(Keys, TheBoardScrollsWithTheCursor) {
  std::vector<std::string> rows(20, ".. .. ..");
  rows[0] = "a1 a2 ..";
  rows[19] = "b1 b3 ..";
  playPicture(rows);
  ASSERT_TRUE(game->boardScrolls);
  cursorTo(0, 0);
  EXPECT_DOUBLE_EQ(game->boardY, 260);
  cursorTo(19, 0);
  const double bottom = game->boardY + 20 * game->cell;
  EXPECT_LE(bottom, kH - 4 * game->unit + 1e-9);
  EXPECT_GE(game->boardY + 19 * game->cell, game->boardTop());
  cursorTo(0, 0);
  EXPECT_DOUBLE_EQ(game->boardY, 260);
}

TEST_F(Keys, KeysEndTheDemonstrationAndDoNothingElse) {
  playPicture(kOpen);
  frame(key(keys::kDown));
  ASSERT_TRUE(ctx.focus.shown);
  game->attract = true;
  game->attractSection = 1;
  frame(key(keys::kReturn));
  EXPECT_FALSE(game->attract);
  EXPECT_EQ(game->heldId, -1);
  EXPECT_FALSE(ctx.focus.shown);
}

// The solver's move for the board as it stands, taken back at once: which stone, from where to
// where in which turn. A stack stone comes from row -1.
struct Move {
  int id = -1, fromRow = 0, fromCol = 0, toRow = 0, toCol = 0, turns = 0;
  bool fromStack = false;
};

Move planMove(ui::Game& g) {
  std::map<int, std::tuple<int, int, int, bool>> before;
  for (const auto& s : g.board.stones) before[s->id] = {s->row, s->col, s->rotation, false};
  for (const auto& s : g.board.stack) before[s->id] = {s->row, s->col, s->rotation, true};
  g.board.saveSnapshot();
  const size_t history = g.board.history.size();
  g.autoSolveStep();
  Move m;
  for (const auto& s : g.board.stones) {
    const auto [r, c, rot, stacked] = before.at(s->id);
    if (!stacked && r == s->row && c == s->col && rot == s->rotation) continue;
    m = {s->id, r, c, s->row, s->col, (s->rotation - rot + 4) % 4, stacked};
  }
  EXPECT_EQ(g.board.history.size(), history);
  g.board.undo();
  g.movePending = false;
  return m;
}

class WonByKeys : public Keys {
 protected:
  // Plans every move from the board and plays it with keys only, until the level ends.
  void playOut() {
    for (int step = 0; step < 60 && game->screen == ui::Game::Playing; ++step) {
      settle();
      if (game->screen != ui::Game::Playing) break;
      const Move m = planMove(*game);
      ASSERT_GE(m.id, 0) << "the solver found no move at step " << step;
      if (m.fromStack) {
        ASSERT_EQ(game->board.stack.back()->id, m.id);
        hit('s');
      } else {
        cursorTo(m.fromRow, m.fromCol);
        hit(keys::kReturn);
      }
      ASSERT_EQ(game->heldId, m.id);
      for (int t = 0; t < m.turns; ++t) hit('e');
      cursorTo(m.toRow, m.toCol);
      hit(keys::kReturn);
      ASSERT_EQ(game->heldId, -1);
      const mi::Stone* s = game->board.byId(m.id);
      if (s) {
        EXPECT_EQ(std::pair(s->row, s->col), std::pair(m.toRow, m.toCol));
      }
    }
    settle();
    for (int i = 0; i < 600 && game->screen == ui::Game::Playing; ++i) frame();
  }
};

TEST_F(WonByKeys, LevelOne) {
  frame();
  game->startLevel(1);
  playOut();
  EXPECT_EQ(game->screen, ui::Game::Won);
  EXPECT_GT(game->board.moves, 0);
  EXPECT_FALSE(game->board.assisted);
}

TEST_F(WonByKeys, ALevelWithAWeightAndAJoker) {
  frame();
  // Level 5 brings a weight and a joker. The solver's plan leaves the joker rule out, so not every
  // board of it ends cleared when followed; this seed's does.
  game->rng.seed(3);
  game->startLevel(5);
  game->dynamiteTimer = 1000;  // no random fuse: the plan is for these stones
  const auto has = [&](bool mi::Stone::*flag) {
    return std::any_of(game->board.stones.begin(), game->board.stones.end(),
                       [&](const std::unique_ptr<mi::Stone>& s) { return (*s).*flag; });
  };
  ASSERT_TRUE(has(&mi::Stone::fixed));
  ASSERT_TRUE(has(&mi::Stone::joker));
  playOut();
  EXPECT_EQ(game->screen, ui::Game::Won) << "lost by time " << game->lostByTime << ", moves " << game->board.moves
                                         << ", stones " << game->board.stones.size() << ", stack " << game->board.stack.size();
  EXPECT_FALSE(game->board.assisted);
}

}  // namespace
}  // namespace gametest
