// The help page's layout: each of its pages' sections in one column or two, wrapped and sized so
// the whole page stands in the window at the largest text that fits.
#pragma once

#include <cairo.h>

#include "ui/text_layout.h"

namespace screens {

using HelpRow = ui::PageRow;
using HelpLayout = ui::PageLayout;

// The rules of play, then what the points buy with the keys and buttons.
constexpr int kHelpPages = 2;

// For a window of width × height logical pixels in the current language; cr is only measured
// with.
HelpLayout helpPageLayout(cairo_t* cr, double width, double height, int page = 0);
// The top of the guide's buttons on the first page; the page's text ends above their focus rings.
double guideRowTop(double width, double height);
// The page shown, and a way for the tests to open another.
int helpPage();
void setHelpPage(int page);

}  // namespace screens
