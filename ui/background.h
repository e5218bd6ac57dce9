// The drifting backdrop of the menu and the other non-playing screens: two layers of faint stones.
#pragma once

#include <vector>

namespace ui {

struct Ctx;
class Fireworks;

// A veil of one colour (0xRRGGBB) laid over a whole picture; alpha 0 is none.
struct Veil {
  unsigned colour = 0;
  double alpha = 0;
};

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

// The backdrop of a screen that veils it: the ground filled with fill, the stones, the fireworks
// when given, and the veil over them as one window-sized quad. Laid by the compositor before the
// screen draws anything else, so the frame image stays empty where only the backdrop shows and
// costs nothing there to send or lay over the window. The stones keep the menu's pictures, so the
// veil is one more blend of the window: dimmed copies of the pictures would spare it but hold some
// 9 MB per veil at 1900×1020, and the stones drawn at reduced alpha over a veiled ground miss the
// veiled picture by up to 7 levels over much of the window.
void drawVeiledBackdrop(const Ctx& ctx, const StoneBackdrop& backdrop, unsigned fill,
                        const Veil& veil, const Fireworks* fireworks = nullptr);

}  // namespace ui
