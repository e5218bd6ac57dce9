// The video driver, the window's placement and its drawable: where SDL meets the desktop.
#pragma once

#include <SDL.h>

#include "app/window_rules.h"
#include "store/storage.h"

namespace app {

// Before SDL_Init: SDL2 on SDL3 is held to classic SDL2's sizes under Wayland, unless the player
// says otherwise in the environment.
void keepClassicWaylandScale();

// Before SDL_Init: a Wayland session is asked for Wayland first, X11 after it; a driver the
// player names in SDL_VIDEODRIVER is left alone.
void preferVideoDriver();

struct Placement {
  int x, y, w, h;
  Size minimum;
};

// The stored geometry fitted to the display it opens on, with the minimum size to set.
Placement placeWindow(const store::Settings& s);

// A window asked for at a place, until its frame shows which corner the library put there.
struct PlacementCheck {
  bool pending = false;
  Point asked;
};

PlacementCheck checkPlacement(const Placement& p);

// On the window's events until its frame is known: a window whose library put the client area at
// the place asked for is moved once, so that its frame's corner lies there, as the stored corner
// means.
void followPlacement(SDL_Window* window, PlacementCheck& check);

// The corner to store for a window whose client area SDL reports at `client`: its frame's.
Point storedCorner(SDL_Window* window, Point client);

// The drawable and scale of this frame, consistent with the window's logical size; where SDL's own
// drawable is not, the renderer is held to the consistent part of it.
Drawable frameDrawable(SDL_Window* window, SDL_Renderer* renderer);

// True when the window's reported size is the player's own choice, worth storing.
bool isChosenWindowSize(SDL_Window* window, int w, int h);

// Into or out of fullscreen on the whole desktop, for a window that is `maximized` outside it.
void setFullscreen(SDL_Window* window, bool on, bool maximized);

// False where the desktop keeps window positions to itself (Wayland): SDL's position is made up.
bool knowsWindowPosition();

}  // namespace app
