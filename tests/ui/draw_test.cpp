// Drawing primitives and text, checked by pixel on cairo image surfaces.
#include "ui/draw.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/ui/canvas.h"

namespace {

using uitest::Canvas;

TEST(Colour, ChannelsComeFromRgbAndTheTopByteIsIgnored) {
  Canvas c(2, 1);
  ui::fillRect(c.cr, {0, 0, 1, 1}, 0xAB123456, 1);
  ui::fillRect(c.cr, {1, 0, 1, 1}, 0xff0000, 0.5);
  EXPECT_EQ(c.at(0, 0), 0xFF123456u);
  // Premultiplied half red.
  EXPECT_EQ(c.alphaAt(1, 0), 128);
  EXPECT_NEAR(int((c.at(1, 0) >> 16) & 0xFF), 128, 1);
}

TEST(RoundedRect, RadiusIsClampedToHalfTheShorterSide) {
  struct Case {
    double radius;
    bool cornerCovered;  // the pixel at the very corner of the rectangle
    bool pill;           // the shape is a stadium: corners of the short side fully round
  } cases[] = {
      {0, true, false},
      {5, false, false},
      {1000, false, true},
  };
  for (const Case& k : cases) {
    Canvas c(60, 20);
    ui::fillRoundedRect(c.cr, {0, 0, 60, 20}, k.radius, 0xffffff, 1);
    EXPECT_EQ(c.alphaAt(0, 0) > 200, k.cornerCovered) << k.radius;
    EXPECT_EQ(c.alphaAt(30, 10), 255) << k.radius;
    // On a pill the left end is a half circle of radius 10: the pixel (1, 2) is outside it,
    // while a radius-5 corner still covers it.
    if (k.pill) {
      EXPECT_EQ(c.alphaAt(1, 2), 0);
      EXPECT_GT(c.alphaAt(0, 10), 100);
    } else {
      EXPECT_GT(c.alphaAt(1, 2), 100) << k.radius;
    }
  }
}

TEST(RoundedRect, PathIsAppendedWithoutClearingTheExistingOne) {
  Canvas c(40, 10);
  cairo_rectangle(c.cr, 0, 0, 10, 10);
  ui::roundedRectPath(c.cr, {20, 0, 10, 10}, 0);
  cairo_set_source_rgb(c.cr, 1, 1, 1);
  cairo_fill(c.cr);
  EXPECT_EQ(c.alphaAt(5, 5), 255);
  EXPECT_EQ(c.alphaAt(25, 5), 255);
  EXPECT_EQ(c.alphaAt(15, 5), 0);
}

TEST(Shapes, CirclesAndLinesCoverWhatTheySay) {
  Canvas c(40, 40);
  ui::fillCircle(c.cr, 10, 10, 5, 0xffffff, 1);
  EXPECT_EQ(c.alphaAt(10, 10), 255);
  EXPECT_EQ(c.alphaAt(10, 16), 0);
  ui::strokeCircle(c.cr, 30, 10, 6, 2, 0xffffff, 1);
  EXPECT_EQ(c.alphaAt(30, 10), 0);  // only the ring
  EXPECT_GT(c.alphaAt(36, 10), 100);
  ui::drawLine(c.cr, 0, 30.5, 40, 30.5, 1, 0xffffff, 1);
  EXPECT_EQ(c.alphaAt(20, 30), 255);
  EXPECT_EQ(c.alphaAt(20, 32), 0);
  // The line width stays as the last call set it.
  EXPECT_EQ(cairo_get_line_width(c.cr), 1);
}

ui::TextStyle style(double size) {
  ui::TextStyle s;
  s.size = size;
  return s;
}

TEST(Text, AlignmentAnchorsTheMeasuredBox) {
  ui::TextStyle s = style(20);
  Canvas probe(1, 1);
  double w = 0, h = 0;
  ui::measureText(probe.cr, "MMMM", s, &w, &h);
  ASSERT_GT(w, 20);
  ASSERT_GT(h, 10);
  struct Case {
    int align;
    double x;
    double left;  // where the logical box starts
  } cases[] = {{0, 100, 100}, {1, 100, 100 - w / 2}, {2, 100, 100 - w}};
  for (const Case& k : cases) {
    Canvas c(200, 60);
    s.align = k.align;
    ui::drawText(c.cr, k.x, 10, "MMMM", s);
    ui::Rect ink = c.inked();
    // Ink lies inside the logical box, close to its edges for capital Ms.
    EXPECT_GE(ink.x, k.left - 1) << k.align;
    EXPECT_LE(ink.x + ink.w, k.left + w + 1) << k.align;
    EXPECT_LT(ink.x - k.left, w / 4) << k.align;
    EXPECT_GE(ink.y, 10 - 1);
    EXPECT_LE(ink.y + ink.h, 10 + h + 1);
  }
}

TEST(Text, CenteredTextAndInkBoundsAgreeWithThePixels) {
  ui::TextStyle s = style(30);
  s.align = 2;  // ignored by the centred call
  Canvas c(200, 100);
  ui::drawTextCentered(c.cr, 100, 50, "0", s);
  ui::Rect px = c.inked();
  ui::Rect ink = ui::textInkBounds(c.cr, 100, 50, "0", s);
  EXPECT_NEAR(px.x, ink.x, 1.5);
  EXPECT_NEAR(px.y, ink.y, 1.5);
  EXPECT_NEAR(px.w, ink.w, 2.5);
  EXPECT_NEAR(px.h, ink.h, 2.5);
  EXPECT_NEAR(px.x + px.w / 2, 100, 2);
}

TEST(Text, ShrinkToFitAtTheLimitOneOverAndBelowMinScale) {
  // Glyph advances are hinted to whole pixels, so a shrunk text is compared with the same text
  // laid out unshrunk at the size the factor gives, not with maxWidth itself.
  Canvas c(1, 1);
  const std::string text = "ABCDEFGH";
  ui::TextStyle s = style(24);
  double w1 = 0, h1 = 0;
  ui::measureText(c.cr, text, s, &w1, &h1);
  ASSERT_GT(w1, 50);
  struct Case {
    double maxWidth;
    double factor;
  } cases[] = {
      {w1, 1},                 // exactly as wide: untouched
      {w1 + 5, 1},             // never enlarged
      {w1 - 1, (w1 - 1) / w1}, // one pixel too wide: shrunk to fit
      {w1 * 0.75, 0.75},
      {w1 * 0.3, 0.6},         // would need 0.3: held at minScale, and overflows
  };
  for (const Case& k : cases) {
    ui::TextStyle fit = s;
    fit.maxWidth = k.maxWidth;
    ui::TextStyle plain = s;
    plain.size = s.size * k.factor;
    double w = 0, h = 0, pw = 0, ph = 0;
    ui::measureText(c.cr, text, fit, &w, &h);
    ui::measureText(c.cr, text, plain, &pw, &ph);
    EXPECT_EQ(w, pw) << k.maxWidth;
    EXPECT_EQ(h, ph) << k.maxWidth;
  }
  ui::TextStyle fit = s;
  fit.maxWidth = w1 * 0.3;
  double w = 0, h = 0;
  ui::measureText(c.cr, text, fit, &w, &h);
  EXPECT_GT(w, fit.maxWidth);
}

TEST(Text, EmptyTextMeasuresOneLineAndDrawsNothing) {
  Canvas c(50, 50);
  ui::TextStyle s = style(20);
  double w = -1, h = -1;
  ui::measureText(c.cr, "", s, &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_GT(h, 0);

  cairo_set_source_rgb(c.cr, 0.25, 0.5, 0.75);
  ui::drawText(c.cr, 10, 10, "", s);
  ui::drawTextCentered(c.cr, 25, 25, "", s);
  double r, g, b, a;
  ASSERT_EQ(cairo_pattern_get_rgba(cairo_get_source(c.cr), &r, &g, &b, &a), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(r, 0.25);
  EXPECT_EQ(b, 0.75);
  EXPECT_EQ(c.inked().w, 0);
  ui::Rect ink = ui::textInkBounds(c.cr, 7, 9, "", s);
  EXPECT_EQ(ink.x, 7);
  EXPECT_EQ(ink.y, 9);
  EXPECT_EQ(ink.w, 0);
  EXPECT_EQ(ink.h, 0);
}

}  // namespace
