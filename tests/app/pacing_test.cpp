// Frame pacing against a simulated clock: the wait, the catch-up after a stall, a claimed vsync,
// the calm frames and the wait that an event ends.
#include "app/pacing.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(FramePacing, RefreshIntervalOfTheDisplayOrSixtyHertz) {
  struct Case {
    int hz;
    double interval;
  } cases[] = {{60, 1.0 / 60}, {144, 1.0 / 144}, {50, 0.02}, {0, 1.0 / 60}, {-5, 1.0 / 60}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(app::refreshInterval(c.hz), c.interval) << c.hz;
}

// Runs `frames` frames of the given drawing cost through the pacer and returns the start times.
std::vector<double> simulate(app::FramePacer& pacer, int frames, double cost, double stallAt = -1, double stall = 0) {
  std::vector<double> starts;
  double now = 0;
  for (int i = 0; i < frames; ++i) {
    starts.push_back(now);
    now += cost;
    if (i == stallAt) now += stall;
    now += pacer.afterFrame(now);
  }
  return starts;
}

TEST(FramePacing, UnsyncedFramesStartOnePerIntervalWithoutDrift) {
  struct Case {
    const char* name;
    double cost;
    double period;  // expected spacing of frame starts
  } cases[] = {
      {"cheap frame waits out the interval", 0.002, 0.02},
      {"frame of nearly an interval", 0.0199, 0.02},
      {"frame slower than the interval runs unpaced", 0.03, 0.03},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::FramePacer pacer;
    pacer.interval = 0.02;
    pacer.start(0, false);
    const std::vector<double> starts = simulate(pacer, 501, c.cost);
    for (size_t i = 1; i < starts.size(); ++i) ASSERT_NEAR(starts[i] - starts[i - 1], c.period, 1e-9) << i;
    EXPECT_NEAR(starts.back(), 500 * c.period, 1e-6);  // what ctx.dt adds up to is real time
  }
}

TEST(FramePacing, StallStartsAfreshInsteadOfABurst) {
  app::FramePacer pacer;
  pacer.interval = 0.02;
  pacer.start(0, false);
  const std::vector<double> starts = simulate(pacer, 20, 0.002, 5, 0.5);
  // Frame 5 takes half a second; the next ones keep the normal spacing instead of rushing to
  // make up 25 missed frames.
  for (size_t i = 7; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 0.02, 1e-9) << i;
  // A frame late by less than an interval is made up at once, the rhythm kept.
  app::FramePacer late;
  late.interval = 0.02;
  late.start(0, false);
  EXPECT_NEAR(late.afterFrame(0.025), 0, 1e-12);
  EXPECT_NEAR(late.afterFrame(0.03), 0.01, 1e-12);
}

TEST(FramePacing, ClaimedVsyncIsTrustedUnlessFramesComeFarTooFast) {
  struct Case {
    const char* name;
    double cost;  // the whole frame, present included
    bool paced;
  } cases[] = {
      {"presents at the refresh rate", 1.0 / 60, false},
      {"slightly fast clock", 1.0 / 66, false},
      {"presents at 200 per second", 0.005, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::FramePacer pacer;
    pacer.interval = 1.0 / 60;
    pacer.start(0, true);
    double now = 0, waited = 0;
    for (int i = 0; i < 600; ++i) {
      now += c.cost;
      const double wait = pacer.afterFrame(now);
      waited += wait;
      now += wait;
    }
    EXPECT_EQ(pacer.active, c.paced);
    EXPECT_EQ(waited > 0, c.paced);
  }
}

// Frames that change little calm the loop only after a few in a row, and anything that moves,
// any input or a larger change brings the full rate back at once.
TEST(CalmFrames, QuietFramesInARowCalmAndAnyMovementEndsIt) {
  const app::FrameNews quiet{true, false, false, false, app::kCalmTiles};
  struct Case {
    const char* name;
    app::FrameNews news;
    bool calmAfter;  // after three quiet frames and then this one
  } cases[] = {
      {"another quiet frame", quiet, true},
      {"an unchanged frame", {false, false, false, false, 0}, true},
      {"something animates", {true, true, false, false, 1}, false},
      {"input arrived", {false, false, true, false, 0}, false},
      {"the compositor drew otherwise", {true, false, false, true, 0}, false},
      {"a larger change", {true, false, false, false, app::kCalmTiles + 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::CalmWatch w;
    for (int i = 0; i < app::kCalmAfter - 1; ++i) {
      w.afterFrame(quiet);
      EXPECT_FALSE(w.calm()) << "calm after only " << i + 1 << " quiet frames";
    }
    w.afterFrame(quiet);
    EXPECT_TRUE(w.calm());
    w.afterFrame(c.news);
    EXPECT_EQ(w.calm(), c.calmAfter);
  }
}

TEST(CalmFrames, NextFrameStartKeepsTheLevelClockOnRealTime) {
  app::CalmWatch w;
  const app::FrameNews presented{true, true, false, true, 40}, unchanged{false, false, false, false, 0};
  w.afterFrame(presented);
  EXPECT_DOUBLE_EQ(w.nextStart(presented, 10, 1.0 / 60), 10);  // the present waited already
  EXPECT_DOUBLE_EQ(w.nextStart(unchanged, 10, 1.0 / 60), 10 + 1.0 / 60);
  for (int i = 0; i < app::kCalmAfter; ++i) w.afterFrame(unchanged);
  EXPECT_DOUBLE_EQ(w.nextStart(unchanged, 10, 1.0 / 60), 10 + app::kCalmInterval);
  // ctx.dt is clamped to 0.1 s against stalls: a calm frame must start well inside that, or
  // the level clock would lose less than the real seconds.
  EXPECT_LT(app::kCalmInterval, 0.1 - 0.005);
}

double clockNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

TEST(CalmFrames, AnEventEndsTheWaitAndOnlyAnEvent) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  EXPECT_FALSE(app::waitForEventUntil(clockNow() + 0.12, clockNow));
  EXPECT_FALSE(app::waitForEventUntil(clockNow() - 1, clockNow));

  // An event that arrives during a long wait, from another thread as the display's do.
  std::thread sender([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SDL_Event ev{};
    ev.type = SDL_USEREVENT;
    SDL_PushEvent(&ev);
  });
  const double deadline = clockNow() + 30;
  EXPECT_TRUE(app::waitForEventUntil(deadline, clockNow));
  EXPECT_LT(clockNow(), deadline);
  sender.join();
  // The event stays queued for the frame that handles it.
  SDL_Event ev{};
  EXPECT_EQ(SDL_PollEvent(&ev), 1);
  EXPECT_EQ(ev.type, SDL_USEREVENT);
  SDL_Quit();
}

}  // namespace
