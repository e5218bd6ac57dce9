// The stone backdrop: layout per window size, drift and wrap-around, shared textures, and the
// veiled backdrop taking the same pictures.
#include "ui/background.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "tests/support/frame_harness.h"
#include "ui/gpu.h"

namespace {

TEST(Backdrop, LayoutFollowsTheWindowSize) {
  struct Case {
    double W, H, u;
    int far, near;  // stones per layer
  } cases[] = {
      // u = 3.75: far cell 75 → 2 + 2 rows of int(800/210) + 3 = 6; near cell 112.5 → 1 + 2 rows of 5.
      {800, 600, 3.75, 24, 15},
      {1920, 1080, 6.75, 4 * 8, 3 * 6},
      {640, 480, 3, 4 * 6, 3 * 5},
  };
  for (const Case& k : cases) {
    ui::StoneBackdrop b;
    b.init(k.W, k.H, k.u);
    int far = 0, near = 0;
    for (size_t i = 0; i < b.stones.size(); ++i) {
      const auto& s = b.stones[i];
      bool isFar = s.alpha < 0.3;
      (isFar ? far : near) += 1;
      if (!isFar) {
        EXPECT_GE(int(i), far) << "the far layer is drawn first";
      }
      EXPECT_EQ(s.cell, (isFar ? 20 : 30) * k.u);
      EXPECT_EQ(s.speed, (isFar ? 6 : -14) * k.u);
      EXPECT_GE(s.valueA, 1);
      EXPECT_LE(s.valueA, 6);
      EXPECT_GE(s.valueB, 1);
      EXPECT_LE(s.valueB, 6);
      EXPECT_TRUE(std::set<double>({0, 90, 45, -45, -20, 20, 70, -70}).count(s.angle));
    }
    EXPECT_EQ(far, k.far) << k.W;
    EXPECT_EQ(near, k.near) << k.W;
    // Staggered rows: row 0 starts one column left of the window, row 1 half a column later.
    double c = 20 * k.u, cw = 2.8 * c;
    EXPECT_DOUBLE_EQ(b.stones[0].x, -cw);
    EXPECT_DOUBLE_EQ(b.stones[0].y, -c);
    int perRow = int(k.W / cw) + 3;
    EXPECT_DOUBLE_EQ(b.stones[perRow].x, -cw + cw / 2);
    EXPECT_DOUBLE_EQ(b.stones[perRow].y, 3.5 * c - c);
  }
}

TEST(Backdrop, SameSizeKeepsTheStonesAndZeroSizeHasNone) {
  ui::StoneBackdrop b;
  b.init(800, 600, 3.75);
  auto values = [&] {
    std::vector<std::tuple<int, int, double>> v;
    for (const auto& s : b.stones) v.emplace_back(s.valueA, s.valueB, s.angle);
    return v;
  };
  auto before = values();
  b.update(0.5);
  double x0 = b.stones[0].x;
  b.init(800, 600, 3.75);
  EXPECT_EQ(values(), before);
  EXPECT_EQ(b.stones[0].x, x0);

  b.init(0, 600, 3.75);
  EXPECT_TRUE(b.stones.empty());
  b.init(0, 600, 3.75);
  EXPECT_TRUE(b.stones.empty());
  b.init(800, 600, 3.75);
  EXPECT_FALSE(b.stones.empty());
}

TEST(Backdrop, StonesWrapAroundKeepingTheirRow) {
  ui::StoneBackdrop b;
  b.width = 800;
  b.height = 600;
  ui::StoneBackdrop::BgStone right;
  right.cell = 10;
  right.speed = 100;
  right.x = 800 + 25 - 1;  // m = 25
  right.y = 77;
  ui::StoneBackdrop::BgStone left = right;
  left.speed = -100;
  left.x = -25 + 1;
  b.stones = {right, left};
  b.update(0.01);  // both land exactly on the margin: not yet beyond it
  EXPECT_DOUBLE_EQ(b.stones[0].x, 825);
  EXPECT_DOUBLE_EQ(b.stones[1].x, -25);
  b.update(0.01);
  EXPECT_DOUBLE_EQ(b.stones[0].x, 826 - 850);
  EXPECT_DOUBLE_EQ(b.stones[1].x, -26 + 850);
  EXPECT_EQ(b.stones[0].y, 77);
  EXPECT_EQ(b.stones[1].y, 77);
}

TEST(Backdrop, StonesWithTheSameValuesShareOneTexture) {
  testsupport::FrameHarness h(400, 300);
  ui::StoneBackdrop b;
  double u = 300 / 160.0;
  b.init(400, 300, u);
  std::set<std::tuple<int, int, double>> distinct;
  for (const auto& s : b.stones) distinct.emplace(s.valueA, s.valueB, s.cell);
  h.begin();
  b.draw(u);
  EXPECT_EQ(ui::gpuDrawCalls(), int(b.stones.size()));
  EXPECT_EQ(ui::gpuCacheSize(), int(distinct.size()));
  EXPECT_LE(ui::gpuCacheSize(), 72);
  h.end();
}

// A veiled screen shows the menu's own pictures of the stones, with the veil laid over them: it
// paints and keeps no set of its own.
TEST(Backdrop, AVeiledBackdropKeepsNoPicturesOfItsOwn) {
  testsupport::FrameHarness h(400, 300);
  ui::StoneBackdrop b;
  double u = 300 / 160.0;
  b.init(400, 300, u);
  ui::Ctx& ctx = h.begin();
  b.draw(u);
  const int pictures = ui::gpuCacheSize();
  const int64_t bytes = ui::gpuCacheBytes();
  ui::drawVeiledBackdrop(ctx, b, 0x2a3f6b, {0x1a1a2e, 0.87});
  ui::drawVeiledBackdrop(ctx, b, 0x2b4a3a, {0x1e2a45, 0.73});
  EXPECT_EQ(ui::gpuCacheSize(), pictures);
  EXPECT_EQ(ui::gpuCacheBytes(), bytes);
  h.end();
}

}  // namespace
