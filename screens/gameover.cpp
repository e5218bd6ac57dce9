// The game-over screen: the swaying title, why the level was lost, the points, and the ways on:
// a paid undo, a paid retry, or back to the menu.
#include <cmath>
#include <numbers>
#include <string>

#include "ui/ctx.h"
#include "screens/page.h"
#include "game/game.h"
#include "i18n/i18n.h"
#include "screens/screens.h"
#include "ui/draw.h"
#include "ui/focus.h"
#include "ui/stones.h"
#include "ui/widgets.h"

namespace screens {

namespace {

// A button with its label and, for paid actions, the price beside a coin on the right.
bool priceButton(ui::Ctx& ctx, const ui::Rect& rect, const std::string& label, int price,
                 unsigned fill, unsigned border, double angle) {
  cairo_t* cr = ctx.cr;
  const double u = ui::unitOf(ctx);
  const double cy = rect.y + rect.h / 2;
  {
    ui::Rotated turn(cr, angle, rect.x + rect.w / 2, cy);
    ui::fillRoundedRect(cr, rect, 4 * u, fill, 1);
    ui::strokeRoundedRect(cr, rect, 4 * u, 1.5 * u, border, 1);
    ui::TextStyle st;
    st.bold = true;
    st.color = 0xffffff;
    st.size = 6 * u;
    double w = 0, h = 0;
    if (price > 0) {
      st.maxWidth = 0.55 * rect.w;
      ui::measureText(cr, label, st, &w, &h);
      ui::drawText(cr, rect.x + 8 * u, cy - h / 2, label, st);

      ui::TextStyle pst;
      pst.bold = true;
      pst.color = 0xffd700;
      pst.size = 5 * u;
      pst.align = 2;
      const std::string text = std::to_string(price);
      double pw = 0, ph = 0;
      ui::measureText(cr, text, pst, &pw, &ph);
      const double right = rect.x + rect.w - 8 * u;
      ui::drawText(cr, right, cy - ph / 2, text, pst);
      ui::drawCoin(cr, right - pw - 3.5 * u - 3 * u, cy, 3.5 * u);
    } else {
      st.maxWidth = 0.9 * rect.w;
      ui::drawTextCentered(cr, rect.x + rect.w / 2, cy, label, st);
    }
  }
  return ui::clickable(ctx, rect);
}

// The title lines stand 0.11·H apart, and in a wide window their size reaches 0.13·H. Latin
// capitals still leave a gap, but glyphs that fill the whole em (Japanese, Chinese, Korean), accents
// on capitals and descenders run into the other line. Such a title shrinks until half a unit of
// air is left between the upper line's shadow and the lower line's ink.
double titleSize(cairo_t* cr, const std::string& upper, const std::string& lower, double size,
                 double gap, double u) {
  ui::TextStyle st;
  st.bold = true;
  st.size = size;
  const ui::Rect a = ui::textInkBounds(cr, 0, 0, upper, st);
  const ui::Rect b = ui::textInkBounds(cr, 0, 0, lower, st);
  // From the upper line's shadow bottom to the lower line's ink top, both about their centres;
  // it grows with the size.
  const double span = a.y + a.h + 0.06 * size - b.y;
  const double room = gap - 0.5 * u;
  return span > room ? size * room / span : size;
}

}  // namespace

void drawGameOver(ui::Game& game, ui::Ctx& ctx) {
  cairo_t* cr = ctx.cr;
  const double W = ctx.width, H = ctx.height;
  const double u = ui::unitOf(ctx);
  const double t = ctx.time;
  ctx.animating = true;  // the titles sway for as long as the screen shows
  prepareLevelStart(game, game.level, W, H);

  drawLevelEndBackground(game, ctx, false);

  const std::string title1 = i18n::tr("gameover.title1"), title2 = i18n::tr("gameover.title2");
  const double T = titleSize(cr, title1, title2, std::fmin(0.13 * H, 26 * u), 0.11 * H, u);
  const double sway = 50 * std::sin(std::numbers::pi * t);
  ui::shadowText(cr, 0.5 * W + sway, 0.14 * H, title1, T, 0xff1744, 1, true);
  ui::shadowText(cr, 0.5 * W - sway, 0.25 * H, title2, T, 0xff1744, 1, true);

  ui::TextStyle st;
  st.bold = true;
  st.color = 0xccccdd;
  st.size = std::fmin(0.045 * H, 7 * u);
  st.maxWidth = 0.9 * W;
  ui::drawTextCentered(cr, 0.5 * W, 0.35 * H + 8 * std::sin(1.5 * t),
                       i18n::tr(game.lostByTime ? "gameover.timeUp" : "gameover.notSolvable"), st);
  st.color = 0xffd700;
  st.size = std::fmin(0.06 * H, 10 * u) * (1 + 0.08 * std::sin(3 * t));
  ui::drawTextCentered(cr, 0.5 * W, 0.43 * H,
                       i18n::tr("won.pointsFormat", {{"a", std::to_string(game.board.score)}}), st);

  const double bw = std::fmin(W - 20 * u, 80 * u);
  const double bh = std::fmin(0.085 * H, 16 * u);
  const double x = (W - bw) / 2;
  const double step = std::fmin(0.03 * H, 10 * u) + bh;
  static const double kPhases[3] = {0, 0.7, 1.4};
  int shown = 0;
  auto nextRect = [&]() { return ui::Rect{x, 0.52 * H + shown * step, bw, bh}; };
  auto nextAngle = [&]() { return ui::wobble(t, kPhases[shown], 2.5, 2.5); };

  const int score = game.board.score;
  // After the clock ran out no undo is offered: it would buy a clock that never runs out again.
  if (score >= 50 && !game.board.history.empty() && !game.lostByTime) {
    if (priceButton(ctx, nextRect(), i18n::tr("hud.undo"), 50, 0x1565c0, 0x42a5f5, nextAngle())) {
      const std::size_t before = game.board.history.size();
      game.performUndo();
      // Only a move actually taken back reopens the level; a refused undo charged nothing and
      // must not hand out a free continue either.
      if (game.board.history.size() < before) game.screen = ui::Game::Playing;
      return;
    }
    ++shown;
  }
  if (score >= 100) {
    if (priceButton(ctx, nextRect(), i18n::tr("hud.retry"), 100, 0x2e7d32, 0x4caf50,
                    nextAngle())) {
      game.performRetry();
      return;
    }
    ++shown;
  }
  if (priceButton(ctx, nextRect(), i18n::tr("gameover.backToStart"), 0, 0x555566, 0x777788,
                  nextAngle())) {
    game.endLostGame();
  }
}

}  // namespace screens
