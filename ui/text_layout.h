// Pages of titled rules set to fill a band of the window, in one column or two, wrapped and
// sized so the whole page stands in the band at the largest text that fits.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace ui {

struct TextSection {
  std::string title;
  std::vector<std::string> items;  // the rules, each a paragraph of its own
};

struct PageRow {
  std::string text;
  double x = 0, y = 0;  // centre
  double size = 0;      // the title or line size, or a little less where the row needs it
  bool title = false;   // a section title, else a row of a rule
};

struct PageLayout {
  int columns = 1;
  double titleSize = 0;    // section titles
  double lineSize = 0;     // the rules
  double columnWidth = 0;  // no row is wider
  std::vector<PageRow> rows;
};

// The sections over a window W wide, in the band of height band from top, with rules at most
// largestLine large; two columns where mayTwoColumns and they let the text be larger. cr is only
// measured with.
PageLayout layOutPage(cairo_t* cr, std::vector<TextSection> sections, double W, double top,
                      double band, double largestLine, bool mayTwoColumns);

}  // namespace ui
