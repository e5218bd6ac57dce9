// The guide's line over a level: a ring on what the line names, an arrow to it from the line's
// box, and the line itself with its hint for going on.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/board.h"
#include "core/stone.h"
#include "game/game.h"
#include "game/guide.h"
#include "i18n/i18n.h"
#include "screens/screens.h"
#include "ui/ctx.h"
#include "ui/draw.h"
#include "ui/widgets.h"

namespace screens {

namespace {

// The rectangles of what the line points at, at most two (a pair); how many there are.
int targetRects(const ui::Game& game, double u, ui::Rect out[2]) {
  auto stone = [&game](int id, ui::Rect* r) {
    const mi::Stone* s = id >= 0 ? game.board.byId(id) : nullptr;
    if (!s) return false;
    *r = boardStoneRect(game, *s);
    return true;
  };
  switch (guide::targetOf(static_cast<guide::Topic>(game.guideTopic))) {
    case guide::Target::Stone: return stone(game.guideTargetA, &out[0]) ? 1 : 0;
    case guide::Target::Pair:
      if (!stone(game.guideTargetA, &out[0])) return 0;
      return stone(game.guideTargetB, &out[1]) ? 2 : 1;
    case guide::Target::Cell:
    case guide::Target::Obstacle:
      for (const mi::Obstacle& o : game.board.obstacles)
        if (o.id == game.guideTargetA) {
          out[0] = {game.boardX + o.col * game.cell, game.boardY + o.row * game.cell, game.cell, game.cell};
          return 1;
        }
      return 0;
    case guide::Target::Stack:
      if (game.board.stack.empty()) return 0;
      out[0] = boardStoneRect(game, *game.board.stack.back());
      return 1;
    case guide::Target::Clock: out[0] = clockTrack(game.viewW, u); return 1;
    case guide::Target::Board: out[0] = {game.boardX, game.boardY, game.boardW, game.boardH}; return 1;
  }
  return 0;
}

// A line too wide for the box breaks at the space nearest its middle, or, in a script without
// spaces, at the character nearest it.
void splitLine(const std::string& text, std::string* first, std::string* second) {
  const size_t mid = text.size() / 2;
  size_t best = std::string::npos;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == ' ' && (best == std::string::npos || (i > mid ? i - mid : mid - i) < (best > mid ? best - mid : mid - best)))
      best = i;
  if (best != std::string::npos) {
    *first = text.substr(0, best);
    *second = text.substr(best + 1);
    return;
  }
  size_t cut = mid;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
  *first = text.substr(0, cut);
  *second = text.substr(cut);
}

}  // namespace

void drawGuideLine(ui::Game& game, ui::Ctx& ctx) {
  if (!game.guideShowing()) return;
  cairo_t* cr = ctx.cr;
  const double W = ctx.width;
  const double u = ui::unitOf(ctx);
  const auto topic = static_cast<guide::Topic>(game.guideTopic);
  const std::string& text = i18n::tr(guide::textKey(topic, game.guideDevice));
  const std::string& hint = i18n::tr(guide::hintKey(game.guideDevice));

  ui::Rect targets[2];
  const int count = targetRects(game, u, targets);

  // The box lies over the HUD's help buttons, which wait while a line shows: it never hides a
  // stone, the clock or the counters.
  ui::TextStyle line = ui::textStyle(5 * u, 0xffffff, true, 1);
  const double boxW = std::min(W - 6 * u, 150 * u);
  // Measured at its full size: a line that would have to shrink breaks in two instead.
  double tw = 0, th = 0;
  ui::measureText(cr, text, line, &tw, &th);
  line.maxWidth = boxW - 6 * u;
  std::string rows[2] = {text, {}};
  if (tw > line.maxWidth) splitLine(text, &rows[0], &rows[1]);
  const int lines = rows[1].empty() ? 1 : 2;
  const double rowH = 6.5 * u;
  const double boxH = lines * rowH + 9 * u;
  const ui::Rect box{(W - boxW) / 2, 13 * u + (25 * u - boxH) / 2, boxW, boxH};

  if (count > 0) ctx.animating = true;
  const double pulse = 0.8 + 0.2 * std::sin(5 * ctx.time);
  for (int i = 0; i < count; ++i) {
    const ui::Rect& t = targets[i];
    const ui::Rect ring{t.x - 1.5 * u, t.y - 1.5 * u, t.w + 3 * u, t.h + 3 * u};
    ui::strokeRoundedRect(cr, ring, 2 * u, 1.2 * u, 0xffd700, pulse);
    // The arrow runs from the box's foot towards the ring and stops short of it.
    const double fx = box.x + box.w / 2, fy = box.y + box.h;
    const double tx = ring.x + ring.w / 2, ty = ring.y;
    const double dx = tx - fx, dy = ty - fy, len = std::hypot(dx, dy);
    if (len < 8 * u) continue;
    const double ex = tx - dx / len * u, ey = ty - dy / len * u;
    ui::drawLine(cr, fx, fy, ex, ey, 0.8 * u, 0xffd700, 0.9);
    const double ax = dx / len, ay = dy / len, head = 3 * u;
    cairo_new_path(cr);
    cairo_move_to(cr, ex, ey);
    cairo_line_to(cr, ex - ax * head - ay * head * 0.6, ey - ay * head + ax * head * 0.6);
    cairo_line_to(cr, ex - ax * head + ay * head * 0.6, ey - ay * head - ax * head * 0.6);
    cairo_close_path(cr);
    ui::setColor(cr, 0xffd700, 0.9);
    cairo_fill(cr);
  }

  ui::fillRoundedRect(cr, box, 2.5 * u, 0x101830, 0.94);
  ui::strokeRoundedRect(cr, box, 2.5 * u, 0.5 * u, 0xffd700, 0.8);
  for (int i = 0; i < lines; ++i)
    ui::drawTextCentered(cr, box.x + box.w / 2, box.y + 3 * u + (i + 0.5) * rowH, rows[i], line);
  ui::TextStyle small = ui::textStyle(3.4 * u, 0xb0b8d0, false, 1);
  small.maxWidth = boxW - 6 * u;
  ui::drawTextCentered(cr, box.x + box.w / 2, box.y + box.h - 3.2 * u, hint, small);
}

}  // namespace screens
