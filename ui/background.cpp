// The drifting backdrop of the menu and the other non-playing screens: two layers of faint stones.
#include "ui/background.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "ui/fireworks.h"
#include "ui/gpu.h"
#include "ui/stones.h"
#include "ui/widgets.h"

namespace ui {

namespace {

// Each layer's numbers are multiplied by u when init lays the stones out, and the sign of speed
// sets the direction of drift.
struct Layer {
  double cell, speed, alpha;  // cell and speed in layout units
};
// The far layer first: it is drawn underneath.
constexpr Layer kLayers[2] = {{20, 6, 55 / 255.0}, {30, -14, 85 / 255.0}};
// Degrees; init draws an index from 0 to 7, so the array's length and that range must change
// together.
constexpr double kTilts[8] = {0, 90, 45, -45, -20, 20, 70, -70};

void paintBackdropStone(cairo_t* cr, void* user) {
  const auto* look = static_cast<const StoneLook*>(user);
  paintStone(cr, *look, look->cell, look->unit);
}

}  // namespace

void StoneBackdrop::init(double W, double H, double u) {
  if (!stones.empty() && W == width && H == height) return;
  stones.clear();
  width = W;
  height = H;
  // The list stays empty here, so update and draw do nothing and the next init tries again.
  if (W <= 0 || H <= 0) return;
  std::mt19937 rng{std::random_device{}()};
  std::uniform_int_distribution<int> value(1, 6), tilt(0, 7);
  for (const Layer& layer : kLayers) {
    double c = layer.cell * u, rh = 3.5 * c, cw = 2.8 * c;
    // The spare rows and columns reach past the edges: with c = 20, W = 800 and H = 600, cw is 56
    // and rh 70, giving 17 columns from x = -56 to 840 and 10 rows from y = -20 to 610.
    int rows = static_cast<int>(H / rh), count = static_cast<int>(W / cw) + 3;
    for (int i = 0; i < rows + 2; ++i) {
      double offset = i % 2 == 1 ? cw / 2 : 0;
      for (int j = 0; j < count; ++j) {
        BgStone s;
        s.x = j * cw - cw + offset;
        s.y = i * rh - c;
        s.valueA = value(rng);
        s.valueB = value(rng);
        s.angle = kTilts[tilt(rng)];
        s.speed = layer.speed * u;
        s.cell = c;
        s.alpha = layer.alpha;
        stones.push_back(s);
      }
    }
  }
  // draw follows this order, so the fainter layer must come first to lie underneath.
  std::stable_sort(stones.begin(), stones.end(),
                   [](const BgStone& a, const BgStone& b) { return a.alpha < b.alpha; });
}

void StoneBackdrop::update(double dt) {
  for (BgStone& s : stones) {
    s.x += s.speed * dt;
    // A turned 2 × 1 cell image reaches at most about 2.12 cells right of x, so at 2.5 cells past
    // an edge it is out of sight and the jump to the other side doesn't show.
    double m = 2.5 * s.cell;
    if (s.speed > 0 && s.x > width + m)
      s.x -= width + 2 * m;
    else if (s.speed < 0 && s.x < -m)
      s.x += width + 2 * m;
  }
}

namespace {

// The key of a stone's picture, the same for every screen that shows the backdrop.
const std::string& pictureKey(const StoneBackdrop::BgStone& st) {
  static std::string key;  // reused so a warm frame builds its keys without allocating
  char buf[64];
  // Angle and alpha stay out of the key because the blit applies them, so differently tilted
  // stones share one picture.
  std::snprintf(buf, sizeof buf, "bg|%d|%d|%.1f", st.valueA, st.valueB, st.cell);
  key.assign(buf);
  return key;
}

SDL_Texture* picture(const StoneBackdrop::BgStone& st, double u) {
  const double s = gpuScale();
  StoneLook look{&theme::kStoneThemes[0], theme::kPipPalettes[0], st.valueA, st.valueB, true,
                 -1, st.cell, u};
  return gpuTexture(pictureKey(st), static_cast<int>(std::lround(2 * st.cell * s)),
                    static_cast<int>(std::lround(st.cell * s)), &paintBackdropStone, &look);
}

}  // namespace

void StoneBackdrop::draw(double u) const {
  for (const BgStone& st : stones) {
    SDL_Texture* tex = picture(st, u);
    // The blit wants the centre, while x and y are the corner of a 2·cell × cell image.
    if (tex) gpuBlitRotated(tex, st.x + st.cell, st.y + st.cell / 2, 2 * st.cell, st.cell, st.angle, st.alpha);
  }
}

void drawVeiledBackdrop(const Ctx& ctx, const StoneBackdrop& backdrop, unsigned fill,
                        const Veil& veil, const Fireworks* fireworks) {
  const double W = ctx.width, H = ctx.height;
  gpuQuad(W / 2, H / 2, W, H, 0, fill, 1);
  backdrop.draw(unitOf(ctx));
  if (fireworks) fireworks->draw();
  // Calls are replayed in the order recorded, so the veil must come last to cover both stones and
  // fireworks.
  gpuQuad(W / 2, H / 2, W, H, 0, veil.colour, veil.alpha);
}

}  // namespace ui
