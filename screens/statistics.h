// The statistics page's lasting state: the page of the level table, and whether RESET is asking.
#pragma once

#include <cairo.h>

#include <vector>

#include "store/stats.h"
#include "ui/ctx.h"

namespace ui {
struct Game;
}  // namespace ui

namespace screens {

// Shows the statistics page from its first table page, with no question open.
void openStatistics(ui::Game& game);
// The page of the level table shown, from 0.
int statisticsPage();

// The ink of the totals' labels and values and of every line of the tables' headers, for a window
// of this size in the current language with these figures: the page's tests check that no two touch.
std::vector<ui::Rect> statisticsTextInk(cairo_t* cr, double width, double height, const store::Stats& stats);

// Where the highscores page puts its STATISTICS button: right of BACK, as wide as it.
ui::Rect statisticsButtonRect(const ui::Ctx& ctx);

}  // namespace screens
