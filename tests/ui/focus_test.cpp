// The keyboard focus on its own: which stop an arrow leads to, Tab's order, the first key after the
// pointer, Return as the focused stop's click, and the focus kept by its stop's rectangle.
#include "ui/focus.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/ctx.h"
#include "ui/widgets.h"

namespace {

using ui::Focus;
using ui::Rect;
namespace keys = ui::key;

// A menu-like page: a wide button, two below it side by side, one below those, a gear top right.
const std::vector<Focus::Stop> kMenu = {
    {{400, 300, 480, 90}, {}, 0},   // 0 new game
    {{420, 430, 200, 60}, {}, 0},   // 1 left
    {{660, 430, 200, 60}, {}, 0},   // 2 right
    {{540, 530, 200, 60}, {}, 0},   // 3 below
    {{1180, 20, 60, 60}, {}, 0},    // 4 gear
};

TEST(FocusNeighbour, ArrowsLeadToTheNearestStopThatWay) {
  struct Case {
    int from;
    unsigned dir;
    int to;
  } cases[] = {
      {0, ui::DirDown, 1},  // both below overlap it: the tie goes to the first in reading order
      {1, ui::DirRight, 2}, {2, ui::DirLeft, 1}, {1, ui::DirDown, 3}, {2, ui::DirDown, 3},
      {3, ui::DirUp, 1},    {1, ui::DirUp, 0},   {0, ui::DirUp, 4}, {4, ui::DirDown, 0},
      {3, ui::DirDown, -1},  // nothing below the last row
      {4, ui::DirRight, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::focusNeighbour(kMenu, c.from, c.dir), c.to) << c.from << " dir " << c.dir;
}

// One frame of a page with these button rectangles; returns which was activated, or -1.
int pageFrame(ui::Ctx& ctx, const std::vector<Rect>& buttons, std::vector<int> keyCodes, bool shift = false) {
  ctx.in = ui::Input{};
  ctx.in.keys = std::move(keyCodes);
  ctx.in.shift = shift;
  ctx.clickTaken = false;
  ui::focusBegin(ctx, true);
  int hit = -1;
  for (size_t i = 0; i < buttons.size(); ++i)
    if (ui::clickable(ctx, buttons[i]) && hit < 0) hit = static_cast<int>(i);
  ui::focusEnd(ctx);
  return hit;
}

TEST(Focus, TabWalksAndWrapsReturnClicksOnceAndTheFirstKeyOnlyShows) {
  ui::Ctx ctx;
  const std::vector<Rect> row = {{0, 0, 10, 10}, {20, 0, 10, 10}, {40, 0, 10, 10}};
  EXPECT_EQ(pageFrame(ctx, row, {}), -1);
  EXPECT_FALSE(ctx.focus.shown);
  EXPECT_EQ(pageFrame(ctx, row, {keys::kTab}), -1);  // shows the ring on the first, moves nothing
  EXPECT_TRUE(ctx.focus.shown);
  EXPECT_EQ(ctx.focus.index, 0);
  pageFrame(ctx, row, {keys::kTab});
  pageFrame(ctx, row, {keys::kTab});
  EXPECT_EQ(ctx.focus.index, 2);
  pageFrame(ctx, row, {keys::kTab});
  EXPECT_EQ(ctx.focus.index, 0);
  pageFrame(ctx, row, {keys::kTab}, true);
  EXPECT_EQ(ctx.focus.index, 2);
  EXPECT_EQ(pageFrame(ctx, row, {keys::kReturn, keys::kKeypadEnter}), 2);
  EXPECT_TRUE(ctx.clickTaken);
  EXPECT_EQ(pageFrame(ctx, row, {keys::kKeypadEnter}), 2);

  // The pointer hides the ring; the focus stays where it was, and Return still means it.
  ctx.in = ui::Input{};
  ctx.in.mouseDX = 2;
  ui::focusBegin(ctx, true);
  EXPECT_FALSE(ctx.focus.shown);
  EXPECT_EQ(pageFrame(ctx, row, {keys::kReturn}), 2);
}

TEST(Focus, KeptByItsRectangleWhenAStopBeforeItGoesAndByItsPlaceWhenItGoesItself) {
  ui::Ctx ctx;
  const Rect a{0, 0, 10, 10}, b{20, 0, 10, 10}, c{40, 0, 10, 10};
  pageFrame(ctx, {a, b, c}, {keys::kTab});
  pageFrame(ctx, {a, b, c}, {keys::kRight});
  EXPECT_EQ(ctx.focus.index, 1);
  pageFrame(ctx, {b, c}, {});  // a went away: still on b
  EXPECT_EQ(pageFrame(ctx, {b, c}, {keys::kReturn}), 0);
  pageFrame(ctx, {a, b, c}, {});
  EXPECT_EQ(ctx.focus.index, 1);
  pageFrame(ctx, {a, c}, {});  // b itself went: its place, now c's
  EXPECT_EQ(pageFrame(ctx, {a, c}, {keys::kReturn}), 1);
}

TEST(Focus, ShownOnlyWidgetsAndTheDemonstrationTakeNoKeys) {
  ui::Ctx ctx;
  ctx.in.keys = {keys::kReturn};
  ui::focusBegin(ctx, true);
  {
    const ui::FocusOff off(ctx);
    EXPECT_FALSE(ui::clickable(ctx, {0, 0, 10, 10}));
  }
  EXPECT_TRUE(ui::clickable(ctx, {20, 0, 10, 10}));  // the first stop after them
  ui::focusEnd(ctx);

  ctx.in.keys = {keys::kTab, keys::kReturn};
  ui::focusBegin(ctx, false);
  EXPECT_FALSE(ui::clickable(ctx, {20, 0, 10, 10}));
  EXPECT_FALSE(ctx.focus.shown);
}

TEST(SliderStep, LandsOnWholeTwentiethsWithinTheTrack) {
  struct Case {
    double from;
    int steps;
    double to;
  } cases[] = {{0.35, 1, 0.4}, {0.35, -1, 0.3}, {0.29, 1, 0.3}, {0.29, -1, 0.25}, {1.0, 1, 1.0}, {0.0, -1, 0.0},
               {0.02, -1, 0.0}, {0.999, 1, 1.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ui::sliderStep(c.from, c.steps), c.to) << c.from << " " << c.steps;
}

}  // namespace
