// The start menu: rainbow title, rolling stone, the four menu buttons, the settings gear and credits.
#include "screens/ready.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "ui/ctx.h"
#include "version.h"
#include "game/game.h"
#include "i18n/i18n.h"
#include "screens/screens.h"
#include "ui/draw.h"
#include "ui/focus.h"
#include "ui/gpu.h"
#include "ui/stone_pictures.h"
#include "ui/widgets.h"

namespace screens {

namespace {

const char* const kTitle = mirelto::kName;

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

ui::TextStyle titleStyle(double size) { return ui::textStyle(size, 0x000000, true); }
ui::TextStyle subtitleStyle(double u) { return ui::textStyle(5 * u, 0xaaaacc); }

constexpr double kTitleWave = 4;     // units up and down
constexpr double kTitleTilt = 4;     // degrees either way
constexpr double kSubtitleSway = 3;  // pixels up and down

// Calls f(i, letter, cx, w, h) for each letter of the title, centred as a word in a window W wide,
// with the letter's logical size: the one place the letters are placed, for drawing them and for
// measuring where they reach.
template <typename F>
void forEachTitleLetter(cairo_t* cr, double W, const ui::TextStyle& st, F f) {
  double ww = 0, wh = 0;
  ui::measureText(cr, kTitle, st, &ww, &wh);
  double x = (W - ww) / 2;
  char letter[2] = {0, 0};
  for (int i = 0; kTitle[i] != 0; ++i) {
    letter[0] = kTitle[i];
    double w = 0, h = 0;
    ui::measureText(cr, letter, st, &w, &h);
    f(i, letter, x + w / 2, w, h);
    x += w;
  }
}

// A title letter as a white picture that the compositor tints and turns. The letters change
// colour and tilt every frame; painted anew each time they were most of the menu's drawing, and
// at 4K most of the pixels it sent.
struct TitleLetter {
  char letter[2] = {0, 0};
  double size = 0;
  double w = 0, h = 0;  // of the picture, in logical pixels: the letter's box and a margin
};

void paintTitleLetter(cairo_t* cr, void* user) {
  const auto* l = static_cast<const TitleLetter*>(user);
  ui::TextStyle st = titleStyle(l->size);
  st.color = 0xffffff;
  ui::drawTextCentered(cr, l->w / 2, l->h / 2, l->letter, st);
}

void drawTitle(ui::Ctx& ctx, const MenuLayout& m, double t) {
  cairo_t* cr = ctx.cr;
  const double u = m.unit, s = m.titleSize, scale = ui::gpuScale();
  forEachTitleLetter(cr, ctx.width, titleStyle(s), [&](int i, const char* letter, double cx, double w,
                                                       double h) {
    const double cy = m.titleY + kTitleWave * u * std::sin(2 * t - 0.5 * i);
    const double angle = kTitleTilt * std::sin(1.5 * t) * (i < 3 ? -1 : 1);
    TitleLetter look;
    look.letter[0] = letter[0];
    look.size = s;
    look.w = w + 0.5 * s;
    look.h = h + 0.5 * s;
    char key[48];
    std::snprintf(key, sizeof key, "title|%c|%.2f", letter[0], s * scale);
    SDL_Texture* tex = ui::gpuTexture(key, int(std::lround(look.w * scale)),
                                      int(std::lround(look.h * scale)), &paintTitleLetter, &look);
    // The shadow lies 0.06 of the size down and right in the letter's own turned frame.
    const double d = 0.06 * s, a = angle * std::numbers::pi / 180;
    ui::gpuBlitTinted(tex, cx + d * (std::cos(a) - std::sin(a)), cy + d * (std::sin(a) + std::cos(a)),
                      look.w, look.h, angle, 0x000000, 0.55);
    ui::gpuBlitTinted(tex, cx, cy, look.w, look.h, angle, titleColour(i, t), 1);
  });

  ui::drawTextCentered(cr, 0.5 * ctx.width, m.subtitleY + kSubtitleSway * std::sin(1.2 * t),
                       i18n::tr("app.subtitle"), subtitleStyle(u));
}

void drawRollingStone(ui::Ctx& ctx, const MenuLayout& m, double t) {
  const double W = ctx.width, u = m.unit;
  const double p = std::fmod(t, 7.4);
  const int n = static_cast<int>(std::floor(t / 7.4));
  const double xr = 0.5 * W - 15 * u;
  const double y = m.stoneY;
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
      std::string("v") + mirelto::kVersion + " build " + std::to_string(mirelto::kBuild);
  return line;
}

void drawFooter(ui::Ctx& ctx, const MenuLayout& m) {
  cairo_t* cr = ctx.cr;
  const double cx = 0.5 * ctx.width, u = m.unit;
  ui::drawTextCentered(cr, cx, m.creditsY, i18n::tr("menu.credits"),
                       ui::textStyle(5 * u, 0xaaaacc));
  ui::drawTextCentered(cr, cx, m.copyrightY, i18n::tr("menu.copyright"),
                       ui::textStyle(4 * u, 0x8888aa));
  ui::drawTextCentered(cr, cx, m.versionY, versionLine(), ui::textStyle(4 * u, 0x99aabb));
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

// A box of negative width holds nothing yet.
constexpr ui::Rect kNothing{0, 0, -1, -1};

ui::Rect unite(const ui::Rect& a, const ui::Rect& b) {
  if (a.w < 0) return b;
  const double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const double x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// An upright box holding r turned about (cx, cy) by any angle up to maxDegrees either way (the
// title's tilt, a button's wobble); at such small angles both ends and the middle bound it.
ui::Rect tilted(const ui::Rect& r, double cx, double cy, double maxDegrees) {
  ui::Rect out = kNothing;
  for (double deg : {-maxDegrees, 0.0, maxDegrees}) {
    const double a = deg * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    for (double px : {r.x, r.x + r.w})
      for (double py : {r.y, r.y + r.h}) {
        const double x = cx + (px - cx) * c - (py - cy) * s;
        const double y = cy + (px - cx) * s + (py - cy) * c;
        out = unite(out, {x, y, 0, 0});
      }
  }
  return out;
}

// The title's ink at any moment: every letter at both ends of its wave and tilt, with its shadow.
ui::Rect titleInk(cairo_t* cr, double W, const MenuLayout& m) {
  const ui::TextStyle st = titleStyle(m.titleSize);
  const double shadow = 0.06 * m.titleSize, wave = kTitleWave * m.unit;
  ui::Rect out = kNothing;
  forEachTitleLetter(cr, W, st, [&](int, const char* letter, double cx, double, double) {
    for (double cy : {m.titleY - wave, m.titleY + wave}) {
      ui::Rect ink = ui::textInkBounds(cr, cx, cy, letter, st);
      ink.w += shadow;
      ink.h += shadow;
      out = unite(out, tilted(ink, cx, cy, kTitleTilt));
    }
  });
  return out;
}

ui::Rect subtitleInk(cairo_t* cr, double W, const MenuLayout& m) {
  ui::Rect sub = ui::textInkBounds(cr, 0.5 * W, m.subtitleY - kSubtitleSway,
                                   i18n::tr("app.subtitle"), subtitleStyle(m.unit));
  sub.h += 2 * kSubtitleSway;
  return sub;
}

// The rolling stone at rest, with its shadow.
ui::Rect stoneBox(double W, const MenuLayout& m) {
  const double u = m.unit;
  return {0.5 * W - 15 * u, m.stoneY, 28 * u + 0.42 * u, 14 * u + 0.42 * u};
}

}  // namespace

// Title, subtitle, stone and new-game button stand where they always stood unless the one
// above reaches down to them. The title letters wave and the subtitle sways, so at some moments
// their resting places met (in portrait the subtitle sat on the letters): the subtitle goes just
// below the title's lowest ink, and where it then reaches the stone, title and subtitle rise
// together as far as the window's top allows; only what is left pushes the stone and the button.
MenuLayout menuLayout(cairo_t* cr, double W, double H, bool continuable) {
  MenuLayout m;
  m.landscape = W > H;
  const double u = std::min(W, H) / 160;
  const double gap = 1.5 * u;
  m.unit = u;
  m.titleSize = m.landscape ? 18 * u : 26 * u;
  m.titleY = m.landscape ? 0.2 * H : 0.28 * H;

  m.subtitleY = m.titleY + 12 * u;
  const ui::Rect title = titleInk(cr, W, m);
  const double subTop = subtitleInk(cr, W, m).y;
  if (subTop < title.y + title.h + gap) m.subtitleY += title.y + title.h + gap - subTop;

  m.stoneY = m.landscape ? 0.3 * H : 0.38 * H;
  const ui::Rect sub = subtitleInk(cr, W, m);
  const double lift = std::min(sub.y + sub.h + gap - m.stoneY, title.y - 4 * u);
  if (lift > 0) {
    m.titleY -= lift;
    m.subtitleY -= lift;
  }
  const ui::Rect lifted = subtitleInk(cr, W, m);
  m.stoneY = std::max(m.stoneY, lifted.y + lifted.h + gap);
  const double stoneBottom = m.stoneY + stoneBox(W, m).h;

  m.creditsY = H - 26 * u;
  m.copyrightY = H - 16 * u;
  m.versionY = H - 6 * u;

  // The wobble turns a face by up to 3 degrees, lifting its corners by about 1.6u.
  const double wobble = 1.6 * u;
  const double newW = 60 * u, newH = m.landscape ? 12 * u : 16 * u;
  double yb = std::max(m.landscape ? 0.42 * H : 0.5 * H, stoneBottom + gap + wobble);
  const double sideW = 28 * u, sideH = m.landscape ? 9 * u : 12 * u, between = 4 * u;
  double rowGap = m.landscape ? 6 * u : 30 * u, helpGap = m.landscape ? 3 * u : 6 * u;
  // A portrait window not much taller than wide has no room for the portrait spacing above the
  // credits: the gaps close down to the landscape ones, then the buttons move up.
  const ui::Rect credits =
      ui::textInkBounds(cr, 0.5 * W, m.creditsY, i18n::tr("menu.credits"), ui::textStyle(5 * u, 0));
  const double footTop = credits.y - gap;
  double over = yb + newH + rowGap + sideH + helpGap + sideH + wobble - footTop;
  const double rowCut = std::clamp(over, 0.0, rowGap - 6 * u);
  rowGap -= rowCut;
  over -= rowCut;
  const double helpCut = std::clamp(over, 0.0, helpGap - 3 * u);
  helpGap -= helpCut;
  over -= helpCut;
  if (over > 0) yb -= std::min(over, std::max(0.0, yb - (stoneBottom + gap + wobble)));

  // With a game to go on, CONTINUE takes the first place and NEW GAME leads the row below, which
  // keeps the menu as tall as without it: a square window has no height for one row more.
  const ui::Rect first{(W - newW) / 2, yb, newW, newH};
  const double rowY = yb + newH + rowGap;
  const int inRow = continuable ? 3 : 2;
  double rowX = (W - (inRow * sideW + (inRow - 1) * between)) / 2;
  if (continuable) {
    m.continueGame = first;
    m.newGame = {rowX, rowY, sideW, sideH};
    rowX += sideW + between;
  } else {
    m.continueGame = kNothing;
    m.newGame = first;
  }
  m.records = {rowX, rowY, sideW, sideH};
  m.trophies = {rowX + sideW + between, rowY, sideW, sideH};
  m.help = {(W - sideW) / 2, rowY + sideH + helpGap, sideW, sideH};
  return m;
}

std::vector<MenuText> menuTextExtents(cairo_t* cr, double W, double H, bool continuable) {
  const MenuLayout m = menuLayout(cr, W, H, continuable);
  const double u = m.unit;
  std::vector<MenuText> out;
  out.push_back({"title", titleInk(cr, W, m)});
  out.push_back({"subtitle", subtitleInk(cr, W, m)});
  out.push_back({"resting stone", stoneBox(W, m)});
  // A button's face turns with its wobble; its label stays inside the turned face.
  const double wobble = 3;
  for (const auto& [name, r] : {std::pair{"continue", m.continueGame}, {"new game", m.newGame},
                                {"records", m.records}, {"trophies", m.trophies}, {"help", m.help}})
    if (r.w >= 0) out.push_back({name, tilted(r, r.x + r.w / 2, r.y + r.h / 2, wobble)});
  const double cx = 0.5 * W;
  out.push_back({"credits", ui::textInkBounds(cr, cx, m.creditsY, i18n::tr("menu.credits"),
                                              ui::textStyle(5 * u, 0))});
  out.push_back({"copyright", ui::textInkBounds(cr, cx, m.copyrightY, i18n::tr("menu.copyright"),
                                                ui::textStyle(4 * u, 0))});
  out.push_back(
      {"version", ui::textInkBounds(cr, cx, m.versionY, versionLine(), ui::textStyle(4 * u, 0))});
  return out;
}

void drawReady(ui::Game& game, ui::Ctx& ctx) {
  const double W = ctx.width, H = ctx.height;
  const double u = ui::unitOf(ctx);
  const double t = ctx.time;
  ctx.animating = true;  // the titles sway for as long as the screen shows
  prepareLevelStart(game, 1, W, H);
  warmPlayingHud(game, ctx);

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

  // Measuring the moving title costs some thirty text layouts, so the layout is kept until the
  // window or the language changes.
  static MenuLayout m;
  static double layoutW = -1, layoutH = -1;
  static std::string layoutLanguage;
  static bool layoutContinues = false;
  const bool continues = game.continuable();
  if (layoutW != W || layoutH != H || layoutLanguage != i18n::currentLanguage() ||
      layoutContinues != continues) {
    m = menuLayout(ctx.cr, W, H, continues);
    layoutW = W;
    layoutH = H;
    layoutLanguage = i18n::currentLanguage();
    layoutContinues = continues;
  }
  drawTitle(ctx, m, t);
  drawRollingStone(ctx, m, t);

  // Drawn first, CONTINUE is the focus's first stop: Return on the menu goes on with the game.
  if (continues && ui::button(ctx, m.continueGame, i18n::tr("menu.continue"),
                              menuStyle(0x2e7d32, 0x4caf50, 6, ui::wobble(t, 0, 3, 3)))) {
    game.continueGame();
    return;
  }
  const ui::ButtonStyle newStyle = continues
                                       ? menuStyle(0x00695c, 0x26a69a, 4, ui::wobble(t, 0.25, 2, 3))
                                       : menuStyle(0x2e7d32, 0x4caf50, 6, ui::wobble(t, 0, 3, 3));
  if (ui::button(ctx, m.newGame, i18n::tr("menu.newGame"), newStyle)) {
    // A level left running counts as given up; the new game starts with no points.
    if (game.highestLevel() > 9) {
      game.screen = ui::Game::Trophies;  // the player picks a checkpoint there
    } else {
      game.startGame(1);
    }
    return;
  }
  if (ui::button(ctx, m.records, i18n::tr("menu.records"),
                 menuStyle(0x1565c0, 0x42a5f5, 4, ui::wobble(t, 0.5, 2, 3)))) {
    game.screen = ui::Game::Highscores;
    return;
  }
  if (ui::button(ctx, m.trophies, i18n::tr("menu.trophies"),
                 menuStyle(0x6a1b9a, 0xab47bc, 3.5, ui::wobble(t, 0.75, 2, 3)))) {
    game.screen = ui::Game::Trophies;
    return;
  }
  if (ui::button(ctx, m.help, i18n::tr("menu.help"),
                 menuStyle(0xe65100, 0xff9800, 4.5, ui::wobble(t, 1, 2, 3)))) {
    game.screen = ui::Game::Help;
    return;
  }

  const double g = 5 * u;
  const double gx = W - g - 8 * u, gy = 8 * u + g;
  const ui::Rect gearRect{gx - 1.8 * g, gy - 1.8 * g, 3.6 * g, 3.6 * g};
  ui::drawGear(ctx.cr, gx, gy, g, ctx.hover(gearRect) ? 0xffffffu : 0xaaaaccu, 0x1a1a2e);
  if (ui::clickable(ctx, gearRect)) {
    game.openSettings();
    return;
  }

  drawFooter(ctx, m);
}

}  // namespace screens
