// Frame pacing against a simulated clock: the wait, the catch-up after a stall, a claimed vsync.
#include "app/pacing.h"

#include <gtest/gtest.h>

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

}  // namespace
