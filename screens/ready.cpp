// The start menu: rainbow title, rolling stone, the four menu buttons, the settings gear and credits.
#include <cmath>
#include <string>

#include "ui/ctx.h"
#include "app/version.h"
#include "game/game.h"
#include "i18n/i18n.h"
#include "screens/screens.h"
#include "store/storage.h"
#include "ui/draw.h"
#include "ui/gpu.h"
#include "ui/stones.h"
#include "ui/widgets.h"

namespace screens {

namespace {

const char* const kTitle = app::kName;

double smoothstep(double q) { return q * q * (3 - 2 * q); }

// The title's rainbow: a hue that travels along the word, kept bright by a floor of 0x4c.
unsigned titleColour(int i, double t) {
  const double h = std::fmod(50.0 * i + 30.0 * t, 360.0);
  const unsigned c =
      static_cast<unsigned>((0.3 + 0.7 * (1 - std::fabs(std::fmod(h / 60, 2.0) - 1))) * 255);
  unsigned r, g, b;
  if (h < 60) {
    r = 0xff, g = c, b = 0x4c;
  } else if (h < 120) {
    r = c, g = 0xff, b = 0x4c;
  } else if (h < 180) {
    r = 0x4c, g = 0xff, b = c;
  } else if (h < 240) {
    r = 0x4c, g = c, b = 0xff;
  } else if (h < 300) {
    r = c, g = 0x4c, b = 0xff;
  } else {
    r = 0xff, g = 0x4c, b = c;
  }
  return (r << 16) | (g << 8) | b;
}

void drawTitle(ui::Ctx& ctx, double u, bool landscape, double t) {
  cairo_t* cr = ctx.cr;
  const double s = landscape ? 18 * u : 26 * u;
  const double y0 = landscape ? 0.2 * ctx.height : 0.28 * ctx.height;
  ui::TextStyle st;
  st.size = s;
  st.bold = true;
  st.color = 0x000000;
  double ww = 0, wh = 0;
  ui::measureText(cr, kTitle, st, &ww, &wh);
  double x = (ctx.width - ww) / 2;
  char letter[2] = {0, 0};
  for (int i = 0; kTitle[i] != 0; ++i) {
    letter[0] = kTitle[i];
    double w = 0, h = 0;
    ui::measureText(cr, letter, st, &w, &h);
    const double cx = x + w / 2;
    const double cy = y0 + 4 * u * std::sin(2 * t - 0.5 * i);
    const double angle = 4 * std::sin(1.5 * t) * (i < 3 ? -1 : 1);
    {
      ui::Rotated tilt(cr, angle, cx, cy);
      ui::shadowText(cr, cx, cy, letter, s, titleColour(i, t), 1, true);
    }
    x += w;
  }

  ui::TextStyle sub;
  sub.size = 5 * u;
  sub.color = 0xaaaacc;
  ui::drawTextCentered(cr, 0.5 * ctx.width, y0 + 12 * u + 3 * std::sin(1.2 * t),
                       i18n::tr("app.subtitle"), sub);
}

void drawRollingStone(ui::Ctx& ctx, double u, bool landscape, double t) {
  const double W = ctx.width;
  const double p = std::fmod(t, 7.4);
  const int n = static_cast<int>(std::floor(t / 7.4));
  const double xr = 0.5 * W - 15 * u;
  const double y = landscape ? 0.3 * ctx.height : 0.38 * ctx.height;
  double x = xr, angle = 0;
  if (p < 1.2) {
    const double e = smoothstep(p / 1.2);
    x = (W + 30 * u) + (xr - W - 30 * u) * e;
    angle = 720 * (1 - e);
  } else if (p >= 6.2) {
    const double e = smoothstep((p - 6.2) / 1.2);
    x = xr + (-0.5 * W - 30 * u - xr) * e;
    angle = -720 * e;
  }
  ui::Rotated roll(ctx.cr, angle, x + 15 * u, y + 7 * u);
  ui::drawDecoStone(ctx.cr, x, y, u, n);
}

const std::string& versionLine() {
  static const std::string line =
      std::string("v") + app::kVersion + " build " + std::to_string(app::kBuild);
  return line;
}

void drawFooter(ui::Ctx& ctx, double u) {
  cairo_t* cr = ctx.cr;
  const double cx = 0.5 * ctx.width;
  ui::TextStyle st;
  st.size = 5 * u;
  st.color = 0xaaaacc;
  ui::drawTextCentered(cr, cx, ctx.height - 26 * u, i18n::tr("menu.credits"), st);
  st.size = 4 * u;
  st.color = 0x8888aa;
  ui::drawTextCentered(cr, cx, ctx.height - 16 * u, i18n::tr("menu.copyright"), st);
  st.color = 0x99aabb;
  ui::drawTextCentered(cr, cx, ctx.height - 6 * u, versionLine(), st);
}

ui::ButtonStyle menuStyle(unsigned fill, unsigned border, double size, double angle) {
  ui::ButtonStyle st;
  st.fill = fill;
  st.border = border;
  st.text = 0xffffff;
  st.fontSize = size;
  st.angle = angle;
  return st;
}

}  // namespace

void drawReady(ui::Game& game, ui::Ctx& ctx) {
  const double W = ctx.width, H = ctx.height;
  const double u = ui::unitOf(ctx);
  const double t = ctx.time;
  const bool landscape = W > H;
  ctx.animating = true;  // the titles sway for as long as the screen shows
  prepareDecoration(game, 1, W, H);

  ui::gpuQuad(W / 2, H / 2, W, H, 0, 0x2a3f6b, 1);
  game.backdrop.draw(u);

  if (game.attract && (game.attractSection == 0 || game.attractSection == 2)) {
    if (game.attractSection == 0) {
      drawHighscores(game, ctx, false);
    } else {
      drawTrophies(game, ctx, false);
    }
    ui::shadowText(ctx.cr, 0.5 * W, 0.96 * H, i18n::tr("demo.tapToPlay"), 6 * u, 0xffd700,
                   0.5 + 0.5 * (0.5 + 0.5 * std::sin(2.5 * t)), true);
    return;
  }

  drawTitle(ctx, u, landscape, t);
  drawRollingStone(ctx, u, landscape, t);

  const double newW = 60 * u, newH = landscape ? 12 * u : 16 * u;
  const double yb = landscape ? 0.42 * H : 0.5 * H;
  if (ui::button(ctx, {(W - newW) / 2, yb, newW, newH}, i18n::tr("menu.newGame"),
                 menuStyle(0x2e7d32, 0x4caf50, 6, ui::wobble(t, 0, 3, 3)))) {
    // Points of an abandoned game stay on the board on purpose: a new game does not reset them.
    if (store::loadMaxLevel() > 9) {
      game.screen = ui::Game::Trophies;  // the player picks a checkpoint there
    } else {
      game.startGame(1);
    }
    return;
  }

  const double sideW = 28 * u, sideH = landscape ? 9 * u : 12 * u, gap = 4 * u;
  const double rowY = yb + newH + (landscape ? 6 * u : 30 * u);
  const double rowX = (W - (2 * sideW + gap)) / 2;
  if (ui::button(ctx, {rowX, rowY, sideW, sideH}, i18n::tr("menu.records"),
                 menuStyle(0x1565c0, 0x42a5f5, 4, ui::wobble(t, 0.5, 2, 3)))) {
    game.screen = ui::Game::Highscores;
    return;
  }
  if (ui::button(ctx, {rowX + sideW + gap, rowY, sideW, sideH}, i18n::tr("menu.trophies"),
                 menuStyle(0x6a1b9a, 0xab47bc, 3.5, ui::wobble(t, 0.75, 2, 3)))) {
    game.screen = ui::Game::Trophies;
    return;
  }
  const double helpY = rowY + sideH + (landscape ? 3 * u : 6 * u);
  if (ui::button(ctx, {(W - sideW) / 2, helpY, sideW, sideH}, i18n::tr("menu.help"),
                 menuStyle(0xe65100, 0xff9800, 4.5, ui::wobble(t, 1, 2, 3)))) {
    game.screen = ui::Game::Help;
    return;
  }

  const double g = 5 * u;
  const double gx = W - g - 8 * u, gy = 8 * u + g;
  const ui::Rect gearRect{gx - 1.8 * g, gy - 1.8 * g, 3.6 * g, 3.6 * g};
  ui::drawGear(ctx.cr, gx, gy, g, ctx.hover(gearRect) ? 0xffffffu : 0xaaaaccu, 0x1a1a2e);
  if (ctx.takeClick(gearRect)) {
    game.openSettings();
    return;
  }

  drawFooter(ctx, u);
}

}  // namespace screens
