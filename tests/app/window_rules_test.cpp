// The window's sizing rules: fitting to an output, which sizes are kept, the scale SDL's figures allow,
// which corner a library puts at the place asked for.
#include "app/window_rules.h"

#include <gtest/gtest.h>

namespace {

using app::Size;

// The rows pin a margin of 20 across and 60 down: an 800x500 output leaves 780x440, so a stored
// 1000x700 is cut on both axes, while 1280x700 leaves 1260x640 and cuts only the height. The
// minimum is 640x480 held to that same room, axis by axis. An output of 0x0 counts as unknown, not
// as no room.
TEST(WindowRules, StoredSizeFitsTheOutputAndTheMinimumShrinksWithASmallOne) {
  struct Case {
    const char* name;
    Size stored, usable;
    Size window, minimum;
  } cases[] = {
      {"fits as it is", {900, 760}, {1920, 1080}, {900, 760}, {640, 480}},
      {"wider and taller than a small output", {1000, 700}, {800, 500}, {780, 440}, {640, 440}},
      {"only too tall", {1000, 700}, {1280, 700}, {1000, 640}, {640, 480}},
      {"a tiny output takes the minimum down too", {900, 760}, {600, 400}, {580, 340}, {580, 340}},
      {"unknown output leaves it alone", {1000, 700}, {0, 0}, {1000, 700}, {640, 480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const app::Fitted f = app::fitToOutput(c.stored, c.usable);
    EXPECT_EQ(f.window, c.window) << f.window.w << "x" << f.window.h;
    EXPECT_EQ(f.minimum, c.minimum) << f.minimum.w << "x" << f.minimum.h;
    // A minimum above the window's size would contradict the size just fitted. The 600x400 output
    // is the tight case, where both come to 580x340 and equality has to pass.
    EXPECT_LE(f.minimum.w, f.window.w);
    EXPECT_LE(f.minimum.h, f.window.h);
  }
}

// A size is refused on a window flag or when it covers the output on both axes; reaching it on one
// is fine, so 1280x600 on 1280x700 is kept. The maximized row needs its flag: at 1280x644 it is
// lower than the output, and the size alone would let it through.
TEST(WindowRules, OnlyThePlayersOwnSizeIsKept) {
  const Size output{1280, 700};
  struct Case {
    const char* name;
    Size reported;
    app::WindowState state;
    bool chosen;
  } cases[] = {
      {"dragged by the player", {1000, 600}, {}, true},
      {"as wide as the output but lower", {1280, 600}, {}, true},
      {"fullscreen", {1280, 700}, {.fullscreen = true}, false},
      {"maximized", {1280, 644}, {.maximized = true}, false},
      {"minimized", {1000, 600}, {.minimized = true}, false},
      {"the whole output without a flag, as a kiosk shell hands it out", {1280, 700}, {}, false},
      {"larger than the output", {2560, 1400}, {}, false},
      {"no size", {0, 0}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::isChosenSize(c.reported, c.state, output), c.chosen);
  }
  // The same size is refused above against a known 1280x700. Compared plainly with 0x0, every size
  // would cover the output and none would be kept.
  EXPECT_TRUE(app::isChosenSize({1280, 700}, {}, {0, 0})) << "an unknown output cannot rule a size out";
}

TEST(WindowRules, ScaleComesFromFiguresThatAgreeWithTheOutput) {
  struct Case {
    const char* name;
    Size logical, pixels, outputLogical, outputPixels;
    // Equals `pixels` except where the window's ratio contradicts the output's: 5120/1280 gives 4
    // but the output says 2560/1280 = 2, so the drawable becomes 1280x700 times 2.
    Size drawable;
    double scale;
  } cases[] = {
      {"X11: everything in pixels", {1000, 600}, {1000, 600}, {1920, 1080}, {1920, 1080}, {1000, 600}, 1.0},
      {"Wayland at scale 2, windowed", {1000, 600}, {2000, 1200}, {1280, 700}, {2560, 1400}, {2000, 1200}, 2.0},
      {"Wayland at scale 2, whole output", {1280, 700}, {2560, 1400}, {1280, 700}, {2560, 1400}, {2560, 1400}, 2.0},
      {"scale applied twice by SDL: the output's own scale wins", {1280, 700}, {5120, 2800}, {1280, 700},
       {2560, 1400}, {2560, 1400}, 2.0},
      {"fractional scale rounded by the compositor", {1001, 601}, {1502, 902}, {1280, 720}, {1920, 1080},
       {1502, 902}, 1502.0 / 1001},
      {"output unknown: SDL's ratio as it is", {1000, 600}, {2000, 1200}, {0, 0}, {0, 0}, {2000, 1200}, 2.0},
      {"no window size yet", {0, 0}, {2000, 1200}, {1280, 700}, {2560, 1400}, {2000, 1200}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const app::Drawable d = app::deriveDrawable(c.logical, c.pixels, c.outputLogical, c.outputPixels);
    EXPECT_EQ(d.pixels, c.drawable) << d.pixels.w << "x" << d.pixels.h;
    // Rounding by the compositor is tolerated but not smoothed away: 1502/1001 is about 1.5005,
    // and the output's even 1.5 would fail here. Without a logical width there is no ratio to
    // take, and the scale is 1 even though the output's is 2.
    EXPECT_DOUBLE_EQ(d.scale, c.scale);
  }
}

// Figures as openbox frames a window (1 across, 20 down) asked for at 200,150.
TEST(WindowRules, TheCornerALibraryPlacesIsReadOffTheFramedWindowAndTheFramesCornerIsKept) {
  using app::Corner;
  using app::Point;
  const app::Borders openbox{1, 20};
  struct Case {
    const char* name;
    // `reported` is the client area's corner, so under a frame of 1 and 20 a window framed at
    // 200,150 reports 201,170.
    Point asked, reported;
    app::Borders frame;
    Corner rule;
    Point askFor;  // to put the frame's corner at `asked`
  } cases[] = {
      {"classic SDL2: the frame's corner where asked", {200, 150}, {201, 170}, openbox, Corner::Frame, {200, 150}},
      {"SDL2 on SDL3: the client area's corner where asked", {200, 150}, {200, 150}, openbox, Corner::Client,
       {201, 170}},
      {"at the screen's top edge, on SDL3", {40, 0}, {40, 0}, openbox, Corner::Client, {41, 20}},
      {"no frame yet, or no window manager", {200, 150}, {200, 150}, {0, 0}, Corner::Unknown, {200, 150}},
      {"a title bar only", {200, 150}, {200, 174}, {0, 24}, Corner::Frame, {200, 150}},
      {"placed elsewhere by the manager", {200, 150}, {640, 300}, openbox, Corner::Unknown, {200, 150}},
      {"pushed down by the manager by a frame's width only", {200, 150}, {200, 170}, openbox, Corner::Unknown,
       {200, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The offset from asked to reported must match on both axes: the whole frame means Frame, zero
    // means Client. With a 0,0 frame the two look alike, and an offset of 0,20 under a 1,20 frame
    // fits neither, so both give Unknown.
    EXPECT_EQ(app::placedCorner(c.asked, c.reported, c.frame), c.rule);
    // Only Client shifts the request, by the frame: 200,150 becomes 201,170. Unknown passes the
    // asked place through unchanged.
    const Point to = app::positionFor(c.rule, c.asked, c.frame);
    EXPECT_EQ(to, c.askFor) << to.x << "," << to.y;
    // Asked for there, the client area comes to lie a frame's width inside the asked corner under
    // either rule, and the corner that is stored is that one again: the window stays put.
    if (c.rule != Corner::Unknown) {
      // Under Frame the request equals the asked place, so the reported corner already shows the
      // outcome; under Client the client area lands on the request itself.
      const Point client = c.rule == Corner::Frame ? c.reported : to;
      EXPECT_EQ(app::frameCorner(client, c.frame), c.asked);
    }
  }
}

}  // namespace
