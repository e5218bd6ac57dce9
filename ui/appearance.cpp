// How the game looks for the player's needs: less motion, stronger contrast.
#include "ui/appearance.h"

namespace ui {

namespace {

Appearance& current() {
  static Appearance a;
  return a;
}

}  // namespace

const Appearance& appearance() { return current(); }

void setAppearance(const Appearance& a) { current() = a; }

}  // namespace ui
