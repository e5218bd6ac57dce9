// Stone painter: values by rotation, theme rows, bounds, numerals, pips, and the dark edge of faint
// pip colours.
#include "ui/stones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/ui/canvas.h"
#include "tests/ui/domino.h"

namespace {

using uitest::Canvas;
using uitest::domino;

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
