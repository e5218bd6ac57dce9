// The effective appearance from the player's choice and the desktop's answer; KDE's word on motion.
#include "desktop/decision.h"

#include <cstdlib>
#include <sstream>

namespace desktop {

ui::Appearance decide(store::Motion motion, store::Contrast contrast, const Answer& desktop) {
  ui::Appearance a;
  a.reducedMotion = motion == store::Motion::System ? desktop.reducedMotion.value_or(false)
                                                    : motion == store::Motion::Reduced;
  a.highContrast = contrast == store::Contrast::System ? desktop.highContrast.value_or(false)
                                                       : contrast == store::Contrast::High;
  return a;
}

std::optional<bool> kdeReducedMotion(const std::string& kdeglobals) {
  std::istringstream in(kdeglobals);
  std::string line, group;
  std::optional<bool> found;
  auto trim = [](std::string s) {
    const size_t b = s.find_first_not_of(" \t\r");
    const size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  };
  while (std::getline(in, line)) {
    line = trim(line);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      group = line;
      continue;
    }
    if (group != "[KDE]") continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos || trim(line.substr(0, eq)) != "AnimationDurationFactor") continue;
    const std::string value = trim(line.substr(eq + 1));
    char* end = nullptr;
    const double factor = std::strtod(value.c_str(), &end);
    // A later line of the same key wins, as KConfig reads it; one that is no number says nothing.
    if (!value.empty() && end && *end == '\0') found = factor == 0;
  }
  return found;
}

}  // namespace desktop
