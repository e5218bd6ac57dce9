// How calm and how clear the drawing is: the effective motion and contrast for this frame.
#pragma once

namespace ui {

// What the drawing follows. The player's settings decide it, or, where they say System, the
// desktop's own accessibility settings; the front end installs the result whenever either changes,
// so the screens only read it.
struct Appearance {
  bool reducedMotion = false;
  bool highContrast = false;
};

const Appearance& appearance();
void setAppearance(const Appearance&);

}  // namespace ui
