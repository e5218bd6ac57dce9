// The drifting backdrop of the menu and the other non-playing screens: two layers of faint stones.
#pragma once

#include <cstdint>
#include <vector>

namespace ui {

// A veil of one colour (0xRRGGBB) laid over a whole picture; alpha 0 is none.
//
// A veil maps every colour channel x to k·x + (1 − k)·V (k = 1 − alpha, V the veil's channel),
// and "over" mixes affinely, so the veil over a stack of pictures equals the stack of the
// pictures dimmed one by one, each keeping its alpha. A screen that veils its backdrop draws it
// dimmed that way and spares the window-sized blended quad, which costs a renderer on the
// processor some 10 ms a frame.
struct Veil {
  unsigned colour = 0;
  double alpha = 0;
};

// The veil's alpha as the compositor lays it, in 1/255.
int veilLevel(const Veil& veil);
// A premultiplied ARGB32 pixel under the veil: each channel c of a pixel that covers a (0 to 1)
// becomes k·c + (1 − k)·V·a, rounded to the nearest level; the alpha stays.
uint32_t veiledPixel(uint32_t pixel, const Veil& veil);
// An opaque colour 0xRRGGBB under the veil, rounded as veiledPixel rounds it.
unsigned veiledColour(unsigned colour, const Veil& veil);

// On by default. Off, the screens draw their backdrop plain and lay the veil over it as one
// quad, so a test can check that both ways show the same picture.
void setVeilFolding(bool on);
bool veilFolding();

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
  // One rotated copy per stone from textures shared by all stones with the same values and size,
  // each as it shows under veil: its own pictures, painted plain and then dimmed.
  void draw(double u, const Veil& veil = {}) const;
  // The veil to draw the backdrop under: veil itself once folding is on and every stone's dimmed
  // picture is painted; else none (the screen lays the veil as a quad), after painting a few of
  // the missing pictures, so a screen's first frames cost no more than before.
  Veil foldable(double u, const Veil& veil) const;
};

}  // namespace ui
