// Keyboard focus of the immediate-mode widgets: the stops of a screen, the focused one, the ring.
#pragma once

#include <vector>

#include "ui/rect.h"

namespace ui {

struct Ctx;

// The keycodes the focus listens to, with SDL's values: the ui layer sees keys only as numbers,
// and a gamepad arrives as these same keys.
namespace key {
constexpr int kTab = 9;
constexpr int kReturn = 13;
constexpr int kEscape = 27;
constexpr int kKeypadEnter = 0x40000058;
constexpr int kRight = 0x4000004F;
constexpr int kLeft = 0x40000050;
constexpr int kDown = 0x40000051;
constexpr int kUp = 0x40000052;
}  // namespace key

// Directions as bits, for the keys a focused widget keeps for itself this frame.
enum FocusDir : unsigned { DirLeft = 1, DirRight = 2, DirUp = 4, DirDown = 8 };

// Every frame each focusable widget registers its rectangle as a stop, in reading order, as it is
// drawn; the focused stop treats Return as its click. Moving the focus waits for the frame's end,
// when every stop of the screen is known. The focus is kept as the focused stop's rectangle, so a
// sibling that comes or goes leaves it where it was, and its place in the order when none matches.
struct Focus {
  // [SECTION] Lasting from frame to frame
  int index = 0;           // the focused stop's place among the frame's stops
  Rect rect;               // and its rectangle, when known
  bool hasRect = false;
  bool shown = false;      // keyboard navigation is in use: the ring (and the board cursor) shows

  // [SECTION] This frame
  struct Stop {
    Rect rect;
    Rect ring;      // what the ring goes round (a slider's knob); none when its width is negative
    double radius;  // of the ring's corners, around ring
  };
  std::vector<Stop> stops;  // its storage is kept, so an idle frame allocates nothing
  int focused = -1;         // which of this frame's stops holds the focus
  bool listening = false;   // keys count this frame (not while the demonstration shows)
  bool activate = false;    // Return arrived and no stop has used it yet
  bool revealing = false;   // the frame's navigation keys only bring the hidden ring back
  unsigned claimed = 0;     // FocusDir bits the focused widget used for itself
  bool reset = false;       // the screen's layer changed this frame: no move, no ring
  int off = 0;              // nesting of FocusOff: stops registered now are left out

  // Starts over on a new screen or layer, at the stop with this place in the order.
  void resetTo(int place);
  // Starts over at the stop with this rectangle.
  void resetTo(const Rect& r);
};

// The frame's start: forgets the last frame's stops and reads the keys. listen is false while
// the input belongs to something else (the demonstration); the ring then hides.
void focusBegin(Ctx& ctx, bool listen);
// The frame's end: moves the focus as the frame's keys ask among the frame's stops, and draws the
// ring around the focused stop when the keyboard is in use.
void focusEnd(Ctx& ctx);

// Registers a stop; returns whether it holds the focus this frame. Without a ring the widget
// shows its focus itself (the board's cursor).
bool focusStop(Ctx& ctx, const Rect& r, bool ring = true);
// A stop whose ring goes round `ring` with corners of `radius` rather than round r.
bool focusStop(Ctx& ctx, const Rect& r, const Rect& ring, double radius);
// Whether the frame's Return is for this stop (focused is focusStop's answer); the first such
// stop takes it, and with it the frame's click.
bool focusActivated(Ctx& ctx, bool focused);
// A stop whose own arrow keys (FocusDir bits) are used by the widget this frame, not the focus.
void focusClaim(Ctx& ctx, unsigned dirs);
// A custom clickable area: a stop that reports a click on it, or Return while it has the focus.
bool clickable(Ctx& ctx, const Rect& r);

// While it lives, widgets are drawn but are no stops: shown under a dialog, or not live.
class FocusOff {
 public:
  explicit FocusOff(Ctx& ctx, bool off = true);
  ~FocusOff();
  FocusOff(const FocusOff&) = delete;
  FocusOff& operator=(const FocusOff&) = delete;

 private:
  Ctx& ctx_;
  bool off_;
};

// The stop a direction leads to from stop `from` among `stops`, or -1 when none lies that way:
// the nearest whose centre is past the current one's, a stop in line coming before one beside.
int focusNeighbour(const std::vector<Focus::Stop>& stops, int from, unsigned dir);

}  // namespace ui
