// Frame pacing: how long the frame loop waits when its presents do not wait for the display.
#pragma once

namespace app {

// Seconds per refresh of a display of `refreshHz`; 1/60 s when the rate is unknown (0 or less).
double refreshInterval(int refreshHz);

// Without synchronisation to the display the loop would draw as fast as the processor allows:
// a whole core spent on a menu, and effects that spawn per frame growing with the frame rate.
// The pacer then holds frames to the display's refresh interval. A renderer that claims
// synchronisation but presents far faster than the display refreshes is paced too.
struct FramePacer {
  double interval = 1.0 / 60;  // the display's refresh interval
  bool active = false;         // the loop must wait out the interval itself

  // Called once before the first frame: `synced` is what the renderer claims.
  void start(double now, bool synced);
  // Called after each presented frame; returns the seconds to wait before the next one.
  double afterFrame(double now);

  double deadline = 0;  // earliest start of the next frame while active
  double windowStart = 0;
  int windowFrames = 0;
};

// The longest step a frame's ctx.dt may take: a stall (the window dragged, the system suspended)
// must not make animations or the level clock jump.
constexpr double kMaxFrameDt = 0.1;
// A frame that changes only a little (the clock bar creeping by a fraction of a pixel, the
// seconds text) is worth fewer frames: once a few in a row were such, frames come kCalmInterval
// apart until something moves, input arrives or a frame changes much. The interval stays below
// the clamp of ctx.dt, so the level clock still loses exactly the real seconds.
constexpr double kCalmInterval = 1.0 / 11;
static_assert(kCalmInterval < kMaxFrameDt - 0.005, "a calm frame's step must never be clamped");
constexpr int kCalmAfter = 3;
// Up to this many changed tiles (64 × 16 device pixels) a frame counts as little changed: the
// clock bar's end and the seconds text; whatever really moves covers more or says so.
constexpr int kCalmTiles = 12;

// What the loop learnt of a frame once it was drawn and compared.
struct FrameNews {
  bool presented = false;  // it differed from the picture on screen, or the window needed one
  bool animating = false;  // something on it moves by itself
  bool input = false;      // the frame's events held input
  bool callsChanged = false;
  int tiles = 0;           // changed tiles of the frame image
};

struct CalmWatch {
  int quietFrames = 0;

  void afterFrame(const FrameNews& f);
  bool calm() const { return quietFrames >= kCalmAfter; }
  // When the next frame may start at the earliest: after the refresh interval (or the calm
  // one) from this frame's start. A presented frame that is not calm waits for nobody here,
  // since the present waited for the display or the pacer waits.
  double nextStart(const FrameNews& f, double frameStart, double interval) const;
};

// Sleeps until `deadline` on the clock of `now`, or less when an event arrives first (true).
bool waitForEventUntil(double deadline, double (*now)());

}  // namespace app
