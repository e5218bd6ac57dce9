// The statistics page's lasting state: the page of the level table, and whether RESET is asking.
#pragma once

#include "ui/ctx.h"

namespace ui {
struct Game;
}  // namespace ui

namespace screens {

// Shows the statistics page from its first table page, with no question open.
void openStatistics(ui::Game& game);
// The page of the level table shown, from 0.
int statisticsPage();

// Where the highscores page puts its STATISTICS button: right of BACK, as wide as it.
ui::Rect statisticsButtonRect(const ui::Ctx& ctx);

}  // namespace screens
