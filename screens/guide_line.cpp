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

// The rectangle of what the line points at; false when it names nothing on the board.
bool targetRect(const ui::Game& game, double u, ui::Rect* out) {
  const double W = game.viewW;
  auto stone = [&game](int id, ui::Rect* r) {
    const mi::Stone* s = id >= 0 ? game.board.byId(id) : nullptr;
    if (!s) return false;
    *r = boardStoneRect(game, *s);
    return true;
  };
  switch (guide::targetOf(static_cast<guide::Topic>(game.guideTopic))) {
    case guide::Target::Stone: return stone(game.guideTargetA, out);
    case guide::Target::Pair: {
      ui::Rect a, b;
      if (!stone(game.guideTargetA, &a)) return false;
      if (!stone(game.guideTargetB, &b)) {
        *out = a;
        return true;
      }
      const double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
      *out = {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
      return true;
    }
    case guide::Target::Cell:
    case guide::Target::Obstacle:
      for (const mi::Obstacle& o : game.board.obstacles)
        if (o.id == game.guideTargetA) {
          *out = {game.boardX + o.col * game.cell, game.boardY + o.row * game.cell, game.cell, game.cell};
          return true;
        }
      return false;
    case guide::Target::Stack:
      if (game.board.stack.empty()) return false;
      *out = boardStoneRect(game, *game.board.stack.back());
      return true;
    case guide::Target::Clock: *out = clockTrack(W, u); return true;
    case guide::Target::Board: *out = {game.boardX, game.boardY, game.boardW, game.boardH}; return true;
  }
  return false;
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
  const double W = ctx.width, H = ctx.height;
  const double u = ui::unitOf(ctx);
  const auto topic = static_cast<guide::Topic>(game.guideTopic);
  const std::string& text = i18n::tr(guide::textKey(topic, game.guideDevice));
  const std::string& hint = i18n::tr(guide::hintKey(game.guideDevice));

  ui::Rect target{};
  const bool points = targetRect(game, u, &target);

  // The box stands at the window's foot, or under the HUD when what it names lies low.
  ui::TextStyle line = ui::textStyle(5 * u, 0xffffff, true, 1);
  const double boxW = std::min(W - 6 * u, 150 * u);
  line.maxWidth = boxW - 6 * u;
  double tw = 0, th = 0;
  ui::measureText(cr, text, line, &tw, &th);
  std::string rows[2] = {text, {}};
  if (tw > line.maxWidth) splitLine(text, &rows[0], &rows[1]);
  const int count = rows[1].empty() ? 1 : 2;
  const double rowH = 7 * u;
  const double boxH = count * rowH + 9 * u;
  const bool low = points && target.y + target.h / 2 > 0.55 * H;
  const double boxY = low ? game.boardTop() + 2 * u : H - boxH - 3 * u;
  const ui::Rect box{(W - boxW) / 2, boxY, boxW, boxH};

  if (points) {
    ctx.animating = true;
    const double pulse = 0.6 + 0.4 * std::sin(5 * ctx.time);
    const ui::Rect ring{target.x - 1.5 * u, target.y - 1.5 * u, target.w + 3 * u, target.h + 3 * u};
    ui::strokeRoundedRect(cr, ring, 2 * u, 1.2 * u, 0xffd700, pulse);
    // The arrow runs from the box's edge towards the ring and stops short of it.
    const double fx = box.x + box.w / 2, fy = low ? box.y + box.h : box.y;
    const double tx = ring.x + ring.w / 2, ty = low ? ring.y : ring.y + ring.h;
    const double dx = tx - fx, dy = ty - fy, len = std::hypot(dx, dy);
    if (len > 8 * u) {
      const double ex = tx - dx / len * 2 * u, ey = ty - dy / len * 2 * u;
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
  }

  ui::fillRoundedRect(cr, box, 2.5 * u, 0x101830, 0.94);
  ui::strokeRoundedRect(cr, box, 2.5 * u, 0.5 * u, 0xffd700, 0.8);
  for (int i = 0; i < count; ++i)
    ui::drawTextCentered(cr, box.x + box.w / 2, box.y + 4 * u + (i + 0.5) * rowH, rows[i], line);
  ui::TextStyle small = ui::textStyle(3.4 * u, 0xb0b8d0, false, 1);
  small.maxWidth = boxW - 6 * u;
  ui::drawTextCentered(cr, box.x + box.w / 2, box.y + box.h - 3.2 * u, hint, small);
}

}  // namespace screens
