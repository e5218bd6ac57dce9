// Board stones as cached pictures: their values by rotation, and one picture per look.
#include "ui/stone_pictures.h"

#include <gtest/gtest.h>

#include "tests/support/frame_harness.h"
#include "tests/ui/domino.h"
#include "ui/gpu.h"
#include "ui/stones.h"

namespace {

using uitest::domino;

TEST(DrawStone, CachedStonesShowTheirValuesByRotation) {
  testsupport::FrameHarness h(200, 200, 2);
  const unsigned* pal = theme::kPipPalettes[0];
  auto hasColour = [&](unsigned rgb, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (h.pixel(x, y) == (0xFF000000u | rgb)) return true;
    return false;
  };
  h.begin();
  ui::drawStone(domino(1, 6, 2), 0, 0, 50, 2, 1, 1, 0);   // 6 left of 1
  ui::drawStone(domino(2, 5, 1), 0, 100, 50, 2, 1, 1, 0); // 2 above 5
  h.end();
  // Device pixels at scale 2: the horizontal stone is 200 × 100, the vertical one 100 × 200.
  EXPECT_TRUE(hasColour(pal[6], 0, 0, 100, 100));
  EXPECT_FALSE(hasColour(pal[1], 0, 0, 100, 100));
  EXPECT_TRUE(hasColour(pal[1], 100, 0, 200, 100));
  EXPECT_TRUE(hasColour(pal[2], 0, 200, 100, 300));
  EXPECT_TRUE(hasColour(pal[5], 0, 300, 100, 400));
  EXPECT_FALSE(hasColour(pal[5], 100, 200, 200, 400));  // nothing right of a vertical stone
  EXPECT_EQ(ui::gpuCacheSize(), 2);
  EXPECT_EQ(ui::gpuDrawCalls(), 2);

  // The same stone again is a hit; another level's look is another picture.
  h.begin();
  ui::drawStone(domino(1, 6, 2), 0, 0, 50, 2, 1, 1, 0);
  ui::drawStone(domino(1, 6, 2), 0, 0, 50, 2, 11, 1, 0);
  h.end();
  EXPECT_EQ(ui::gpuCacheSize(), 3);
}

}  // namespace
