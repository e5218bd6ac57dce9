// The help page's layout: the seven sections in one column or two, wrapped and sized so the whole
// page stands in the window at the largest text that fits.
#pragma once

#include <cairo.h>

#include "ui/text_layout.h"

namespace screens {

using HelpRow = ui::PageRow;
using HelpLayout = ui::PageLayout;

// For a window of width × height logical pixels in the current language; cr is only measured
// with.
HelpLayout helpPageLayout(cairo_t* cr, double width, double height);

}  // namespace screens
