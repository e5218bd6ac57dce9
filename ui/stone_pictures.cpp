// Board stones as pictures: cached textures on the compositor, the held stone's kept image, and
// the painted stones of the menu.
#include "ui/stone_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "ui/gpu.h"
#include "ui/stones.h"

namespace ui {

namespace {

// Callback handed to gpuTexture with a pointer to the look. It gets one user pointer and no sizes,
// so the look has to carry its own cell and unit.
void paintStoneThunk(cairo_t* cr, void* user) {
  const auto* look = static_cast<const StoneLook*>(user);
  paintStone(cr, *look, look->cell, look->unit);
}

// Gathers what paintStone needs from a stone and a level. StoneLook holds pointers into the theme
// tables, from which no row number can be read, so a caller that builds a picture key takes the
// rows through the two out parameters; either may be null.
StoneLook lookFor(const mi::Stone& stone, double cell, double unit, int level, double jokerPhase,
                  int* themeIndex, int* paletteIndex) {
  int t = theme::themeRow(level), p = theme::paletteRow(level);
  if (themeIndex) *themeIndex = t;
  if (paletteIndex) *paletteIndex = p;
  StoneFace f = stoneFace(stone);
  return StoneLook{&theme::kStoneThemes[t], theme::kPipPalettes[p], f.valueA, f.valueB,
                   f.horizontal, jokerPhase, cell, unit};
}

// Everything a board stone's picture depends on except the display scale.
void pictureKey(char (&buf)[96], const StoneLook& look, int themeIndex, int paletteIndex) {
  // Cell is rounded to one decimal and unit to two, so sizes closer than that share a picture:
  // 40.02 and 40.04 both give 40.0. The joker phase is left out, which holds while the looks keyed
  // here are built with phase -1.
  std::snprintf(buf, sizeof buf, "stone|%d|%d|%d|%d|%d|%.1f|%.2f", themeIndex, look.valueA,
                look.valueB, look.horizontal ? 1 : 0, paletteIndex, look.cell, look.unit);
}

}  // namespace

void drawStone(const mi::Stone& stone, double x, double y, double cell, double unit, int level,
               double alpha, double angle) {
  int t = 0, p = 0;
  StoneLook look = lookFor(stone, cell, unit, level, -1, &t, &p);
  double W = look.horizontal ? 2 * cell : cell, H = look.horizontal ? cell : 2 * cell;
  // Reused so a warm frame builds its keys without allocating.
  static std::string key;
  char buf[96];
  pictureKey(buf, look, t, p);
  key.assign(buf);
  double s = gpuScale();
  // The texture is sized in device pixels: a horizontal stone with cell 40 at scale 1.5 asks for
  // 120 by 60.
  SDL_Texture* tex = gpuTexture(key, int(std::lround(W * s)), int(std::lround(H * s)),
                                &paintStoneThunk, &look);
  if (!tex) return;
  // The plain blit takes the corner, the rotated one the centre, hence the half sizes added below.
  if (angle == 0)
    gpuBlit(tex, x, y, W, H, alpha);
  else
    gpuBlitRotated(tex, x + W / 2, y + H / 2, W, H, angle, alpha);
}

void drawStoneCairo(cairo_t* cr, const mi::Stone& stone, double x, double y, double cell,
                    double unit, int level, double alpha, double jokerPhase) {
  StoneLook look = lookFor(stone, cell, unit, level, jokerPhase, nullptr, nullptr);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // A faded stone is painted opaque into a group and faded once; fading each layer by itself would
  // let the body show through the pips.
  if (alpha < 1) {
    cairo_push_group(cr);
    paintStone(cr, look, cell, unit);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, std::max(0.0, alpha));
  } else {
    paintStone(cr, look, cell, unit);
  }
  cairo_restore(cr);
}

void drawStonePicture(cairo_t* cr, const mi::Stone& stone, double x, double y, double cell,
                      double unit, int level, double alpha) {
  struct Picture {
    char key[96] = {0};
    double scale = 0;
    cairo_surface_t* image = nullptr;
    ~Picture() {
      if (image) cairo_surface_destroy(image);
    }
  };
  // Holds one picture across calls, so asking for two different stones in turn repaints each time.
  static Picture held;
  int t = 0, p = 0;
  const StoneLook look = lookFor(stone, cell, unit, level, -1, &t, &p);
  const double W = look.horizontal ? 2 * cell : cell, H = look.horizontal ? cell : 2 * cell;
  const double s = gpuScale();
  char key[96];
  pictureKey(key, look, t, p);
  // The scale is compared apart from the key, which does not contain it; a change of either makes
  // the kept image stale.
  if (!held.image || held.scale != s || std::strcmp(key, held.key) != 0) {
    if (held.image) cairo_surface_destroy(held.image);
    held.image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(std::lround(W * s)),
                                            int(std::lround(H * s)));
    // With the device scale set, paintStone keeps working in the same units as on screen while the
    // image has s times the pixels.
    cairo_surface_set_device_scale(held.image, s, s);
    cairo_t* pc = cairo_create(held.image);
    paintStone(pc, look, cell, unit);
    cairo_destroy(pc);
    cairo_surface_flush(held.image);
    std::memcpy(held.key, key, sizeof key);
    held.scale = s;
  }
  // On whole device pixels, as the compositor places the board's copies, so nothing blurs.
  const double px = std::round(x * s) / s, py = std::round(y * s) / s;
  cairo_save(cr);
  cairo_set_source_surface(cr, held.image, px, py);
  cairo_paint_with_alpha(cr, std::clamp(alpha, 0.0, 1.0));
  cairo_restore(cr);
}

void drawDecoStone(cairo_t* cr, double x, double y, double unit, int index) {
  // The remainder is taken twice so a negative index wraps too: with 5 themes, -1 gives -1, then
  // 4.
  int t = ((index % theme::kStoneThemeCount) + theme::kStoneThemeCount) % theme::kStoneThemeCount;
  double cell = 14 * unit;
  // The two values lie three apart modulo six and so differ: t = 0 shows 1 and 4, t = 5 shows 6
  // and 3.
  StoneLook look{&theme::kStoneThemes[t], theme::kPipPalettes[t % theme::kPipPaletteCount],
                 t % 6 + 1, (t + 3) % 6 + 1, true, -1, cell, unit};
  cairo_save(cr);
  cairo_translate(cr, x, y);
  paintStone(cr, look, cell, unit);
  cairo_restore(cr);
}
}  // namespace ui
