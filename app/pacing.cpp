// Frame pacing: the refresh interval, the deadline of the next frame, the check of a claimed vsync.
#include "app/pacing.h"

namespace app {

namespace {

// A synchronised renderer presents at most once per refresh; half again as many frames in a
// second of measuring cannot be jitter.
constexpr double kFakeSyncRatio = 1.5;
constexpr double kCheckWindow = 1.0;

}  // namespace

double refreshInterval(int refreshHz) { return refreshHz > 0 ? 1.0 / refreshHz : 1.0 / 60; }

void FramePacer::start(double now, bool synced) {
  active = !synced;
  deadline = now;
  windowStart = now;
  windowFrames = 0;
}

double FramePacer::afterFrame(double now) {
  if (!active) {
    windowFrames += 1;
    if (now - windowStart < kCheckWindow) return 0;
    active = windowFrames > kFakeSyncRatio * (now - windowStart) / interval;
    windowStart = now;
    windowFrames = 0;
    deadline = now;
    if (!active) return 0;
  }
  deadline += interval;
  // A frame that ran late by more than a whole interval (a stall, a slow frame) starts the count
  // afresh; catching up would only draw a burst of frames nobody sees.
  if (deadline < now - interval) deadline = now;
  return deadline > now ? deadline - now : 0;
}

}  // namespace app
