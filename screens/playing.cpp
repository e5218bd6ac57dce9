// The playing screen: the level's ground, board, stones, stack piles, effects, the held stone and
// the pause overlay; the HUD over it is screens/hud.
//
// Index:
//   [SECTION] Decoration
//   [SECTION] Board and stones
//   [SECTION] Playing screen
#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/ctx.h"
#include "core/board.h"
#include "core/stone.h"
#include "game/game.h"
#include "i18n/i18n.h"
#include "screens/screens.h"
#include "ui/decoration.h"
#include "ui/draw.h"
#include "ui/focus.h"
#include "ui/gpu.h"
#include "ui/motion.h"
#include "ui/obstacles.h"
#include "ui/stone_overlays.h"
#include "ui/stone_pictures.h"
#include "ui/stones.h"
#include "ui/widgets.h"

namespace screens {

namespace {

using ui::drawGround;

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
    ui::ornamentAnimates(ctx);  // the stars turn
    ui::Rect img = stoneImage(game, s);
    if (s.denyTime > 0) img.x += 4 * u * std::sin(30 * s.denyTime);
    ui::drawStoneCairo(ctx.cr, s, img.x, img.y, game.cell, u, game.level, vanishAlpha(s),
                       ui::ornamentTime(ctx) / 0.6);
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
    // A burning fuse shortens as its seconds run out, which the player must see; a joker's
    // rainbow and a weight's glow are ornament.
    if (s.dynamite) {
      ctx.animating = true;
    } else {
      ui::ornamentAnimates(ctx);
    }
    const ui::Rect img = stoneImage(game, s);
    ui::drawStoneOverlay(ctx.cr, s, img.x, img.y, game.cell, u, ui::ornamentTime(ctx));
  }
}

void drawHints(const ui::Game& game, ui::Ctx& ctx, double u) {
  if (game.hintTime <= 0) return;
  ctx.animating = true;
  // The hint's pulse draws the eye; held steady it still marks the pair for as long as it lasts.
  const double alpha = (ui::ornamentMoves() ? 0.5 + 0.5 * std::sin(8 * game.hintTime) : 1) * 0.78;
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
    ui::drawStoneCairo(ctx.cr, *s, x, y, c, u, game.level, 0.9, ui::ornamentTime(ctx) / 0.6);
  } else {
    ui::drawStonePicture(ctx.cr, *s, x, y, c, u, game.level, 0.9);
  }
  ui::drawStoneOverlay(ctx.cr, *s, x, y, c, u, ui::ornamentTime(ctx));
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

// The play area starts below the HUD; the decoration leaves that band plain.
void prepareLevelStart(const ui::Game& game, int level, double W, double H) {
  ui::prepareDecoration(level, W, H, game.boardTop());
}

//-----------------------------------------------------------------------------
// [SECTION] Playing screen
//-----------------------------------------------------------------------------

namespace {

// The label's two lines, DEMO and the way to play, at these fractions of the band's height.
constexpr double kDemoLabelY = 0.3, kDemoHintY = 0.75;

}  // namespace

ui::Rect boardStoneRect(const ui::Game& game, const mi::Stone& stone) { return stoneImage(game, stone); }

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
  const double T = game.boardTop();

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
    if (band.y + band.h <= game.boardTop()) ui::fillRect(cr, band, 0x1a1a2e, ui::veilAlpha(0.85));
    ui::shadowText(cr, W / 2, band.y + kDemoLabelY * band.h, i18n::tr("demo.label"), 6 * u, 0xffd700, a, true);
    ui::shadowText(cr, W / 2, band.y + kDemoHintY * band.h, i18n::tr("demo.tapToPlay"), 5 * u, 0xffd700, a, true);
  }
  drawHeldStone(game, ctx, u);
  drawBoardCursor(game, ctx, u);
  drawGuideLine(game, ctx);
}

}  // namespace screens
