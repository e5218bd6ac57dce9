// Board stones as pictures: cached textures on the compositor, the held stone's kept image, and
// the painted stones of the menu.
#pragma once

#include <cairo.h>

#include "core/stone.h"

namespace ui {

// A board stone from its cached texture onto the compositor; (x, y) is the image's corner.
void drawStone(const mi::Stone& stone, double x, double y, double cell, double unit, int level,
               double alpha, double angle);
// The same stone painted straight into cr, optionally as a joker.
void drawStoneCairo(cairo_t* cr, const mi::Stone& stone, double x, double y, double cell,
                    double unit, int level, double alpha, double jokerPhase);
// The board stone's picture laid into cr, as drawStone lays it onto the compositor: painted
// once and kept while the same stone is asked for (one stone at a time, the one in the hand).
void drawStonePicture(cairo_t* cr, const mi::Stone& stone, double x, double y, double cell,
                      double unit, int level, double alpha);
// A decorative horizontal stone of the menu, one look per index.
void drawDecoStone(cairo_t* cr, double x, double y, double unit, int index);

}  // namespace ui
