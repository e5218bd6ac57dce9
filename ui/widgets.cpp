// Immediate-mode widgets: each draws itself and reports this frame's click in the same call.
#include "ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "i18n/i18n.h"
#include "ui/draw.h"
#include "ui/gpu.h"

namespace ui {

namespace {

void drawButtonFace(cairo_t* cr, const Rect& rect, const std::string& label, const ButtonStyle& style,
                    double u) {
  if (style.radius > 0) {
    fillRoundedRect(cr, rect, style.radius, style.fill, 1);
    if (style.border != 0) strokeRoundedRect(cr, rect, style.radius, 1.5 * u, style.border, 1);
  } else {
    fillRect(cr, rect, style.fill, 1);
    if (style.border != 0) {
      setColor(cr, style.border, 1);
      cairo_set_line_width(cr, 1.5 * u);
      cairo_new_path(cr);
      cairo_rectangle(cr, rect.x, rect.y, rect.w, rect.h);
      cairo_stroke(cr);
    }
  }
  TextStyle st = textStyle(style.fontSize * u, style.text, true);
  st.maxWidth = 0.92 * rect.w;
  drawTextCentered(cr, rect.x + rect.w / 2, rect.y + rect.h / 2, label, st);
}

// An upright button in a picture of its own, with room for the border's outer half.
struct ButtonFace {
  const std::string* label;
  ButtonStyle style;
  double w, h, margin, u;
};

void paintButtonFace(cairo_t* cr, void* user) {
  const auto* f = static_cast<const ButtonFace*>(user);
  drawButtonFace(cr, {f->margin, f->margin, f->w, f->h}, *f->label, f->style, f->u);
}

// A swaying button changes its angle every frame. Painted once upright and turned by the
// compositor, it costs no drawing and leaves the frame image untouched.
bool drawTurnedButton(const Rect& rect, const std::string& label, const ButtonStyle& style, double u) {
  const double s = gpuScale();
  ButtonFace face{&label, style, rect.w, rect.h, 1.5 * u, u};
  face.style.angle = 0;
  const double w = rect.w + 2 * face.margin, h = rect.h + 2 * face.margin;
  char key[160];
  std::snprintf(key, sizeof key, "button|%06x|%06x|%06x|%.3f|%.3f|%.2f|%.2f|%.2f|", style.fill,
                style.border, style.text, style.fontSize, style.radius, rect.w * s, rect.h * s, u * s);
  SDL_Texture* tex = gpuTexture(key + label, int(std::lround(w * s)), int(std::lround(h * s)),
                                &paintButtonFace, &face);
  if (!tex) return false;
  gpuBlitRotated(tex, rect.x + rect.w / 2, rect.y + rect.h / 2, w, h, style.angle, 1);
  return true;
}

}  // namespace

bool button(Ctx& ctx, const Rect& rect, const std::string& label, const ButtonStyle& style) {
  cairo_t* cr = ctx.cr;
  const double u = unitOf(ctx);
  if (style.angle == 0 || !drawTurnedButton(rect, label, style, u)) {
    Rotated turn(cr, style.angle, rect.x + rect.w / 2, rect.y + rect.h / 2);
    drawButtonFace(cr, rect, label, style, u);
  }
  if (style.disabled) return false;
  return clickable(ctx, rect);
}

bool costButton(Ctx& ctx, const Rect& rect, const std::string& label, int cost, bool enabled,
                unsigned colour, double fontSize, bool showCoin) {
  cairo_t* cr = ctx.cr;
  const double u = unitOf(ctx);
  fillRoundedRect(cr, rect, 3 * u, enabled ? colour : 0x4a5580u, 1);

  TextStyle labelSt = textStyle(fontSize * u, enabled ? 0xffffffu : 0xaabbddu, true);
  TextStyle priceSt = textStyle(3 * u, enabled ? 0xffd700u : 0x99aaccu, true);
  const std::string price = std::to_string(cost);

  const double k = showCoin ? 1.8 * u : 0;
  double wl = 0, hl = 0, wp = 0, hp = 0;
  measureText(cr, label, labelSt, &wl, &hl);
  measureText(cr, price, priceSt, &wp, &hp);
  const double rest = 2 * k + 3 * u + wp;  // coin, gaps and price: never shrunk
  double group = wl + rest;
  if (group > rect.w - 4 * u) {
    // With no room left at all the label still shrinks as far as it may: a fit width of zero
    // or less would mean no limit and leave it at full size.
    labelSt.maxWidth = std::max((rect.w - 4 * u) - rest, 1.0);
    measureText(cr, label, labelSt, &wl, &hl);
    group = wl + rest;
  }

  const double cy = rect.y + rect.h / 2;
  const double x0 = rect.x + rect.w / 2 - group / 2;
  drawText(cr, x0, cy - hl / 2, label, labelSt);
  if (showCoin) drawCoin(cr, x0 + wl + k + 1.5 * u, cy, k);
  drawText(cr, x0 + wl + 2 * k + 3 * u, cy - hp / 2, price, priceSt);
  return clickable(ctx, rect);
}

double slider(Ctx& ctx, const Rect& rect, double value, unsigned fillColour, unsigned rimColour) {
  cairo_t* cr = ctx.cr;
  const double u = unitOf(ctx);
  const double g = 4.5 * u;
  const Rect grab{rect.x - g, rect.y - g, rect.w + 2 * g, rect.h + 2 * g};
  const double ky = rect.y + rect.h / 2;
  auto knob = [&](double v) { return Rect{rect.x + std::clamp(v, 0.0, 1.0) * rect.w - g, ky - g, 2 * g, 2 * g}; };

  // The ring goes round the knob, which leaves the captions above and below the track alone; a
  // key's step shows in the frame of the key, as a drag's does.
  double shown = value;
  if (focusStop(ctx, grab, knob(value), g)) {
    focusClaim(ctx, DirLeft | DirRight);
    Focus& f = ctx.focus;
    if (f.listening && !f.revealing)
      for (int code : ctx.in.keys) {
        if (code == key::kRight) shown = sliderStep(shown, +1);
        if (code == key::kLeft) shown = sliderStep(shown, -1);
      }
    f.stops.back().ring = knob(shown);
  }

  fillRoundedRect(cr, rect, rect.h / 2, 0x333344, 1);
  const double v = std::clamp(shown, 0.0, 1.0);
  if (v > 0) fillRoundedRect(cr, {rect.x, rect.y, v * rect.w, rect.h}, rect.h / 2, fillColour, 1);
  const double kx = rect.x + v * rect.w;
  fillCircle(cr, kx, ky, 4.5 * u, 0xffffff, 1);
  strokeCircle(cr, kx, ky, 4.5 * u, 1.5 * u, rimColour, 1);

  // A press counts as much as a held button: a touchpad tap brings press and release in one
  // frame, and the button is up again when the frame looks at it.
  const bool down = ctx.in.mouseDown || ctx.in.pressed;
  if (down && grab.contains(ctx.in.mouseX, ctx.in.mouseY) && rect.w > 0) {
    // Holding the knob owns this frame's click and the press, so neither this release nor a
    // later one off the track is a click for anything.
    ctx.clickTaken = true;
    ctx.ownPress();
    return std::clamp((ctx.in.mouseX - rect.x) / rect.w, 0.0, 1.0);
  }
  return shown;
}

double sliderStep(double value, int steps) {
  // From a value between two marks the first step goes to the mark beside it, so the keys always
  // land on whole twentieths; the nudge keeps a stored 0.35 on its mark.
  const double marks = 20;
  const double at = std::clamp(value, 0.0, 1.0) * marks;
  const double mark = steps > 0 ? std::floor(at + 1e-6) + steps : std::ceil(at - 1e-6) + steps;
  return std::clamp(mark / marks, 0.0, 1.0);
}

bool backButton(Ctx& ctx) {
  const double u = unitOf(ctx);
  ButtonStyle st;
  st.fill = 0x2e7d32;
  st.border = 0x4caf50;
  st.text = 0xffffff;
  st.fontSize = 5.0;
  return button(ctx, {(ctx.width - 40 * u) / 2, ctx.height - 20 * u, 40 * u, 12 * u},
                i18n::tr("common.back"), st);
}

void shadowText(cairo_t* cr, double x, double y, const std::string& text, double size,
                unsigned colour, double alpha, bool bold) {
  TextStyle st;
  st.size = size;
  st.bold = bold;
  st.color = 0x000000;
  st.alpha = 0.55 * alpha;
  drawTextCentered(cr, x + 0.06 * size, y + 0.06 * size, text, st);
  st.color = colour;
  st.alpha = alpha;
  drawTextCentered(cr, x, y, text, st);
}

void dimBackground(Ctx& ctx, unsigned colour, double alpha) {
  fillRect(ctx.cr, {0, 0, ctx.width, ctx.height}, colour, alpha);
}

void drawCoin(cairo_t* cr, double cx, double cy, double r) {
  fillCircle(cr, cx, cy, r, 0xb8860b, 1);
  fillCircle(cr, cx, cy, 0.82 * r, 0xffd700, 1);
  fillCircle(cr, cx - 0.15 * r, cy - 0.15 * r, 0.5 * r, 0xffec8b, 1);
  drawTextCentered(cr, cx, cy, "$", textStyle(1.4 * r, 0xb8860b, true));
}

void drawGear(cairo_t* cr, double cx, double cy, double r, unsigned colour, unsigned holeColour) {
  const double side = 0.45 * r;
  setColor(cr, colour, 1);
  for (int i = 0; i < 8; ++i) {
    const double a = i * std::numbers::pi / 4;
    cairo_save(cr);
    cairo_translate(cr, cx + 1.05 * r * std::cos(a), cy + 1.05 * r * std::sin(a));
    cairo_rotate(cr, a);
    cairo_new_path(cr);
    cairo_rectangle(cr, -side / 2, -side / 2, side, side);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  fillCircle(cr, cx, cy, r, colour, 1);
  fillCircle(cr, cx, cy, 0.4 * r, holeColour, 1);
}

unsigned trophyColour(int level) {
  if (level >= 50) return 0xffd700;
  if (level >= 30) return 0xc0c0c0;
  return 0xcd7f32;
}

void drawTrophy(cairo_t* cr, double cx, double y, double size, unsigned colour, bool earned) {
  const unsigned c = earned ? colour : 0x222222u;
  const double a = earned ? 1.0 : 0.25;
  const double l = 0.35 * size;
  fillRoundedRect(cr, {cx - l, y, 2 * l, 1.5 * l}, 0.3 * l, c, a);

  setColor(cr, c, a);
  cairo_set_line_width(cr, 0.07 * size);
  cairo_new_path(cr);
  cairo_arc(cr, cx - l, y + 0.55 * l, 0.45 * l, std::numbers::pi / 2, 3 * std::numbers::pi / 2);
  cairo_stroke(cr);
  cairo_new_path(cr);
  cairo_arc(cr, cx + l, y + 0.55 * l, 0.45 * l, -std::numbers::pi / 2, std::numbers::pi / 2);
  cairo_stroke(cr);

  fillRect(cr, {cx - 0.12 * l, y + 1.5 * l, 0.24 * l, 0.3 * l}, c, a);
  fillRoundedRect(cr, {cx - 0.5 * l, y + 1.7 * l, l, 0.2 * l}, 0.03 * size, c, a);
  if (earned) fillRect(cr, {cx - 0.25 * l, y + 0.1 * l, 0.2 * l, 0.6 * l}, 0xffffff, 0.28);
}

double wobble(double t, double phase, double amplitude, double period) {
  return amplitude * std::sin((t + phase) * 2 * std::numbers::pi / period);
}

Rotated::Rotated(cairo_t* cr, double angle, double cx, double cy) : cr_(cr) {
  cairo_save(cr_);
  cairo_translate(cr_, cx, cy);
  cairo_rotate(cr_, angle * std::numbers::pi / 180);
  cairo_translate(cr_, -cx, -cy);
}

Rotated::~Rotated() { cairo_restore(cr_); }

}  // namespace ui
