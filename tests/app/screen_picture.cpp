// A picture of a whole X screen, read with Xlib (kept apart: its macros clash with GoogleTest)
// and written as PNG with cairo.
#include "tests/app/screen_picture.h"

#include <algorithm>
#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

namespace apptest {

// The search area is clipped to the picture first, so every index into px stays valid, and an area
// wholly outside leaves the loops without a pass and gives an empty box.
Box Picture::find(uint32_t rgb, int tolerance, Box within) const {
  if (within.empty()) within = Box{0, 0, w - 1, h - 1};
  const int x0 = std::max(0, within.x0), y0 = std::max(0, within.y0);
  const int x1 = std::min(w - 1, within.x1), y1 = std::min(h - 1, within.y1);
  // Starts inside out, so the first hit sets all four edges through min and max: with columns 0 to
  // 9 it starts at 10 and -1, and a hit at x = 4 makes both 4.
  Box b{x1 + 1, y1 + 1, x0 - 1, y0 - 1};
  auto near = [&](uint32_t p, int shift) {
    // Both channels become int before the subtraction, as an unsigned difference below zero would
    // wrap to a huge value.
    return std::abs(static_cast<int>((p >> shift) & 0xff) - static_cast<int>((rgb >> shift) & 0xff)) <= tolerance;
  };
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const uint32_t p = px[static_cast<size_t>(y) * w + x];
      if (!near(p, 16) || !near(p, 8) || !near(p, 0)) continue;
      b.x0 = std::min(b.x0, x);
      b.y0 = std::min(b.y0, y);
      b.x1 = std::max(b.x1, x);
      b.y1 = std::max(b.y1, y);
      ++b.count;
    }
  if (b.count == 0) return Box{};
  return b;
}

bool Picture::savePng(const std::string& path) const {
  if (w <= 0 || h <= 0) return false;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  // Cairo wants a flush before its pixels are written directly and mark_dirty afterwards, or it
  // may work with stale contents.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  // Copied row by row because px is packed while cairo's stride, counted in bytes, may include
  // padding.
  for (int y = 0; y < h; ++y)
    std::copy_n(px.data() + static_cast<size_t>(y) * w, w, reinterpret_cast<uint32_t*>(data + y * stride));
  cairo_surface_mark_dirty(s);
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

Picture grabScreen(const std::string& display, int width, int height) {
  Picture pic;
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return pic;
  const Window root = DefaultRootWindow(dpy);
  XWindowAttributes a;
  XGetWindowAttributes(dpy, root, &a);
  // XGetImage raises an X error for a rectangle reaching beyond the root window, so a larger
  // request is cut down.
  if (width > 0) a.width = std::min(a.width, width);
  if (height > 0) a.height = std::min(a.height, height);
  XImage* img = XGetImage(dpy, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (img) {
    pic.w = a.width;
    pic.h = a.height;
    pic.px.resize(static_cast<size_t>(pic.w) * pic.h);
    for (int y = 0; y < pic.h; ++y)
      for (int x = 0; x < pic.w; ++x)
        pic.px[static_cast<size_t>(y) * pic.w + x] = static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xffffff;
    XDestroyImage(img);
  }
  XCloseDisplay(dpy);
  return pic;
}

}  // namespace apptest
