// Texture cache and compositor on the SDL renderer, and the frame image laid over it.
#include "ui/gpu.h"

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <array>
#include <atomic>
#include <limits>
#include <map>
#include <memory>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace ui {

namespace {

constexpr int kDefaultCap = 400;
// Bytes the cached pictures may take, in full windows' worth of pixels: a frame uses at most the
// backdrop (about two windows), the decoration (one) and the board's stones (at most two), so
// both the playing screen's and the other screens' pictures stay while the older levels' go.
// Everything painted scales with the window, so the budget does too; never less than a small
// window's.
constexpr int64_t kBudgetWindows = 6;
constexpr int64_t kMinBudgetArea = 640 * 480;
constexpr int kWhiteSide = 8;
constexpr size_t kTiltCap = 160;  // kept rotated pictures; the backdrop needs about fifty
// Tiles of the frame image, and of large pictures when looking for their empty parts.
constexpr int kTileW = 64, kTileH = 16;
// From this many pixels on, a picture is copied only where it holds pixels, and one painted ahead
// takes the texture of an idle one of its size: making a texture of a window's size costs the
// software renderer some 5 ms of zeroing, where refilling one costs 1.5.
constexpr int64_t kLargePicture = 256 * 256;
// A frame starts from a kept copy of its opening calls once these cost the software renderer at
// least this many windows' worth of pixels (see callCost): less, and the copy saves nothing. A
// base drawn ahead is drawn in this many bands, one per frame.
constexpr double kBaseWorth = 0.5;
constexpr int kBaseBands = 4;

struct Entry {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
  int64_t lastUse = 0;
};

int64_t pictureBytes(int w, int h) { return int64_t(w) * h * 4; }

// A picture as the software renderer rotates it, kept so the rotation is paid once. The capture is
// a little larger than the rotated picture and transparent around it; (ox, oy) is where the
// unrotated destination rectangle lay in it. bands are strips of a few rows, each cut to the
// columns that hold a visible pixel: a tilted stone leaves half its bounding box empty, and the
// software renderer blends transparent pixels as dearly as any other.
struct Tilt {
  SDL_Texture* rotated = nullptr;
  int ox = 0, oy = 0, tw = 0, th = 0;
  std::vector<SDL_Rect> bands;
  int64_t lastUse = 0;
};
constexpr int kBandRows = 8;

// The strips of a capture that hold pixels with any alpha at all; copying only them leaves the
// target exactly as copying the whole capture, since a transparent pixel blends to nothing.
std::vector<SDL_Rect> visibleBands(const std::vector<uint32_t>& px, int w, int h) {
  std::vector<SDL_Rect> bands;
  for (int y0 = 0; y0 < h; y0 += kBandRows) {
    const int y1 = std::min(h, y0 + kBandRows);
    int lo = w, hi = -1;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < w; ++x)
        if (px[size_t(y) * w + x] >> 24) {
          lo = std::min(lo, x);
          hi = std::max(hi, x);
        }
    if (hi >= lo) bands.push_back(SDL_Rect{lo, y0, hi - lo + 1, y1 - y0});
  }
  return bands;
}
using TiltKey = std::tuple<SDL_Texture*, double, int, int>;  // source, angle, device w and h

// The parts of a w × h picture that hold any pixel, given which of its tiles are blank (one flag
// per tile, row by row): runs of tiles along each band, merged down the bands where they line up.
// Laying a transparent pixel over the window leaves it as it was, and a software renderer blends
// the empty parts of a picture as dearly as the rest.
std::vector<SDL_Rect> inkRuns(const uint8_t* blank, int w, int h) {
  const int columns = (w + kTileW - 1) / kTileW;
  std::vector<SDL_Rect> done, open, next;
  for (int y0 = 0, band = 0; y0 < h; y0 += kTileH, ++band) {
    const int rows = std::min(h, y0 + kTileH) - y0;
    const uint8_t* row = blank + size_t(band) * columns;
    next.clear();
    for (int c = 0; c < columns;) {
      if (row[c]) {
        ++c;
        continue;
      }
      const int c0 = c;
      while (c < columns && !row[c]) ++c;
      const int x0 = c0 * kTileW, x1 = std::min(w, c * kTileW);
      auto same = std::find_if(open.begin(), open.end(),
                               [&](const SDL_Rect& r) { return r.x == x0 && r.w == x1 - x0; });
      if (same != open.end()) {
        same->h += rows;
        next.push_back(*same);
        *same = SDL_Rect{};
      } else {
        next.push_back(SDL_Rect{x0, y0, x1 - x0, rows});
      }
    }
    for (const SDL_Rect& r : open)
      if (r.w > 0) done.push_back(r);
    std::swap(open, next);
  }
  for (const SDL_Rect& r : open) done.push_back(r);
  return done;
}

// inkRuns of a picture given as rows of pixels whose top byte is alpha, stride pixels apart.
std::vector<SDL_Rect> inkOf(const uint32_t* px, size_t stride, int w, int h) {
  const int columns = (w + kTileW - 1) / kTileW, bands = (h + kTileH - 1) / kTileH;
  std::vector<uint8_t> blank(size_t(columns) * bands, 1);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = blank.data() + size_t(y / kTileH) * columns;
    const uint32_t* line = px + size_t(y) * stride;
    for (int x = 0; x < w; ++x)
      if (line[x] >> 24) {
        row[x / kTileW] = 0;
        x = (x / kTileW + 1) * kTileW - 1;  // the rest of this tile's row tells nothing new
      }
  }
  return inkRuns(blank.data(), w, h);
}

// One renderer call of a frame, kept until the frame is composed. Recording first lets the loop
// tell an unchanged frame from a changed one before the renderer has done any work for it.
struct Call {
  enum Kind : uint8_t { Copy, CopyRotated, Fill, Clip, Unclip };
  Kind kind = Copy;
  uint8_t r = 255, g = 255, b = 255, a = 255;  // colour and alpha modulation, or the fill colour
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;     // of a fill
  SDL_Texture* texture = nullptr;
  std::array<int, 4> src{};  // x, y, w, h; w 0 means the whole texture
  std::array<int, 4> dst{};
  double angle = 0;

  bool operator==(const Call&) const = default;
};

// A picture painted ahead on a worker thread, in the form the upload sends.
struct Prepared {
  std::string key;
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;  // empty when the painting failed
  std::vector<SDL_Rect> ink;     // for a large picture, its parts that hold pixels
  std::atomic<bool> done{false};  // the worker has finished
  std::thread worker;

  ~Prepared() {
    if (worker.joinable()) worker.join();
  }
};

// The window as the first calls of a frame leave it: the background, the decoration and the
// board stay put while the stones fly in or a stone is dragged, and on a renderer that composes on
// the processor, starting each frame from a copy of them is much cheaper than drawing them again.
// Drawn ahead (for the next level's first frame), it is drawn a band per frame.
struct Base {
  SDL_Texture* texture = nullptr;
  const FrameImage* frame = nullptr;  // the frame image it was made for, at that one's size
  std::vector<Call> calls;
  int rows = 0;             // rows drawn so far; usable once all are
  bool ahead = false;       // drawn for a coming frame: kept while asked for, until one starts with it
  int64_t asked = 0;        // the frame that last asked for it ahead
};

struct Gpu {
  SDL_Renderer* renderer = nullptr;
  bool software = false;  // the renderer rotates and stretches on the processor
  bool fastPaths = true;
  double scale = 1;
  int drawCalls = 0;
  int64_t frame = 0;
  std::map<std::string, Entry> cache;
  SDL_BlendMode blendMode = SDL_BLENDMODE_BLEND;
  int cap = -1;  // read from the environment on the first miss after gpuInit
  SDL_Texture* white = nullptr;
  SDL_Renderer* whiteFor = nullptr;
  std::vector<std::pair<int64_t, std::string>> candidates;  // reused by eviction
  std::map<TiltKey, Tilt> tilts;
  std::map<SDL_Texture*, std::vector<SDL_Rect>> inks;  // of the large pictures, in device pixels
  int64_t bytes = 0;  // of every cached picture, the rotated ones included
  std::vector<Call> calls, shownCalls;  // this frame's, and those of the frame last composed
  std::vector<Call> recorded;           // an opening asked for ahead, as last recorded
  bool painted = false;  // a picture was made this frame, so even equal calls may show new pixels
  std::vector<SDL_Texture*> doomed;  // dropped while this frame's calls still name them
  bool frameSaving = true;
  std::unique_ptr<Prepared> prepared;
  int64_t uploaded = 0;  // bytes of frame image sent to the renderer, ever
  int64_t framesFromBase = 0;
  Base base;
};

Gpu& gpu() {
  static Gpu g;
  return g;
}

// A picture destroyed or refilled: a base that shows it would show what is gone, and a texture
// made later may even take its address, so the base goes with it.
void retire(Gpu& g, SDL_Texture* tex) {
  Base& b = g.base;
  if (std::none_of(b.calls.begin(), b.calls.end(), [tex](const Call& c) { return c.texture == tex; }))
    return;
  b.calls.clear();
  b.rows = 0;
  b.ahead = false;
}

bool preparedFor(const Gpu& g, const std::string& key, int w, int h) {
  return g.prepared && g.prepared->key == key && g.prepared->w == w && g.prepared->h == h;
}

SDL_BlendMode premultipliedOver() {
  return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                    SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                    SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

bool premultiplied(const Gpu& g) { return g.blendMode != SDL_BLENDMODE_BLEND; }

// (c·255 + a/2) / a, capped at 255, for every alpha a and premultiplied channel c: a division per
// channel is what made the upload of a frame dimmed all over cost more than drawing it.
const std::array<uint8_t, 256 * 256>& unpremultiplyTable() {
  static const auto table = [] {
    std::array<uint8_t, 256 * 256> t{};
    for (uint32_t a = 1; a < 256; ++a)
      for (uint32_t c = 0; c < 256; ++c)
        t[a * 256 + c] = static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
    return t;
  }();
  return table;
}

// Plain alpha blending multiplies by alpha itself, so pixels handed to it must not carry alpha
// already; otherwise every soft edge and every faded picture would come out alpha² dark.
// Transparent and opaque pixels pass as they are, eight at a time where a whole group is such
// (most of a frame), and a run of equal pixels (a dimmed backdrop, a filled panel) is converted
// once.
void unpremultiplyRow(const uint32_t* src, uint32_t* dst, int n) {
  const uint8_t* table = unpremultiplyTable().data();
  uint32_t lastIn = 0, lastOut = 0;
  auto convert = [&](uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 0 || a == 255) return p;
    if (p != lastIn) {
      const uint8_t* t = table + a * 256;
      lastIn = p;
      lastOut = (a << 24) | (uint32_t(t[(p >> 16) & 0xFF]) << 16) |
                (uint32_t(t[(p >> 8) & 0xFF]) << 8) | t[p & 0xFF];
    }
    return lastOut;
  };
  constexpr int kGroup = 8;
  int i = 0;
  for (; i + kGroup <= n; i += kGroup) {
    bool plain = true, repeated = true;
    for (int k = 0; k < kGroup; ++k) {
      const uint32_t a = src[i + k] >> 24;
      plain &= a == 0 || a == 255;
      repeated &= src[i + k] == lastIn;
    }
    if (plain) {
      std::memcpy(dst + i, src + i, kGroup * sizeof(uint32_t));
    } else if (repeated) {
      std::fill(dst + i, dst + i + kGroup, lastOut);
    } else {
      for (int k = 0; k < kGroup; ++k) dst[i + k] = convert(src[i + k]);
    }
  }
  for (; i < n; ++i) dst[i] = convert(src[i]);
}

// Uploads a cairo ARGB32 image into a texture of the same size, in the form the blend mode needs.
// A picture of w × h device pixels painted by paint(cr, user) at the compositor scale; null when
// no image could be made. Safe off the main thread for a painter that uses cairo alone.
cairo_surface_t* paintPicture(int w, int h, double scale, void (*paint)(cairo_t*, void*), void* user) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_set_device_scale(surface, scale, scale);
  cairo_t* cr = cairo_create(surface);
  if (paint) paint(cr, user);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

// The image's pixels, packed row after row, in the form the blend mode needs.
void uploadForm(cairo_surface_t* surface, bool premultipliedMode, std::vector<uint32_t>* out) {
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  out->resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    uint32_t* dst = out->data() + static_cast<size_t>(y) * w;
    if (premultipliedMode)
      std::memcpy(dst, row, static_cast<size_t>(w) * 4);
    else
      unpremultiplyRow(row, dst, w);
  }
}

void upload(SDL_Texture* tex, cairo_surface_t* surface, bool premultipliedMode) {
  if (premultipliedMode) {
    SDL_UpdateTexture(tex, nullptr, cairo_image_surface_get_data(surface),
                      cairo_image_surface_get_stride(surface));
    return;
  }
  std::vector<uint32_t> pixels;
  uploadForm(surface, false, &pixels);
  SDL_UpdateTexture(tex, nullptr, pixels.data(), cairo_image_surface_get_width(surface) * 4);
}

void destroyWhite(Gpu& g) {
  if (g.white) {
    retire(g, g.white);
    SDL_DestroyTexture(g.white);
  }
  g.white = nullptr;
  g.whiteFor = nullptr;
}

SDL_Texture* whiteTexture(Gpu& g) {
  if (g.white && g.whiteFor == g.renderer) return g.white;
  destroyWhite(g);
  // Not 1 × 1: the software renderer clips a stretched copy by cutting its source rectangle in
  // proportion, which rounds a single source pixel away and drops every clipped quad.
  g.white = SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                              kWhiteSide, kWhiteSide);
  if (!g.white) return nullptr;
  std::vector<uint32_t> px(kWhiteSide * kWhiteSide, 0xFFFFFFFF);
  SDL_UpdateTexture(g.white, nullptr, px.data(), kWhiteSide * 4);
  SDL_SetTextureBlendMode(g.white, g.blendMode);
  g.whiteFor = g.renderer;
  g.painted = true;
  return g.white;
}

double clamp01(double a) { return a < 0 ? 0 : a > 1 ? 1 : a; }

// A texture this frame's calls name must live until they are replayed.
void destroyTexture(Gpu& g, SDL_Texture* tex, int64_t lastUse) {
  retire(g, tex);
  if (lastUse == g.frame)
    g.doomed.push_back(tex);
  else
    SDL_DestroyTexture(tex);
}

void destroyDoomed(Gpu& g) {
  for (SDL_Texture* t : g.doomed) SDL_DestroyTexture(t);
  g.doomed.clear();
}

// Forgets the rotated pictures kept for a texture that is about to be destroyed.
void dropTilts(Gpu& g, SDL_Texture* source) {
  auto it = g.tilts.lower_bound(TiltKey{source, std::numeric_limits<double>::lowest(), 0, 0});
  while (it != g.tilts.end() && std::get<0>(it->first) == source) {
    g.bytes -= pictureBytes(it->second.tw, it->second.th);
    destroyTexture(g, it->second.rotated, it->second.lastUse);
    it = g.tilts.erase(it);
  }
}

void destroyEntry(Gpu& g, const Entry& e) {
  dropTilts(g, e.texture);
  g.inks.erase(e.texture);
  g.bytes -= pictureBytes(e.w, e.h);
  destroyTexture(g, e.texture, e.lastUse);
}

// A copy faded to alpha: premultiplied pixels fade by scaling colour and alpha together, straight
// ones by alpha alone.
Call copyCall(const Gpu& g, SDL_Texture* tex, double alpha) {
  Call c;
  const Uint8 m = static_cast<Uint8>(clamp01(alpha) * 255 + 0.5);
  const Uint8 k = premultiplied(g) ? m : 255;
  c.r = c.g = c.b = k;
  c.a = m;
  c.texture = tex;
  return c;
}

std::array<int, 4> rectOf(const SDL_Rect& r) { return {r.x, r.y, r.w, r.h}; }

// Issues calls [from, to), starting with the clip the calls before them left; within `region`
// only, when given (the calls' own clips are cut to it, and what a cut leaves empty is skipped).
void replay(SDL_Renderer* renderer, const std::vector<Call>& calls, size_t from, size_t to,
            const SDL_Rect* region) {
  SDL_RenderSetClipRect(renderer, region);
  bool culled = false;
  for (size_t i = from; i-- > 0;) {
    const Call& c = calls[i];
    if (c.kind == Call::Unclip) break;
    if (c.kind != Call::Clip) continue;
    const SDL_Rect dst{c.dst[0], c.dst[1], c.dst[2], c.dst[3]};
    SDL_Rect cut = dst;
    culled = region && !SDL_IntersectRect(&dst, region, &cut);
    if (!culled) SDL_RenderSetClipRect(renderer, &cut);
    break;
  }
  for (size_t i = from; i < to; ++i) {
    const Call& c = calls[i];
    const SDL_Rect dst{c.dst[0], c.dst[1], c.dst[2], c.dst[3]};
    const SDL_Rect src{c.src[0], c.src[1], c.src[2], c.src[3]};
    if (culled && c.kind != Call::Clip && c.kind != Call::Unclip) continue;
    switch (c.kind) {
      case Call::Copy:
      case Call::CopyRotated:
        SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(c.texture, c.a);
        if (c.kind == Call::Copy)
          SDL_RenderCopy(renderer, c.texture, c.src[2] ? &src : nullptr, &dst);
        else
          SDL_RenderCopyEx(renderer, c.texture, nullptr, &dst, c.angle, nullptr, SDL_FLIP_NONE);
        break;
      case Call::Fill:
        SDL_SetRenderDrawBlendMode(renderer, c.blend);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer, &dst);
        break;
      case Call::Clip: {
        SDL_Rect cut = dst;
        culled = region && !SDL_IntersectRect(&dst, region, &cut);
        if (!culled) SDL_RenderSetClipRect(renderer, &cut);
        break;
      }
      case Call::Unclip:
        culled = false;
        SDL_RenderSetClipRect(renderer, region);
        break;
    }
  }
}

int64_t byteBudget(const Gpu& g) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(g.renderer, &w, &h) != 0) w = h = 0;
  return kBudgetWindows * pictureBytes(1, 1) * std::max<int64_t>(int64_t(w) * h, kMinBudgetArea);
}

void evictIdle(Gpu& g) {
  g.candidates.clear();
  for (const auto& [key, e] : g.cache)
    if (e.lastUse < g.frame) g.candidates.emplace_back(e.lastUse, key);
  std::sort(g.candidates.begin(), g.candidates.end());
  size_t n = g.candidates.size() / 3;
  for (size_t i = 0; i < n; ++i) {
    auto it = g.cache.find(g.candidates[i].second);
    destroyEntry(g, it->second);
    g.cache.erase(it);
  }
#if defined(__GLIBC__)
  // A software GL driver keeps texture pixels on the heap, and pictures of a window's size are
  // served from it too once the allocator has raised its mapping threshold. Freed between
  // pictures still in use, those pages would stay with the process level after level; eviction
  // is rare (levels and screens changing), so handing them back costs nothing noticeable.
  if (n > 0) malloc_trim(0);
#endif
}

SDL_Rect centredRect(const Gpu& g, double cx, double cy, double w, double h) {
  const double s = g.scale;
  return {int(std::lround((cx - w / 2) * s)), int(std::lround((cy - h / 2) * s)),
          int(std::lround(w * s)), int(std::lround(h * s))};
}

// Lets the software renderer rotate the picture once into a transparent target and keeps the
// result. Copied with "none" blending onto transparent pixels, the rotation lands exactly as the
// renderer makes it for every copy: same pixels, same place, and later copied with the same
// blending and modulation, so the screen cannot tell the difference.
Tilt* captureTilt(Gpu& g, SDL_Texture* tex, int w, int h, double angle) {
  const double rad = angle * M_PI / 180;
  const double c = std::fabs(std::cos(rad)), s = std::fabs(std::sin(rad));
  Tilt t;
  t.tw = int(std::ceil(w * c + h * s)) + 6;
  t.th = int(std::ceil(w * s + h * c)) + 6;
  t.ox = (t.tw - w) / 2;
  t.oy = (t.th - h) / 2;
  t.rotated = SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                t.tw, t.th);
  if (!t.rotated) return nullptr;
  Uint8 dr, dg, db, da;
  SDL_BlendMode drawMode;
  SDL_GetRenderDrawColor(g.renderer, &dr, &dg, &db, &da);
  SDL_GetRenderDrawBlendMode(g.renderer, &drawMode);
  SDL_Texture* previous = SDL_GetRenderTarget(g.renderer);
  bool ok = SDL_SetRenderTarget(g.renderer, t.rotated) == 0;
  if (ok) {
    SDL_SetRenderDrawColor(g.renderer, 0, 0, 0, 0);
    SDL_RenderClear(g.renderer);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    const SDL_Rect at{t.ox, t.oy, w, h};
    ok = SDL_RenderCopyEx(g.renderer, tex, nullptr, &at, angle, nullptr, SDL_FLIP_NONE) == 0;
    std::vector<uint32_t> px(size_t(t.tw) * t.th);
    ok = ok && SDL_RenderReadPixels(g.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(),
                                    t.tw * 4) == 0;
    if (ok) t.bands = visibleBands(px, t.tw, t.th);
    SDL_SetTextureBlendMode(tex, g.blendMode);
    SDL_SetRenderTarget(g.renderer, previous);
  }
  SDL_SetRenderDrawColor(g.renderer, dr, dg, db, da);
  SDL_SetRenderDrawBlendMode(g.renderer, drawMode);
  if (!ok) {
    SDL_DestroyTexture(t.rotated);
    return nullptr;
  }
  SDL_SetTextureBlendMode(t.rotated, g.blendMode);
  if (g.tilts.size() >= kTiltCap) {
    for (auto it = g.tilts.begin(); it != g.tilts.end();) {
      if (it->second.lastUse < g.frame) {
        g.bytes -= pictureBytes(it->second.tw, it->second.th);
        SDL_DestroyTexture(it->second.rotated);
        it = g.tilts.erase(it);
      } else {
        ++it;
      }
    }
  }
  t.lastUse = g.frame;
  g.painted = true;
  g.bytes += pictureBytes(t.tw, t.th);
  return &(g.tilts[TiltKey{tex, angle, w, h}] = std::move(t));
}

const Tilt* tiltFor(Gpu& g, SDL_Texture* tex, int w, int h, double angle) {
  auto it = g.tilts.find(TiltKey{tex, angle, w, h});
  if (it != g.tilts.end()) {
    it->second.lastUse = g.frame;
    return &it->second;
  }
  return captureTilt(g, tex, w, h, angle);
}

}  // namespace

int gpuParseTexCap(const char* value) {
  if (!value || *value < '0' || *value > '9') return kDefaultCap;
  long v = 0;
  for (const char* p = value; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    if (v > 1000000000) break;  // a capacity this large is as good as none
  }
  return v == 0 ? kDefaultCap : static_cast<int>(v);
}

void gpuInit(SDL_Renderer* renderer) {
  gpuShutdown();
  Gpu& g = gpu();
  g.renderer = renderer;
  g.cap = -1;
  g.blendMode = premultipliedOver();
  if (!renderer) return;
  SDL_RendererInfo info;
  g.software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  SDL_Texture* probe =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
  if (!probe) return;
  if (SDL_SetTextureBlendMode(probe, g.blendMode) != 0) {
    std::fputs("[gpu] kein vormultipliziertes Mischen — nehme das normale\n", stderr);
    g.blendMode = SDL_BLENDMODE_BLEND;
  }
  SDL_DestroyTexture(probe);
}

void gpuShutdown() {
  Gpu& g = gpu();
  g.prepared.reset();
  if (g.base.texture) SDL_DestroyTexture(g.base.texture);
  g.base = Base{};
  g.calls.clear();
  g.shownCalls.clear();
  destroyDoomed(g);
  for (auto& [key, t] : g.tilts) SDL_DestroyTexture(t.rotated);
  g.tilts.clear();
  for (auto& [key, e] : g.cache) SDL_DestroyTexture(e.texture);
  g.cache.clear();
  g.inks.clear();
  g.bytes = 0;
  // The white texture belongs to the renderer too; keeping it past shutdown would leave a
  // dangling pointer once the renderer is destroyed, and a new renderer may reuse the address.
  destroyWhite(g);
  g.renderer = nullptr;
  g.software = false;
}

void gpuSetFastPaths(bool on) { gpu().fastPaths = on; }

void gpuSetScale(double s) { gpu().scale = s > 0 ? s : 1; }
double gpuScale() { return gpu().scale; }

void gpuBeginFrame() {
  Gpu& g = gpu();
  g.drawCalls = 0;
  g.frame += 1;
  g.calls.clear();
  g.painted = false;
  destroyDoomed(g);
}

int gpuDrawCalls() { return gpu().drawCalls; }
int gpuCacheSize() { return static_cast<int>(gpu().cache.size()); }
int64_t gpuCacheBytes() { return gpu().bytes; }
int64_t gpuCacheBudget() {
  const Gpu& g = gpu();
  return g.renderer ? byteBudget(g) : 0;
}

namespace {

// The texture of a picture of exactly w × h that neither this frame nor the last one has asked
// for, taken out of the cache to be filled anew; null when there is none.
SDL_Texture* takeIdleTexture(Gpu& g, int w, int h) {
  for (auto it = g.cache.begin(); it != g.cache.end(); ++it) {
    const Entry& e = it->second;
    if (e.w != w || e.h != h || e.lastUse >= g.frame - 1) continue;
    SDL_Texture* tex = e.texture;
    retire(g, tex);
    dropTilts(g, tex);
    g.inks.erase(tex);
    g.bytes -= pictureBytes(w, h);
    g.cache.erase(it);
    return tex;
  }
  return nullptr;
}

}  // namespace

SDL_Texture* gpuTexture(const std::string& key, int w, int h, void (*paint)(cairo_t*, void*),
                        void* user) {
  Gpu& g = gpu();
  if (!g.renderer || w < 1 || h < 1) return nullptr;
  auto it = g.cache.find(key);
  if (it != g.cache.end()) {
    if (it->second.w == w && it->second.h == h) {
      it->second.lastUse = g.frame;
      return it->second.texture;
    }
    destroyEntry(g, it->second);
    g.cache.erase(it);
  }
  if (g.cap < 0) g.cap = gpuParseTexCap(std::getenv("MIRELTO_TEXCAP"));
  if (static_cast<int>(g.cache.size()) > g.cap || g.bytes > byteBudget(g)) evictIdle(g);

  const bool large = pictureBytes(w, h) >= pictureBytes(1, 1) * kLargePicture;
  std::unique_ptr<Prepared> ahead = preparedFor(g, key, w, h) ? std::move(g.prepared) : nullptr;
  // A picture painted ahead is the next of its kind, the next level's decoration say, and the
  // last one of its size that no frame shows any more is done with.
  SDL_Texture* tex = ahead && large ? takeIdleTexture(g, w, h) : nullptr;
  if (!tex) tex = SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!tex) return nullptr;
  if (ahead) ahead->worker.join();  // mostly done long ago; else what is left of the painting
  if (ahead && !ahead->pixels.empty()) {
    SDL_UpdateTexture(tex, nullptr, ahead->pixels.data(), w * 4);
    if (large) g.inks[tex] = std::move(ahead->ink);
  } else {
    cairo_surface_t* surface = paintPicture(w, h, g.scale, paint, user);
    if (!surface) {
      SDL_DestroyTexture(tex);
      return nullptr;
    }
    upload(tex, surface, premultiplied(g));
    if (large)
      g.inks[tex] = inkOf(reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface)),
                          size_t(cairo_image_surface_get_stride(surface)) / 4, w, h);
    cairo_surface_destroy(surface);
  }
  SDL_SetTextureBlendMode(tex, g.blendMode);
  g.cache[key] = Entry{tex, w, h, g.frame};
  g.painted = true;
  g.bytes += pictureBytes(w, h);
  return tex;
}

bool gpuTextureReady(const std::string& key, int w, int h) {
  Gpu& g = gpu();
  auto it = g.cache.find(key);
  if (it != g.cache.end() && it->second.w == w && it->second.h == h) {
    it->second.lastUse = g.frame;
    return true;
  }
  return it == g.cache.end() && preparedFor(g, key, w, h) && g.prepared->done.load();
}

void gpuPrepareTexture(const std::string& key, int w, int h, void (*paint)(cairo_t*, void*),
                       const void* user, size_t size) {
  Gpu& g = gpu();
  if (!g.renderer || w < 1 || h < 1 || !paint) return;
  auto it = g.cache.find(key);
  if (it != g.cache.end() && it->second.w == w && it->second.h == h) return;
  if (preparedFor(g, key, w, h)) return;
  g.prepared.reset();
  auto p = std::make_unique<Prepared>();
  p->key = key;
  p->w = w;
  p->h = h;
  const auto* bytes = static_cast<const unsigned char*>(user);
  std::vector<unsigned char> params(bytes, bytes + size);
  const double scale = g.scale;
  const bool premultipliedForm = premultiplied(g);
  Prepared* out = p.get();
  p->worker = std::thread([out, paint, params = std::move(params), scale, premultipliedForm]() mutable {
    cairo_surface_t* surface = paintPicture(out->w, out->h, scale, paint, params.data());
    if (!surface) {
      out->done = true;
      return;
    }
    uploadForm(surface, premultipliedForm, &out->pixels);
    cairo_surface_destroy(surface);
    if (pictureBytes(out->w, out->h) >= pictureBytes(1, 1) * kLargePicture)
      out->ink = inkOf(out->pixels.data(), size_t(out->w), out->w, out->h);
    out->done = true;
  });
  g.prepared = std::move(p);
}

void gpuBlit(SDL_Texture* tex, double x, double y, double w, double h, double alpha) {
  Gpu& g = gpu();
  if (!tex || !g.renderer) return;
  Call c = copyCall(g, tex, alpha);
  const double s = g.scale;
  c.dst = {int(std::lround(x * s)), int(std::lround(y * s)), int(std::lround(w * s)),
           int(std::lround(h * s))};
  g.drawCalls += 1;
  auto ink = g.fastPaths ? g.inks.find(tex) : g.inks.end();
  int tw = 0, th = 0;
  if (ink != g.inks.end() && SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) == 0 &&
      tw == c.dst[2] && th == c.dst[3]) {
    // Shown pixel for pixel, the picture's empty parts can be left out.
    const int x0 = c.dst[0], y0 = c.dst[1];
    for (const SDL_Rect& r : ink->second) {
      c.src = rectOf(r);
      c.dst = {x0 + r.x, y0 + r.y, r.w, r.h};
      g.calls.push_back(c);
    }
    return;
  }
  g.calls.push_back(c);
}

void gpuBlitRotated(SDL_Texture* tex, double cx, double cy, double w, double h, double angle,
                    double alpha) {
  Gpu& g = gpu();
  if (!tex || !g.renderer) return;
  Call c = copyCall(g, tex, alpha);
  c.dst = rectOf(centredRect(g, cx, cy, w, h));
  // Unturned, a rotated copy is a plain one; the software renderer would still rotate through
  // a temporary picture.
  if (!(angle == 0 && g.fastPaths)) {
    c.kind = Call::CopyRotated;
    c.angle = angle;
  }
  g.calls.push_back(c);
  g.drawCalls += 1;
}

void gpuBlitTinted(SDL_Texture* tex, double cx, double cy, double w, double h, double angle,
                   unsigned colour, double alpha) {
  Gpu& g = gpu();
  if (!tex || !g.renderer) return;
  gpuBlitRotated(tex, cx, cy, w, h, angle, alpha);
  Call& c = g.calls.back();
  const double k = premultiplied(g) ? clamp01(alpha) : 1;
  c.r = Uint8(((colour >> 16) & 0xFF) * k + 0.5);
  c.g = Uint8(((colour >> 8) & 0xFF) * k + 0.5);
  c.b = Uint8((colour & 0xFF) * k + 0.5);
}

void gpuBlitTilted(SDL_Texture* tex, double cx, double cy, double w, double h, double angle,
                   double alpha) {
  Gpu& g = gpu();
  if (!tex || !g.renderer) return;
  if (!g.software || !g.fastPaths || angle == 0) {
    gpuBlitRotated(tex, cx, cy, w, h, angle, alpha);
    return;
  }
  const SDL_Rect dst = centredRect(g, cx, cy, w, h);
  const Tilt* t = tiltFor(g, tex, dst.w, dst.h, angle);
  if (!t) {
    gpuBlitRotated(tex, cx, cy, w, h, angle, alpha);
    return;
  }
  Call c = copyCall(g, t->rotated, alpha);
  for (const SDL_Rect& band : t->bands) {
    c.src = rectOf(band);
    c.dst = {dst.x - t->ox + band.x, dst.y - t->oy + band.y, band.w, band.h};
    g.calls.push_back(c);
  }
  g.drawCalls += 1;
}

void gpuQuad(double cx, double cy, double w, double h, double angle, unsigned color, double alpha) {
  Gpu& g = gpu();
  if (!g.renderer) return;
  double a = clamp01(alpha);
  double k = premultiplied(g) ? a : 1;
  Call c;
  c.r = Uint8(((color >> 16) & 0xFF) * k + 0.5);
  c.g = Uint8(((color >> 8) & 0xFF) * k + 0.5);
  c.b = Uint8((color & 0xFF) * k + 0.5);
  c.a = Uint8(a * 255 + 0.5);
  double s = g.scale;
  c.dst = {int(std::lround((cx - w / 2) * s)), int(std::lround((cy - h / 2) * s)),
           std::max(1, int(std::lround(w * s))), std::max(1, int(std::lround(h * s)))};
  // An upright quad is a filled rectangle with the white texture's colour and blending: the
  // software renderer would otherwise stretch the texture through a window-sized temporary
  // picture. Opaque, it simply overwrites.
  c.blend = c.a == 255 ? SDL_BLENDMODE_NONE : g.blendMode;
  if (angle == 0 && g.fastPaths && SDL_SetRenderDrawBlendMode(g.renderer, c.blend) == 0) {
    c.kind = Call::Fill;
    g.calls.push_back(c);
    g.drawCalls += 1;
    return;
  }
  c.blend = SDL_BLENDMODE_NONE;
  c.texture = whiteTexture(g);
  if (!c.texture) return;
  if (angle != 0) {
    c.kind = Call::CopyRotated;
    c.angle = angle;
  }
  g.calls.push_back(c);
  g.drawCalls += 1;
}

void gpuClip(double x, double y, double w, double h) {
  Gpu& g = gpu();
  if (!g.renderer) return;
  double s = g.scale;
  Call c;
  c.kind = Call::Clip;
  c.dst = {int(x * s), int(y * s), int(w * s + 0.5), int(h * s + 0.5)};
  g.calls.push_back(c);
}

void gpuClipReset() {
  Gpu& g = gpu();
  if (!g.renderer) return;
  Call c;
  c.kind = Call::Unclip;
  g.calls.push_back(c);
}

// [SECTION] frame image
//
// The frame image is compared with a copy of what was last uploaded, in tiles, so that a frame
// sends only what changed and an unchanged frame sends nothing. Comparing costs one read of both
// images where they are equal (a fraction of a millisecond at 1920 × 1080); uploading the whole
// image cost several, and on a software GL driver far more.

namespace {

void uploadRect(FrameImage& frame, const SDL_Rect& r) {
  const unsigned char* src = cairo_image_surface_get_data(frame.image);
  const int stride = cairo_image_surface_get_stride(frame.image);
  const unsigned char* at = src + size_t(r.y) * stride + size_t(r.x) * 4;
  gpu().uploaded += int64_t(r.w) * r.h * 4;
  if (frame.premultiplied) {
    SDL_UpdateTexture(frame.texture, &r, at, stride);
    return;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(frame.texture, &r, &pixels, &pitch) != 0) return;
  for (int y = 0; y < r.h; ++y)
    unpremultiplyRow(reinterpret_cast<const uint32_t*>(at + size_t(y) * stride),
                     reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(pixels) + size_t(y) * pitch),
                     r.w);
  SDL_UnlockTexture(frame.texture);
}

// Copies rows [y0, y1) of columns [x0, x1) into the kept copy and uploads them.
void takeSpan(FrameImage& frame, int x0, int x1, int y0, int y1) {
  const unsigned char* src = cairo_image_surface_get_data(frame.image);
  const int stride = cairo_image_surface_get_stride(frame.image);
  for (int y = y0; y < y1; ++y)
    std::memcpy(frame.shown.data() + size_t(y) * frame.w + x0, src + size_t(y) * stride + size_t(x0) * 4,
                size_t(x1 - x0) * 4);
  uploadRect(frame, SDL_Rect{x0, y0, x1 - x0, y1 - y0});
}

// Whether the n bytes from px on, in rows [y0, y1) of the given stride, are all transparent.
bool blankTile(const unsigned char* px, size_t stride, size_t n, int y0, int y1) {
  static std::vector<unsigned char> zeros;
  if (zeros.size() < n) zeros.assign(n, 0);
  for (int y = y0; y < y1; ++y)
    if (std::memcmp(px + size_t(y) * stride, zeros.data(), n) != 0) return false;
  return true;
}

// Marks every tile of the kept copy that holds nothing at all.
void findBlankTiles(FrameImage& frame) {
  const int columns = (frame.w + kTileW - 1) / kTileW, bands = (frame.h + kTileH - 1) / kTileH;
  const size_t rowBytes = size_t(frame.w) * 4;
  const auto* kept = reinterpret_cast<const unsigned char*>(frame.shown.data());
  frame.blank.assign(size_t(columns) * bands, 0);
  for (int band = 0; band < bands; ++band)
    for (int c = 0; c < columns; ++c) {
      const size_t x = size_t(c) * kTileW * 4;
      frame.blank[size_t(band) * columns + c] =
          blankTile(kept + x, rowBytes, std::min<size_t>(kTileW * 4, rowBytes - x), band * kTileH,
                    std::min(frame.h, (band + 1) * kTileH));
    }
}

void growDirty(FrameImage& frame, const SDL_Rect& span) {
  SDL_Rect bounds{frame.dirtyX, frame.dirtyY, frame.dirtyW, frame.dirtyH};
  if (bounds.w == 0)
    bounds = span;
  else
    SDL_UnionRect(&bounds, &span, &bounds);
  frame.dirtyX = bounds.x;
  frame.dirtyY = bounds.y;
  frame.dirtyW = bounds.w;
  frame.dirtyH = bounds.h;
}

// The tiles of the image that differ from the kept copy, taken band by band; returns their count.
// Most tiles of the cairo layer are transparent frame after frame; for those the kept copy need
// not be read, as a look for any pixel at all in the new image tells the same.
int uploadChangedTiles(FrameImage& frame) {
  const unsigned char* src = cairo_image_surface_get_data(frame.image);
  const size_t stride = cairo_image_surface_get_stride(frame.image);
  const unsigned char* keptPx = reinterpret_cast<const unsigned char*>(frame.shown.data());
  const size_t rowBytes = size_t(frame.w) * 4;
  const int columns = (frame.w + kTileW - 1) / kTileW;
  int changed = 0;
  for (int y0 = 0, band = 0; y0 < frame.h; y0 += kTileH, ++band) {
    const int y1 = std::min(frame.h, y0 + kTileH);
    uint8_t* blank = frame.blank.data() + size_t(band) * columns;
    int spanStart = -1;
    for (int c = 0; c <= columns; ++c) {
      bool dirty = false;
      const size_t x = size_t(c) * kTileW * 4;
      const size_t n = c < columns ? std::min<size_t>(kTileW * 4, rowBytes - x) : 0;
      if (c < columns && blank[c]) {
        dirty = !blankTile(src + x, stride, n, y0, y1);
      } else if (c < columns) {
        for (int r = y0; r < y1 && !dirty; ++r)
          dirty = std::memcmp(src + size_t(r) * stride + x, keptPx + size_t(r) * rowBytes + x, n) != 0;
      }
      if (dirty) {
        changed += 1;
        if (spanStart < 0) spanStart = c;
      } else if (spanStart >= 0) {
        const int x0 = spanStart * kTileW;
        const SDL_Rect span{x0, y0, std::min(frame.w, c * kTileW) - x0, y1 - y0};
        takeSpan(frame, span.x, span.x + span.w, y0, y1);
        growDirty(frame, span);
        for (int k = spanStart; k < c; ++k) {
          const size_t kx = size_t(k) * kTileW * 4;
          blank[k] = blankTile(keptPx + kx, rowBytes, std::min<size_t>(kTileW * 4, rowBytes - kx), y0, y1);
        }
        spanStart = -1;
      }
    }
  }
  return changed;
}

}  // namespace

void gpuSetFrameSaving(bool on) { gpu().frameSaving = on; }

int64_t gpuUploadedBytes() { return gpu().uploaded; }

int64_t gpuFramesFromBase() { return gpu().framesFromBase; }

bool gpuFrameImageEnsure(FrameImage& frame, SDL_Renderer* renderer, int pw, int ph) {
  if (frame.image && frame.texture && frame.w == pw && frame.h == ph) return true;
  gpuFrameImageDestroy(frame);
  if (!renderer || pw < 1 || ph < 1) return false;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return false;
  }
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pw, ph);
  if (!texture) {
    cairo_surface_destroy(image);
    return false;
  }
  // Always shown pixel for pixel: nearest sampling gives the same picture, and software GL
  // drivers copy it many times faster than with filtering.
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  frame.premultiplied = SDL_SetTextureBlendMode(texture, premultipliedOver()) == 0;
  if (!frame.premultiplied) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  frame.image = image;
  frame.texture = texture;
  frame.w = pw;
  frame.h = ph;
  frame.shownValid = false;
  return true;
}

cairo_t* gpuFrameImageBegin(FrameImage& frame, double scale) {
  if (!frame.image) return nullptr;
  if (frame.compared) {
    // After the comparison the image equals the kept copy, so tiles known to be transparent
    // are so already; only the others need clearing.
    cairo_surface_flush(frame.image);
    unsigned char* px = cairo_image_surface_get_data(frame.image);
    const size_t stride = cairo_image_surface_get_stride(frame.image);
    const int columns = (frame.w + kTileW - 1) / kTileW;
    for (size_t i = 0; i < frame.blank.size(); ++i) {
      if (frame.blank[i]) continue;
      const int y0 = int(i / columns) * kTileH, y1 = std::min(frame.h, y0 + kTileH);
      const size_t x = (i % columns) * kTileW * 4, n = std::min<size_t>(kTileW * 4, size_t(frame.w) * 4 - x);
      for (int y = y0; y < y1; ++y) std::memset(px + size_t(y) * stride + x, 0, n);
    }
    cairo_surface_mark_dirty(frame.image);
  }
  cairo_t* cr = cairo_create(frame.image);
  if (!frame.compared) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  frame.compared = false;
  cairo_scale(cr, scale, scale);
  return cr;
}

FrameChange gpuFrameCompare(FrameImage& frame) {
  Gpu& g = gpu();
  FrameChange change;
  if (!frame.image || !frame.texture) return change;
  frame.compared = true;
  cairo_surface_flush(frame.image);
  change.calls = g.painted || g.calls != g.shownCalls || !g.frameSaving || !frame.shownValid;
  frame.callsChanged = change.calls;
  if (!frame.shownValid || !g.frameSaving) {
    frame.shown.resize(size_t(frame.w) * frame.h);
    takeSpan(frame, 0, frame.w, 0, frame.h);
    frame.shownValid = true;
    findBlankTiles(frame);
    change.tiles = ((frame.w + kTileW - 1) / kTileW) * ((frame.h + kTileH - 1) / kTileH);
    return change;
  }
  frame.dirtyX = frame.dirtyY = frame.dirtyW = frame.dirtyH = 0;
  change.tiles = uploadChangedTiles(frame);
  return change;
}

namespace {

// Opens a frame on the current target, all of it or `region`: an opaque quad over the whole
// window as the first call becomes the clear itself (a software GL driver clears for far less
// than it fills), otherwise the target is cleared to black. Returns the first call left to replay.
size_t openFrame(SDL_Renderer* renderer, const std::vector<Call>& calls, const SDL_Rect* region,
                 int w, int h) {
  size_t from = 0;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  if (!calls.empty()) {
    const Call& c = calls.front();
    if (c.kind == Call::Fill && c.blend == SDL_BLENDMODE_NONE && c.dst[0] <= 0 && c.dst[1] <= 0 &&
        c.dst[0] + c.dst[2] >= w && c.dst[1] + c.dst[3] >= h) {
      SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
      from = 1;
    }
  }
  SDL_RenderSetClipRect(renderer, nullptr);
  if (region) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer, region);
  } else {
    SDL_RenderClear(renderer);
  }
  return from;
}

// What a call costs a renderer that composes on the processor, in device pixels covered:
// blending in full, plain overwriting at a quarter.
double callCost(const Call& c) {
  if (c.kind == Call::Clip || c.kind == Call::Unclip) return 0;
  const double area = double(c.dst[2]) * c.dst[3];
  return c.kind == Call::Fill && c.blend == SDL_BLENDMODE_NONE ? area / 4 : area;
}

size_t commonPrefix(const std::vector<Call>& a, const std::vector<Call>& b) {
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// Whether this frame may start from the base: whole, drawn for this frame image, and the frame's
// calls begin with its calls.
bool baseFits(const Gpu& g, const FrameImage& frame) {
  const Base& b = g.base;
  return g.software && g.frameSaving && b.texture && b.frame == &frame && b.rows >= frame.h &&
         !b.calls.empty() && g.calls.size() >= b.calls.size() &&
         std::equal(b.calls.begin(), b.calls.end(), g.calls.begin());
}

bool ensureBaseTexture(Gpu& g, const FrameImage& frame, SDL_Renderer* renderer) {
  Base& b = g.base;
  if (b.texture && b.frame == &frame) return true;
  if (b.texture) SDL_DestroyTexture(b.texture);
  b.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                frame.w, frame.h);
  b.frame = b.texture ? &frame : nullptr;
  b.rows = 0;
  if (!b.texture) return false;
  SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(b.texture, SDL_ScaleModeNearest);
  return true;
}

// Keeps the base in step with the frames. A base drawn ahead grows by a band a frame until a
// frame starts with it. Otherwise the calls this frame shares with the last one become the base:
// where the base fits already, the frame draws those calls anyway, so drawing them into the base
// costs nothing more; a new base costs one copy of the window, paid only for what it will save.
// Returns whether this frame starts from the base.
bool keepBase(Gpu& g, const FrameImage& frame, SDL_Renderer* renderer) {
  Base& b = g.base;
  const bool fits = baseFits(g, frame);
  // Asked for up to the frame before: the screen before the level still shows, or the level has
  // just replaced it. Otherwise that level did not come, or came with another opening.
  if (b.ahead && !fits && b.asked < g.frame - 1) {
    b.ahead = false;
    b.calls.clear();
    b.rows = 0;
  }
  if (b.ahead && !fits) {
    if (!ensureBaseTexture(g, frame, renderer) || b.rows >= frame.h) return false;
    if (SDL_SetRenderTarget(renderer, b.texture) != 0) return false;
    const int y1 = std::min(frame.h, b.rows + (frame.h + kBaseBands - 1) / kBaseBands);
    const SDL_Rect band{0, b.rows, frame.w, y1 - b.rows};
    replay(renderer, b.calls, openFrame(renderer, b.calls, &band, frame.w, frame.h), b.calls.size(),
           &band);
    SDL_SetRenderTarget(renderer, nullptr);
    b.rows = y1;
    return false;
  }
  b.ahead = false;
  const size_t shared = commonPrefix(g.calls, g.shownCalls);
  const size_t from = fits ? b.calls.size() : 0;
  if (shared <= from) return fits;
  if (!fits) {
    double cost = 0;
    for (size_t i = 0; i < shared; ++i) cost += callCost(g.calls[i]);
    if (cost < kBaseWorth * frame.w * frame.h) return false;
  }
  if (!ensureBaseTexture(g, frame, renderer) || SDL_SetRenderTarget(renderer, b.texture) != 0)
    return fits;
  const size_t start = fits ? from : openFrame(renderer, g.calls, nullptr, frame.w, frame.h);
  replay(renderer, g.calls, start, shared, nullptr);
  SDL_SetRenderTarget(renderer, nullptr);
  b.calls.assign(g.calls.begin(), g.calls.begin() + std::ptrdiff_t(shared));
  b.rows = frame.h;
  return true;
}

// Draws the whole frame, or only `region` of it, on the current render target; from a copy of
// the base when the frame starts with it.
void drawFrame(FrameImage& frame, SDL_Renderer* renderer, const SDL_Rect* region, bool fromBase) {
  Gpu& g = gpu();
  size_t from = 0;
  if (fromBase) {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderCopy(renderer, g.base.texture, region, region);
    from = g.base.calls.size();
    g.framesFromBase += 1;
  } else {
    from = openFrame(renderer, g.calls, region, frame.w, frame.h);
  }
  replay(renderer, g.calls, from, g.calls.size(), region);
  // Whatever clip the calls left, cairo's layer lies over all of the region.
  SDL_RenderSetClipRect(renderer, region);
  if (g.frameSaving) {
    for (const SDL_Rect& r : inkRuns(frame.blank.data(), frame.w, frame.h))
      SDL_RenderCopy(renderer, frame.texture, &r, &r);
  } else {
    SDL_RenderCopy(renderer, frame.texture, nullptr, nullptr);
  }
  SDL_RenderSetClipRect(renderer, nullptr);
}

bool ensureKept(FrameImage& frame, SDL_Renderer* renderer) {
  if (frame.kept) return true;
  frame.kept = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 frame.w, frame.h);
  if (!frame.kept) return false;
  SDL_SetTextureBlendMode(frame.kept, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(frame.kept, SDL_ScaleModeNearest);
  frame.keptValid = false;
  return true;
}

}  // namespace

void gpuPrepareBase(void (*draw)(void*), void* user) {
  Gpu& g = gpu();
  if (!g.renderer || !g.software || !g.frameSaving || !draw) return;
  // Recorded aside, into storage kept from the last time: asked every frame, it allocates nothing.
  g.recorded.clear();
  std::swap(g.recorded, g.calls);
  const int drawCalls = g.drawCalls;
  draw(user);
  std::swap(g.recorded, g.calls);
  g.drawCalls = drawCalls;
  Base& b = g.base;
  b.asked = g.frame;
  if (b.ahead && b.calls == g.recorded) return;
  std::swap(b.calls, g.recorded);
  b.rows = 0;
  b.ahead = true;
}

void gpuComposeFrame(FrameImage& frame, SDL_Renderer* renderer) {
  Gpu& g = gpu();
  if (!frame.image || !frame.texture || !renderer) return;
  if (!frame.compared) gpuFrameCompare(frame);
  const bool fromBase = g.software && g.frameSaving && keepBase(g, frame, renderer);
  // A frame whose calls are those of the last one differs only where its image does. It is drawn
  // there alone, on a kept copy of the composed window, which is then shown whole: redrawing
  // every full-window picture and the whole image for a few changed tiles cost a software GL
  // driver as much as a moving frame. Frames that move are drawn straight on the window, as the
  // copy would only add a full-window copy to them.
  const bool steady = !frame.lastCallsChanged && !frame.callsChanged && g.frameSaving;
  if (steady && ensureKept(frame, renderer) && SDL_SetRenderTarget(renderer, frame.kept) == 0) {
    const SDL_Rect dirty{frame.dirtyX, frame.dirtyY, frame.dirtyW, frame.dirtyH};
    if (!frame.keptValid)
      drawFrame(frame, renderer, nullptr, fromBase);
    else if (dirty.w > 0 && dirty.h > 0)
      drawFrame(frame, renderer, &dirty, fromBase);
    frame.keptValid = true;
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderCopy(renderer, frame.kept, nullptr, nullptr);
  } else {
    drawFrame(frame, renderer, nullptr, fromBase);
    frame.keptValid = false;
  }
  frame.lastCallsChanged = frame.callsChanged;
  // The next gpuBeginFrame empties what is left in calls.
  std::swap(g.calls, g.shownCalls);
}

void gpuFrameImageDestroy(FrameImage& frame) {
  Gpu& g = gpu();
  if (g.base.frame == &frame) {
    if (g.base.texture) SDL_DestroyTexture(g.base.texture);
    g.base = Base{};
  }
  if (frame.kept) SDL_DestroyTexture(frame.kept);
  if (frame.texture) SDL_DestroyTexture(frame.texture);
  if (frame.image) cairo_surface_destroy(frame.image);
  frame = FrameImage{};
}

}  // namespace ui
