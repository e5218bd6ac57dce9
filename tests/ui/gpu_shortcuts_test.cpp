// The compositor's shortcuts on the software renderer draw exactly what the renderer's general
// way draws: filled upright quads, kept rotations of tilted pictures, the frame image upload.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "tests/support/frame_harness.h"
#include "ui/gpu.h"

namespace {

using testsupport::FrameHarness;

std::vector<uint32_t> pixels(const FrameHarness& h) {
  std::vector<uint32_t> px;
  for (int y = 0; y < h.deviceHeight(); ++y)
    for (int x = 0; x < h.deviceWidth(); ++x) px.push_back(h.pixel(x, y));
  return px;
}

// Draws the same compositor calls once with and once without the shortcuts, on the same
// harness, and returns the number of device pixels that differ.
int differingPixels(FrameHarness& h, const std::function<void()>& draw) {
  ui::gpuSetFastPaths(false);
  h.begin();
  draw();
  h.end();
  const std::vector<uint32_t> general = pixels(h);
  const int generalCalls = ui::gpuDrawCalls();
  ui::gpuSetFastPaths(true);
  h.begin();
  draw();
  h.end();
  EXPECT_EQ(ui::gpuDrawCalls(), generalCalls);
  const std::vector<uint32_t> fast = pixels(h);
  int differ = 0;
  for (size_t i = 0; i < fast.size(); ++i) differ += fast[i] != general[i];
  return differ;
}

// A picture with soft, semi-transparent edges and detail in every direction, like a stone.
void paintSoftStone(cairo_t* cr, void*) {
  cairo_set_source_rgba(cr, 0.95, 0.9, 0.8, 0.9);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 10, 10, 9.5, M_PI, 1.5 * M_PI);
  cairo_arc(cr, 40, 10, 9.5, 1.5 * M_PI, 2 * M_PI);
  cairo_arc(cr, 40, 15, 9.5, 0, 0.5 * M_PI);
  cairo_arc(cr, 10, 15, 9.5, 0.5 * M_PI, M_PI);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.1, 0.2, 0.6, 0.7);
  cairo_arc(cr, 13, 12, 4.3, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.8, 0.1, 0.1, 1);
  cairo_rectangle(cr, 24.5, 2.3, 1.2, 21);
  cairo_fill(cr);
}

TEST(Shortcuts, UprightQuadsMatchTheStretchedWhiteTexture) {
  FrameHarness h(120, 80);
  const int differ = differingPixels(h, [] {
    ui::gpuQuad(60, 40, 120, 80, 0, 0x2a3f6b, 1);          // the whole window, opaque
    ui::gpuQuad(30, 20, 41, 23, 0, 0xff8800, 0.5);         // translucent over it
    ui::gpuQuad(35, 25, 40, 30, 0, 0x00ffcc, 0.13);        // faint, overlapping
    ui::gpuQuad(115, 75, 30, 30, 0, 0xffffff, 0.8);        // running off two edges
    ui::gpuQuad(-5, 40, 20, 9, 0, 0x123456, 1);            // off the left edge
    ui::gpuQuad(80, 10, 0.2, 0.2, 0, 0xff0000, 1);         // never thinner than a pixel
    ui::gpuQuad(90, 60, 33, 0.1, 0, 0x00ff00, 0.6);        // a hairline
    ui::gpuClip(20, 30, 50, 30);
    ui::gpuQuad(40, 40, 60, 16, 0, 0xabcdef, 0.9);         // cut by the clip
    ui::gpuClipReset();
    ui::gpuQuad(60, 40, 120, 80, 0, 0x000000, 0.25);       // dimming everything
  });
  EXPECT_EQ(differ, 0);
}

TEST(Shortcuts, TiltedPicturesMatchTheRenderersOwnRotation) {
  for (double scale : {1.0, 1.5}) {
    FrameHarness h(160, 100, scale);
    const int w = int(std::lround(50 * scale)), hh = int(std::lround(25 * scale));
    SDL_Texture* tex = ui::gpuTexture("stone", w, hh, &paintSoftStone, nullptr);
    ASSERT_NE(tex, nullptr);
    for (double angle : {0.0, 90.0, 45.0, -45.0, -20.0, 20.0, 70.0, -70.0}) {
      const int differ = differingPixels(h, [&] {
        ui::gpuQuad(80, 50, 160, 100, 0, 0x2a3f6b, 1);
        ui::gpuBlitTilted(tex, 40.3, 30.7, 50, 25, angle, 55 / 255.0);
        ui::gpuBlitTilted(tex, 50.0, 35.0, 50, 25, angle, 85 / 255.0);  // overlapping
        ui::gpuBlitTilted(tex, 155, 95, 50, 25, angle, 1);             // cut by two edges
        ui::gpuBlitTilted(tex, -3.6, 50, 50, 25, angle, 0.5);          // cut by the left edge
        ui::gpuClip(60, 20, 70, 50);
        ui::gpuBlitTilted(tex, 100, 45, 50, 25, angle, 0.7);           // cut by the clip
        ui::gpuClipReset();
      });
      EXPECT_EQ(differ, 0) << "angle " << angle << " scale " << scale;
    }
  }
}

TEST(Shortcuts, AKeptRotationGoesWithItsTexture) {
  FrameHarness h(80, 60);
  SDL_Texture* first = ui::gpuTexture("stone", 50, 25, &paintSoftStone, nullptr);
  ui::gpuBlitTilted(first, 40, 30, 50, 25, 45, 1);
  // Another size under the same key paints a new picture; its tilt must be rotated anew, even
  // should the new texture land at the old one's address.
  struct Flat {
    static void paint(cairo_t* cr, void*) {
      cairo_set_source_rgb(cr, 0, 1, 0);
      cairo_paint(cr);
    }
  };
  h.begin();
  SDL_Texture* second = ui::gpuTexture("stone", 40, 20, &Flat::paint, nullptr);
  ASSERT_NE(second, nullptr);
  h.end();
  const int differ = differingPixels(h, [&] { ui::gpuBlitTilted(second, 40, 30, 40, 20, 45, 1); });
  EXPECT_EQ(differ, 0);
  h.begin();
  ui::gpuBlitTilted(second, 40, 30, 40, 20, 45, 1);
  h.end();
  EXPECT_EQ(h.pixel(40, 30), 0xFF00FF00u);
}

// The upload of the frame image turns cairo's premultiplied pixels into the straight ones plain
// alpha blending wants: for every alpha and channel value, the same as dividing one by one.
TEST(Shortcuts, FrameUploadUnpremultipliesEveryValueAsDivisionDoes) {
  FrameHarness h(256, 256);
  SDL_Surface* ref = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* refRenderer = SDL_CreateSoftwareRenderer(ref);
  SDL_Texture* refTex = SDL_CreateTexture(refRenderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, 256, 256);
  ASSERT_NE(refTex, nullptr);
  SDL_SetTextureBlendMode(refTex, SDL_BLENDMODE_BLEND);

  // Row a holds alpha a; the channels sweep every premultiplied value up to a, two pixels each,
  // so runs of equal pixels are met too.
  auto premultipliedAt = [](int x, int a) -> uint32_t {
    const uint32_t c = a == 0 ? 0 : uint32_t((x / 2) * a / 127);
    const uint32_t g = a == 0 ? 0 : uint32_t(a - c), b = uint32_t(c / 3);
    return (uint32_t(a) << 24) | (c << 16) | (g << 8) | b;
  };
  auto divided = [](uint32_t p) -> uint32_t {
    const uint32_t a = p >> 24;
    if (a == 0 || a == 255) return p;
    auto ch = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (ch((p >> 16) & 0xFF) << 16) | (ch((p >> 8) & 0xFF) << 8) | ch(p & 0xFF);
  };

  ui::Ctx& ctx = h.begin();
  cairo_surface_t* image = cairo_get_target(ctx.cr);
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  std::vector<uint32_t> straight(256 * 256);
  for (int a = 0; a < 256; ++a)
    for (int x = 0; x < 256; ++x) {
      const uint32_t p = premultipliedAt(x, a);
      reinterpret_cast<uint32_t*>(data + a * stride)[x] = p;
      straight[a * 256 + x] = divided(p);
    }
  cairo_surface_mark_dirty(image);
  h.end();

  SDL_SetRenderDrawColor(refRenderer, 0, 0, 0, 255);
  SDL_RenderClear(refRenderer);
  SDL_UpdateTexture(refTex, nullptr, straight.data(), 256 * 4);
  SDL_RenderCopy(refRenderer, refTex, nullptr, nullptr);
  SDL_RenderFlush(refRenderer);
  int differ = 0;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const auto* row = static_cast<const unsigned char*>(ref->pixels) + y * ref->pitch;
      differ += reinterpret_cast<const uint32_t*>(row)[x] != h.pixel(x, y);
    }
  EXPECT_EQ(differ, 0);
  SDL_DestroyTexture(refTex);
  SDL_DestroyRenderer(refRenderer);
  SDL_FreeSurface(ref);
}

}  // namespace
