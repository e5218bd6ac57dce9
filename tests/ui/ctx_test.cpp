// Click arbitration and hit tests of the frame context.
#include "ui/ctx.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Only the release is set, without pressed or mouseDown, so the takers are tested on the release
// frame alone.
ui::Ctx clickAt(double x, double y) {
  ui::Ctx ctx;
  ctx.in.mouseX = x;
  ctx.in.mouseY = y;
  ctx.in.released = true;
  return ctx;
}

TEST(Rect, HalfOpenEdges) {
  // Position then size: x spans 10 up to but not including 40, y spans 20 up to but not including
  // 60. A NAN coordinate must count as outside.
  const ui::Rect r{10, 20, 30, 40};
  struct Case {
    double x, y;
    bool inside;
  } cases[] = {
      {10, 20, true},   {39.999, 59.999, true}, {40, 30, false},        {20, 60, false},
      {9.999, 30, false}, {20, 19.999, false},  {NAN, 30, false},       {20, NAN, false},
  };
  for (const Case& c : cases) EXPECT_EQ(r.contains(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(Ctx, FirstTakerWinsAcrossAllKinds) {
  ui::Ctx ctx = clickAt(15, 25);
  ctx.in.rightPressed = true;
  // The pointer at (15, 25) lies in both rectangles, so b is refused only because a already took
  // the click.
  const ui::Rect a{0, 0, 50, 50}, b{10, 10, 50, 50};
  EXPECT_TRUE(ctx.takeClick(a));
  EXPECT_FALSE(ctx.takeClick(b));
  EXPECT_FALSE(ctx.takeRightClick(b));
  EXPECT_FALSE(ctx.takeAnyClick());

  // A fresh context, since the first one's click is spent; now the right click goes first and
  // blocks the left.
  ui::Ctx right = clickAt(15, 25);
  right.in.rightPressed = true;
  EXPECT_TRUE(right.takeRightClick(a));
  EXPECT_FALSE(right.takeClick(a));
}

TEST(Ctx, ClickNeedsReleaseInsideRect) {
  ui::Ctx ctx = clickAt(100, 100);
  EXPECT_FALSE(ctx.takeClick({0, 0, 100, 100}));  // on the right/bottom edge: outside
  // A miss must leave the click free for the next taker.
  EXPECT_FALSE(ctx.clickTaken);
  EXPECT_TRUE(ctx.takeClick({100, 100, 1, 1}));

  ui::Ctx press;
  press.in.pressed = true;
  press.in.mouseDown = true;
  EXPECT_FALSE(press.takeClick({0, 0, 10, 10}));
  EXPECT_FALSE(press.takeAnyClick());
  press.in.released = true;  // the release arrives in a later frame
  EXPECT_TRUE(press.takeAnyClick());
}

TEST(Ctx, ClickTakenBlocksLaterTakers) {
  ui::Ctx ctx = clickAt(5, 5);
  ctx.clickTaken = true;  // as the board does after a rotation
  EXPECT_FALSE(ctx.takeClick({0, 0, 10, 10}));
  EXPECT_TRUE(ctx.hover({0, 0, 10, 10}));
}

TEST(Input, HasKeyDoesNotConsume) {
  ui::Input in;
  in.keys = {104, 27, 104};
  EXPECT_TRUE(in.hasKey(104));
  EXPECT_TRUE(in.hasKey(104));
  // Found behind the first 104, after two lookups that left it in place.
  EXPECT_TRUE(in.hasKey(27));
  EXPECT_FALSE(in.hasKey(32));
}

}  // namespace
