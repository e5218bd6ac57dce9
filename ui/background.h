// The drifting backdrop of the menu and the other non-playing screens: two layers of faint stones.
#pragma once

#include <vector>

namespace ui {

struct StoneBackdrop {
  struct BgStone {
    double x = 0, y = 0;  // top-left corner of the unrotated image
    int valueA = 1, valueB = 1;
    double angle = 0;  // tilt in degrees
    double speed = 0;  // pixels per second, positive to the right
    double cell = 0;   // the image is 2·cell × cell
    double alpha = 0;
  };

  std::vector<BgStone> stones;
  double width = 0, height = 0;  // the window size the stones were laid out for

  // Lays the stones out anew with fresh random values, unless they exist for this very size.
  void init(double W, double H, double u);
  void update(double dt);
  // One rotated copy per stone from textures shared by all stones with the same values and size.
  void draw(double u) const;
};

}  // namespace ui
