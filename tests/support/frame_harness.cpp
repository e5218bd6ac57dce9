// A headless frame for tests and benchmarks: a software renderer on a memory surface plus the
// cairo frame image, run by the frame loop's own frame functions and governor.
#include "tests/support/frame_harness.h"

#include <SDL.h>
#include <cairo.h>

#include <cmath>

#include "app/frame.h"

namespace testsupport {

FrameHarness::FrameHarness(int width, int height, double scale) {
  scale_ = scale > 0 ? scale : 1;
  pw_ = static_cast<int>(std::lround(width * scale_));
  ph_ = static_cast<int>(std::lround(height * scale_));
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // as the frame loop asks
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, pw_, ph_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) return;
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) return;
  ui::gpuInit(renderer_);
  ui::gpuFrameImageEnsure(frame_, renderer_, pw_, ph_);
}

FrameHarness::FrameHarness(SDL_Renderer* window, int width, int height)
    : pw_(width), ph_(height), renderer_(window), ownsRenderer_(false) {
  readBack_.assign(size_t(pw_) * ph_, 0);
  ui::gpuInit(renderer_);
  ui::gpuFrameImageEnsure(frame_, renderer_, pw_, ph_);
}

FrameHarness::~FrameHarness() {
  if (ctx.cr) cairo_destroy(ctx.cr);
  ui::gpuShutdown();
  ui::gpuFrameImageDestroy(frame_);
  if (renderer_ && ownsRenderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

ui::Ctx& FrameHarness::begin(double time, double dt) {
  app::beginPicture(ctx, frame_, pw_, ph_, scale_);
  // The test's clock, not the governor's: a test steps time as its case needs.
  ctx.time = time;
  ctx.dt = dt;
  ctx.clickTaken = false;
  return ctx;
}

void FrameHarness::end() {
  change_ = app::endPicture(ctx, frame_);
  presented_ = governor_.shouldPresent(change_.any());
  if (presented_) {
    app::composePicture(frame_, renderer_);
    if (renderer_) SDL_RenderFlush(renderer_);
    if (renderer_ && !surface_) {
      const SDL_Rect all{0, 0, pw_, ph_};
      SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_ARGB8888, readBack_.data(), pw_ * 4);
      SDL_RenderPresent(renderer_);
    }
  }
  governor_.afterFrame({presented_, ctx.animating, false, change_.calls, change_.tiles}, ctx.time);
  ctx.in = ui::Input{};
}

void FrameHarness::play(ui::Game& game, double time, double dt) {
  app::playFrame(game, begin(time, dt));
  end();
}

uint32_t FrameHarness::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= pw_ || y >= ph_) return 0;
  if (!surface_) return readBack_.empty() ? 0 : readBack_[size_t(y) * pw_ + x];
  const auto* row = static_cast<const unsigned char*>(surface_->pixels) +
                    static_cast<size_t>(y) * surface_->pitch;
  return reinterpret_cast<const uint32_t*>(row)[x];
}

bool FrameHarness::writePng(const std::string& path) const {
  // The target is opaque, so its ARGB8888 pixels read the same as cairo's premultiplied ARGB32.
  auto* px = surface_ ? static_cast<unsigned char*>(surface_->pixels)
                      : reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(readBack_.data()));
  cairo_surface_t* img = cairo_image_surface_create_for_data(px, CAIRO_FORMAT_ARGB32, pw_, ph_,
                                                             surface_ ? surface_->pitch : pw_ * 4);
  bool ok = cairo_surface_write_to_png(img, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(img);
  return ok;
}

}  // namespace testsupport
