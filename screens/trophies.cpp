// The trophies screen: one trophy per tenth level reached, and new games from level 1 or a checkpoint.
#include <algorithm>
#include <string>
#include <vector>

#include "ui/ctx.h"
#include "game/game.h"
#include "i18n/i18n.h"
#include "screens/page.h"
#include "screens/screens.h"
#include "store/storage.h"
#include "ui/draw.h"
#include "ui/widgets.h"

namespace screens {

namespace {

struct GridLayout {
  int columns;
  double size, gap, columnPitch, rowPitch, firstRow;  // firstRow as a fraction of the height
};

constexpr GridLayout kLandscapeGrid{8, 12, 3, 15, 19, 0.22};
constexpr GridLayout kPortraitGrid{4, 16, 4, 20, 26, 0.15};

ui::ButtonStyle levelButtonStyle(unsigned fill, unsigned border, double u) {
  ui::ButtonStyle st;
  st.fill = fill;
  st.border = border;
  st.text = 0xffffff;
  st.fontSize = 4.5;
  st.radius = 3 * u;
  return st;
}

}  // namespace

void drawTrophies(ui::Game& game, ui::Ctx& ctx, bool interactive) {
  cairo_t* cr = ctx.cr;
  const double W = ctx.width, H = ctx.height;
  const double u = ui::unitOf(ctx);
  const bool portrait = W <= H;

  drawPageBackground(game, ctx, game.screen == ui::Game::Trophies);
  ui::shadowText(cr, 0.5 * W, (portrait ? 0.07 : 0.1) * H, i18n::tr("trophies.title"),
                 (portrait ? 12 : 9) * u, 0xffd700, 1, true);

  // Read every frame, like the highscores: the page always shows the progress as stored.
  const int maxLevel = store::loadMaxLevel();
  ui::drawTextCentered(cr, 0.5 * W, (portrait ? 0.11 : 0.16) * H,
                       i18n::tr("trophies.maxLevelFormat", {{"a", std::to_string(maxLevel)}}),
                       ui::textStyle((portrait ? 4.5 : 3.5) * u, 0xaaaacc, false));

  // The first checkpoint is level 1, where every game may start; it earns nothing.
  const std::vector<int> checkpoints = store::checkpointsFor(maxLevel);
  const size_t trophies = checkpoints.empty() ? 0 : checkpoints.size() - 1;
  if (trophies == 0) {
    ui::drawTextCentered(cr, 0.5 * W, 0.3 * H, i18n::tr("trophies.none"),
                         ui::textStyle(5 * u, 0x555577, false));
    ui::drawTextCentered(cr, 0.5 * W, 0.35 * H, i18n::tr("trophies.reachLevel10"),
                         ui::textStyle(4 * u, 0x555577, false));
  } else {
    const GridLayout& g = portrait ? kPortraitGrid : kLandscapeGrid;
    const double s = g.size * u;
    const double left = (W - (g.columnPitch * g.columns - g.gap) * u) / 2;
    for (size_t k = 0; k < trophies; ++k) {
      const int level = checkpoints[k + 1];
      const unsigned colour = ui::trophyColour(level);
      const double x = static_cast<double>(k % g.columns) * g.columnPitch * u + left + s / 2;
      const double y = static_cast<double>(k / g.columns) * g.rowPitch * u + g.firstRow * H;
      // Rows only grow downwards: a progress file may hold up to a thousand trophies, and the ones
      // below the window would cost a text layout each for nothing.
      if (y >= H) break;
      ui::drawTrophy(cr, x, y, s, colour, true);
      // Labels such as "Niv. 10" fill a landscape column and from level 100 on are wider than it;
      // they shrink to leave a gap to their neighbours instead of running into them.
      ui::TextStyle label = ui::textStyle(3.5 * u, colour, true);
      label.maxWidth = (g.columnPitch - 2) * u;
      ui::drawTextCentered(cr, x, y + 0.9 * s,
                           i18n::tr("trophies.levelShortFormat", {{"a", std::to_string(level)}}),
                           label);
    }
  }

  const int top = checkpoints.empty() ? 1 : checkpoints.back();
  const double bw = portrait ? W - 20 * u : std::min(120 * u, W - 20 * u);
  const double bh = (portrait ? 14 : 11) * u;
  const double x = (W - bw) / 2;
  const double y0 = (portrait ? 0.7 : 0.62) * H;

  // A new game starts with empty pockets, whichever level it starts from. Over the idle menu the
  // page is only shown: a tap there ends the demonstration and must not wipe the points.
  ui::ButtonStyle fromStart = levelButtonStyle(0x4caf50, 0x66bb6a, u);
  ui::ButtonStyle next = levelButtonStyle(0x1565c0, 0x42a5f5, u);
  fromStart.disabled = next.disabled = !interactive;
  if (ui::button(ctx, {x, y0, bw, bh}, i18n::tr("trophies.fromStart"), fromStart)) {
    game.board.score = 0;
    game.startGame(1);
    return;
  }
  if (top > 1 && ui::button(ctx, {x, y0 + bh + 6 * u, bw, bh},
                            i18n::tr("trophies.continueFormat", {{"a", std::to_string(top)}}),
                            next)) {
    game.board.score = 0;
    game.startGame(top);
    return;
  }
  if (interactive && ui::backButton(ctx)) game.screen = ui::Game::Ready;
}

}  // namespace screens
