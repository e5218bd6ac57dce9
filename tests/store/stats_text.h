// The statistics record as one line of text, so that a failing comparison shows the figure at fault.
#pragma once

#include <string>

#include "store/stats.h"

namespace storetest {

std::string describe(const store::Stats& s);

}  // namespace storetest
