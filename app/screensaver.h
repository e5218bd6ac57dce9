// When the desktop's screensaver may come: only a level's running clock holds it off, decided once
// a frame from what the game shows, and handed to SDL only when the answer changes.
#pragma once

namespace app {

// What the screensaver rule looks at, taken from the controller and the window each frame.
struct PlayWatch {
  bool levelShown = false;  // the playing screen, the player's level or the demonstration's
  bool paused = false;
  bool demo = false;        // the demonstration plays for onlookers
  bool solving = false;     // AUTO plays: the clock stands while the solver works
  bool guiding = false;     // the guide shows a line, or its intro is due: the clock stands
  bool unseen = false;      // the window is hidden or minimized
};

// Whether the screensaver is held off: while someone plays against the clock, and never else. A
// game left on the menu loops its demonstration for ever, and must not keep a display lit for it.
bool holdsOffScreensaver(const PlayWatch& w);

// The last answer handed on, so that SDL (and through it the session bus) hears only changes.
struct ScreensaverSwitch {
  int applied = -1;  // -1 before the first frame, else whether it is held off
  // True when hold differs from what was applied last; it is then taken as applied.
  bool change(bool hold);
};

}  // namespace app
