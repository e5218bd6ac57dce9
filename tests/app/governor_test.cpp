// The frame governor's decisions as tables: what the window said before a frame, and whether the
// frame is drawn, presented, makes the game pause, and how long the loop waits after it.
#include "app/governor.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using app::FrameGovernor;
using app::FrameNews;

const FrameNews kPresented{true, true, false, true, 40};
const FrameNews kUnchanged{false, false, false, false, 0};

// A governor that has drawn and presented one frame at time 10, as after start-up.
FrameGovernor running() {
  FrameGovernor g;
  g.start(9.98, 0.02, true);
  g.afterFrame(kPresented, 10);
  return g;
}

TEST(FrameGovernor, WhetherAFrameIsDrawnAndWhetherTheGamePauses) {
  struct Case {
    const char* name;
    std::function<void(FrameGovernor&)> before;  // the window's events of this frame
    bool unseen;                                 // the window's flags: hidden or minimized
    bool draw;
    bool pause;  // the frame tells the game the window lost the player's eye
  } cases[] = {
      {"a window in sight", [](FrameGovernor&) {}, false, true, false},
      {"focus lost: drawn, and the game pauses", [](FrameGovernor& g) { g.focusLost(); }, false, true, true},
      {"the frame whose events hid the window runs its keys", [](FrameGovernor& g) { g.windowHidden(); }, true,
       true, true},
      {"a hidden window after that frame is not drawn",
       [](FrameGovernor& g) {
         g.windowHidden();
         g.shouldDraw(true);
         g.takeLookedAway();
       },
       true, false, false},
      {"shown again", [](FrameGovernor& g) {
         g.windowHidden();
         g.shouldDraw(true);
         g.takeLookedAway();
         g.windowShown();
       },
       false, true, false},
      {"restored without a word: the flags say it is seen",
       [](FrameGovernor& g) {
         g.windowHidden();
         g.shouldDraw(true);
         g.takeLookedAway();
       },
       false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameGovernor g = running();
    c.before(g);
    EXPECT_EQ(g.shouldDraw(c.unseen), c.draw);
    if (!c.draw) continue;
    EXPECT_EQ(g.takeLookedAway(), c.pause);
    EXPECT_FALSE(g.takeLookedAway()) << "a loss of sight pauses once";
  }
}

TEST(FrameGovernor, WhetherAFrameIsPresented) {
  struct Case {
    const char* name;
    std::function<void(FrameGovernor&)> before;
    bool changed;  // the frame differs from the one on screen
    bool present;
  } cases[] = {
      {"the very first frame, unchanged or not", [](FrameGovernor& g) { g = FrameGovernor{}; }, false, true},
      {"a changed frame", [](FrameGovernor&) {}, true, true},
      {"an unchanged frame", [](FrameGovernor&) {}, false, false},
      {"the window shown or exposed", [](FrameGovernor& g) { g.windowShown(); }, false, true},
      {"fullscreen applied", [](FrameGovernor& g) { g.forcePresent(); }, false, true},
      {"a forced present is owed until a frame is presented",
       [](FrameGovernor& g) {
         g.forcePresent();
         g.afterFrame(kUnchanged, 10.02);
       },
       false, true},
      {"and is paid by one", [](FrameGovernor& g) {
         g.forcePresent();
         g.afterFrame(kPresented, 10.02);
       },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameGovernor g = running();
    c.before(g);
    EXPECT_EQ(g.shouldPresent(c.changed), c.present);
  }
}

// A long gap is clamped like any stall, and past kSleepGap it is told as the loop standing still.
TEST(FrameGovernor, FrameStepFollowsTheClockUpToTheClampAndLongGapsAreTold) {
  struct Case {
    double now;
    double dt;
    bool stoodStill;
  } cases[] = {
      {10 + 1.0 / 60, 1.0 / 60, false},
      {10 + app::kCalmInterval, app::kCalmInterval, false},  // a calm frame's step is whole
      {10 + app::kMaxFrameDt, app::kMaxFrameDt, false},
      {10.25, app::kMaxFrameDt, false},
      {12, app::kMaxFrameDt, false},  // a stall, or a window hidden for two seconds
      {10 + app::kSleepGap, app::kMaxFrameDt, false},
      {10 + app::kSleepGap + 0.01, app::kMaxFrameDt, true},  // stopped and continued
      {70, app::kMaxFrameDt, true},                          // a minute of sleep
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(running().frameDt(c.now), c.dt, 1e-12) << c.now;
    EXPECT_EQ(running().stoodStill(c.now), c.stoodStill) << c.now;
  }
}

// The gap is measured from the frame last drawn: a later frame on time is no gap.
TEST(FrameGovernor, AGapIsToldOnlyByTheFrameAfterIt) {
  FrameGovernor g = running();
  ASSERT_TRUE(g.stoodStill(15));
  g.afterFrame(kPresented, 15);
  EXPECT_FALSE(g.stoodStill(15.02));
}

TEST(FrameGovernor, WaitAfterAFrame) {
  struct Case {
    const char* name;
    bool synced;          // the renderer's presents wait for the display
    FrameNews last;       // the frame just drawn
    int quietBefore;      // quiet frames before it
    double sleep;         // after the present, at 10.005
    double nextStart;     // the earliest start of the next frame
  } cases[] = {
      {"synchronised present: the present waited", true, kPresented, 0, 0, 10},
      {"unsynchronised present: the rest of the interval", false, kPresented, 0, 0.015, 10},
      {"unchanged frame: one interval on", true, kUnchanged, 0, 0, 10.02},
      {"calm: the calm interval, no pacing sleep", false, {true, false, false, false, 1}, app::kCalmAfter, 0,
       10 + app::kCalmInterval},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameGovernor g;
    g.start(10, 0.02, c.synced);
    for (int i = 0; i < c.quietBefore; ++i) g.afterFrame(kUnchanged, 10);
    g.afterFrame(c.last, 10);
    EXPECT_NEAR(g.sleepAfterPresent(10.005), c.sleep, 1e-12);
    EXPECT_DOUBLE_EQ(g.nextStart(), c.nextStart);
  }
}

}  // namespace
