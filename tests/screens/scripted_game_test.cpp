// A whole game played through the screens with synthetic mouse input: from the menu into level 1,
// cleared by dropping twins against each other, on to level 2, lost when its clock runs out, and
// onward from the game-over screen. Seeded, so every run plays the same game.
#include <gtest/gtest.h>

#include <cmath>

#include "core/board.h"
#include "ui/stones.h"
#include "tests/screens/screen_frame.h"

namespace {

using screentest::ScreenTest;
using ui::Game;

constexpr double kStep = 0.1;  // the longest frame the loop ever reports

class ScriptedGame : public ScreenTest {
 protected:
  // Frames until nothing moves on the board and no match is pending, or the level ended.
  void settle() {
    for (int i = 0; i < 400 && game->screen == Game::Playing; ++i) {
      bool moving = game->movePending || !game->dissolving.empty() || game->board.hasAnyAnimating();
      for (const auto& s : game->board.stones) moving = moving || s->dropTime > 0 || s->dropDelay > 0;
      if (!moving) return;
      frame({}, kStep);
    }
  }

  // A move that lays a twin against its partner so that touching halves show the same pips:
  // long side to long side when both read the same way, end to end when one is turned round.
  struct Move {
    const mi::Stone* stone = nullptr;
    int turns = 0;  // quarter turns a stone from the stack is given before it is dropped
    int row = 0, col = 0;
  };

  bool findMove(Move* move) {
    mi::Board& b = game->board;
    auto twins = [](const mi::Stone& x, const mi::Stone& y) {
      return x.id != y.id && x.shape == mi::Domino && y.shape == mi::Domino && x.pips == y.pips;
    };
    // The top stone of each stack pile can be taken in any turn.
    std::vector<const mi::Stone*> movable;
    for (std::size_t i = 0; i < b.stack.size(); ++i) {
      bool top = true;
      for (std::size_t j = i + 1; j < b.stack.size(); ++j)
        top = top && !(b.stack[j]->row == b.stack[i]->row && b.stack[j]->col == b.stack[i]->col);
      if (top) movable.push_back(b.stack[i].get());
    }
    for (const auto& s : b.stones)
      if (!s->fixed && !mi::isAnimating(*s)) movable.push_back(s.get());

    for (const mi::Stone* a : movable) {
      for (const auto& partner : b.stones) {
        const mi::Stone& p = *partner;
        if (!twins(*a, p) || p.vanishTime > 0) continue;
        const ui::StoneFace fp = ui::stoneFace(p);
        // A stone on the board keeps its turn (a click would turn it by the fitting rule); a
        // stack stone is turned while it is held.
        for (int turns = 0; turns < (a->inStack ? 4 : 1); ++turns) {
          mi::Stone probe = *a;
          probe.rotation = (a->rotation + turns) % 4;
          const ui::StoneFace fa = ui::stoneFace(probe);
          if (fa.horizontal != fp.horizontal) continue;
          const int dr = fp.horizontal ? 1 : 0, dc = fp.horizontal ? 0 : 1;  // across the long side
          std::vector<std::pair<int, int>> sides;
          if (fa.valueA == fp.valueA || fa.valueB == fp.valueB) {
            sides.push_back({p.row - dr, p.col - dc});
            sides.push_back({p.row + dr, p.col + dc});
          }
          if (fa.valueA == fp.valueB) sides.push_back({p.row + 2 * dc, p.col + 2 * dr});
          if (fa.valueB == fp.valueA) sides.push_back({p.row - 2 * dc, p.col - 2 * dr});
          for (auto [r, c] : sides) {
            if (!b.canPlace(&probe, r, c)) continue;
            move->stone = a;
            move->turns = turns;
            move->row = r;
            move->col = c;
            return true;
          }
        }
      }
    }
    return false;
  }

  // Press on the stone, turn it (stack stones only, by clicking while holding it), drag it to
  // the target cell and let go.
  void play(const Move& m) {
    const double px = cellX(m.stone->col), py = cellY(m.stone->row);
    ui::Input in = screentest::pointer(px, py, true);
    in.pressed = true;
    frame(in);
    for (int k = 0; k < m.turns; ++k) {
      ui::Input up = screentest::pointer(px, py);
      up.released = true;
      frame(up);
    }
    const double tx = cellX(m.col), ty = cellY(m.row);
    for (int i = 1; i <= 6; ++i) {
      ui::Input drag = screentest::pointer(px + (tx - px) * i / 6, py + (ty - py) * i / 6, true);
      frame(drag);
    }
    ui::Input up = screentest::pointer(tx, ty);
    up.released = true;
    frame(up);
  }

  ui::Rect menuNewGame() const {
    const double u = unit();
    return {(W - 60 * u) / 2, 0.42 * H, 60 * u, 12 * u};
  }
};

TEST_F(ScriptedGame, FromTheMenuThroughAWinAndALossAndOnward) {
  frame();
  click(menuNewGame());
  ASSERT_EQ(game->screen, Game::Playing);
  ASSERT_EQ(game->level, 1);
  settle();

  // Level 1: twins against twins until the board is clear.
  for (int moves = 0; moves < 40 && game->screen == Game::Playing; ++moves) {
    if (game->board.stones.empty() && game->board.stack.empty()) {
      // Cleared: the win is declared once the last burst has settled.
      for (int i = 0; i < 100 && game->screen == Game::Playing; ++i) frame({}, kStep);
      break;
    }
    Move m;
    if (!findMove(&m)) {
      savePicture("failed-scripted-no-move");
      FAIL() << "no twin can be laid against its partner";
    }
    play(m);
    settle();
  }
  ASSERT_EQ(game->screen, Game::Won) << "screen " << game->screen;
  const int points = game->board.score;
  EXPECT_GT(points, 0);
  frames(3);
  savePicture("scripted-won");

  // On to level 2, with the points kept.
  const double u = unit();
  const double bw = std::min(W - 20 * u, 60 * u);
  click(ui::Rect{(W - bw) / 2, 0.55 * H, bw, std::min(0.085 * H, 11 * u)});
  ASSERT_EQ(game->screen, Game::Playing);
  EXPECT_EQ(game->level, 2);
  EXPECT_EQ(game->board.score, points);
  settle();

  // Let the clock run out; the last seconds are enough to watch it happen.
  game->timeLeft = std::min(game->timeLeft, 2.0);
  for (int i = 0; i < 100 && game->screen == Game::Playing; ++i) frame({}, kStep);
  ASSERT_EQ(game->screen, Game::GameOver);
  EXPECT_TRUE(game->lostByTime);
  frames(2);
  savePicture("scripted-gameover");

  // The first way onward the screen offers for these points: undo, retry or the menu.
  const double gbw = std::min(W - 20 * u, 80 * u), gbh = std::min(0.085 * H, 16 * u);
  const ui::Rect first{(W - gbw) / 2, 0.52 * H, gbw, gbh};
  const bool canUndo = game->board.score >= 50 && !game->board.history.empty();
  const bool canRetry = game->board.score >= 100;
  click(first);
  if (canUndo || canRetry) {
    ASSERT_EQ(game->screen, Game::Playing);
    EXPECT_EQ(game->level, 2);
    frame(screentest::key(27));
    ASSERT_TRUE(game->paused);
    click(ui::Rect{(W - 60 * u) / 2, 0.58 * H, 60 * u, 14 * u});
  }
  EXPECT_EQ(game->screen, Game::Ready);

  // And a new game from the menu starts at level 1 again, with no points, wherever NEW GAME
  // stands: below CONTINUE when the pause's QUIT GAME left the level to go on with.
  EXPECT_EQ(game->continuable(), canUndo || canRetry);
  click(menu().newGame);
  EXPECT_EQ(game->screen, Game::Playing);
  EXPECT_EQ(game->level, 1);
  EXPECT_EQ(game->board.score, 0);
}

}  // namespace
