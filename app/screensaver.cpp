// The screensaver rule.
#include "app/screensaver.h"

namespace app {

bool holdsOffScreensaver(const PlayWatch& w) {
  return w.levelShown && !w.paused && !w.demo && !w.solving && !w.guiding && !w.unseen;
}

bool ScreensaverSwitch::change(bool hold) {
  // A fresh switch holds -1, which equals neither 0 nor 1, so the first call reports a change.
  const int next = hold ? 1 : 0;
  if (next == applied) return false;
  applied = next;
  return true;
}

}  // namespace app
