// The screens that dim their backdrop fold the veil into the fill, the stones and the fireworks
// beneath it: the picture must be the one the window-sized veil quad laid over them gives, on the
// window's own renderer and on the software one.
#include <SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screens/screens.h"
#include "tests/screens/screen_frame.h"
#include "tests/support/xvfb.h"
#include "ui/background.h"
#include "ui/gpu.h"

namespace screentest {
namespace {

using ui::Game;
using Draw = std::function<void(Game&, ui::Ctx&)>;

struct Shot {
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, row by row
  int calls = 0;
};

// How far two pictures of one screen lie apart.
struct Difference {
  int worst = 0;       // the largest channel difference
  int x = 0, y = 0;    // where it is
  uint32_t a = 0, b = 0;
  int beyond2 = 0;     // pixels differing by more than 2 levels
};

Difference compare(const Shot& a, const Shot& b, int width) {
  Difference d;
  for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
    const uint32_t p = a.pixels[i], q = b.pixels[i];
    const int v = std::max({std::abs(testsupport::red(p) - testsupport::red(q)),
                            std::abs(testsupport::green(p) - testsupport::green(q)),
                            std::abs(testsupport::blue(p) - testsupport::blue(q))});
    d.beyond2 += v > 2;
    if (v > d.worst) {
      d.worst = v;
      d.x = static_cast<int>(i) % width;
      d.y = static_cast<int>(i) / width;
      d.a = p;
      d.b = q;
    }
  }
  return d;
}

std::string describe(const Difference& d) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%d levels at (%d, %d): %06x with the quad, %06x folded; %d pixels beyond 2",
                d.worst, d.x, d.y, d.a & 0xffffffu, d.b & 0xffffffu, d.beyond2);
  return buf;
}

// The screens drawn both ways: the veil as a quad over the plain backdrop, and folded into it.
struct Screen {
  const char* name;
  ui::Veil veil;
  std::function<void(Game&, double W, double H)> setup;
  Draw draw;
};

const Screen kScreens[] = {
    {"gameover", {0x1e2a45, 0.73},
     [](Game& g, double, double) {
       g.level = 7;
       g.lostByTime = true;
       g.screen = Game::GameOver;
     },
     screens::drawGameOver},
    {"help", {0x1a1a2e, 0.87}, [](Game& g, double, double) { g.screen = Game::Help; },
     screens::drawHelp},
    // Mid-show: rockets with their trails and sparks of every age, tilted and fading.
    {"won", {0x1e2a45, 0.73},
     [](Game& g, double W, double H) {
       g.level = 12;
       g.screen = Game::Won;
       g.fireworks.rng.seed(11);
       g.fireworks.start(60);
       for (int i = 0; i < 40; ++i) g.fireworks.update(0.05, W, H);
     },
     screens::drawWon},
};

class Veil : public ScreenTest {
 protected:
  void TearDown() override {
    ui::setVeilFolding(true);
    ui::gpuSetFrameSaving(true);
    ScreenTest::TearDown();
  }

  void prepare(const Screen& s) {
    playPicture({"a1 a2 .. ..", ".. .. b1 b2"});
    s.setup(*game, W, H);
    game->backdrop.init(W, H, unit());
  }

  // One frame of the screen on the software harness.
  Shot softwareShot(const Draw& draw, bool folding) {
    ui::setVeilFolding(folding);
    drawOnly(draw);
    ui::setVeilFolding(true);
    Shot s;
    s.calls = ui::gpuDrawCalls();
    for (int y = 0; y < harness->deviceHeight(); ++y)
      for (int x = 0; x < harness->deviceWidth(); ++x) s.pixels.push_back(harness->pixel(x, y));
    return s;
  }
};

// Mesa's OpenGL on the processor, as the game runs on a machine without a graphics driver:
// premultiplied blending and linear filtering, where a dimmed picture filters exactly as its plain
// one under the veil. Drawn into a target texture, so reading it back does not depend on the
// hidden window's buffers.
class WindowRenderer {
 public:
  WindowRenderer(int w, int h) : w_(w), h_(h), xvfb_(std::max(w, 640), std::max(h, 480)) {
    if (!xvfb_.ok()) return;
    xvfb_.exportDisplay();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // as the frame loop asks
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    video_ = true;
    window_ = SDL_CreateWindow("veil", 0, 0, w, h, SDL_WINDOW_HIDDEN);
    if (!window_) return;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) return;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) name_ = info.name;
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target_ || SDL_SetRenderTarget(renderer_, target_) != 0) return;
    ui::gpuInit(renderer_);
    gpu_ = true;
    ok_ = ui::gpuFrameImageEnsure(frame_, renderer_, w, h);
  }
  ~WindowRenderer() {
    ui::gpuFrameImageDestroy(frame_);
    if (gpu_) ui::gpuShutdown();
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  WindowRenderer(const WindowRenderer&) = delete;
  WindowRenderer& operator=(const WindowRenderer&) = delete;

  bool ok() const { return ok_; }
  const std::string& name() const { return name_; }

  Shot shoot(Game& game, const Draw& draw, double time, bool folding) {
    ui::setVeilFolding(folding);
    ui::Ctx ctx;
    ctx.cr = ui::gpuFrameImageBegin(frame_, 1);
    ctx.width = w_;
    ctx.height = h_;
    ctx.time = time;
    ctx.dt = 1.0 / 60;
    ui::gpuSetScale(1);
    ui::gpuBeginFrame();
    game.layout(ctx);
    draw(game, ctx);
    cairo_destroy(ctx.cr);
    ui::setVeilFolding(true);
    Shot s;
    s.calls = ui::gpuDrawCalls();
    ui::gpuComposeFrame(frame_, renderer_);
    s.pixels.resize(size_t(w_) * h_);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s.pixels.data(), w_ * 4) != 0)
      s.pixels.clear();
    return s;
  }

 private:
  int w_, h_;
  testsupport::Xvfb xvfb_;
  bool video_ = false, gpu_ = false, ok_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* target_ = nullptr;
  ui::FrameImage frame_;
  std::string name_;
};

TEST_F(Veil, FoldedOnTheWindowsRendererItShowsAsTheQuadShowedIt) {
  for (bool portrait : {false, true}) {
    const int w = portrait ? 720 : 1280, h = portrait ? 1280 : 720;
    resize(w, h);
    harness.reset();  // the window's renderer owns the compositor now
    WindowRenderer gl(w, h);
    ASSERT_TRUE(gl.ok()) << SDL_GetError();
    ASSERT_EQ(gl.name(), "opengl");
    // Every frame drawn whole: the pictures are read from the target the frame is drawn on.
    ui::gpuSetFrameSaving(false);
    for (const Screen& s : kScreens) {
      SCOPED_TRACE(std::string(s.name) + (portrait ? " portrait" : " landscape"));
      prepare(s);
      const Shot quad = gl.shoot(*game, s.draw, time, false);
      const Shot folded = gl.shoot(*game, s.draw, time, true);
      ASSERT_EQ(quad.pixels.size(), size_t(w) * h);
      ASSERT_EQ(folded.pixels.size(), size_t(w) * h);
      const Difference d = compare(quad, folded, w);
      // The quad takes its premultiplied colour truncated, up to 0.9 levels under the veil's;
      // with the rounding of the layers beneath, a few pixels of its picture lie 3 levels under
      // the folded one.
      EXPECT_LE(d.worst, 3) << describe(d);
      EXPECT_LE(d.beyond2, w * h / 10000) << describe(d);
      // The point of folding: the window-sized blended quad is gone.
      EXPECT_EQ(folded.calls, quad.calls - 1);
    }
    ui::gpuSetFrameSaving(true);
  }
}

// The software renderer filters straight colours: where a tilted stone's outline meets its
// transparent surround, the plain picture mixes its colour with black before the veil lifts the
// mix, the dimmed one after. The outline can come out darker by up to a quarter of the lift
// (1 − k)·V times the stone's alpha; everywhere else the pictures stay within 2 levels.
TEST_F(Veil, FoldedOnTheSoftwareRendererOnlyStoneOutlinesDarkenALittle) {
  for (bool portrait : {false, true}) {
    if (portrait) resize(720, 1280);
    for (const Screen& s : kScreens) {
      const std::string name = std::string(s.name) + (portrait ? "-portrait" : "");
      SCOPED_TRACE(name);
      prepare(s);
      const Shot quad = softwareShot(s.draw, false);
      const Shot folded = softwareShot(s.draw, true);
      savePicture("veil-" + name);
      ASSERT_EQ(quad.pixels.size(), folded.pixels.size());
      const Difference d = compare(quad, folded, harness->deviceWidth());
      const unsigned V = s.veil.colour;
      const int lift = std::max({V >> 16, (V >> 8) & 0xffu, V & 0xffu});
      const double fringe = ui::veilLevel(s.veil) / 255.0 * lift * (85 / 255.0) / 4;
      EXPECT_LE(d.worst, 2 + static_cast<int>(std::ceil(fringe))) << describe(d);
      EXPECT_LE(d.beyond2, static_cast<int>(quad.pixels.size() / 10000)) << describe(d);
      EXPECT_EQ(folded.calls, quad.calls - 1);
      keepPictureOnFailure("veil-" + name);
    }
  }
}

}  // namespace
}  // namespace screentest
