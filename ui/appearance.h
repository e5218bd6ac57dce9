// How the game looks for the player's needs: less motion, stronger contrast.
#pragma once

namespace ui {

struct Appearance {
  bool reducedMotion = false;
  bool highContrast = false;
};

const Appearance& appearance();
void setAppearance(const Appearance&);

}  // namespace ui
