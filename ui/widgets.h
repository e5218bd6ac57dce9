// Immediate-mode widgets shared by the screens: buttons, price buttons, slider, icons, captions.
#pragma once

#include <cairo.h>

#include <string>

#include "ui/ctx.h"

namespace ui {

// Sizes given "in units" are multiples of u = min(frame width, frame height) / 160.

struct ButtonStyle {
  unsigned fill = 0x2e7d32;   // face colour, drawn at alpha 1
  unsigned border = 0;        // 0 means no border at all
  unsigned text = 0xffffff;   // label colour
  double fontSize = 5;        // label size in units
  double radius = 0;          // corner radius in pixels; <= 0 gives square corners
  double angle = 0;           // rotation of the whole button about its centre, degrees
  bool disabled = false;      // drawn as usual, but never reports a click and leaves it for others
};

// The layout unit of a frame.
inline double unitOf(const Ctx& ctx) {
  return (ctx.width < ctx.height ? ctx.width : ctx.height) / 160.0;
}

// Every widget that reports a click is a focus stop (ui/focus.h) as well: while it holds the
// focus, Return reports as a click does.

// Draws the button and returns true when this frame's click falls on it. The hit test uses the
// unrotated rectangle. A disabled button is no focus stop.
bool button(Ctx& ctx, const Rect& rect, const std::string& label, const ButtonStyle& style);

// Label, optional coin and price, centred as a group. Reports its click even when not enabled:
// the action behind it decides whether the player can pay.
bool costButton(Ctx& ctx, const Rect& rect, const std::string& label, int cost, bool enabled,
                unsigned colour, double fontSize, bool showCoin);

// A horizontal slider; returns the new value in 0..1 while it is being dragged or, with the
// focus, moved by Left and Right, else value.
double slider(Ctx& ctx, const Rect& rect, double value, unsigned fillColour, unsigned rimColour);
// value moved by `steps` marks of 5 %, within 0..1: a key's step of the slider.
double sliderStep(double value, int steps);

// The common back button at the bottom centre of a page.
bool backButton(Ctx& ctx);

// Text centred at (x, y) over a soft black drop shadow.
void shadowText(cairo_t* cr, double x, double y, const std::string& text, double size,
                unsigned colour, double alpha, bool bold);

void dimBackground(Ctx& ctx, unsigned colour, double alpha);
// The opacity of a veil or a panel that text lies on: as asked, or whole under high contrast,
// so the text reads on a plain fill.
double veilAlpha(double alpha);

void drawCoin(cairo_t* cr, double cx, double cy, double r);
void drawGear(cairo_t* cr, double cx, double cy, double r, unsigned colour, unsigned holeColour);
// y is the top of the cup; an unearned trophy is drawn as a faint dark silhouette.
void drawTrophy(cairo_t* cr, double cx, double y, double size, unsigned colour, bool earned);
// The metal of a level's trophy: gold from level 50, silver from 30, bronze below.
unsigned trophyColour(int level);

// amplitude · sin((t + phase) · 2π / period): the gentle sway of animated captions and buttons.
double wobble(double t, double phase, double amplitude, double period);

// Rotates the cairo context by angle degrees about (cx, cy) for the guard's lifetime.
class Rotated {
 public:
  Rotated(cairo_t* cr, double angle, double cx, double cy);
  ~Rotated();
  Rotated(const Rotated&) = delete;
  Rotated& operator=(const Rotated&) = delete;

 private:
  cairo_t* cr_;
};

}  // namespace ui
