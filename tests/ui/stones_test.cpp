// Stone painter, overlays and obstacles: values by rotation, theme rows, bounds, numerals, pips,
// and the dark edge of faint pip colours.
#include "ui/obstacles.h"
#include "ui/stone_overlays.h"
#include "ui/stone_pictures.h"
#include "ui/stones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/support/frame_harness.h"
#include "tests/ui/canvas.h"
#include "ui/gpu.h"

namespace {

using uitest::Canvas;

mi::Stone domino(int a, int b, int rotation) {
  mi::Stone s;
  s.pips = {a, b};
  s.rotation = rotation;
  return s;
}

TEST(StoneFace, ValuesAndOrientationFollowTheRotation) {
  struct Case {
    std::vector<int> pips;
    int rotation;
    int a, b;
    bool horizontal;
  } cases[] = {
      {{2, 5}, 0, 2, 5, true},  {{2, 5}, 1, 2, 5, false}, {{2, 5}, 2, 5, 2, true},
      {{2, 5}, 3, 5, 2, false}, {{4}, 2, 4, 4, true},     {{}, 1, 1, 1, false},
  };
  for (const Case& k : cases) {
    mi::Stone s;
    s.pips = k.pips;
    s.rotation = k.rotation;
    ui::StoneFace f = ui::stoneFace(s);
    EXPECT_EQ(f.valueA, k.a) << k.rotation;
    EXPECT_EQ(f.valueB, k.b) << k.rotation;
    EXPECT_EQ(f.horizontal, k.horizontal) << k.rotation;
  }
}

TEST(ThemeRows, ChangeWithTheLevel) {
  struct Case {
    int level, themeRow, paletteRow, background, decor;
  } cases[] = {
      {1, 0, 0, 0, 0},   {2, 0, 0, 0, 1},  {3, 0, 1, 0, 2},   {5, 0, 2, 0, 4},  {8, 0, 3, 0, 7},
      {10, 0, 4, 0, 9},  {11, 1, 0, 1, 0}, {170, 16, 4, 6, 9}, {171, 0, 0, 7, 0}, {0, 0, 0, 0, 9},
      {-25, 0, 0, 0, 4},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(theme::themeRow(k.level), k.themeRow) << k.level;
    EXPECT_EQ(theme::paletteRow(k.level), k.paletteRow) << k.level;
    EXPECT_EQ(theme::backgroundRow(k.level), k.background) << k.level;
    EXPECT_EQ(theme::decorRow(k.level), k.decor) << k.level;
  }
}

TEST(PaintStone, EveryThemePaintsWithinItsImage) {
  const double c = 50, u = 3;
  const int pad = 20;
  for (int t = 0; t < theme::kStoneThemeCount; ++t) {
    for (bool hz : {true, false}) {
      for (double joker : {-1.0, 2.0}) {
        int W = hz ? 2 * c : c, H = hz ? c : 2 * c;
        Canvas cv(W + 2 * pad, H + 2 * pad);
        ui::StoneLook look{&theme::kStoneThemes[t], theme::kPipPalettes[t % 5], 6, 9, hz, joker, c, u};
        cairo_translate(cv.cr, pad, pad);
        ui::paintStone(cv.cr, look, c, u);
        int inside = 0, outside = 0;
        for (int y = 0; y < cv.h; ++y)
          for (int x = 0; x < cv.w; ++x) {
            bool in = x >= pad && x < pad + W && y >= pad && y < pad + H;
            if (cv.at(x, y) >> 24) (in ? inside : outside) += 1;
          }
        EXPECT_EQ(outside, 0) << "theme " << t << (hz ? " horizontal" : " vertical");
        EXPECT_GT(inside, W * H / 4) << "theme " << t;
      }
    }
  }
}

TEST(PaintStone, TheDividerStaysOnTheBody) {
  // At the divider's line but off the body: above and below the Bone's waist, and in the gap
  // between TwinFlower's flowers. Nothing may be painted there, not even the shadow.
  const double c = 100, u = 2;
  struct Case {
    int themeRow;
    int x, y;
  } cases[] = {{3, 100, 25}, {3, 100, 76}, {12, 100, 50}, {12, 100, 30}};
  for (const Case& k : cases) {
    Canvas cv(2 * c, c);
    ui::StoneLook look{&theme::kStoneThemes[k.themeRow], theme::kPipPalettes[0], 1, 2, true, -1, c, u};
    ui::paintStone(cv.cr, look, c, u);
    EXPECT_EQ(cv.at(k.x, k.y) >> 24, 0u) << "theme " << k.themeRow << " at " << k.x << "," << k.y;
  }
}

TEST(PipFit, FactorsComeFromTheSearch) {
  for (int shape : {0, 1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15}) {
    for (bool hz : {true, false}) {
      for (bool numerals : {false, true}) {
        double f = ui::pipFitFactor(shape, hz, numerals);
        // 1.00, 0.98, ..., 0.44, or 0.42 when nothing fits.
        double steps = (1 - f) / 0.02;
        EXPECT_NEAR(steps, std::round(steps), 1e-9) << shape;
        EXPECT_GE(f, 0.42) << shape;
        EXPECT_LE(f, 1.0) << shape;
        EXPECT_EQ(ui::pipFitFactor(shape, hz, numerals), f);  // stable once found
      }
    }
  }
  // A plain rounded body leaves the pips their full box; a rhombus has no room at all.
  EXPECT_EQ(ui::pipFitFactor(theme::Rounded, true, false), 1.0);
  EXPECT_EQ(ui::pipFitFactor(theme::Diamond, true, false), 0.42);
  EXPECT_LT(ui::pipFitFactor(theme::TwinDisc, true, false), 1.0);
  EXPECT_EQ(ui::pipFitFactor(theme::TwinDisc, true, false), ui::pipFitFactor(theme::TwinDisc, false, false));
}

TEST(PaintStone, NumeralsForZeroAndForValuesAboveSix) {
  const unsigned* pal = theme::kPipPalettes[0];
  const double c = 100;
  struct Case {
    int themeRow;
    int value;
    unsigned expect;  // colour that must show in the half, 0 for none of the palette
  } cases[] = {
      {1, 0, pal[1]},   // "0" in colour 1
      {1, 9, pal[6]},   // "9" in colour 6
      {1, 3, pal[3]},
      {0, 7, 0},        // a pip theme shows nothing for 7
      {0, 0, 0},
      {0, 4, pal[4]},
  };
  for (const Case& k : cases) {
    Canvas cv(2 * c, c);
    ui::StoneLook look{&theme::kStoneThemes[k.themeRow], pal, k.value, 1, true, -1, c, 2};
    ui::paintStone(cv.cr, look, c, 2);
    int shown = 0;
    for (int v = 1; v <= 6; ++v) {
      int n = cv.count(pal[v], 0, 0, int(c), int(c));
      if (pal[v] == k.expect) {
        EXPECT_GT(n, 20) << "value " << k.value;
      } else {
        shown += n;
      }
    }
    EXPECT_EQ(shown, 0) << "value " << k.value << " on theme " << k.themeRow;
  }
}

TEST(PaintStone, TheRoughEdgeIsTheSameOnEveryCall) {
  ui::StoneLook look{&theme::kStoneThemes[14], theme::kPipPalettes[0], 2, 3, true, -1, 60, 2};
  Canvas first(120, 60), again(120, 60), other(90, 180);
  ui::paintStone(first.cr, look, 60, 2);
  ui::StoneLook tall = look;
  tall.horizontal = false;
  ui::paintStone(other.cr, tall, 90, 2);
  ui::paintStone(again.cr, look, 60, 2);
  EXPECT_EQ(first.bytes(), again.bytes());
}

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

TEST(Obstacle, ARockFadesAndKeepsItsLookById) {
  const double c = 100, u = 1;
  auto paint = [&](int id, double vanish) {
    auto cv = std::make_unique<Canvas>(100, 100);
    mi::Obstacle o;
    o.id = id;
    o.vanishTime = vanish;
    ui::drawObstacle(cv->cr, o, 0, 0, c, u);
    return cv;
  };
  auto full = paint(1003, 0);
  auto other = paint(1004, 0);
  auto again = paint(1003, 0);
  EXPECT_EQ(full->bytes(), again->bytes());
  EXPECT_NE(full->bytes(), other->bytes());

  // Where the plain block shows, a rock fading out at 0.25 s is at half opacity.
  auto faded = paint(1003, 0.25);
  int checked = 0;
  for (int y = 10; y < 90; y += 3)
    for (int x = 10; x < 90; x += 3) {
      uint32_t p = full->at(x, y);
      if ((p >> 24) != 255) continue;
      unsigned rgb = p & 0xFFFFFF;
      if (rgb != 0x5d4e37 && rgb != 0x4a5568 && rgb != 0x5c3a21) continue;  // base colours
      EXPECT_NEAR(double(faded->at(x, y) >> 24), 127.5, 1.5);
      ++checked;
    }
  EXPECT_GT(checked, 5);
}

TEST(Obstacle, DiamondGlowFollowsTheSpinAngle) {
  const double c = 100, u = 1;
  double m = 0.06 * c, S = c - 2 * m, cx = m + S / 2;
  int px = int(cx + 0.25 * S), py = int(cx + 0.25 * S);  // inside the glow, outside the gem
  struct Case {
    double angle, alpha;
  } cases[] = {{0, 0.14}, {M_PI / 2, 0.2}};
  for (const Case& k : cases) {
    Canvas cv(100, 100);
    mi::Obstacle o;
    o.diamond = true;
    o.angle = k.angle;
    ui::drawObstacle(cv.cr, o, 0, 0, c, u);
    EXPECT_NEAR(double(cv.at(px, py) >> 24), k.alpha * 255, 1.5) << k.angle;
  }
}

TEST(PipContrast, MeasuresAsTheWebGuidelinesDo) {
  EXPECT_NEAR(ui::contrastRatio(0x000000, 0xffffff), 21, 1e-9);
  EXPECT_NEAR(ui::contrastRatio(0xffffff, 0x000000), 21, 1e-9);
  EXPECT_NEAR(ui::contrastRatio(0x3a7c5a, 0x3a7c5a), 1, 1e-9);
  EXPECT_NEAR(ui::contrastRatio(0x777777, 0xffffff), 4.48, 0.01);
  // The pairs players could hardly read: palette colour 4 on the gold twin disc, the bright
  // palette on the yellow dog-ear; and two that read well.
  struct Case {
    int themeRow;
    unsigned colour;
    bool edged;
  };
  const Case cases[] = {
      {5, theme::kPipPalettes[0][4], true},  {13, theme::kPipPalettes[3][3], true},
      {13, theme::kPipPalettes[3][4], true}, {0, theme::kPipPalettes[1][1], false},
      {5, theme::kPipPalettes[1][4], false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "theme " << c.themeRow << " colour " << std::hex
                                    << c.colour);
    const theme::StoneTheme& th = theme::kStoneThemes[c.themeRow];
    EXPECT_EQ(ui::pipNeedsEdge(th, c.colour), c.edged);
    EXPECT_EQ(ui::pipContrast(th, c.colour) < 3, c.edged);
    EXPECT_LE(ui::pipContrast(th, c.colour), ui::contrastRatio(c.colour, th.face));
  }
}

// The darkest pixel of a ring just outside a value-1 pip's disc, on its left (clear of the
// pip's shadow, which falls to the lower right).
int ringDarkness(int themeRow, int palette) {
  const double c = 100, u = 2;
  Canvas cv(2 * c, c);
  ui::StoneLook look{&theme::kStoneThemes[themeRow], theme::kPipPalettes[palette], 1, 1, true,
                     -1, c, u};
  ui::paintStone(cv.cr, look, c, u);
  const double P = (c - 12) * ui::pipFitFactor(theme::kStoneThemes[themeRow].shape, true, false);
  const double r = 0.1 * P;
  const uint32_t p = cv.at(int(c / 2 - 1.09 * r), int(c / 2));
  return std::max({int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)});
}

TEST(PipContrast, FaintPipsGetADarkEdgeAndOthersNone) {
  // Theme 0 shows pips. Value 1 in palette 3 (0xef5350) is faint on its cream face, in
  // palette 0 (0xc62828) it is not.
  ASSERT_TRUE(ui::pipNeedsEdge(theme::kStoneThemes[0], theme::kPipPalettes[3][1]));
  ASSERT_FALSE(ui::pipNeedsEdge(theme::kStoneThemes[0], theme::kPipPalettes[0][1]));
  EXPECT_LT(ringDarkness(0, 3), 0x70);
  EXPECT_GT(ringDarkness(0, 0), 0xc0);
}

// Pixels of a numeral stone darker than 0x50 in every channel.
int darkPixels(int themeRow, int palette, int value) {
  const double c = 100, u = 2;
  Canvas cv(2 * c, c);
  ui::StoneLook look{&theme::kStoneThemes[themeRow], theme::kPipPalettes[palette], value, value,
                     true, -1, c, u};
  ui::paintStone(cv.cr, look, c, u);
  int n = 0;
  for (int y = 0; y < cv.h; ++y)
    for (int x = 0; x < cv.w; ++x) {
      const uint32_t p = cv.at(x, y);
      n += (p >> 24) == 0xFF && ((p >> 16) & 0xFF) < 0x50 && ((p >> 8) & 0xFF) < 0x50 &&
           (p & 0xFF) < 0x50;
    }
  return n;
}

TEST(PipContrast, FaintNumeralsGetADarkEdgeAndOthersNone) {
  // Theme 1 shows numerals on pale blue: the bright palette's 4 (0xffa726) is faint there,
  // palette 0's 2 (0x1565c0) is not; neither colour is itself that dark.
  ASSERT_TRUE(ui::pipNeedsEdge(theme::kStoneThemes[1], theme::kPipPalettes[3][4]));
  ASSERT_FALSE(ui::pipNeedsEdge(theme::kStoneThemes[1], theme::kPipPalettes[0][2]));
  EXPECT_GT(darkPixels(1, 3, 4), 100);
  EXPECT_EQ(darkPixels(1, 0, 2), 0);
}

}  // namespace
