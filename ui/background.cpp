// The drifting backdrop of the menu and the other non-playing screens: two layers of faint stones.
#include "ui/background.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "ui/gpu.h"
#include "ui/stones.h"

namespace ui {

namespace {

struct Layer {
  double cell, speed, alpha;  // cell and speed in layout units
};
// The far layer first: it is drawn underneath.
constexpr Layer kLayers[2] = {{20, 6, 55 / 255.0}, {30, -14, 85 / 255.0}};
constexpr double kTilts[8] = {0, 90, 45, -45, -20, 20, 70, -70};

void paintBackdropStone(cairo_t* cr, void* user) {
  const auto* look = static_cast<const StoneLook*>(user);
  paintStone(cr, *look, look->cell, look->unit);
}

struct VeiledLook {
  StoneLook look;
  Veil veil;
};

// The stone as the plain painter paints it, then every pixel dimmed: the same picture as the plain
// one under the veil, edge and shading included.
void paintVeiledBackdropStone(cairo_t* cr, void* user) {
  const auto* v = static_cast<const VeiledLook*>(user);
  paintStone(cr, v->look, v->look.cell, v->look.unit);
  cairo_surface_t* target = cairo_get_target(cr);
  cairo_surface_flush(target);
  unsigned char* data = cairo_image_surface_get_data(target);
  if (!data) return;
  const int stride = cairo_image_surface_get_stride(target);
  const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  // Most of a stone is opaque: there each channel is looked up, the table made by veiledPixel
  // itself so that it rounds alike. That keeps the dimming to a small part of the painting.
  uint32_t opaque[256];
  for (uint32_t c = 0; c < 256; ++c) opaque[c] = veiledPixel(0xFF000000u | c * 0x010101u, v->veil);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      if (p >> 24 == 0xFF)
        row[x] = 0xFF000000u | (opaque[(p >> 16) & 0xFF] & 0xFF0000u) |
                 (opaque[(p >> 8) & 0xFF] & 0xFF00u) | (opaque[p & 0xFF] & 0xFFu);
      else if (p != 0)
        row[x] = veiledPixel(p, v->veil);
    }
  }
  cairo_surface_mark_dirty(target);
}

// A screen's dimmed pictures are a set of their own, some 35 stones: painted all in its first
// frame they would hold it up by some 50 ms, so a few are painted a frame while the veil is still
// laid as a quad.
constexpr int kVeiledPaintsPerFrame = 3;

bool& folding() {
  static bool on = true;
  return on;
}

}  // namespace

int veilLevel(const Veil& veil) {
  return static_cast<int>(std::lround(std::clamp(veil.alpha, 0.0, 1.0) * 255));
}

uint32_t veiledPixel(uint32_t pixel, const Veil& veil) {
  const uint32_t level = static_cast<uint32_t>(veilLevel(veil));
  if (level == 0) return pixel;
  const uint32_t a = pixel >> 24;
  uint32_t out = pixel & 0xFF000000u;
  // In 1/255², so that the one rounding comes last.
  constexpr uint32_t kOne = 255 * 255;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t c = (pixel >> shift) & 0xFF, v = (veil.colour >> shift) & 0xFF;
    out |= ((c * (255 - level) * 255 + v * level * a + kOne / 2) / kOne) << shift;
  }
  return out;
}

unsigned veiledColour(unsigned colour, const Veil& veil) {
  return veiledPixel(0xFF000000u | colour, veil) & 0xFFFFFFu;
}

void setVeilFolding(bool on) { folding() = on; }
bool veilFolding() { return folding(); }

void StoneBackdrop::init(double W, double H, double u) {
  if (!stones.empty() && W == width && H == height) return;
  stones.clear();
  width = W;
  height = H;
  if (W <= 0 || H <= 0) return;
  std::mt19937 rng{std::random_device{}()};
  std::uniform_int_distribution<int> value(1, 6), tilt(0, 7);
  for (const Layer& layer : kLayers) {
    double c = layer.cell * u, rh = 3.5 * c, cw = 2.8 * c;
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
  std::stable_sort(stones.begin(), stones.end(),
                   [](const BgStone& a, const BgStone& b) { return a.alpha < b.alpha; });
}

void StoneBackdrop::update(double dt) {
  for (BgStone& s : stones) {
    s.x += s.speed * dt;
    double m = 2.5 * s.cell;
    if (s.speed > 0 && s.x > width + m)
      s.x -= width + 2 * m;
    else if (s.speed < 0 && s.x < -m)
      s.x += width + 2 * m;
  }
}

namespace {

// The key of a stone's picture under the veil. Dimmed pictures have keys of their own: a screen
// without the veil still finds its plain ones.
const std::string& pictureKey(const StoneBackdrop::BgStone& st, const Veil& veil) {
  static std::string key;  // reused so a warm frame builds its keys without allocating
  char buf[80];
  const int level = veilLevel(veil);
  if (level == 0)
    std::snprintf(buf, sizeof buf, "bg|%d|%d|%.1f", st.valueA, st.valueB, st.cell);
  else
    std::snprintf(buf, sizeof buf, "bg|%d|%d|%.1f|%06x|%d", st.valueA, st.valueB, st.cell,
                  veil.colour & 0xFFFFFFu, level);
  key.assign(buf);
  return key;
}

SDL_Texture* picture(const StoneBackdrop::BgStone& st, const Veil& veil, double u) {
  const double s = gpuScale();
  VeiledLook look{{&theme::kStoneThemes[0], theme::kPipPalettes[0], st.valueA, st.valueB, true,
                   -1, st.cell, u},
                  veil};
  const bool plain = veilLevel(veil) == 0;
  return gpuTexture(pictureKey(st, veil), static_cast<int>(std::lround(2 * st.cell * s)),
                    static_cast<int>(std::lround(st.cell * s)),
                    plain ? &paintBackdropStone : &paintVeiledBackdropStone,
                    plain ? static_cast<void*>(&look.look) : &look);
}

}  // namespace

Veil StoneBackdrop::foldable(double u, const Veil& veil) const {
  if (!veilFolding()) return {};
  const double s = gpuScale();
  int painted = 0;
  bool ready = true;
  for (const BgStone& st : stones) {
    if (gpuTextureReady(pictureKey(st, veil), static_cast<int>(std::lround(2 * st.cell * s)),
                        static_cast<int>(std::lround(st.cell * s))))
      continue;
    ready = false;
    if (painted == kVeiledPaintsPerFrame) break;
    picture(st, veil, u);
    painted += 1;
  }
  return ready ? veil : Veil{};
}

void StoneBackdrop::draw(double u, const Veil& veil) const {
  for (const BgStone& st : stones) {
    SDL_Texture* tex = picture(st, veil, u);
    if (tex) gpuBlitRotated(tex, st.x + st.cell, st.y + st.cell / 2, 2 * st.cell, st.cell, st.angle, st.alpha);
  }
}

}  // namespace ui
