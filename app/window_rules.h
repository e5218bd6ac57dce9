// The window's sizing rules without SDL: fitting to an output, which size is kept, the scale,
// which corner a position places.
#pragma once

namespace app {

struct Size {
  int w = 0, h = 0;
  bool operator==(const Size&) const = default;
};

// The room a desktop's frame and panels take around a window that SDL cannot measure beforehand.
constexpr Size kFrameRoom{20, 60};
// The smallest window the layout is made for.
constexpr Size kMinimumWindow{640, 480};

struct Fitted {
  Size window;   // the size to open with
  Size minimum;  // the smallest size the player may drag it to
};

// The stored size shrunk to fit the output's usable area with room for a frame; the minimum
// shrinks with it on an output too small for the layout's own, or the toolkit would grow the
// window past the output again. An unknown area (0) leaves the stored size as it is.
Fitted fitToOutput(Size stored, Size usable);

// What the compositor did with the window, as SDL's flags tell it.
struct WindowState {
  bool fullscreen = false, maximized = false, minimized = false;
};

// True when a reported size is one the player chose, so worth storing: not fullscreen,
// maximized or minimized, and not the whole output, which is what a compositor that places every
// window itself (a kiosk or tiling shell) hands out without saying so.
bool isChosenSize(Size reported, WindowState state, Size output);

struct Drawable {
  Size pixels;         // the buffer the frame is drawn into
  double scale = 1.0;  // pixels per logical unit
};

// The drawable and scale from SDL's figures: the window's logical size, its size in pixels and the
// output's logical and pixel sizes (0 where unknown). A window never needs more pixels than its
// output has per logical unit; a larger ratio is a figure SDL got wrong, and the output's ratio
// is the consistent one. Such a figure was reported under a kiosk shell at scale 2: a 5120×2800
// drawable for a 1280×700 output, the menu drawn twice too large into a quarter of it.
Drawable deriveDrawable(Size logical, Size pixels, Size outputLogical, Size outputPixels);

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// The widths of the frame a window manager puts round the client area, left and top.
struct Borders {
  int left = 0, top = 0;
};

// Which corner a library puts at the position a window is asked for, read off the window once it
// is framed: the client area's corner it reports there (`reported`) against the position asked
// for. Classic SDL2 puts the frame's corner there, so the client area lies a frame's width further
// in; SDL2 on SDL3 puts the client area itself there. A window the manager placed anywhere else,
// or one without a frame yet, tells nothing.
enum class Corner { Unknown, Frame, Client };
Corner placedCorner(Point asked, Point reported, Borders frame);

// The stored position is the frame's corner, under either library: so a game that moves from one
// to the other keeps its place on the screen, and a setting written by hand means what it says.
Point frameCorner(Point client, Borders frame);
// Where a window placed by `rule` must be asked to go for its frame's corner to land at `corner`.
Point positionFor(Corner rule, Point corner, Borders frame);

}  // namespace app
