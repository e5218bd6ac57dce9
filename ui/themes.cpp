// Which theme row a level shows.
#include "ui/themes.h"

#include <algorithm>

namespace theme {

int themeRow(int level) { return std::max(0, ((level - 1) / 10) % kStoneThemeCount); }
int paletteRow(int level) { return std::max(0, ((level - 1) / 2) % kPipPaletteCount); }
int backgroundRow(int level) { return std::max(0, ((level - 1) / 10) % 10); }
int decorRow(int level) { return ((level - 1) % 10 + 10) % 10; }

}  // namespace theme
