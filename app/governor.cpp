// The frame governor's decisions.
#include "app/governor.h"

#include <algorithm>

namespace app {

void FrameGovernor::start(double now, double interval, bool synced) {
  pacer.interval = interval;
  pacer.start(now, synced);
  frameStart = now;
}

bool FrameGovernor::shouldDraw(bool unseen) {
  if (!unseen && !lookedAway) hidden = false;
  return !hidden || lookedAway;
}

double FrameGovernor::frameDt(double now) const { return std::min(now - frameStart, kMaxFrameDt); }

bool FrameGovernor::takeLookedAway() {
  const bool was = lookedAway;
  lookedAway = false;
  return was;
}

void FrameGovernor::afterFrame(const FrameNews& frame, double start) {
  news = frame;
  if (frame.presented) mustPresent = false;
  calm.afterFrame(frame);
  frameStart = start;
}

double FrameGovernor::sleepAfterPresent(double now) {
  if (!news.presented) return 0;
  // The pacer counts every present, calm or not, to check a claimed vsync.
  const double wait = pacer.afterFrame(now);
  return calm.calm() ? 0 : std::max(wait, 0.0);
}

}  // namespace app
