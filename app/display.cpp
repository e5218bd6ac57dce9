// The video driver, the window's placement and its drawable: where SDL meets the desktop.
//
// Measured under Weston at scale 2 with SDL 2.26: on Wayland the window's size is logical, its
// drawable the logical size times the output's scale, and a compositor that sizes the window
// itself (kiosk shell) shows up as a fullscreen flag from the start and, after leaving
// fullscreen, as a plain window of the whole output's size. SDL's display bounds are logical
// there, its largest display mode the output's pixels; its usable bounds are the whole output,
// panels included. Under X11 every figure is in pixels and the scale is 1.
#include "app/display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/events.h"
#include "game/log.h"

// Last: it brings in Xlib, whose macros (Bool, Status) would break the headers above.
#include <SDL_syswm.h>

namespace app {

namespace {

constexpr int kNoPosition = -1000000;

Size outputLogical(int display) {
  SDL_Rect b{0, 0, 0, 0};
  if (SDL_GetDisplayBounds(display, &b) != 0) return Size{};
  return Size{b.w, b.h};
}

// SDL lists a display's modes largest first; the first is the output's own pixels.
Size outputPixels(int display) {
  SDL_DisplayMode m{};
  if (SDL_GetDisplayMode(display, 0, &m) != 0) return Size{};
  return Size{m.w, m.h};
}

// The window system's own id of the window: what xdotool and the X server call it. Wayland has
// no such id to give out; 0 there.
double systemWindowId(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return static_cast<double>(info.info.x11.window);
#endif
  return 0;
}

}  // namespace

void keepClassicWaylandScale() {
  // SDL2 on SDL3 sets SDL3's hint to 1 before SDL3 starts unless the environment names it, and then
  // reports scale 1 and a drawable of the window's logical size on a scaled output: the game shows
  // at half size, blurred. At 0 it reports what classic SDL2 does (the logical size, a drawable of
  // the output's pixels), which the sizing rules are made for. Only the environment reaches SDL3
  // through the layer, and a player's own setting stays.
  setenv("SDL_VIDEO_WAYLAND_SCALE_TO_DISPLAY", "0", 0);
}

void preferVideoDriver() {
  const char* own = std::getenv("SDL_VIDEODRIVER");
  if (own && *own) return;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!wayland || !*wayland) return;
  // SDL tries the names in order, so a session whose Wayland socket is gone still opens on X11.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland,x11");
}

Placement placeWindow(const store::Settings& s) {
  const bool unplaced = s.windowX == kNoPosition || s.windowY == kNoPosition;
  SDL_Rect b{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &b) != 0 || b.w <= 0) {
    if (SDL_GetDisplayBounds(0, &b) != 0) b = SDL_Rect{0, 0, 0, 0};
  }
  const Fitted fit = fitToOutput(Size{s.windowW, s.windowH}, Size{b.w, b.h});
  Placement p{s.windowX, s.windowY, fit.window.w, fit.window.h, fit.minimum};
  // The stored position is the frame's corner (see the frame loop's window events), so the
  // usable area's own top edge is low enough for the title bar.
  if (!unplaced && b.w > 0 && b.h > 0) {
    p.x = s.windowX < b.x ? b.x : std::min(s.windowX, b.x + b.w - p.w);
    p.y = s.windowY < b.y ? b.y : std::min(s.windowY, b.y + b.h - p.h);
  }
  if (unplaced) p.x = p.y = SDL_WINDOWPOS_CENTERED;
  return p;
}

PlacementCheck checkPlacement(const Placement& p) {
  if (p.x == SDL_WINDOWPOS_CENTERED || p.y == SDL_WINDOWPOS_CENTERED) return PlacementCheck{};
  return PlacementCheck{true, Point{p.x, p.y}};
}

// Measured under openbox (frame 1 across, 20 down) with a window asked for at 200,150: classic SDL2
// 2.26 reports the client area at 201,170, the frame at 200,150; SDL2 2.32 on SDL3 3.4 reports it
// at 200,150, the frame at 199,130, and sends no move for it. Both libraries take a later
// SDL_SetWindowPosition as the client area's place, so the move is right even for a window read
// wrongly (classic SDL2 may report the asked place for a moment after mapping).
void followPlacement(SDL_Window* window, PlacementCheck& check) {
  if (!check.pending) return;
  // A maximized or fullscreen window is where the desktop puts it, and under Wayland every window
  // is: no place of its own to keep.
  if (!knowsWindowPosition() || (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED))) {
    check.pending = false;
    return;
  }
  int top = 0, left = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) != 0) return;
  const Borders frame{left, top};
  Point reported;
  SDL_GetWindowPosition(window, &reported.x, &reported.y);
  const Corner rule = placedCorner(check.asked, reported, frame);
  if (rule == Corner::Unknown) return;
  check.pending = false;
  ui::dbg("Fenster erbeten bei %d,%d, Innenecke bei %d,%d, Rahmen %d,%d: %s", check.asked.x, check.asked.y,
          reported.x, reported.y, left, top, rule == Corner::Frame ? "Rahmenecke" : "Innenecke, verschoben");
  if (rule != Corner::Client) return;
  // Asked straight for the place, the window stays where it is: the request that puts its frame
  // there is the very one the window was made with, and goes unanswered (openbox, SDL 3.4). By way
  // of a point a row lower, it arrives; the two requests go out together, before a frame is drawn.
  const Point to = positionFor(rule, check.asked, frame);
  SDL_SetWindowPosition(window, to.x, to.y + 1);
  SDL_SetWindowPosition(window, to.x, to.y);
}

Point storedCorner(SDL_Window* window, Point client) {
  int top = 0, left = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) != 0) top = left = 0;
  return frameCorner(client, Borders{left, top});
}

Drawable frameDrawable(SDL_Window* window, SDL_Renderer* renderer) {
  Size logical, pixels;
  SDL_GetWindowSize(window, &logical.w, &logical.h);
  SDL_GetRendererOutputSize(renderer, &pixels.w, &pixels.h);
  const int display = SDL_GetWindowDisplayIndex(window);
  const Drawable d = display < 0 ? deriveDrawable(logical, pixels, Size{}, Size{})
                                 : deriveDrawable(logical, pixels, outputLogical(display), outputPixels(display));
  // The frame is copied onto the whole render target; held to the consistent part, it fills the
  // buffer the compositor shows rather than a quarter of it. SDL resets the viewport on a resize.
  if (!(d.pixels == pixels)) {
    const SDL_Rect area{0, 0, d.pixels.w, d.pixels.h};
    SDL_RenderSetViewport(renderer, &area);
  }
  // Each new combination once, in the debug log and the event stream.
  static Size lastLogical, lastPixels;
  if (!(logical == lastLogical) || !(d.pixels == lastPixels)) {
    lastLogical = logical;
    lastPixels = d.pixels;
    ui::dbg("Fenster %dx%d, Zeichenflaeche %dx%d (SDL %dx%d), Massstab %.2f", logical.w, logical.h, d.pixels.w,
            d.pixels.h, pixels.w, pixels.h, d.scale);
    ui::Event("window")
        .add("id", systemWindowId(window))
        .add("w", logical.w)
        .add("h", logical.h)
        .add("pw", d.pixels.w)
        .add("ph", d.pixels.h)
        .add("scale", d.scale);
  }
  return d;
}

bool isChosenWindowSize(SDL_Window* window, int w, int h) {
  const Uint32 flags = SDL_GetWindowFlags(window);
  const WindowState state{(flags & SDL_WINDOW_FULLSCREEN) != 0, (flags & SDL_WINDOW_MAXIMIZED) != 0,
                          (flags & SDL_WINDOW_MINIMIZED) != 0};
  const int display = SDL_GetWindowDisplayIndex(window);
  return isChosenSize(Size{w, h}, state, display < 0 ? Size{} : outputLogical(display));
}

void setFullscreen(SDL_Window* window, bool on, bool maximized) {
  // SDL 2.26 on Wayland with libdecor: leaving fullscreen straight into the maximized state
  // commits a window the title bar's height larger than the compositor's maximized size, and
  // the compositor ends the connection for it (xdg_wm_base error 4). Through a plain window
  // both ways round, the maximized size comes from a fresh maximize, which SDL gets right.
  const bool throughPlain = maximized && !knowsWindowPosition();
  if (on) {
    if (throughPlain) SDL_RestoreWindow(window);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_SetWindowFullscreen(window, 0);
  if (throughPlain) SDL_MaximizeWindow(window);
}

bool knowsWindowPosition() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return !driver || std::strcmp(driver, "wayland") != 0;
}

}  // namespace app
