// The level-won screen: fireworks, the level and its result, a trophy every tenth level, and the
// ways on to the next level or a new game.
#include <cmath>
#include <string>

#include "ui/ctx.h"
#include "screens/page.h"
#include "game/game.h"
#include "i18n/i18n.h"
#include "screens/screens.h"
#include "ui/draw.h"
#include "ui/motion.h"
#include "ui/stones.h"
#include "ui/widgets.h"

namespace screens {

// Runs once per frame, drawing from top to bottom and acting on a button in the same pass that
// draws it, so a press changes the game before the function returns.
void drawWon(ui::Game& game, ui::Ctx& ctx) {
  cairo_t* cr = ctx.cr;
  const double W = ctx.width, H = ctx.height;
  const double u = ui::unitOf(ctx);
  const double t = ui::ornamentTime(ctx);
  const bool landscape = W > H;
  ui::ornamentAnimates(ctx);  // the titles sway for as long as the screen shows
  prepareLevelStart(game, game.level + 1, W, H);

  drawLevelEndBackground(game, ctx, true);

  // The lines below sit at fixed fractions of the height, so their size is capped by the height
  // too: the titles are 0.09 H apart and T is at most 0.075 H.
  const double T = std::fmin(0.075 * H, 10 * u);
  ui::shadowText(cr, 0.5 * W, 0.14 * H + 6 * std::sin(2.5 * t),
                 i18n::tr("won.levelFormat", {{"a", std::to_string(game.level)}}), T, 0xffd700, 1,
                 true);
  // Half a radian behind the line above, so the gap between the two changes by less than 3 pixels
  // (12 sin 0.25).
  ui::shadowText(cr, 0.5 * W, 0.23 * H + 6 * std::sin(2.5 * t + 0.5), i18n::tr("won.completed"),
                 0.8 * T, 0xffd700, 1, true);

  ui::TextStyle st;
  st.bold = true;
  st.color = 0xffd700;
  // Pulses between 0.658 T and 0.742 T.
  st.size = 0.7 * T * (1 + 0.06 * std::sin(3 * t));
  ui::drawTextCentered(cr, 0.5 * W, 0.33 * H,
                       i18n::tr("won.pointsFormat", {{"a", std::to_string(game.board.score)}}), st);
  st.color = 0xffffff;
  st.size = 0.45 * T;
  ui::drawTextCentered(cr, 0.5 * W, 0.4 * H,
                       i18n::tr("won.inMovesFormat", {{"a", std::to_string(game.board.moves)}}),
                       st);

  const bool trophy = game.level % 10 == 0;
  if (trophy) {
    // At most 0.09 H, which keeps the caption's anchor at or above 0.54 H, clear of the buttons
    // that a trophy moves down to 0.62 H.
    const double s = std::fmin(0.09 * H, 22 * u);
    const unsigned colour = ui::trophyColour(game.level);
    ui::drawTrophy(cr, 0.5 * W, 0.45 * H, s, colour, true);
    ui::shadowText(cr, 0.5 * W, 0.45 * H + s, i18n::tr("won.newTrophy"), 0.24 * s, colour, 1, true);
  }

  const double bw = std::fmin(W - 20 * u, 60 * u);
  const double bh = std::fmin(0.085 * H, landscape ? 11 * u : 16 * u);
  const double x = (W - bw) / 2;
  const double y1 = trophy ? 0.62 * H : 0.55 * H;
  // Even with a trophy the second button ends by 0.825 H: 0.62 + 0.085 + 0.035 + 0.085.
  const double y2 = y1 + bh + std::fmin(0.035 * H, 12 * u);

  ui::ButtonStyle next;
  next.fill = 0x1565c0;
  next.border = 0x42a5f5;
  next.fontSize = 5.5;
  next.angle = ui::wobble(t, 0, 2.5, 2.5);
  if (ui::button(ctx, {x, y1, bw, bh}, i18n::tr("won.nextLevel"), next)) {
    game.startNextLevel();
    // The game has moved on, so the restart button is not offered in this frame.
    return;
  }

  ui::ButtonStyle restart;
  restart.fill = 0x2e7d32;
  restart.border = 0x4caf50;
  restart.fontSize = 5;
  restart.angle = ui::wobble(t, 0.7, 2.5, 2.5);
  if (ui::button(ctx, {x, y2, bw, bh}, i18n::tr("won.restart"), restart)) {
    // Only a restart empties the score here; the way to the next level leaves it alone.
    game.board.score = 0;
    game.startGame(1);
  }
}

}  // namespace screens
