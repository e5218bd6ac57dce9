// The menu's layout for a window size: where its texts and buttons stand, and the ink each text
// can cover while it moves. The menu draws from it and the tests check it.
#pragma once

#include <cairo.h>

#include <vector>

#include "ui/ctx.h"

namespace screens {

struct MenuLayout {
  bool landscape = true;
  double unit = 1;
  double titleSize = 0;
  double titleY = 0;     // centre line of the title's wave
  double subtitleY = 0;  // centre of the subtitle before its sway
  double stoneY = 0;     // top of the rolling stone
  // With a game to go on, CONTINUE takes the first and largest place and NEW GAME leads the row
  // of RECORDS and TROPHIES; without, continueGame is empty and NEW GAME holds that place.
  ui::Rect continueGame, newGame, records, trophies, help;
  double creditsY = 0, copyrightY = 0, versionY = 0;
};

MenuLayout menuLayout(cairo_t* cr, double width, double height, bool continuable = false);

// One text of the menu and the box its ink can reach: the title over its whole wave and tilt,
// the subtitle over its sway; a button's face stands for its label, which stays inside it.
struct MenuText {
  const char* name;
  ui::Rect box;
};
std::vector<MenuText> menuTextExtents(cairo_t* cr, double width, double height, bool continuable = false);

}  // namespace screens
