// The playing screen: background and decoration, board, stones, stack piles, effects, the held
// stone, the pause overlay, and the HUD with its help buttons and clock.
//
// Index:
//   [SECTION] Decoration
//   [SECTION] Board and stones
//   [SECTION] Playing screen
//   [SECTION] HUD
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ui/ctx.h"
#include "core/board.h"
#include "core/stone.h"
#include "game/game.h"
#include "i18n/i18n.h"
#include "screens/screens.h"
#include "ui/draw.h"
#include "ui/focus.h"
#include "ui/gpu.h"
#include "ui/stones.h"
#include "ui/widgets.h"

namespace screens {

namespace {

constexpr double kPi = 3.14159265358979323846;

//-----------------------------------------------------------------------------
// [SECTION] Decoration
//-----------------------------------------------------------------------------

struct DecorParams {
  int level = 1;
  double W = 0, H = 0, u = 1;
  double T = 0;  // top of the play area; the HUD band above stays plain
};

// The decoration must look the same every time a level is shown, so it has its own fixed-seed
// generator instead of the game's engine.
struct XorShift {
  uint32_t x;
  double next() {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return static_cast<double>(x & 0xFFFFFF) / 16777216.0;
  }
};

void polygon(cairo_t* cr, const double* xy, int n, double r) {
  cairo_new_path(cr);
  cairo_move_to(cr, xy[0] * r, xy[1] * r);
  for (int i = 1; i < n; ++i) cairo_line_to(cr, xy[2 * i] * r, xy[2 * i + 1] * r);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void decorItem(cairo_t* cr, int kind, double r, unsigned background) {
  switch (kind) {
    case 0:
      cairo_new_path(cr);
      cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
      cairo_fill(cr);
      break;
    case 1: {
      static const double kRhombus[] = {0, -1, 1, 0, 0, 1, -1, 0};
      polygon(cr, kRhombus, 4, r);
      break;
    }
    case 2:
      cairo_set_line_width(cr, 0.25 * r);
      cairo_new_path(cr);
      cairo_move_to(cr, -r, 0);
      cairo_line_to(cr, r, 0);
      cairo_move_to(cr, 0, -r);
      cairo_line_to(cr, 0, r);
      cairo_stroke(cr);
      break;
    case 3:
      cairo_set_line_width(cr, 0.2 * r);
      cairo_new_path(cr);
      cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
      cairo_stroke(cr);
      break;
    case 4: {
      static const double kTriangle[] = {0, -1, 0.87, 0.5, -0.87, 0.5};
      polygon(cr, kTriangle, 3, r);
      break;
    }
    case 5:
      cairo_new_path(cr);
      cairo_arc(cr, -0.4 * r, -0.4 * r, 0.3 * r, 0, 2 * kPi);
      cairo_fill(cr);
      cairo_arc(cr, 0.4 * r, -0.2 * r, 0.25 * r, 0, 2 * kPi);
      cairo_fill(cr);
      cairo_arc(cr, 0, 0.4 * r, 0.35 * r, 0, 2 * kPi);
      cairo_fill(cr);
      break;
    case 6:
      cairo_new_path(cr);
      for (int k = 0; k < 6; ++k) {
        const double a = (k * 60.0 - 30.0) * kPi / 180;
        cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
      }
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case 7: {
      static const double kStar[] = {0, -1, 0.3, -0.3, 1, 0, 0.3, 0.3, 0, 1, -0.3, 0.3, -1, 0, -0.3, -0.3};
      polygon(cr, kStar, 8, r);
      break;
    }
    case 8:
      cairo_set_line_width(cr, 0.15 * r);
      cairo_new_path(cr);
      cairo_rectangle(cr, -r, -r, 2 * r, 2 * r);
      cairo_stroke(cr);
      break;
    case 9:
      cairo_new_path(cr);
      cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
      cairo_fill(cr);
      ui::fillCircle(cr, 0.35 * r, -0.2 * r, 0.8 * r, background, 1);
      break;
    case 10:
      cairo_set_line_width(cr, 0.2 * r);
      cairo_new_path(cr);
      cairo_move_to(cr, -r, -0.5 * r);
      cairo_line_to(cr, -0.33 * r, 0.5 * r);
      cairo_line_to(cr, 0.33 * r, -0.5 * r);
      cairo_line_to(cr, r, 0.5 * r);
      cairo_stroke(cr);
      break;
    default:
      cairo_new_path(cr);
      for (int i = 1; i <= 6; ++i) {
        const double a = (i - 1) * 1.1, d = 0.15 * i * r;
        cairo_new_sub_path(cr);
        cairo_arc(cr, d * std::cos(a), d * std::sin(a), 0.12 * r, 0, 2 * kPi);
      }
      cairo_fill(cr);
      break;
  }
}

void paintDecor(cairo_t* cr, void* user) {
  const DecorParams& p = *static_cast<const DecorParams*>(user);
  const unsigned* palette = theme::kDecorPalettes[theme::decorRow(p.level)];
  const unsigned background = theme::kBackgrounds[theme::backgroundRow(p.level)];
  uint32_t seed = static_cast<uint32_t>(p.level) * 7919u + 13u;
  XorShift gen{seed == 0 ? 1u : seed};
  const int n = 20 + static_cast<int>(15 * gen.next()) % 15;
  for (int i = 0; i < n; ++i) {
    const double x = gen.next() * p.W;
    const double y = p.T + gen.next() * (p.H - p.T);
    const double r = (10 + 25 * gen.next()) * p.u;
    const int kind = static_cast<int>(12 * gen.next()) % 12;
    const unsigned colour = palette[static_cast<int>(3 * gen.next()) % 3];
    const double rotation = 360 * gen.next();
    const double alpha = (60 + static_cast<int>(80 * gen.next()) % 80) / 255.0;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, rotation * kPi / 180);
    ui::setColor(cr, colour, alpha);
    decorItem(cr, kind, r, background);
    cairo_restore(cr);
  }
}

// Paints the decoration of a level that may start next ahead, off the frame (a level's first
// frame would otherwise paint a whole window's worth of it); true once it is painted. Asked every
// frame of the screen before a level: the compositor ignores a picture it holds or paints
// already, and asking again brings back one that was dropped (for another, or with the renderer).
bool prepareDecoration(const ui::Game& game, int level, double W, double H) {
  const double u = std::min(W, H) / 160;
  DecorParams params{level, W, H, u, 32 * u + game.hudH};
  char key[64];
  std::snprintf(key, sizeof key, "decor|%d|%.0f|%.0f", level, W, H);
  const double s = ui::gpuScale();
  const int w = static_cast<int>(std::lround(W * s)), h = static_cast<int>(std::lround(H * s));
  ui::gpuPrepareTexture(key, w, h, paintDecor, &params, sizeof params);
  return ui::gpuTextureReady(key, w, h);
}

// The ground of a level: its background colour and its decoration over the whole window.
void drawGround(int level, double W, double H, double u, double T) {
  ui::gpuQuad(W / 2, H / 2, W, H, 0, theme::kBackgrounds[theme::backgroundRow(level)], 1);
  // The key is rebuilt only when what it names changes, so a steady frame formats nothing.
  static std::string key;
  static int keyLevel = -1;
  static double keyW = -1, keyH = -1;
  if (keyLevel != level || keyW != W || keyH != H) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "decor|%d|%.0f|%.0f", level, W, H);
    key = buf;
    keyLevel = level;
    keyW = W;
    keyH = H;
  }
  DecorParams params{level, W, H, u, T};
  const double s = ui::gpuScale();
  SDL_Texture* tex = ui::gpuTexture(key, static_cast<int>(std::lround(W * s)),
                                    static_cast<int>(std::lround(H * s)), paintDecor, &params);
  if (tex) ui::gpuBlit(tex, 0, 0, W, H, 1);
}

//-----------------------------------------------------------------------------
// [SECTION] Board and stones
//-----------------------------------------------------------------------------

// The picture of a stone placed with its origin in grid cell (row, col): the image starts at the
// cells' bounding box and is two cells long along its axis.
ui::Rect stoneImage(const ui::Game& game, const mi::Stone& stone, int row, int col, double cell) {
  int minDr = 0, minDc = 0;
  bool first = true;
  for (const mi::Cell& c : mi::orientedCells(stone)) {
    minDr = first ? c.dr : std::min(minDr, c.dr);
    minDc = first ? c.dc : std::min(minDc, c.dc);
    first = false;
  }
  const bool horizontal = ui::stoneFace(stone).horizontal;
  return {game.boardX + (col + minDc) * cell, game.boardY + (row + minDr) * cell,
          horizontal ? 2 * cell : cell, horizontal ? cell : 2 * cell};
}

ui::Rect stoneImage(const ui::Game& game, const mi::Stone& stone) {
  return stoneImage(game, stone, stone.row, stone.col, game.cell);
}

double vanishAlpha(const mi::Stone& stone) {
  return stone.vanishTime > 0 ? std::clamp(stone.vanishTime / 0.4, 0.0, 1.0) : 1.0;
}

void drawGrid(const ui::Game::BoardPlace& p, int rows, int cols, double u) {
  ui::gpuQuad(p.x + p.w / 2, p.y + p.h / 2, p.w + 4 * u, p.h + 4 * u, 0, 0x16213e, 0.25);
  const double t = std::max(1.0, 0.2 * u);
  for (int i = 0; i <= rows; ++i)
    ui::gpuQuad(p.x + p.w / 2, p.y + i * p.cell, p.w, t, 0, 0x2a5080, 0.8);
  for (int j = 0; j <= cols; ++j)
    ui::gpuQuad(p.x + j * p.cell, p.y + p.h / 2, t, p.h, 0, 0x2a5080, 0.8);
}

// Where the held stone would land: the very search its release runs, so the preview never
// promises a place the drop does not take.
void drawDropPreview(ui::Game& game) {
  const double cell = game.cell;
  if (cell <= 0 || game.heldId < 0) return;
  mi::Stone* held = game.board.byId(game.heldId);
  if (!held) return;
  int r = 0, c = 0;
  if (!game.dropPlace(&r, &c)) return;
  const ui::Rect img = stoneImage(game, *held, r, c, cell);
  ui::gpuQuad(img.x + img.w / 2, img.y + img.h / 2, img.w - 0.12 * cell, img.h - 0.12 * cell, 0,
              0x88ff88, 0.2);
}

bool isHeld(const ui::Game& game, const mi::Stone& stone) { return stone.id == game.heldId; }

void drawBoardStones(const ui::Game& game, double u) {
  for (const auto& sp : game.board.stones) {
    const mi::Stone& s = *sp;
    if (isHeld(game, s) || s.dropDelay > 0) continue;
    ui::Rect img = stoneImage(game, s);
    if (s.denyTime > 0) img.x += 4 * u * std::sin(30 * s.denyTime);
    const double alpha = vanishAlpha(s);
    if (s.dropTime > 0) {
      const double d = s.dropTime;
      const double x = img.x + (s.flyFromX - img.x) * d * d;
      const double y = img.y + (s.flyFromY - img.y) * d * d;
      const double angle = (s.id % 2 != 0 ? -360 : 360) * d;
      ui::drawStone(s, x, y, game.cell, u, game.level, alpha * (1 - 0.5 * d), angle);
    } else if (!s.joker) {
      ui::drawStone(s, img.x, img.y, game.cell, u, game.level, alpha, 0);
    }
  }
}

// Jokers are painted with cairo because their stars move; they take the same filter and
// position as the textured stones, in the same order.
void drawJokers(const ui::Game& game, ui::Ctx& ctx, double u) {
  for (const auto& sp : game.board.stones) {
    const mi::Stone& s = *sp;
    if (isHeld(game, s) || s.dropDelay > 0 || s.dropTime > 0 || !s.joker) continue;
    ctx.animating = true;
    ui::Rect img = stoneImage(game, s);
    if (s.denyTime > 0) img.x += 4 * u * std::sin(30 * s.denyTime);
    ui::drawStoneCairo(ctx.cr, s, img.x, img.y, game.cell, u, game.level, vanishAlpha(s),
                       ctx.time / 0.6);
  }
}

// Stack stones wait in piles on their board cells; only each pile's top stone is drawn, with a
// shadow per stone beneath it.
void drawStackPiles(const ui::Game& game, double u) {
  struct Pile {
    int row, col, count;
    const mi::Stone* top;
  };
  static std::vector<Pile> piles;  // kept to reuse its storage from frame to frame
  piles.clear();
  for (const auto& sp : game.board.stack) {
    auto it = std::find_if(piles.begin(), piles.end(),
                           [&](const Pile& p) { return p.row == sp->row && p.col == sp->col; });
    if (it == piles.end()) {
      piles.push_back({sp->row, sp->col, 1, sp.get()});
    } else {
      it->count += 1;
      it->top = sp.get();
    }
  }
  const double cell = game.cell;
  for (const Pile& p : piles) {
    const double x = game.boardX + p.col * cell, y = game.boardY + p.row * cell;
    for (int j = 1; j < p.count; ++j)
      ui::gpuQuad(x - 2 * j * u + cell, y - 2 * j * u - 4 * (j - 1) * u + cell / 2, 2 * cell, cell,
                  0, 0x000000, 0.25);
    ui::drawStone(*p.top, x, y - 4 * (p.count - 1) * u, cell, u, game.level, 0.94, 0);
  }
}

void drawOverlays(const ui::Game& game, ui::Ctx& ctx, double u) {
  for (const auto& sp : game.board.stones) {
    const mi::Stone& s = *sp;
    if (isHeld(game, s) || s.dropTime > 0 || s.dropDelay > 0) continue;
    if (!s.dynamite && !s.joker && !s.fixed) continue;
    ctx.animating = true;  // a burning fuse, a joker's rainbow and a weight's glow all pulse
    const ui::Rect img = stoneImage(game, s);
    ui::drawStoneOverlay(ctx.cr, s, img.x, img.y, game.cell, u, ctx.time);
  }
}

void drawHints(const ui::Game& game, ui::Ctx& ctx, double u) {
  if (game.hintTime <= 0) return;
  ctx.animating = true;
  const double alpha = (0.5 + 0.5 * std::sin(8 * game.hintTime)) * 0.78;
  for (const mi::Stone* s : {game.hintA(), game.hintB()}) {
    if (!s) continue;
    ui::strokeRoundedRect(ctx.cr, stoneImage(game, *s), 0.1 * game.cell, 4 * u, 0x76ff03, alpha);
  }
}

void drawTokens(const ui::Game& game, ui::Ctx& ctx, double u) {
  if (!game.tokens.empty()) ctx.animating = true;
  for (const ui::FloatToken& tk : game.tokens) {
    const double p = tk.duration > 0 ? 1 - tk.life / tk.duration : 1;
    double a = 1;
    if (p < 0.1) {
      a = p / 0.1;
    } else if (p > 0.8) {
      a = (1 - p) / 0.2;
    }
    a = std::clamp(a, 0.0, 1.0);
    const double size = (1.2 - 0.5 * p) * 7 * u;
    // A token flies towards the score display, but stops short of the HUD: drawn over the clock
    // or the buttons it hid what the player needs to read.
    const double y = std::max(tk.y, game.boardTop() + 0.7 * size);
    ui::shadowText(ctx.cr, tk.x, y, tk.text, size, tk.color, a, true);
  }
}

// The stone in the hand is the topmost thing on the screen, so it goes into the cairo layer
// after everything else: a textured copy would lie under every cairo item of the board and
// under the HUD. Its picture is painted once per lift; a joker keeps its moving stars, painted
// every frame as on the board.
void drawHeldStone(const ui::Game& game, ui::Ctx& ctx, double u) {
  const mi::Stone* s = game.heldStone();
  if (!s) return;
  const double c = 1.1 * game.cell;
  const bool horizontal = ui::stoneFace(*s).horizontal;
  const double w = horizontal ? 2 * c : c, h = horizontal ? c : 2 * c;
  // A pointer dragged out of the window still reports where it is, and the stone would follow it
  // out of sight; it waits at the window's edge instead, always in view while it is held.
  const double x = std::clamp(game.dragX - 1.1 * game.grabDX, 0.0, std::max(0.0, ctx.width - w));
  const double y = std::clamp(game.dragY - 1.1 * game.grabDY, 0.0, std::max(0.0, ctx.height - h));
  ui::fillRect(ctx.cr, {x + 4 * u, y + 4 * u, w, h}, 0x000000, 0.25);
  if (s->joker) {
    ui::drawStoneCairo(ctx.cr, *s, x, y, c, u, game.level, 0.9, ctx.time / 0.6);
  } else {
    ui::drawStonePicture(ctx.cr, *s, x, y, c, u, game.level, 0.9);
  }
  ui::drawStoneOverlay(ctx.cr, *s, x, y, c, u, ctx.time);
}

// The quit button ends the level; a click anywhere else resumes play.
void drawPauseOverlay(ui::Game& game, ui::Ctx& ctx, double u) {
  const double W = ctx.width, H = ctx.height;
  ui::dimBackground(ctx, 0x1a1a2e, 0.8);
  ui::shadowText(ctx.cr, W / 2, 0.4 * H, i18n::tr("pause.title"), 14 * u, 0xffffff, 1, true);
  ui::shadowText(ctx.cr, W / 2, 0.48 * H, i18n::tr("pause.tapToResume"), 5 * u, 0xaaaacc, 1, true);
  ui::ButtonStyle st;
  st.fill = 0x8b0000;
  st.border = 0xd32f2f;
  st.text = 0xffffff;
  st.fontSize = 5.5;
  // For the keys the way back into play is the title and its line, the first stop, so that Return
  // on a fresh pause goes on playing and never quits by surprise.
  const bool resumeFocused = ui::focusStop(ctx, {(W - 90 * u) / 2, 0.4 * H - 9 * u, 90 * u, 0.08 * H + 13 * u});
  if (ui::button(ctx, {(W - 60 * u) / 2, 0.58 * H, 60 * u, 14 * u}, i18n::tr("pause.quit"), st)) {
    game.backToMenu();
  } else if (ui::focusActivated(ctx, resumeFocused) || ctx.takeAnyClick()) {
    game.togglePause();
  }
}

// The board cursor: a frame around one cell while the board has the keyboard's focus, over the
// stone in the hand so that it shows where a drop aims.
void drawBoardCursor(const ui::Game& game, ui::Ctx& ctx, double u) {
  if (!game.boardFocused || !ctx.focus.shown || game.cell <= 0) return;
  const double c = game.cell;
  const ui::Rect r{game.boardX + game.cursorCol * c, game.boardY + game.cursorRow * c, c, c};
  cairo_t* cr = ctx.cr;
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, game.boardTop(), ctx.width, ctx.height - game.boardTop());
  cairo_clip(cr);
  ui::strokeRoundedRect(cr, r, 0.12 * c, 2.6 * u, 0x000000, 0.6);
  ui::strokeRoundedRect(cr, r, 0.12 * c, 1.2 * u, 0xffeb3b, 1);
  cairo_restore(cr);
}

}  // namespace

void prepareLevelStart(const ui::Game& game, int level, double W, double H) {
  prepareDecoration(game, level, W, H);
}

//-----------------------------------------------------------------------------
// [SECTION] Playing screen
//-----------------------------------------------------------------------------

namespace {

// The label's two lines, DEMO and the way to play, at these fractions of the band's height.
constexpr double kDemoLabelY = 0.3, kDemoHintY = 0.75;

}  // namespace

ui::Rect demoLabelBand(const ui::Game& game, double W, double H) {
  const double u = std::min(W, H) / 160;
  const double need = 16 * u;  // both lines with their shadows, and a little air
  const double below = game.boardY + game.boardH, above = game.boardY, top = game.boardTop();
  if (H - below >= need) return {0, below + (H - below - need) / 2, W, need};
  if (above - top >= need) return {0, top + (above - top - need) / 2, W, need};
  // Over the help buttons and down to the clock, which stays in view.
  return {0, 14 * u, W, 25 * u};
}

void drawPlaying(ui::Game& game, ui::Ctx& ctx) {
  cairo_t* cr = ctx.cr;
  const double W = ctx.width, H = ctx.height;
  const double u = ui::unitOf(ctx);
  const double T = 32 * u + game.hudH;

  drawGround(game.level, W, H, u, T);

  // The clock stands while paused, so the board must not be there to study: only the ground shows.
  // Pausing drops the held stone, so the pause never has one to cover.
  if (game.paused) {
    drawPauseOverlay(game, ctx, u);
    return;  // nothing of play shows through the pause, not even the HUD
  }

  ui::gpuClip(0, T, W, H - T);
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, T, W, H - T);
  cairo_clip(cr);

  drawGrid({game.boardX, game.boardY, game.boardW, game.boardH, game.cell, game.boardScrolls},
           game.board.rows, game.board.cols, u);
  drawDropPreview(game);
  for (const mi::Obstacle& o : game.board.obstacles)
    ui::drawObstacle(cr, o, game.boardX + o.col * game.cell, game.boardY + o.row * game.cell,
                     game.cell, u);
  drawBoardStones(game, u);
  drawStackPiles(game, u);
  drawJokers(game, ctx, u);
  game.particles.draw();
  drawOverlays(game, ctx, u);
  drawHints(game, ctx, u);

  ui::gpuClipReset();
  cairo_restore(cr);

  drawTokens(game, ctx, u);

  drawPlayingHud(game, ctx);

  if (game.waterAiming)
    ui::shadowText(cr, W / 2, H - 8 * u, i18n::tr("hud.waterHint"), 5 * u, 0x4fc3f7, 1, true);
  if (game.attract) {
    ctx.animating = true;
    const double a = 0.5 + 0.5 * (0.5 + 0.5 * std::sin(2.5 * ctx.time));
    const ui::Rect band = demoLabelBand(game, W, H);
    // Over the HUD the band is darkened, so the label reads over the buttons.
    if (band.y + band.h <= game.boardTop()) ui::fillRect(cr, band, 0x1a1a2e, 0.85);
    ui::shadowText(cr, W / 2, band.y + kDemoLabelY * band.h, i18n::tr("demo.label"), 6 * u, 0xffd700, a, true);
    ui::shadowText(cr, W / 2, band.y + kDemoHintY * band.h, i18n::tr("demo.tapToPlay"), 5 * u, 0xffd700, a, true);
  }
  drawHeldStone(game, ctx, u);
  drawBoardCursor(game, ctx, u);
}

//-----------------------------------------------------------------------------
// [SECTION] HUD
//-----------------------------------------------------------------------------

namespace {

ui::TextStyle hudStyle(double size, unsigned colour, double maxWidth, int align) {
  ui::TextStyle st;
  st.size = size;
  st.bold = true;
  st.color = colour;
  st.maxWidth = maxWidth;
  st.align = align;
  return st;
}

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
  const ui::TextStyle left = hudStyle(4.5 * u, 0xffffff, 0.32 * W, 0);
  const std::string moves = i18n::tr(
      "hud.movesFormat", {{"a", std::to_string(b.moves)}, {"b", pairsDone}, {"c", pairsAll}});
  ui::measureText(cr, moves, left, &w, &h);
  ui::drawText(cr, 4 * u, 6 * u - h / 2, moves, left);

  std::string points = std::to_string(b.score);
  if (b.multiplier >= 2) points += " \u00d7" + std::to_string(b.multiplier);
  ui::drawTextCentered(cr, W / 2, 6 * u, points, hudStyle(5.5 * u, 0xffd700, 0.3 * W, 1));

  const ui::TextStyle right = hudStyle(4.5 * u, 0xffffff, 0.32 * W, 2);
  const std::string level = i18n::tr(
      "hud.levelFormat", {{"a", std::to_string(game.level)}, {"b", pairsDone}, {"c", pairsAll}});
  ui::measureText(cr, level, right, &w, &h);
  ui::drawText(cr, W - 4 * u, 6 * u - h / 2, level, right);
}

void drawHelpButtons(ui::Game& game, ui::Ctx& ctx, double u) {
  const double W = ctx.width;
  const int score = game.board.score;
  const double bw = (W - 14 * u) / 3, bh = 9 * u;
  const double xs[3] = {3 * u, 7 * u + bw, 11 * u + 2 * bw};
  const double y1 = 16 * u, y2 = 28 * u;
  const double size = 3.5;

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

  if (ui::costButton(ctx, {xs[1], y2, bw, bh}, i18n::tr("hud.water"), 250,
                     score >= 250 && game.hasBurningFuse(), 0x0277bd, size, true))
    game.performWater();
  if (ui::costButton(ctx, {xs[2], y2, bw, bh}, i18n::tr("hud.time"), 500, score >= 500, 0x6a1b9a,
                     size, true))
    game.performBuyTime();
}

unsigned clockColour(double f) {
  if (f > 0.5) return 0x4caf50;
  if (f > 0.25) return 0xffc107;
  return 0xff1744;
}

void drawClock(ui::Game& game, ui::Ctx& ctx, double u) {
  cairo_t* cr = ctx.cr;
  const double W = ctx.width;
  const double f =
      game.timeTotal > 0 ? std::clamp(game.timeLeft / game.timeTotal, 0.0, 1.0) : 1.0;
  const ui::Rect track{3 * u, 40 * u, W - 19 * u, 6 * u};
  ui::fillRoundedRect(cr, track, 3 * u, 0x333344, 1);
  if (f > 0)
    ui::fillRoundedRect(cr, {track.x, track.y, track.w * f, track.h}, 3 * u, clockColour(f), 1);
  const int s = static_cast<int>(game.timeLeft);
  if (s >= 1 && s <= 15) ctx.animating = true;  // the last seconds flash
  if (s >= 1 && s <= 15)
    ui::fillRoundedRect(cr, track, 3 * u, 0xff0000,
                        0.47 * std::clamp(0.3 + 0.7 * std::sin(6 * ctx.time), 0.0, 1.0));
  ui::drawTextCentered(cr, (W - 13 * u) / 2, 43 * u, std::to_string(s) + "s",
                       hudStyle(4.8 * u, 0xffffff, 0, 1));
}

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

void warmPlayingHud(ui::Game& game, const ui::Ctx& ctx) {
  static double warmW = -1, warmH = -1;
  if (ctx.width == warmW && ctx.height == warmH) return;
  warmW = ctx.width;
  warmH = ctx.height;
  // Off the screen, with no input, so that nothing it draws can be clicked or focused.
  const double s = ui::gpuScale(), u = ui::unitOf(ctx);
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

void drawPlayingHud(ui::Game& game, ui::Ctx& ctx) {
  const double u = ui::unitOf(ctx);
  drawCounters(game, ctx, u);
  drawHelpButtons(game, ctx, u);
  drawClock(game, ctx, u);
  drawPauseButton(game, ctx, u);
}

}  // namespace screens
