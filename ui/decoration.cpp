// The ground of a level: its background colour and the decoration scattered over it.
#include "ui/decoration.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>

#include "ui/draw.h"
#include "ui/gpu.h"
#include "ui/random.h"
#include "ui/themes.h"

namespace ui {

namespace {

struct DecorParams {
  int level = 1;
  double W = 0, H = 0, u = 1;
  double T = 0;  // top of the play area; the HUD band above stays plain
};

void polygon(cairo_t* cr, const double* xy, int n, double r) {
  cairo_new_path(cr);
  cairo_move_to(cr, xy[0] * r, xy[1] * r);
  for (int i = 1; i < n; ++i) cairo_line_to(cr, xy[2 * i] * r, xy[2 * i + 1] * r);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// The decoration's items, one function per kind, each centred on the origin with radius r;
// background is the ground's colour, which a crescent cuts its disc with.
void disc(cairo_t* cr, double r, unsigned) {
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, r, 0, 2 * std::numbers::pi);
  cairo_fill(cr);
}

void rhombus(cairo_t* cr, double r, unsigned) {
  static const double kRhombus[] = {0, -1, 1, 0, 0, 1, -1, 0};
  polygon(cr, kRhombus, 4, r);
}

void cross(cairo_t* cr, double r, unsigned) {
  cairo_set_line_width(cr, 0.25 * r);
  cairo_new_path(cr);
  cairo_move_to(cr, -r, 0);
  cairo_line_to(cr, r, 0);
  cairo_move_to(cr, 0, -r);
  cairo_line_to(cr, 0, r);
  cairo_stroke(cr);
}

void ring(cairo_t* cr, double r, unsigned) {
  cairo_set_line_width(cr, 0.2 * r);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, r, 0, 2 * std::numbers::pi);
  cairo_stroke(cr);
}

void triangle(cairo_t* cr, double r, unsigned) {
  static const double kTriangle[] = {0, -1, 0.87, 0.5, -0.87, 0.5};
  polygon(cr, kTriangle, 3, r);
}

void bubbles(cairo_t* cr, double r, unsigned) {
  cairo_new_path(cr);
  cairo_arc(cr, -0.4 * r, -0.4 * r, 0.3 * r, 0, 2 * std::numbers::pi);
  cairo_fill(cr);
  cairo_arc(cr, 0.4 * r, -0.2 * r, 0.25 * r, 0, 2 * std::numbers::pi);
  cairo_fill(cr);
  cairo_arc(cr, 0, 0.4 * r, 0.35 * r, 0, 2 * std::numbers::pi);
  cairo_fill(cr);
}

void hexagon(cairo_t* cr, double r, unsigned) {
  cairo_new_path(cr);
  for (int k = 0; k < 6; ++k) {
    const double a = (k * 60.0 - 30.0) * std::numbers::pi / 180;
    cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
  }
  cairo_close_path(cr);
  cairo_fill(cr);
}

void star(cairo_t* cr, double r, unsigned) {
  static const double kStar[] = {0, -1, 0.3, -0.3, 1, 0, 0.3, 0.3, 0, 1, -0.3, 0.3, -1, 0, -0.3, -0.3};
  polygon(cr, kStar, 8, r);
}

void square(cairo_t* cr, double r, unsigned) {
  cairo_set_line_width(cr, 0.15 * r);
  cairo_new_path(cr);
  cairo_rectangle(cr, -r, -r, 2 * r, 2 * r);
  cairo_stroke(cr);
}

void crescent(cairo_t* cr, double r, unsigned background) {
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, r, 0, 2 * std::numbers::pi);
  cairo_fill(cr);
  ui::fillCircle(cr, 0.35 * r, -0.2 * r, 0.8 * r, background, 1);
}

void zigzag(cairo_t* cr, double r, unsigned) {
  cairo_set_line_width(cr, 0.2 * r);
  cairo_new_path(cr);
  cairo_move_to(cr, -r, -0.5 * r);
  cairo_line_to(cr, -0.33 * r, 0.5 * r);
  cairo_line_to(cr, 0.33 * r, -0.5 * r);
  cairo_line_to(cr, r, 0.5 * r);
  cairo_stroke(cr);
}

void spiral(cairo_t* cr, double r, unsigned) {
  cairo_new_path(cr);
  for (int i = 1; i <= 6; ++i) {
    const double a = (i - 1) * 1.1, d = 0.15 * i * r;
    cairo_new_sub_path(cr);
    cairo_arc(cr, d * std::cos(a), d * std::sin(a), 0.12 * r, 0, 2 * std::numbers::pi);
  }
  cairo_fill(cr);
}

// The seeded sequence picks from this table by position: a kind added or moved changes every
// level's decoration.
using DecorItem = void (*)(cairo_t* cr, double r, unsigned background);
constexpr DecorItem kDecorItems[] = {disc,    rhombus, cross,  ring,     triangle, bubbles,
                                     hexagon, star,    square, crescent, zigzag,   spiral};
constexpr int kDecorKinds = sizeof kDecorItems / sizeof kDecorItems[0];

void paintDecor(cairo_t* cr, void* user) {
  const DecorParams& p = *static_cast<const DecorParams*>(user);
  const unsigned* palette = theme::kDecorPalettes[theme::decorRow(p.level)];
  const unsigned background = theme::kBackgrounds[theme::backgroundRow(p.level)];
  // The same every time a level is shown.
  XorShift gen(static_cast<uint32_t>(p.level) * 7919u + 13u);
  const int n = 20 + static_cast<int>(15 * gen.next()) % 15;
  for (int i = 0; i < n; ++i) {
    const double x = gen.next() * p.W;
    const double y = p.T + gen.next() * (p.H - p.T);
    const double r = (10 + 25 * gen.next()) * p.u;
    const int kind = static_cast<int>(kDecorKinds * gen.next()) % kDecorKinds;
    const unsigned colour = palette[static_cast<int>(3 * gen.next()) % 3];
    const double rotation = 360 * gen.next();
    const double alpha = (60 + static_cast<int>(80 * gen.next()) % 80) / 255.0;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, rotation * std::numbers::pi / 180);
    ui::setColor(cr, colour, alpha);
    kDecorItems[kind](cr, r, background);
    cairo_restore(cr);
  }
}

}  // namespace

// Paints the decoration of a level that may start next ahead, off the frame (a level's first
// frame would otherwise paint a whole window's worth of it); true once it is painted. Asked every
// frame of the screen before a level: the compositor ignores a picture it holds or paints
// already, and asking again brings back one that was dropped (for another, or with the renderer).
bool prepareDecoration(int level, double W, double H, double top) {
  const double u = std::min(W, H) / 160;
  DecorParams params{level, W, H, u, top};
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

}  // namespace ui
