// A cairo ARGB32 canvas for the ui tests, read back pixel by pixel.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ui/draw.h"

namespace uitest {

struct Canvas {
  cairo_surface_t* surface;
  cairo_t* cr;
  int w, h;
  Canvas(int width, int height) : w(width), h(height) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr = cairo_create(surface);
  }
  ~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // A premultiplied pixel as 0xAARRGGBB.
  uint32_t at(int x, int y) {
    cairo_surface_flush(surface);
    auto* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    return reinterpret_cast<uint32_t*>(data + y * stride)[x];
  }
  int alphaAt(int x, int y) { return at(x, y) >> 24; }
  // Bounding box of pixels with any coverage, or w = 0 when empty.
  ui::Rect inked() {
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (alphaAt(x, y) > 0) {
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x);
          y1 = std::max(y1, y);
        }
    if (x1 < 0) return {0, 0, 0, 0};
    return {double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)};
  }
  // Pixels in [x0, x1) × [y0, y1) that are exactly this opaque colour.
  int count(unsigned rgb, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += at(x, y) == (0xFF000000u | rgb);
    return n;
  }
  std::vector<unsigned char> bytes() {
    cairo_surface_flush(surface);
    auto* d = cairo_image_surface_get_data(surface);
    return {d, d + cairo_image_surface_get_stride(surface) * h};
  }
};

}  // namespace uitest
