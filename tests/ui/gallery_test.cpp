// The gallery: every stone theme, orientation, overlay and obstacle in one picture per display
// scale, written to the build directory for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/support/frame_harness.h"
#include "tests/ui/domino.h"
#include "ui/draw.h"
#include "ui/gpu.h"
#include "ui/obstacles.h"
#include "ui/stone_overlays.h"
#include "ui/stone_pictures.h"
#include "ui/stones.h"

namespace {

using testsupport::FrameHarness;
using uitest::domino;

constexpr int kW = 600, kRowH = 92, kTop = 10;
constexpr int kH = kTop + theme::kStoneThemeCount * kRowH + 2 * kRowH + 10;

// The first level that shows theme t with pip palette t mod 5.
int levelFor(int t) { return t * 10 + 1 + 2 * (t % theme::kPipPaletteCount); }

struct Placed {
  double x, y, w, h;
};

// Paints the whole gallery into one frame; returns where the board stones went.
std::vector<Placed> paintGallery(FrameHarness& h) {
  std::vector<Placed> placed;
  ui::Ctx& ctx = h.begin(1.0);
  ui::gpuQuad(ctx.width / 2, ctx.height / 2, ctx.width, ctx.height, 0, theme::kBackgrounds[0], 1);
  const double u = 2;
  ui::TextStyle label;
  label.size = 12;
  label.bold = true;
  for (int t = 0; t < theme::kStoneThemeCount; ++t) {
    double y = kTop + t * kRowH;
    ui::drawText(ctx.cr, 6, y + 4, std::to_string(t), label);
    double x = 30;
    auto put = [&](int a, int b, int rot, double cell) {
      mi::Stone s = domino(a, b, rot);
      bool hz = rot % 2 == 0;
      ui::drawStone(s, x, y, cell, u, levelFor(t), 1, 0);
      placed.push_back({x, y, hz ? 2 * cell : cell, hz ? cell : 2 * cell});
      x += (hz ? 2 * cell : cell) + 8;
    };
    put(1, 2, 0, 40);
    put(3, 4, 0, 40);
    put(5, 6, 0, 40);
    put(0, 9, 0, 40);
    put(2, 5, 1, 40);
    put(6, 3, 3, 40);  // rotation 3 shows the second value on top
    put(1, 6, 0, 24);
    put(4, 5, 1, 24);
  }

  double y = kTop + theme::kStoneThemeCount * kRowH + 6;
  double x = 30, c = 40;
  mi::Stone joker = domino(3, 3, 0);
  joker.joker = true;
  ui::drawStoneCairo(ctx.cr, joker, x, y, c, u, 1, 1, 0.0);
  ui::drawStoneOverlay(ctx.cr, joker, x, y, c, u, 1.0);
  x += 2 * c + 8;
  ui::drawStoneCairo(ctx.cr, joker, x, y, c, u, 31, 0.6, 4.5);
  x += 2 * c + 8;
  mi::Stone tnt = domino(2, 4, 0);
  tnt.dynamite = true;
  tnt.fuseLeft = 4.9;
  tnt.fuseTotal = 10;
  ui::drawStone(tnt, x, y, c, u, 1, 1, 0);
  ui::drawStoneOverlay(ctx.cr, tnt, x, y, c, u, 1.0);
  x += 2 * c + 8;
  mi::Stone weight = domino(5, 1, 1);
  weight.fixed = true;
  ui::drawStone(weight, x, y, c, u, 1, 1, 0);
  ui::drawStoneOverlay(ctx.cr, weight, x, y, c, u, 1.0);
  x += c + 8;
  mi::Stone both = domino(6, 6, 0);
  both.fixed = true;
  both.joker = true;
  ui::drawStone(both, x, y, c, u, 1, 1, 0);
  ui::drawStoneOverlay(ctx.cr, both, x, y, c, u, 1.0);
  x += 2 * c + 8;
  mi::Stone lit = domino(1, 1, 0);
  lit.dynamite = true;
  lit.fuseLeft = 12;
  lit.fuseTotal = 12;
  ui::drawStone(lit, x, y, c, u, 1, 1, 15);  // tilted, as a held stone may be
  ui::drawStoneOverlay(ctx.cr, lit, x, y, c, u, 1.0);

  y += kRowH;
  x = 30;
  for (int i = 0; i < 4; ++i) {
    mi::Obstacle rock;
    rock.id = 1000 + i;
    rock.vanishTime = i == 3 ? 0.25 : 0;
    ui::drawObstacle(ctx.cr, rock, x, y, c, u);
    x += c + 8;
  }
  for (double angle : {0.0, 1.2, 2.6}) {
    mi::Obstacle gem;
    gem.id = 1010;
    gem.diamond = true;
    gem.angle = angle;
    ui::drawObstacle(ctx.cr, gem, x, y, c, u);
    x += c + 8;
  }
  for (int i = 0; i < 3; ++i) {
    ui::drawDecoStone(ctx.cr, x, y, 2, i * 5);
    x += 28 * 2 + 8;
  }
  h.end();
  return placed;
}

TEST(Gallery, EveryThemeAtDisplayScaleOneAndTwo) {
  for (double scale : {1.0, 2.0}) {
    FrameHarness h(kW, kH, scale);
    ASSERT_TRUE(h.ok());
    std::vector<Placed> placed = paintGallery(h);
    char path[256];
    std::snprintf(path, sizeof path, "%s/ui-gallery-x%d.png", MIRELTO_BINARY_DIR, int(scale));
    EXPECT_TRUE(h.writePng(path)) << path;
    // Every stone reached the picture: the middle of its first half is no longer background.
    uint32_t bg = 0xFF000000u | theme::kBackgrounds[0];
    for (const Placed& p : placed) {
      double half = std::min(p.w, p.h);
      int px = int((p.x + 0.35 * half) * scale), py = int((p.y + 0.5 * half) * scale);
      EXPECT_NE(h.pixel(px, py), bg) << p.x << "," << p.y << " at scale " << scale;
    }
  }
}

}  // namespace
