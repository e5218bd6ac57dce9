// The frame image: the full-window cairo layer everything but the compositor draws into, the
// streaming texture that shows it, and the kept target the compositor composes the window on.
// Owns the comparison of each frame's image with what was last uploaded, tile by tile.
#pragma once

#include <SDL.h>
#include <cairo.h>

#include <cstdint>
#include <vector>

namespace ui {

// The grid both the image's comparison and the compositor's damage are counted in.
constexpr int kTileW = 64, kTileH = 16;

struct FrameImage {
  cairo_surface_t* image = nullptr;
  SDL_Texture* texture = nullptr;  // the image as last uploaded
  SDL_Texture* target = nullptr;   // the window as last composed
  int w = 0, h = 0;                // device pixels
  int columns = 0, bands = 0;      // tiles across and down
  uint64_t serial = 0;             // no two frame images made share one
  std::vector<uint32_t> shown;     // the image as last uploaded, for comparing
  bool shownValid = false;
  std::vector<uint8_t> blank;      // per tile, row by row: the kept copy is transparent there
  std::vector<uint8_t> changed;    // per tile: uploaded anew since the window was last composed
  bool compared = false;           // this frame's image was compared and its changes sent
  bool callsChanged = true;        // calls differed from those last composed since then
  bool targetValid = false;        // the target holds the frame last composed
};

// Compares this frame's image with the one last uploaded and uploads the tiles that differ
// (all of it when `whole`), marking them in `changed` until the compositor has drawn them;
// returns how many.
int frameImageTakeChanges(FrameImage& frame, bool whole);

}  // namespace ui
