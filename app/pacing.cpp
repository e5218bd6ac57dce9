// Frame pacing: the refresh interval, the deadline of the next frame, the check of a claimed vsync.
#include "app/pacing.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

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

void CalmWatch::afterFrame(const FrameNews& f) {
  const bool moving = f.animating || f.input || f.callsChanged || f.tiles > kCalmTiles;
  quietFrames = moving ? 0 : quietFrames + 1;
}

double CalmWatch::nextStart(const FrameNews& f, double frameStart, double interval) const {
  if (calm()) return frameStart + kCalmInterval;
  if (f.presented) return frameStart;
  return frameStart + interval;
}

bool waitForEventUntil(double deadline, double (*now)()) {
  // Short sleeps, so that a termination signal (whose handler only sets a flag) is seen soon.
  constexpr double kSlice = 0.05;
  for (;;) {
    const double left = deadline - now();
    if (left <= 0) return false;
    const int ms = static_cast<int>(std::ceil(1000 * std::min(left, kSlice)));
    if (SDL_WaitEventTimeout(nullptr, ms) == 1) return true;
  }
}

}  // namespace app
