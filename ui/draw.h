// Drawing primitives and single-line text on cairo, with the program's colour convention.
#pragma once

#include <cairo.h>

#include <string>

#include "ui/ctx.h"

namespace ui {

// Colours are 0xRRGGBB (top byte ignored) and always travel with a separate alpha 0..1.

struct TextStyle {
  const char* font = "monospace";
  double size = 16;  // logical pixels
  bool bold = false;
  bool italic = false;
  unsigned color = 0xffffff;
  double alpha = 1;
  int align = 0;          // drawText anchor: 0 left edge, 1 centre, 2 right edge
  double maxWidth = 0;    // > 0: wider text is shrunk, never below minScale
  double minScale = 0.6;
};

// The style most texts take: a size, a colour, bold or not, an anchor; other fields are set on the
// result.
TextStyle textStyle(double size, unsigned color, bool bold = false, int align = 0);

void setColor(cairo_t* cr, unsigned color, double alpha);
void fillRect(cairo_t* cr, const Rect& r, unsigned color, double alpha);
// Appends a closed sub-path; the radius is clamped to half the shorter side.
void roundedRectPath(cairo_t* cr, const Rect& r, double radius);
void fillRoundedRect(cairo_t* cr, const Rect& r, double radius, unsigned color, double alpha);
void strokeRoundedRect(cairo_t* cr, const Rect& r, double radius, double lineWidth, unsigned color,
                       double alpha);
void fillCircle(cairo_t* cr, double cx, double cy, double r, unsigned color, double alpha);
void strokeCircle(cairo_t* cr, double cx, double cy, double r, double lineWidth, unsigned color,
                  double alpha);
void drawLine(cairo_t* cr, double x1, double y1, double x2, double y2, double lineWidth,
              unsigned color, double alpha);

// Logical size in whole pixels after shrink-to-fit; an empty text has width 0 and one line's height.
void measureText(cairo_t* cr, const std::string& text, const TextStyle& style, double* w, double* h);
// Top edge at y, anchored at x by style.align. Empty text draws nothing and leaves cr untouched.
void drawText(cairo_t* cr, double x, double y, const std::string& text, const TextStyle& style);
// Centre of the logical box at (cx, cy); style.align is ignored.
void drawTextCentered(cairo_t* cr, double cx, double cy, const std::string& text,
                      const TextStyle& style);
// The glyph ink as drawTextCentered would place it; (cx, cy, 0, 0) for empty text.
Rect textInkBounds(cairo_t* cr, double cx, double cy, const std::string& text,
                   const TextStyle& style);

// The jokers' rainbow: hue 40·t degrees, so a turn every 9 units of t, at saturation s.
unsigned rainbow(double t, double s);

}  // namespace ui
