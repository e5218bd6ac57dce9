// Click arbitration and hit tests of the frame context.
#include "ui/ctx.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// A press and its release at (x, y) in one frame, as a touchpad tap brings them.
ui::Ctx clickAt(double x, double y) {
  ui::Ctx ctx;
  ctx.in.mouseX = x;
  ctx.in.mouseY = y;
  ctx.in.pressed = true;
  ctx.in.released = true;
  ctx.trackPress();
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

// A release is a click only on what its press began on, and on nothing once a drag owns it.
TEST(Ctx, AClickIsAPressAndAReleaseOnTheSameThing) {
  const ui::Rect button{100, 100, 50, 20};
  struct Case {
    const char* name;
    double pressX, pressY;  // where the press began, frames before the release
    double releaseX, releaseY;
    bool owned;  // a stone drag, a pan or a slider made the press its own
    bool click, anyClick;
  };
  const Case cases[] = {
      {"press and release on the button", 110, 110, 140, 115, false, true, true},
      {"press elsewhere, release on the button", 400, 400, 120, 110, false, false, true},
      {"press on the button, release elsewhere", 110, 110, 400, 400, false, false, true},
      {"press on the button, dragged away and back", 110, 110, 110, 110, false, true, true},
      {"a drag's press released on the button", 110, 110, 120, 110, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool any : {false, true}) {
      ui::Ctx ctx;
      ctx.in = {};
      ctx.in.mouseX = c.pressX;
      ctx.in.mouseY = c.pressY;
      ctx.in.pressed = ctx.in.mouseDown = true;
      ctx.trackPress();
      if (c.owned) ctx.ownPress();
      ctx.endPress();
      for (int frame = 0; frame < 3; ++frame) {  // held, wandering off and back
        ctx.in = {};
        ctx.in.mouseX = frame == 1 ? 600 : c.pressX;
        ctx.in.mouseY = c.pressY;
        // Under X11 a frame between press and release may see the button up: still held.
        ctx.in.mouseDown = frame != 2;
        ctx.trackPress();
        ctx.endPress();
      }
      ctx.in = {};
      ctx.in.mouseX = c.releaseX;
      ctx.in.mouseY = c.releaseY;
      ctx.in.released = true;
      ctx.trackPress();
      ctx.trackPress();  // a second look in the same frame changes nothing
      if (any)
        EXPECT_EQ(ctx.takeAnyClick(), c.anyClick);
      else
        EXPECT_EQ(ctx.takeClick(button), c.click);
    }
  }
}

TEST(Ctx, AReleaseWithoutAKnownPressIsNoClick) {
  // The press came before the window saw the pointer, or its release was seen frames ago.
  ui::Ctx ctx;
  ctx.in.mouseX = ctx.in.mouseY = 5;
  ctx.in.released = true;
  ctx.trackPress();
  EXPECT_FALSE(ctx.takeClick({0, 0, 10, 10}));
  EXPECT_FALSE(ctx.takeAnyClick());

  ui::Ctx twice = clickAt(5, 5);
  EXPECT_TRUE(twice.takeClick({0, 0, 10, 10}));
  twice.endPress();  // its release ends the press
  twice.in = {};
  twice.in.mouseX = twice.in.mouseY = 5;
  twice.in.released = true;
  twice.trackPress();
  EXPECT_FALSE(twice.takeClick({0, 0, 10, 10}));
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
