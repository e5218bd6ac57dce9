// The overlays over a stone: the fuse's countdown and spark, the joker's rim and the padlock.
#include "ui/stone_overlays.h"

#include <gtest/gtest.h>

#include "tests/ui/canvas.h"
#include "tests/ui/domino.h"

namespace {

using uitest::Canvas;
using uitest::domino;

TEST(Overlay, CountdownTurnsRedBelowFiveSeconds) {
  struct Case {
    double fuseLeft;
    bool red;
  } cases[] = {{4.9, true}, {5.0, false}, {0.5, true}};
  for (const Case& k : cases) {
    Canvas cv(200, 100);
    mi::Stone s = domino(1, 2, 0);
    s.dynamite = true;
    s.fuseLeft = k.fuseLeft;
    s.fuseTotal = 10;
    ui::drawStoneOverlay(cv.cr, s, 0, 0, 100, 1, 0);
    // The countdown sits at the bottom middle; only its glyphs are opaque pure red.
    int red = cv.count(0xff0000, 60, 70, 140, 100);
    int white = cv.count(0xffffff, 60, 70, 140, 100);
    EXPECT_EQ(red > 0, k.red) << k.fuseLeft;
    EXPECT_EQ(white > 0, !k.red) << k.fuseLeft;
  }
}

TEST(Overlay, SparkRunsFromTheStickToTheFuseTip) {
  // With u = 10 the white core of the spark is several pixels wide.
  const double c = 100, u = 10;
  double e = 0.15 * c, f = 0.45 * c, cx = c, top = 50 - 0.3 * f;
  struct Case {
    double left, total;
    double sx, sy;
  } cases[] = {
      {10, 10, cx, top},                        // unburnt: at the stick
      {3, 0, cx + 1.5 * e, top - 0.4 * f},      // no fuse length: at the tip
  };
  for (const Case& k : cases) {
    Canvas cv(200, 100);
    mi::Stone s = domino(1, 2, 0);
    s.dynamite = true;
    s.fuseLeft = k.left;
    s.fuseTotal = k.total;
    ui::drawStoneOverlay(cv.cr, s, 0, 0, c, u, 0);
    EXPECT_EQ(cv.at(int(k.sx), int(k.sy)), 0xFFFFFFFFu) << k.total;
  }
}

TEST(Overlay, JokerRimAndPadlockTogether) {
  const double c = 100, u = 2;
  Canvas cv(200, 100);
  mi::Stone s = domino(1, 2, 0);
  s.joker = true;
  s.fixed = true;
  ui::drawStoneOverlay(cv.cr, s, 0, 0, c, u, 0);
  // The rim runs 4 px inside the image; the padlock body is gold below the centre.
  EXPECT_GT(cv.at(100, 4) >> 24, 100u);
  EXPECT_EQ(cv.at(85, 60), 0xFFDAA520u);
  Canvas plain(200, 100);
  ui::drawStoneOverlay(plain.cr, domino(1, 2, 0), 0, 0, c, u, 0);
  // A stone with none of the three flags gets no overlay at all.
  for (int y = 0; y < 100; y += 7)
    for (int x = 0; x < 200; x += 7) EXPECT_EQ(plain.at(x, y), 0u);
}

}  // namespace
