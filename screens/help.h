// The help page's layout: the seven sections in one column or two, wrapped and sized so the whole
// page stands in the window at the largest text that fits.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace screens {

struct HelpRow {
  std::string text;
  double x = 0, y = 0;  // centre
  double size = 0;      // the title or line size, or a little less where the row needs it
  bool title = false;   // a section title, else a row of a rule
};

struct HelpLayout {
  int columns = 1;
  double titleSize = 0;    // section titles
  double lineSize = 0;     // the rules
  double columnWidth = 0;  // no row is wider
  std::vector<HelpRow> rows;
};

// For a window of width × height logical pixels in the current language; cr is only measured
// with.
HelpLayout helpPageLayout(cairo_t* cr, double width, double height);

}  // namespace screens
