// The frame image: the full-window cairo layer everything but the compositor draws into, the
// streaming texture that shows it, and the kept target the compositor composes the window on.
//
// The image is compared with a copy of what was last uploaded, in tiles, so that a frame sends
// only what changed and an unchanged frame sends nothing. Comparing costs one read of both
// images where they are equal (a fraction of a millisecond at 1920 × 1080); uploading the whole
// image cost several, and on a software GL driver far more.
#include "ui/frame_image.h"

#include <algorithm>
#include <cstring>

#include "ui/gpu.h"
#include "ui/texture_cache.h"

namespace ui {

namespace {

int64_t g_uploaded = 0;  // bytes of frame image sent to the renderer, ever

size_t tileBytes(const FrameImage& f, int column) {
  return std::min<size_t>(kTileW * 4, size_t(f.w) * 4 - size_t(column) * kTileW * 4);
}

// Whether the n bytes from px on, in rows [y0, y1) of the given stride, are all transparent.
bool blankTile(const unsigned char* px, size_t stride, size_t n, int y0, int y1) {
  static const unsigned char zeros[kTileW * 4] = {};
  for (int y = y0; y < y1; ++y)
    if (std::memcmp(px + size_t(y) * stride, zeros, n) != 0) return false;
  return true;
}

// Copies the span of tiles [c0, c1) of a band into the kept copy and uploads it.
void takeSpan(FrameImage& f, int band, int c0, int c1) {
  const unsigned char* src = cairo_image_surface_get_data(f.image);
  const int stride = cairo_image_surface_get_stride(f.image);
  const int x0 = c0 * kTileW, x1 = std::min(f.w, c1 * kTileW);
  const int y0 = band * kTileH, y1 = std::min(f.h, y0 + kTileH);
  for (int y = y0; y < y1; ++y)
    std::memcpy(f.shown.data() + size_t(y) * f.w + x0, src + size_t(y) * stride + size_t(x0) * 4,
                size_t(x1 - x0) * 4);
  const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
  g_uploaded += int64_t(r.w) * r.h * 4;
  const uint32_t* kept = f.shown.data() + size_t(y0) * f.w + x0;
  if (rendererState().premultiplied) {
    SDL_UpdateTexture(f.texture, &r, kept, f.w * 4);
  } else {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(f.texture, &r, &pixels, &pitch) != 0) return;
    for (int y = 0; y < r.h; ++y)
      unpremultiplyRow(kept + size_t(y) * f.w,
                       reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(pixels) + size_t(y) * pitch),
                       r.w);
    SDL_UnlockTexture(f.texture);
  }
  const auto* keptBytes = reinterpret_cast<const unsigned char*>(f.shown.data());
  for (int c = c0; c < c1; ++c) {
    f.changed[size_t(band) * f.columns + c] = 1;
    f.blank[size_t(band) * f.columns + c] =
        blankTile(keptBytes + size_t(c) * kTileW * 4, size_t(f.w) * 4, tileBytes(f, c), y0, y1);
  }
}

}  // namespace

// Most tiles of the cairo layer are transparent frame after frame; for those the kept copy need
// not be read, as a look for any pixel at all in the new image tells the same.
int frameImageTakeChanges(FrameImage& f, bool whole) {
  cairo_surface_flush(f.image);
  f.compared = true;
  if (!f.shownValid) {
    f.shown.assign(size_t(f.w) * f.h, 0);
    whole = true;
  }
  f.shownValid = true;
  const unsigned char* src = cairo_image_surface_get_data(f.image);
  const size_t stride = cairo_image_surface_get_stride(f.image), rowBytes = size_t(f.w) * 4;
  const auto* kept = reinterpret_cast<const unsigned char*>(f.shown.data());
  int count = 0;
  for (int band = 0; band < f.bands; ++band) {
    const int y0 = band * kTileH, y1 = std::min(f.h, y0 + kTileH);
    int spanStart = -1;
    for (int c = 0; c <= f.columns; ++c) {
      bool dirty = false;
      if (c < f.columns) {
        const size_t x = size_t(c) * kTileW * 4, n = tileBytes(f, c);
        if (whole)
          dirty = true;
        else if (f.blank[size_t(band) * f.columns + c])
          dirty = !blankTile(src + x, stride, n, y0, y1);
        else
          for (int y = y0; y < y1 && !dirty; ++y)
            dirty = std::memcmp(src + size_t(y) * stride + x, kept + size_t(y) * rowBytes + x, n) != 0;
      }
      if (dirty) {
        count += 1;
        if (spanStart < 0) spanStart = c;
      } else if (spanStart >= 0) {
        takeSpan(f, band, spanStart, c);
        spanStart = -1;
      }
    }
  }
  return count;
}

int64_t gpuUploadedBytes() { return g_uploaded; }

bool gpuFrameImageEnsure(FrameImage*& frame, SDL_Renderer* renderer, int pw, int ph) {
  if (frame && frame->w == pw && frame->h == ph) return true;
  gpuFrameImageDestroy(frame);
  if (!renderer || pw < 1 || ph < 1) return false;
  static uint64_t serials = 0;
  auto* f = new FrameImage;
  f->image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
  f->texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pw, ph);
  f->target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pw, ph);
  if (cairo_surface_status(f->image) != CAIRO_STATUS_SUCCESS || !f->texture || !f->target) {
    gpuFrameImageDestroy(f);
    return false;
  }
  // Both are shown pixel for pixel: nearest sampling gives the same picture, and software GL
  // drivers copy it many times faster than with filtering.
  SDL_SetTextureScaleMode(f->texture, SDL_ScaleModeNearest);
  SDL_SetTextureScaleMode(f->target, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(f->texture, rendererState().over);
  SDL_SetTextureBlendMode(f->target, SDL_BLENDMODE_NONE);
  f->w = pw;
  f->h = ph;
  f->columns = (pw + kTileW - 1) / kTileW;
  f->bands = (ph + kTileH - 1) / kTileH;
  f->blank.assign(size_t(f->columns) * f->bands, 0);
  f->changed.assign(f->blank.size(), 1);
  f->serial = ++serials;
  frame = f;
  return true;
}

cairo_t* gpuFrameImageBegin(FrameImage* f, double scale) {
  if (!f) return nullptr;
  if (f->compared) {
    // After the comparison the image equals the kept copy, so tiles known to be transparent
    // are so already; only the others need clearing.
    unsigned char* px = cairo_image_surface_get_data(f->image);
    const size_t stride = cairo_image_surface_get_stride(f->image);
    for (size_t i = 0; i < f->blank.size(); ++i) {
      if (f->blank[i]) continue;
      const int c = int(i % f->columns), y0 = int(i / f->columns) * kTileH;
      for (int y = y0; y < std::min(f->h, y0 + kTileH); ++y)
        std::memset(px + size_t(y) * stride + size_t(c) * kTileW * 4, 0, tileBytes(*f, c));
    }
    cairo_surface_mark_dirty(f->image);
  }
  cairo_t* cr = cairo_create(f->image);
  if (!f->compared) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  f->compared = false;
  cairo_scale(cr, scale, scale);
  return cr;
}

void gpuFrameImageDestroy(FrameImage*& f) {
  if (!f) return;
  if (f->target) SDL_DestroyTexture(f->target);
  if (f->texture) SDL_DestroyTexture(f->texture);
  if (f->image) cairo_surface_destroy(f->image);
  delete f;
  f = nullptr;
}

}  // namespace ui
