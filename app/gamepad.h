// Gamepads: controller buttons and the left stick turned into the keys the game already knows, and
// the pads plugged in and out while the game runs.
//
// The game itself never sees a pad. Every button stands for a key of the keyboard, appended to the
// frame's key list as a key press would be, so menus, pages and the level behave alike for both and
// a pad needs nothing of its own on any screen.
#pragma once

#include <SDL.h>

#include <vector>

namespace app {

// [SECTION] The mapping (pure, no device needed)

// The key a controller button stands for. A button without a meaning of its own (guide, stick
// presses, paddles) gives SDLK_UNKNOWN: a key nothing is bound to, which still ends the
// demonstration and keeps the menu awake as any key does.
SDL_Keycode keyForButton(int button);

// The arrow of a D-pad button, 0 for any other button.
SDL_Keycode arrowForButton(int button);

// The stick counts as pushed beyond 40 % of its travel and as let go only once back within 30 %:
// a worn stick rests a little off centre, and a thumb held near the edge must not flicker.
constexpr int kStickPush = 13107;
constexpr int kStickLetGo = 9830;

// A held arrow repeats as a held key does on most desktops: once at once, again after the delay,
// then at the interval.
constexpr double kRepeatDelay = 0.35;
constexpr double kRepeatInterval = 0.12;

// The arrow a stick at (x, y) points to, given the one it pointed to before (0 for none). One
// arrow at a time, the one along the axis pushed further: menus and the board move in steps along
// one axis, and a diagonal must not make a step both ways.
SDL_Keycode stickArrow(SDL_Keycode before, int x, int y);

// One arrow held down.
struct Repeat {
  SDL_Keycode key = 0;  // 0 when nothing is held
  double due = 0;

  void press(SDL_Keycode k, double now, std::vector<int>& keys);
  void release(SDL_Keycode k);
  // Appends the repeat that is due by `now`; true if it did. After a stall (the window dragged) it
  // repeats once and then keeps the interval from now on, rather than a burst of steps.
  bool tick(double now, std::vector<int>& keys);
  double nextDue() const;  // infinity when nothing is held
};

// What one pad holds down: the stick and the D-pad each repeat their own arrow.
struct PadState {
  int stickX = 0, stickY = 0;
  SDL_Keycode stick = 0;
  Repeat stickRepeat, dpadRepeat;

  // Both return whether the event was input for the game: a button pressed or released, the stick
  // pushed to an arrow or let go. A stick moving within its dead zone is none.
  bool button(int button, bool down, double now, std::vector<int>& keys);
  bool axis(int axis, int value, double now, std::vector<int>& keys);
  bool tick(double now, std::vector<int>& keys);
  double nextDue() const;
  // Held arrows stop; the stick counts again once it moves. Used when the window loses the focus,
  // where the keyboard lets go of its keys too.
  void letGo();
};

// [SECTION] The pads plugged in

struct Pad {
  SDL_JoystickID id = -1;
  SDL_GameController* controller = nullptr;
  PadState state;
};

// The pads keep the toolkit's clock, the one its events are stamped with: a frame takes the
// events that queued while it drew, and a repeat falls due between them exactly where it would
// have come, so a press and its release in one frame's events make one arrow however slow the
// frame was.
struct Gamepads {
  std::vector<Pad> pads;

  // Opens every controller present at start. The toolkit announces those once more as added:
  // a pad already open is not opened twice.
  void openPresent();
  // Takes a controller event (added, removed, button, axis); any other event is ignored. Returns
  // whether it was input for the game; keys go to `keys` in arrival order, after the repeats that
  // fell due before the event.
  bool handle(const SDL_Event& ev, std::vector<int>& keys);
  // Appends the repeats of held arrows that are due by now; true if any.
  bool tick(std::vector<int>& keys);
  double secondsToNextRepeat() const;  // infinity when no arrow is held
  void letGo();
  void closeAll();
};

}  // namespace app
