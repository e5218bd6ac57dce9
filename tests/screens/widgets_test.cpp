// Widgets in a headless frame: click arbitration, greyed price buttons, slider drags, label fitting.
#include "ui/widgets.h"

#include <gtest/gtest.h>

#include <string>

#include "i18n/i18n.h"
#include "tests/support/frame_harness.h"

namespace {

using testsupport::blue;
using testsupport::FrameHarness;
using testsupport::green;
using testsupport::red;

// 800 × 480 gives a layout unit of exactly 3 pixels.
class WidgetFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    i18n::setLanguage("en");
    ASSERT_TRUE(h.ok());
  }

  // Starts a frame whose input is a left click (press and release) at (x, y).
  ui::Ctx& clickAt(double x, double y) {
    h.ctx.in.mouseX = x;
    h.ctx.in.mouseY = y;
    h.ctx.in.pressed = true;
    h.ctx.in.released = true;
    return h.begin();
  }

  // Leftmost and rightmost column in row y whose pixel is nearly white, or -1 when none.
  std::pair<int, int> whiteSpan(int y, int x0, int x1) {
    int lo = -1, hi = -1;
    for (int x = x0; x < x1; ++x) {
      const uint32_t p = h.pixel(x, y);
      if (red(p) > 200 && green(p) > 200 && blue(p) > 200) {
        if (lo < 0) lo = x;
        hi = x;
      }
    }
    return {lo, hi};
  }

  FrameHarness h{800, 480};
};

ui::ButtonStyle plain(bool disabled = false) {
  ui::ButtonStyle st;
  st.fill = 0x0000aa;
  st.border = 0;
  st.disabled = disabled;
  return st;
}

TEST_F(WidgetFrame, OneClickGoesToTheFirstButtonThatMayTakeIt) {
  struct Case {
    const char* name;
    bool firstDisabled;
    bool secondDisabled;
    bool firstWins, secondWins, leftForAnyone;
  };
  const Case cases[] = {
      {"both enabled: first asked wins", false, false, true, false, false},
      {"first disabled: the click passes to the second", true, false, false, true, false},
      {"both disabled: the click stays free", true, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Ctx& ctx = clickAt(120, 120);
    const bool a = ui::button(ctx, {100, 100, 100, 40}, "A", plain(c.firstDisabled));
    const bool b = ui::button(ctx, {110, 110, 100, 40}, "B", plain(c.secondDisabled));
    EXPECT_EQ(a, c.firstWins);
    EXPECT_EQ(b, c.secondWins);
    EXPECT_EQ(ctx.takeAnyClick(), c.leftForAnyone);
    h.end();
  }
}

TEST_F(WidgetFrame, ButtonAnswersOnlyToAReleaseInsideItsUnrotatedRectangle) {
  ui::ButtonStyle tilted = plain();
  tilted.angle = 30;
  struct Case {
    const char* name;
    double x, y;
    bool released;
    bool clicked;
  };
  const Case cases[] = {
      {"inside", 150, 120, true, true},
      {"left edge is inside", 100, 120, true, true},
      {"right edge is outside", 200, 120, true, false},
      {"a press without a release", 150, 120, false, false},
      // The rotation is only for show: a corner the tilted face no longer covers still counts.
      {"corner of the unrotated rectangle", 101, 101, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.ctx.in.mouseX = c.x;
    h.ctx.in.mouseY = c.y;
    h.ctx.in.pressed = true;
    h.ctx.in.released = c.released;
    ui::Ctx& ctx = h.begin();
    EXPECT_EQ(ui::button(ctx, {100, 100, 100, 40}, "OK", tilted), c.clicked);
    h.end();
  }
}

TEST_F(WidgetFrame, GreyedPriceButtonStillReportsAndConsumesItsClick) {
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "enabled" : "greyed");
    ui::Ctx& ctx = clickAt(150, 120);
    EXPECT_TRUE(ui::costButton(ctx, {100, 100, 150, 40}, "UNDO", 50, enabled, 0x1565c0, 3.5, true));
    EXPECT_FALSE(ctx.takeAnyClick());
    h.end();
    // The face colour tells the two apart: the action's colour, or the grey-blue 0x4a5580.
    const uint32_t face = h.pixel(104, 104);
    if (enabled) {
      EXPECT_EQ(face & 0xFFFFFF, 0x1565c0u);
    } else {
      EXPECT_EQ(face & 0xFFFFFF, 0x4a5580u);
    }
  }
}

TEST_F(WidgetFrame, SliderFollowsAHeldButtonAndClampsAtItsEnds) {
  // Track (100, 200, 200 × 10); the grab zone reaches 4.5u = 13.5 px beyond it on every side.
  struct Case {
    const char* name;
    double x, y;
    bool down;
    double expected;
    bool takesClick;
  };
  const Case cases[] = {
      {"middle", 200, 205, true, 0.5, true},
      {"a quarter", 150, 205, true, 0.25, true},
      {"past the right end", 310, 205, true, 1.0, true},
      {"past the left end", 90, 205, true, 0.0, true},
      {"just inside the grab zone above", 200, 187, true, 0.5, true},
      {"outside the grab zone", 200, 186, true, 0.3, false},
      {"far right, outside the zone", 320, 205, true, 0.3, false},
      {"hovering without the button", 200, 205, false, 0.3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.ctx.in.mouseX = c.x;
    h.ctx.in.mouseY = c.y;
    h.ctx.in.mouseDown = c.down;
    h.ctx.in.released = true;  // a release in the same frame must not reach buttons behind it
    ui::Ctx& ctx = h.begin();
    EXPECT_DOUBLE_EQ(ui::slider(ctx, {100, 200, 200, 10}, 0.3, 0x4caf50, 0x2e7d32), c.expected);
    EXPECT_EQ(ctx.clickTaken, c.takesClick);
    h.end();
  }
}

TEST_F(WidgetFrame, APressOnTheSliderSetsItHeldOrNot) {
  // A touchpad tap puts press and release into one frame, and the button is up again by the time
  // the frame looks at it.
  struct Case {
    const char* name;
    double x;
    bool pressed, down, released;
    double expected;
    bool takesClick;
  };
  const Case cases[] = {
      {"tap on the track", 150, true, false, true, 0.25, true},
      {"tap in the grab zone past the end", 310, true, false, true, 1.0, true},
      {"press whose button is up at frame time", 250, true, false, false, 0.75, true},
      {"tap outside the grab zone", 320, true, false, true, 0.3, false},
      {"the release that ends a drag", 150, false, false, true, 0.3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.ctx.in.mouseX = c.x;
    h.ctx.in.mouseY = 205;
    h.ctx.in.pressed = c.pressed;
    h.ctx.in.mouseDown = c.down;
    h.ctx.in.released = c.released;
    ui::Ctx& ctx = h.begin();
    EXPECT_DOUBLE_EQ(ui::slider(ctx, {100, 200, 200, 10}, 0.3, 0x4caf50, 0x2e7d32), c.expected);
    EXPECT_EQ(ctx.clickTaken, c.takesClick);
    h.end();
  }
}

TEST_F(WidgetFrame, ButtonsAnswerAPressAndReleaseInOneFrame) {
  // The same tap on every kind of button: each reports it once and takes it.
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    const double u = 3;
    const ui::Rect back{(800 - 40 * u) / 2, 480 - 20 * u, 40 * u, 12 * u};
    const ui::Rect r = kind == 2 ? back : ui::Rect{100, 100, 150, 40};
    ui::Ctx& ctx = clickAt(r.x + r.w / 2, r.y + r.h / 2);
    bool clicked = false;
    if (kind == 0) clicked = ui::button(ctx, r, "OK", plain());
    if (kind == 1) clicked = ui::costButton(ctx, r, "UNDO", 50, true, 0x1565c0, 3.5, true);
    if (kind == 2) clicked = ui::backButton(ctx);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(ctx.clickTaken);
    h.end();
  }
}

TEST_F(WidgetFrame, SliderDrawsAValueOutsideZeroToOneAtTheNearestEnd) {
  ui::Ctx& ctx = h.begin();
  EXPECT_DOUBLE_EQ(ui::slider(ctx, {100, 200, 200, 10}, 1.7, 0x00ff00, 0xff0000), 1.7);
  h.end();
  // The fill stops at the track's end and the knob sits on it.
  EXPECT_EQ(h.pixel(270, 205) & 0xFFFFFF, 0x00ff00u);
  EXPECT_EQ(h.pixel(300, 205) & 0xFFFFFF, 0xffffffu);
  EXPECT_EQ(h.pixel(320, 205) & 0xFFFFFF, 0x000000u);
}

TEST_F(WidgetFrame, LabelShrinksToTheButtonButNotBelowSixTenths) {
  // Label 6u = 18 px bold monospace: roughly 11 px a letter.
  const ui::Rect r{200, 100, 300, 60};
  ui::ButtonStyle st = plain();
  st.fontSize = 6;
  struct Case {
    const char* name;
    std::string label;
    bool staysInside;
  };
  const Case cases[] = {
      {"short label", "PLAY", true},
      {"a little too wide: shrunk to fit", std::string(30, 'M'), true},
      {"three times too wide: overflows at 0.6", std::string(80, 'M'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::button(h.begin(), r, c.label, st);
    h.end();
    const auto [lo, hi] = whiteSpan(130, 0, 800);
    ASSERT_GE(lo, 0) << "label not drawn";
    const bool inside = lo >= r.x && hi < r.x + r.w;
    EXPECT_EQ(inside, c.staysInside) << lo << ".." << hi;
    if (c.staysInside) {
      // Shrunk to 0.92 of the width at most, centred.
      EXPECT_LE(hi - lo + 1, 0.92 * r.w + 2);
    }
  }
}

TEST_F(WidgetFrame, BorderZeroMeansNoOutline) {
  for (unsigned border : {0u, 0xff0000u}) {
    SCOPED_TRACE(border);
    ui::ButtonStyle st = plain();
    st.border = border;
    ui::button(h.begin(), {100, 100, 200, 60}, "", st);
    h.end();
    const uint32_t edge = h.pixel(100, 130) & 0xFFFFFF;
    EXPECT_EQ(edge, border == 0 ? 0x0000aau : 0xff0000u);
  }
}

TEST_F(WidgetFrame, PriceButtonShrinksOnlyItsLabelAndKeepsThePriceInside) {
  const ui::Rect r{100, 100, 120, 30};
  ui::costButton(h.begin(), r, "A VERY LONG LABEL", 1000, true, 0x1565c0, 3.5, true);
  h.end();
  // Gold price digits (0xffd700) lie right of the label and inside the face.
  int goldLo = -1, goldHi = -1;
  for (int x = 0; x < 800; ++x) {
    const uint32_t p = h.pixel(x, 115);
    if (red(p) > 220 && green(p) > 180 && green(p) < 235 && blue(p) < 60) {
      if (goldLo < 0) goldLo = x;
      goldHi = x;
    }
  }
  ASSERT_GE(goldLo, 0) << "no price drawn";
  EXPECT_LT(goldHi, r.x + r.w);
  const auto [lo, hi] = whiteSpan(115, 0, 800);
  ASSERT_GE(lo, 0) << "no label drawn";
  EXPECT_GE(lo, r.x);
  EXPECT_LT(hi, goldLo);
}

TEST_F(WidgetFrame, BackButtonSitsAtTheBottomCentre) {
  // ((W − 40u) / 2, H − 20u, 40u, 12u) = (340, 420, 120, 36).
  struct Case {
    double x, y;
    bool clicked;
  };
  for (const Case& c : {Case{400, 438, true}, Case{340, 420, true}, Case{400, 419, false},
                        Case{460, 438, false}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(ui::backButton(clickAt(c.x, c.y)), c.clicked);
    h.end();
  }
}

TEST_F(WidgetFrame, TrophyIsBrightWhenEarnedAndAFaintShadowOtherwise) {
  ui::Ctx& ctx = h.begin();
  ui::drawTrophy(ctx.cr, 200, 100, 200, 0xffd700, true);
  ui::drawTrophy(ctx.cr, 600, 100, 200, 0xffd700, false);
  h.end();
  // Right of the shine, in the cup.
  EXPECT_EQ(h.pixel(230, 140) & 0xFFFFFF, 0xffd700u);
  const uint32_t faint = h.pixel(630, 140);
  EXPECT_LT(red(faint), 0x20);
  EXPECT_GT(red(faint), 0);
}

}  // namespace
