// Stone painting with the level themes: body, pattern, pips and numerals, and their contrast.
#pragma once

#include <cairo.h>

#include "core/stone.h"
#include "ui/themes.h"

namespace ui {

// Everything the painter needs for one stone.
struct StoneLook {
  const theme::StoneTheme* theme = &theme::kStoneThemes[0];
  const unsigned* pips = theme::kPipPalettes[0];
  int valueA = 1;           // left or top half
  int valueB = 1;           // right or bottom half
  bool horizontal = true;   // 2c × c, else c × 2c
  double jokerPhase = -1;   // >= 0: a joker with animated stars, the animation time in seconds
  double cell = 0;
  double unit = 0;
};

// How a stone shows: its half values in reading order and its orientation. The one place that
// turns rotation into what the painter and the overlays draw.
struct StoneFace {
  int valueA = 1;
  int valueB = 1;
  bool horizontal = true;
};
StoneFace stoneFace(const mi::Stone& stone);

// The stone with its image's top-left corner at the context's origin.
void paintStone(cairo_t* cr, const StoneLook& look, double cell, double unit);
// Pips of one value inside the square (x, y, size, size).
void paintPips(cairo_t* cr, double x, double y, double size, int value, const unsigned* palette);


// WCAG contrast of two colours, from 1 (equal) to 21 (black on white).
double contrastRatio(unsigned a, unsigned b);
// The lowest contrast of a pip or numeral colour against the surfaces of a theme's body it can
// lie on: the face and edge of its gradient, the face under the gloss, a twin disc's dial wedge.
double pipContrast(const theme::StoneTheme& theme, unsigned colour);
// Below 3:1 the pips and numerals of that colour get a thin dark edge.
bool pipNeedsEdge(const theme::StoneTheme& theme, unsigned colour);

// Scale of the pip box that keeps pips or numerals inside a shape's outline, in (0, 1].
// Computed once per (shape, orientation, numerals); exposed for the tests.
double pipFitFactor(int shape, bool horizontal, bool numerals);

}  // namespace ui
