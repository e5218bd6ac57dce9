// The playing screen's HUD: counters, help buttons, clock and pause button, and its warming off
// the screen.
#include <algorithm>
#include <cmath>
#include <string>

#include "ui/ctx.h"
#include "core/board.h"
#include "game/game.h"
#include "i18n/i18n.h"
#include "screens/screens.h"
#include "ui/draw.h"
#include "ui/gpu.h"
#include "ui/widgets.h"

namespace screens {

//-----------------------------------------------------------------------------
// [SECTION] HUD
//-----------------------------------------------------------------------------

namespace {

void drawCounters(ui::Game& game, ui::Ctx& ctx, double u) {
  cairo_t* cr = ctx.cr;
  const double W = ctx.width;
  const mi::Board& b = game.board;
  ui::fillRect(cr, {0, 0, W, 12 * u}, 0x1a4a7a, 1);

  // What has left the board, not what the match events counted: a twin pair touching twice or a
  // chain's sweep counts more pairs than vanish, and the figure must reach the total only with
  // the board clear.
  const std::string pairsDone = std::to_string(b.pairsCleared());
  const std::string pairsAll = std::to_string(b.totalPairs);
  double w = 0, h = 0;
  ui::TextStyle left = ui::textStyle(4.5 * u, 0xffffff, true, 0);
  left.maxWidth = 0.32 * W;
  const std::string moves = i18n::tr(
      "hud.movesFormat", {{"a", std::to_string(b.moves)}, {"b", pairsDone}, {"c", pairsAll}});
  // The measured height h centres the line: drawn from 6u − h/2, it has its middle at 6u whatever
  // the font's height.
  ui::measureText(cr, moves, left, &w, &h);
  ui::drawText(cr, 4 * u, 6 * u - h / 2, moves, left);

  std::string points = std::to_string(b.score);
  // A multiplier below 2 is left out: 120 points read "120" at 1 and "120 ×3" at 3.
  if (b.multiplier >= 2) points += " \u00d7" + std::to_string(b.multiplier);
  ui::TextStyle score = ui::textStyle(5.5 * u, 0xffd700, true, 1);
  score.maxWidth = 0.3 * W;
  ui::drawTextCentered(cr, W / 2, 6 * u, points, score);

  ui::TextStyle right = ui::textStyle(4.5 * u, 0xffffff, true, 2);
  right.maxWidth = 0.32 * W;
  const std::string level = i18n::tr(
      "hud.levelFormat", {{"a", std::to_string(game.level)}, {"b", pairsDone}, {"c", pairsAll}});
  ui::measureText(cr, level, right, &w, &h);
  ui::drawText(cr, W - 4 * u, 6 * u - h / 2, level, right);
}

void drawHelpButtons(ui::Game& game, ui::Ctx& ctx, double u) {
  const double W = ctx.width;
  const int score = game.board.score;
  // The 14u are two side margins of 3u and two gaps of 4u. On a window 160u wide each button gets
  // 146u / 3, about 48.7u, and the third ends at W − 3u.
  const double bw = (W - 14 * u) / 3, bh = 9 * u;
  const double xs[3] = {3 * u, 7 * u + bw, 11 * u + 2 * bw};
  const double y1 = 16 * u, y2 = 28 * u;
  const double size = 3.5;

  // Points alone don't enable undo; there must also be a move in the history. The 50 stands twice,
  // as the price shown and as the score needed, so change both together.
  if (ui::costButton(ctx, {xs[0], y1, bw, bh}, i18n::tr("hud.undo"), 50,
                     score >= 50 && !game.board.history.empty(), 0x1565c0, size, false))
    game.performUndo();
  if (ui::costButton(ctx, {xs[1], y1, bw, bh}, i18n::tr("hud.retry"), 100, score >= 100, 0x2e7d32,
                     size, false))
    game.performRetry();
  if (ui::costButton(ctx, {xs[2], y1, bw, bh}, i18n::tr("hud.hint"), 250, score >= 250, 0xff6f00,
                     size, false))
    game.performHint();

  // Once the solver is paid for in a level, switching it is free, so no price is shown.
  const ui::Rect autoRect{xs[0], y2, bw, bh};
  bool autoClicked = false;
  // This branch doesn't look at the score, so a running solver can be stopped even with fewer than
  // 1000 points left.
  if (game.autoActive || game.autoPaid) {
    ui::ButtonStyle st;
    st.fill = game.autoActive ? 0xff1744 : 0x1565c0;
    st.border = 0;
    st.text = 0xffffff;
    st.fontSize = size;
    st.radius = 3 * u;
    autoClicked =
        ui::button(ctx, autoRect, i18n::tr(game.autoActive ? "hud.stop" : "hud.auto"), st);
  } else {
    autoClicked = ui::costButton(ctx, autoRect, i18n::tr("hud.auto"), 1000, score >= 1000,
                                 0x8b0000, size, true);
  }
  if (autoClicked) game.toggleAuto();

  // Water needs a burning fuse as well as its 250 points.
  if (ui::costButton(ctx, {xs[1], y2, bw, bh}, i18n::tr("hud.water"), 250,
                     score >= 250 && game.hasBurningFuse(), 0x0277bd, size, true))
    game.performWater();
  if (ui::costButton(ctx, {xs[2], y2, bw, bh}, i18n::tr("hud.time"), 500, score >= 500, 0x6a1b9a,
                     size, true))
    game.performBuyTime();
}

// The bounds are strict: with 60 of 120 seconds left, f is exactly 0.5 and the bar is already
// amber; at 30 it turns red.
unsigned clockColour(double f) {
  if (f > 0.5) return 0x4caf50;
  if (f > 0.25) return 0xffc107;
  return 0xff1744;
}

void drawClock(ui::Game& game, ui::Ctx& ctx, double u) {
  cairo_t* cr = ctx.cr;
  const double W = ctx.width;
  // A level without a total time shows a full bar instead of dividing by zero, and the clamp keeps
  // the bar inside its track.
  const double f =
      game.timeTotal > 0 ? std::clamp(game.timeLeft / game.timeTotal, 0.0, 1.0) : 1.0;
  const ui::Rect track{3 * u, 40 * u, W - 19 * u, 6 * u};
  ui::fillRoundedRect(cr, track, 3 * u, 0x333344, 1);
  if (f > 0)
    ui::fillRoundedRect(cr, {track.x, track.y, track.w * f, track.h}, 3 * u, clockColour(f), 1);
  // The fraction is cut off, so the flashing starts just under 16 seconds, when the text reads
  // 15s, and ends once it reads 0s.
  const int s = static_cast<int>(game.timeLeft);
  if (s >= 1 && s <= 15) ctx.animating = true;  // the last seconds flash
  if (s >= 1 && s <= 15)
    ui::fillRoundedRect(cr, track, 3 * u, 0xff0000,
                        0.47 * std::clamp(0.3 + 0.7 * std::sin(6 * ctx.time), 0.0, 1.0));
  // The track runs from 3u to W − 16u, so its middle is (W − 13u) / 2.
  ui::drawTextCentered(cr, (W - 13 * u) / 2, 43 * u, std::to_string(s) + "s",
                       ui::textStyle(4.8 * u, 0xffffff, true, 1));
}

// The square's middle is at 43u, level with the clock's. drawPlaying returns before the HUD while
// the game is paused, so during play a click here pauses; resuming belongs to the overlay.
void drawPauseButton(ui::Game& game, ui::Ctx& ctx, double u) {
  cairo_t* cr = ctx.cr;
  const double p = 8 * u;
  const ui::Rect r{ctx.width - 11 * u, 39 * u, p, p};
  ui::fillRoundedRect(cr, r, 2 * u, 0xffffff, 0.27);
  ui::fillRoundedRect(cr, {r.x + 0.25 * p, r.y + 0.25 * p, 0.2 * p, 0.5 * p}, u, 0xffffff, 0.78);
  ui::fillRoundedRect(cr, {r.x + 0.55 * p, r.y + 0.25 * p, 0.2 * p, 0.5 * p}, u, 0xffffff, 0.78);
  if (ui::clickable(ctx, r)) game.togglePause();
}

}  // namespace

// Draws the whole HUD once for each new window size into an image that is then thrown away; only
// what the drawing calls keep for later remains.
void warmPlayingHud(ui::Game& game, const ui::Ctx& ctx) {
  static double warmW = -1, warmH = -1;
  if (ctx.width == warmW && ctx.height == warmH) return;
  warmW = ctx.width;
  warmH = ctx.height;
  // Off the screen, with no input, so that nothing it draws can be clicked or focused.
  const double s = ui::gpuScale(), u = ui::unitOf(ctx);
  // 50u is tall enough for the HUD, whose lowest part, the pause button, ends at 47u. Rounding up
  // keeps a fractional last pixel row or column.
  cairo_surface_t* scratch = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(ctx.width * s)), static_cast<int>(std::ceil(50 * u * s)));
  ui::Ctx warm;
  warm.cr = cairo_create(scratch);
  cairo_scale(warm.cr, s, s);
  warm.width = ctx.width;
  warm.height = ctx.height;
  warm.time = ctx.time;
  drawPlayingHud(game, warm);
  cairo_destroy(warm.cr);
  cairo_surface_destroy(scratch);
}

// The parts share one unit u and fixed heights: counters to 12u, buttons from 16u to 37u, clock
// and pause from 39u to 47u. demoLabelBand counts on these when it falls back to 14u–39u, so move
// them together.
void drawPlayingHud(ui::Game& game, ui::Ctx& ctx) {
  const double u = ui::unitOf(ctx);
  drawCounters(game, ctx, u);
  drawHelpButtons(game, ctx, u);
  drawClock(game, ctx, u);
  drawPauseButton(game, ctx, u);
}

}  // namespace screens
