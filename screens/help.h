// The help page's fit: how far the six sections shrink so the whole page stands in the window.
#pragma once

namespace screens {

struct HelpFit {
  double k = 1;           // factor on the advances and the line size
  double titleSize = 0;   // section title size after fitting
  double lineSize = 0;    // line size after fitting
  double firstTitleY = 0; // centre of the first section title
};

// For a window of width × height logical pixels.
HelpFit helpPageFit(double width, double height);

}  // namespace screens
