// The screens that dim their backdrop lay the veil over its ground, stones and fireworks: on the
// window's own renderer the picture must be the plain backdrop with the veil mixed in, and each
// screen must show that backdrop wherever it draws nothing of its own.
#include <SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/screens/veil_fixture.h"
#include "tests/support/xvfb.h"
#include "ui/background.h"
#include "ui/gpu.h"

// The display libraries (the message bus SDL opens for its video, Mesa's driver once unloaded)
// keep a few allocations for the life of the process, so this program runs without the leak
// check (tests/screens/CMakeLists.txt). The same drawing runs leak-checked in the software test.

namespace screentest {
namespace {

// Mesa's OpenGL on the processor, as the game runs on a machine without a graphics driver:
// premultiplied blending and linear filtering. Drawn into a target texture, so reading it back
// does not depend on the hidden window's buffers.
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
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) return;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) name_ = info.name;
    target_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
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
    if (video_) SDL_Quit();
  }
  WindowRenderer(const WindowRenderer&) = delete;
  WindowRenderer& operator=(const WindowRenderer&) = delete;

  bool ok() const { return ok_; }
  const std::string& name() const { return name_; }

  Shot shoot(Game& game, const Draw& draw, double time) {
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
    Shot s;
    ui::gpuComposeFrame(frame_, renderer_);
    s.pixels.resize(size_t(w_) * h_);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s.pixels.data(),
                             w_ * 4) != 0)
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
  ui::FrameImage* frame_ = nullptr;
  std::string name_;
};

// The pictures as the window shows them, written beside the software renderer's to be looked at.
void writePng(const Shot& shot, int w, int h, const std::string& name) {
  const std::string folder = std::string(MIRELTO_BINARY_DIR) + "/screens-pictures";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::vector<uint32_t> pixels = shot.pixels;  // opaque, so ARGB8888 reads as cairo's ARGB32
  cairo_surface_t* img = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, w, h, w * 4);
  cairo_surface_write_to_png(img, (folder + "/" + name + ".png").c_str());
  cairo_surface_destroy(img);
}

TEST_F(Veil, OnTheWindowsRendererTheBackdropShowsAsThePlainOneUnderTheVeil) {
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
      const std::string name = std::string(s.name) + (portrait ? "-portrait" : "");
      SCOPED_TRACE(name);
      prepare(s);
      const Shot reference = veiled(gl.shoot(*game, plainBackdrop(s), time), s.veil);
      const Shot backdrop = gl.shoot(*game, veiledBackdrop(s), time);
      ASSERT_EQ(reference.pixels.size(), size_t(w) * h);
      ASSERT_EQ(backdrop.pixels.size(), size_t(w) * h);
      const Difference d = compare(backdrop, reference, w);
      // Each layer beneath rounds on its own, so a few pixels may lie 3 levels apart.
      EXPECT_LE(d.worst, 3) << describe(d);
      EXPECT_LE(d.beyond2, w * h / 10000) << describe(d);

      const Shot screen = gl.shoot(*game, s.draw, time);
      ASSERT_EQ(screen.pixels.size(), size_t(w) * h);
      writePng(screen, w, h, "veil-gl-" + name);
      EXPECT_GT(alike(screen, backdrop), w * h / 2)
          << "the screen shows its veiled backdrop around what it draws";
    }
    ui::gpuSetFrameSaving(true);
  }
}

}  // namespace
}  // namespace screentest
