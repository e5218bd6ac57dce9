// What the desktop says about motion and contrast, and how it meets the player's own choice.
#pragma once

#include <optional>
#include <string>

#include "store/storage.h"
#include "ui/appearance.h"

namespace desktop {

// The desktop's answer, each half empty while no source has given it (no bus, no portal, no
// schema, or not read yet).
struct Answer {
  std::optional<bool> reducedMotion;
  std::optional<bool> highContrast;

  bool operator==(const Answer&) const = default;
};

// The player's choice wins; System takes the desktop's answer, and full motion and normal contrast
// where the desktop gives none.
ui::Appearance decide(store::Motion motion, store::Contrast contrast, const Answer& desktop);

// KDE's kdeglobals text: [KDE] AnimationDurationFactor 0 turns animations off, any other number
// leaves them on; empty when the file does not say.
std::optional<bool> kdeReducedMotion(const std::string& kdeglobals);

}  // namespace desktop
