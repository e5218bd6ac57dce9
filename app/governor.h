// The frame governor: every decision of the frame loop that is not drawing, as plain state and
// arithmetic on the times it is given: whether a frame is drawn, whether it is presented, its dt
// and how long the loop then waits.
#pragma once

#include "app/pacing.h"

namespace app {

// Longest sleep without a look at the termination flag while nothing is shown.
constexpr double kHiddenWait = 0.05;
// A gap between two frames longer than this is no slow frame but a loop that stood still: the
// machine slept, the process was stopped, a debugger held it. No frame of ours takes so long.
constexpr double kSleepGap = 3.0;

struct FrameGovernor {
  FramePacer pacer;
  CalmWatch calm;
  FrameNews news;            // of the frame last drawn
  double frameStart = 0;     // when the frame last drawn began; the next dt is measured from it
  bool lookedAway = false;   // the window lost focus or went out of sight during this frame's events
  bool hidden = false;       // hidden or minimized: nothing is drawn until it returns
  bool mustPresent = true;   // the window's contents were lost or never drawn

  // Before the first frame, at now, on a display refreshing every interval seconds; synced is
  // what the renderer claims of its presents.
  void start(double now, double interval, bool synced);

  // [SECTION] What the window said, from its events
  void focusLost() { lookedAway = true; }
  void windowHidden() {
    lookedAway = true;
    hidden = true;
  }
  // Shown, exposed, maximized or restored: what the window showed may be gone, so the next frame
  // is drawn and presented whatever it is.
  void windowShown() {
    hidden = false;
    mustPresent = true;
  }
  // A change of the window's mode (fullscreen) is presented even if the picture stays the same.
  void forcePresent() { mustPresent = true; }

  // [SECTION] Decisions of a frame, in the order the loop asks them
  // Whether this frame is drawn; unseen is the window's own word (hidden or minimized flags).
  // Nobody sees a hidden window, so nothing is drawn and no clock advances. The frame whose
  // events hid the window is still drawn, so that its keys are handled before the pause.
  bool shouldDraw(bool unseen);
  // ctx.dt of a frame starting at now, clamped against stalls.
  double frameDt(double now) const;
  // Whether the loop stood still before a frame starting at now, so that a running level must
  // pause: its player was away, though the clock lost only the clamped step. A window hidden that
  // long also counts, but its level was paused when it went.
  bool stoodStill(double now) const { return now - frameStart > kSleepGap; }
  // Whether the frame is presented: it changed, or the window needs one.
  bool shouldPresent(bool changed) const { return changed || mustPresent; }
  // Whether the game must pause because the window lost the player's eye in this frame; asked
  // once the game has handled the frame's keys, and then forgotten.
  bool takeLookedAway();
  // The drawn frame that began at start, as it was compared and presented.
  void afterFrame(const FrameNews& frame, double start);

  // [SECTION] Waits after a drawn frame
  // Seconds to sleep at now, after a present, when the renderer does not wait for the display
  // itself (an event must not end that sleep: frames must not outrun the display); a calm loop
  // waits for its next start instead.
  double sleepAfterPresent(double now);
  // When the next frame may start at the earliest; events end the wait for it at once.
  double nextStart() const { return calm.nextStart(news, frameStart, pacer.interval); }
};

}  // namespace app
