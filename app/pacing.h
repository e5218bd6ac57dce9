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

}  // namespace app
