// The pictures cached on the renderer, and the renderer they live on: painted by cairo on a
// miss or ahead on a worker, kept within a byte budget, every fill named by its own generation.
#include "ui/texture_cache.h"

#include <cairo.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/compositor.h"
#include "ui/gpu.h"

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
// Not 1 × 1: the software renderer clips a stretched copy by cutting its source rectangle in
// proportion, which rounds a single source pixel away and drops every clipped quad.
constexpr int kWhiteSide = 8;

struct Entry {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
  int64_t lastUse = 0;
};

// A picture painted ahead on a worker thread, in the form the upload sends.
struct Prepared {
  std::string key;
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;  // empty when the painting failed
  std::atomic<bool> done{false};
  std::thread worker;

  ~Prepared() {
    if (worker.joinable()) worker.join();
  }
};

struct Cache {
  RendererState r;
  std::map<std::string, Entry> entries;
  std::unordered_map<SDL_Texture*, uint64_t> generations;  // of every texture made here
  uint64_t lastGeneration = 0;
  int64_t bytes = 0;
  int cap = -1;  // read from the environment on the first miss after gpuInit
  SDL_Texture* white = nullptr;
  std::vector<std::pair<int64_t, std::string>> candidates;  // reused by eviction
  std::vector<SDL_Texture*> parked;  // dropped while this frame's calls still name them
  std::unique_ptr<Prepared> prepared;
};

Cache& cache() {
  static Cache c;
  return c;
}

int64_t pictureBytes(int w, int h) { return int64_t(w) * h * 4; }

SDL_Texture* makeTexture(Cache& c, int w, int h) {
  SDL_Texture* tex =
      SDL_CreateTexture(c.r.sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!tex) return nullptr;
  SDL_SetTextureBlendMode(tex, c.r.over);
  c.generations[tex] = ++c.lastGeneration;
  return tex;
}

// Forgotten at once, so a texture made later at the same address is a new picture; destroyed
// once no recorded call can be replayed with it.
void dropTexture(Cache& c, SDL_Texture* tex, int64_t lastUse) {
  c.generations.erase(tex);
  if (lastUse >= c.r.frame)
    c.parked.push_back(tex);
  else
    SDL_DestroyTexture(tex);
}

void dropEntry(Cache& c, std::map<std::string, Entry>::iterator it) {
  c.bytes -= pictureBytes(it->second.w, it->second.h);
  dropTexture(c, it->second.texture, it->second.lastUse);
  c.entries.erase(it);
}

bool preparedFor(const Cache& c, const std::string& key, int w, int h) {
  return c.prepared && c.prepared->key == key && c.prepared->w == w && c.prepared->h == h;
}

// (c·255 + a/2) / a, capped at 255, for every alpha a and premultiplied channel c: a division per
// channel is what made the upload of a frame dimmed all over cost more than drawing it.
const std::array<uint8_t, 256 * 256>& unpremultiplyTable() {
  static const auto table = [] {
    std::array<uint8_t, 256 * 256> t{};
    for (uint32_t a = 1; a < 256; ++a)
      for (uint32_t ch = 0; ch < 256; ++ch)
        t[a * 256 + ch] = static_cast<uint8_t>(std::min<uint32_t>(255, (ch * 255 + a / 2) / a));
    return t;
  }();
  return table;
}

// A picture of w × h device pixels painted by paint(cr, user) at the compositor scale, in the
// form the renderer blends; false when no image could be made. Safe off the main thread for a
// painter that uses cairo alone.
bool paintPixels(int w, int h, double scale, bool premultiplied, void (*paint)(cairo_t*, void*),
                 void* user, std::vector<uint32_t>* out) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_surface_set_device_scale(surface, scale, scale);
  cairo_t* cr = cairo_create(surface);
  if (paint) paint(cr, user);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  out->resize(size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    uint32_t* dst = out->data() + size_t(y) * w;
    if (premultiplied)
      std::memcpy(dst, row, size_t(w) * 4);
    else
      unpremultiplyRow(row, dst, w);
  }
  cairo_surface_destroy(surface);
  return true;
}

int64_t byteBudget(const Cache& c) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(c.r.sdl, &w, &h) != 0) w = h = 0;
  return kBudgetWindows * pictureBytes(1, 1) * std::max<int64_t>(int64_t(w) * h, kMinBudgetArea);
}

// The oldest third of the pictures no frame has asked for since the last one.
void evictIdle(Cache& c) {
  c.candidates.clear();
  for (const auto& [key, e] : c.entries)
    if (e.lastUse < c.r.frame) c.candidates.emplace_back(e.lastUse, key);
  std::sort(c.candidates.begin(), c.candidates.end());
  const size_t n = c.candidates.size() / 3;
  for (size_t i = 0; i < n; ++i) dropEntry(c, c.entries.find(c.candidates[i].second));
#if defined(__GLIBC__)
  // A software GL driver keeps texture pixels on the heap, and pictures of a window's size are
  // served from it too once the allocator has raised its mapping threshold. Freed between
  // pictures still in use, those pages would stay with the process level after level; eviction
  // is rare (levels and screens changing), so handing them back costs nothing noticeable.
  if (n > 0) malloc_trim(0);
#endif
}

}  // namespace

RendererState& rendererState() { return cache().r; }

uint64_t textureGeneration(SDL_Texture* tex) {
  const Cache& c = cache();
  auto it = c.generations.find(tex);
  return it == c.generations.end() ? 0 : it->second;
}

SDL_Texture* whiteTexture() {
  Cache& c = cache();
  if (c.white || !c.r.sdl) return c.white;
  c.white = makeTexture(c, kWhiteSide, kWhiteSide);
  if (!c.white) return nullptr;
  const std::vector<uint32_t> px(kWhiteSide * kWhiteSide, 0xFFFFFFFF);
  SDL_UpdateTexture(c.white, nullptr, px.data(), kWhiteSide * 4);
  return c.white;
}

void cacheBeginFrame() {
  Cache& c = cache();
  c.r.frame += 1;
  for (SDL_Texture* t : c.parked) SDL_DestroyTexture(t);
  c.parked.clear();
}

void cacheClear() {
  Cache& c = cache();
  c.prepared.reset();
  for (SDL_Texture* t : c.parked) SDL_DestroyTexture(t);
  c.parked.clear();
  for (auto& [key, e] : c.entries) SDL_DestroyTexture(e.texture);
  c.entries.clear();
  // The white texture belongs to the renderer too, which may be destroyed next.
  if (c.white) SDL_DestroyTexture(c.white);
  c.white = nullptr;
  c.generations.clear();
  c.bytes = 0;
}

void unpremultiplyRow(const uint32_t* src, uint32_t* dst, int n) {
  const uint8_t* table = unpremultiplyTable().data();
  for (int i = 0; i < n; ++i) {
    const uint32_t p = src[i], a = p >> 24;
    if (a == 0 || a == 255) {
      dst[i] = p;
      continue;
    }
    const uint8_t* t = table + a * 256;
    dst[i] = (a << 24) | (uint32_t(t[(p >> 16) & 0xFF]) << 16) | (uint32_t(t[(p >> 8) & 0xFF]) << 8) |
             t[p & 0xFF];
  }
}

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
  Cache& c = cache();
  c.r.sdl = renderer;
  c.cap = -1;
  c.r.over = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                        SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  c.r.premultiplied = true;
  if (!renderer) return;
  SDL_Texture* probe =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
  if (probe && SDL_SetTextureBlendMode(probe, c.r.over) != 0) {
    SDL_RendererInfo info;
    // The software renderer never has it; any other renderer without it is worth a word.
    if (SDL_GetRendererInfo(renderer, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE))
      std::fputs("[gpu] kein vormultipliziertes Mischen — nehme das normale\n", stderr);
    c.r.over = SDL_BLENDMODE_BLEND;
    c.r.premultiplied = false;
  }
  if (probe) SDL_DestroyTexture(probe);
}

void gpuShutdown() {
  compositorReset();
  cacheClear();
  cache().r.sdl = nullptr;
}

void gpuSetScale(double s) { cache().r.scale = s > 0 ? s : 1; }
double gpuScale() { return cache().r.scale; }
int gpuCacheSize() { return static_cast<int>(cache().entries.size()); }
int64_t gpuCacheBytes() { return cache().bytes; }
int64_t gpuCacheBudget() { return cache().r.sdl ? byteBudget(cache()) : 0; }

SDL_Texture* gpuTexture(const std::string& key, int w, int h, void (*paint)(cairo_t*, void*),
                        void* user) {
  Cache& c = cache();
  if (!c.r.sdl || w < 1 || h < 1) return nullptr;
  auto it = c.entries.find(key);
  if (it != c.entries.end()) {
    if (it->second.w == w && it->second.h == h) {
      it->second.lastUse = c.r.frame;
      return it->second.texture;
    }
    dropEntry(c, it);
  }
  if (c.cap < 0) c.cap = gpuParseTexCap(std::getenv("MIRELTO_TEXCAP"));
  if (static_cast<int>(c.entries.size()) > c.cap || c.bytes > byteBudget(c)) evictIdle(c);

  std::vector<uint32_t> pixels;
  if (preparedFor(c, key, w, h)) {
    c.prepared->worker.join();  // mostly done long ago; else what is left of the painting
    pixels = std::move(c.prepared->pixels);
    c.prepared.reset();
  }
  if (pixels.empty() && !paintPixels(w, h, c.r.scale, c.r.premultiplied, paint, user, &pixels))
    return nullptr;
  SDL_Texture* tex = makeTexture(c, w, h);
  if (!tex) return nullptr;
  SDL_UpdateTexture(tex, nullptr, pixels.data(), w * 4);
  c.entries[key] = Entry{tex, w, h, c.r.frame};
  c.bytes += pictureBytes(w, h);
  return tex;
}

bool gpuTextureReady(const std::string& key, int w, int h) {
  Cache& c = cache();
  auto it = c.entries.find(key);
  if (it != c.entries.end() && it->second.w == w && it->second.h == h) {
    it->second.lastUse = c.r.frame;
    return true;
  }
  return it == c.entries.end() && preparedFor(c, key, w, h) && c.prepared->done.load();
}

void gpuPrepareTexture(const std::string& key, int w, int h, void (*paint)(cairo_t*, void*),
                       const void* user, size_t size) {
  Cache& c = cache();
  if (!c.r.sdl || w < 1 || h < 1 || !paint) return;
  auto it = c.entries.find(key);
  if ((it != c.entries.end() && it->second.w == w && it->second.h == h) || preparedFor(c, key, w, h))
    return;
  c.prepared.reset();
  auto p = std::make_unique<Prepared>();
  p->key = key;
  p->w = w;
  p->h = h;
  const auto* bytes = static_cast<const unsigned char*>(user);
  std::vector<unsigned char> params(bytes, bytes + size);
  Prepared* out = p.get();
  p->worker = std::thread([out, paint, params = std::move(params), scale = c.r.scale,
                           premultiplied = c.r.premultiplied]() mutable {
    if (!paintPixels(out->w, out->h, scale, premultiplied, paint, params.data(), &out->pixels))
      out->pixels.clear();
    out->done = true;
  });
  c.prepared = std::move(p);
}

}  // namespace ui
