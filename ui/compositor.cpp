// The compositor's calls: recorded while a frame is drawn, compared with those of the frame last
// composed, and replayed only inside the damage onto the frame image's kept target.
//
// Every renderer takes the same path. A call knows the rectangle it may touch (its rotated
// bounding box, cut by its clip); a frame's damage is every tile touched by a call that differs
// from the last composed frame's call in its place, in either frame, together with the tiles
// of the frame image that changed. Outside the damage each pixel is covered by the same calls in
// the same order as last time, so the kept target already holds it; inside, the target is
// cleared and the calls and the image are replayed, clipped. The whole target is then copied to
// the window, so what the window's buffers held before does not matter (SDL double-buffers, and
// a back buffer's contents after a present are undefined). A frame damaged nearly all over is
// drawn whole straight on the window instead, which spares the copy; the target then is out of
// date until a frame redraws it whole.
#include "ui/compositor.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ui/frame_image.h"
#include "ui/gpu.h"
#include "ui/texture_cache.h"

namespace ui {

namespace {

// More separate regions than this are drawn as their bounding box: each region replays every
// call that reaches into it, and a renderer pays for each clip change.
constexpr size_t kMaxRegions = 12;
// A frame whose damage covers more of the window than this is drawn whole, straight on it.
constexpr double kStraightShare = 0.5;

// One textured copy of a frame; a quad is one of the white picture, replayed upright as a fill.
struct Call {
  SDL_Texture* texture = nullptr;  // for replaying only; comparing goes by generation
  uint64_t picture = 0;            // the texture's generation
  SDL_Rect dst{};
  SDL_Rect clip{};                 // w < 0: none
  SDL_Rect bounds{};               // what the call may touch
  double angle = 0;
  uint8_t r = 255, g = 255, b = 255, a = 255;  // colour and alpha modulation

  bool same(const Call& o) const {
    return picture == o.picture && SDL_RectEquals(&dst, &o.dst) && SDL_RectEquals(&clip, &o.clip) &&
           angle == o.angle && r == o.r && g == o.g && b == o.b && a == o.a;
  }
};

struct Compositor {
  std::vector<Call> calls, shown;  // this frame's, and those of the frame last composed
  uint64_t shownOn = 0;            // the serial of the frame image they were composed on
  SDL_Rect clip{0, 0, -1, -1};
  int drawCalls = 0;
  bool frameSaving = true;
  std::vector<uint8_t> damage;     // per tile, reused frame to frame
  std::vector<SDL_Rect> regions, open, next;
};

Compositor& comp() {
  static Compositor c;
  return c;
}

double clamp01(double a) { return a < 0 ? 0 : a > 1 ? 1 : a; }

uint8_t channel(unsigned colour, int shift, double k) {
  return uint8_t(((colour >> shift) & 0xFF) * k + 0.5);
}

SDL_Rect centredRect(double cx, double cy, double w, double h) {
  const double s = rendererState().scale;
  return {int(std::lround((cx - w / 2) * s)), int(std::lround((cy - h / 2) * s)),
          int(std::lround(w * s)), int(std::lround(h * s))};
}

// Records a copy of tex to dst turned by angle about its centre. Premultiplied pixels fade by
// scaling colour and alpha together, straight ones by alpha alone.
void record(SDL_Texture* tex, const SDL_Rect& dst, double angle, unsigned colour, double alpha) {
  Compositor& c = comp();
  const RendererState& rs = rendererState();
  if (!tex || !rs.sdl) return;
  Call call;
  call.texture = tex;
  call.picture = textureGeneration(tex);
  call.dst = dst;
  call.clip = c.clip;
  call.angle = angle;
  const double a = clamp01(alpha), k = rs.premultiplied ? a : 1;
  call.r = channel(colour, 16, k);
  call.g = channel(colour, 8, k);
  call.b = channel(colour, 0, k);
  call.a = uint8_t(a * 255 + 0.5);
  call.bounds = dst;
  if (angle != 0) {
    // Two pixels of margin for the renderer's rounding of the turned corners.
    const double rad = angle * M_PI / 180, co = std::fabs(std::cos(rad)), si = std::fabs(std::sin(rad));
    const double bw = dst.w * co + dst.h * si, bh = dst.w * si + dst.h * co;
    const double cx = dst.x + dst.w / 2.0, cy = dst.y + dst.h / 2.0;
    call.bounds = {int(std::floor(cx - bw / 2)) - 2, int(std::floor(cy - bh / 2)) - 2,
                   int(std::ceil(bw)) + 4, int(std::ceil(bh)) + 4};
  }
  if (call.clip.w >= 0 && !SDL_IntersectRect(&call.bounds, &call.clip, &call.bounds))
    call.bounds = SDL_Rect{};
  c.calls.push_back(call);
  c.drawCalls += 1;
}

void mark(std::vector<uint8_t>& damage, const FrameImage& f, const SDL_Rect& r) {
  const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
  const int x1 = std::min(f.w, r.x + r.w), y1 = std::min(f.h, r.y + r.h);
  if (x1 <= x0 || y1 <= y0) return;
  for (int band = y0 / kTileH; band <= (y1 - 1) / kTileH; ++band)
    std::fill_n(damage.begin() + band * f.columns + x0 / kTileW, (x1 - 1) / kTileW - x0 / kTileW + 1, 1);
}

// Marks what the calls that differ from the last composed frame's touch, in both frames. Calls
// are matched from the front and from the back; what lies between is matched in place when both
// frames have as many there, as when a dragged stone moves, and marked whole otherwise.
void markChangedCalls(Compositor& c, const FrameImage& f) {
  const std::vector<Call>&a = c.shown, &b = c.calls;
  const size_t n = std::min(a.size(), b.size());
  size_t front = 0, back = 0;
  while (front < n && a[front].same(b[front])) ++front;
  while (back < n - front && a[a.size() - 1 - back].same(b[b.size() - 1 - back])) ++back;
  const size_t aEnd = a.size() - back, bEnd = b.size() - back;
  const bool inPlace = aEnd == bEnd;
  for (size_t i = front; i < aEnd; ++i)
    if (!inPlace || !a[i].same(b[i])) mark(c.damage, f, a[i].bounds);
  for (size_t i = front; i < bEnd; ++i)
    if (!inPlace || !a[i].same(b[i])) mark(c.damage, f, b[i].bounds);
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

// The damaged tiles as few rectangles: runs along each band, merged down the bands where they
// line up; too many, and their bounding box.
void damageRegions(Compositor& c, const FrameImage& f) {
  c.regions.clear();
  c.open.clear();
  for (int band = 0; band < f.bands; ++band) {
    const int y0 = band * kTileH, rows = std::min(f.h, y0 + kTileH) - y0;
    const uint8_t* row = c.damage.data() + size_t(band) * f.columns;
    c.next.clear();
    for (int col = 0; col < f.columns;) {
      if (!row[col]) {
        ++col;
        continue;
      }
      const int c0 = col;
      while (col < f.columns && row[col]) ++col;
      const int x0 = c0 * kTileW, x1 = std::min(f.w, col * kTileW);
      auto same = std::find_if(c.open.begin(), c.open.end(),
                               [&](const SDL_Rect& r) { return r.x == x0 && r.w == x1 - x0; });
      if (same != c.open.end()) {
        same->h += rows;
        c.next.push_back(*same);
        same->w = 0;
      } else {
        c.next.push_back(SDL_Rect{x0, y0, x1 - x0, rows});
      }
    }
    for (const SDL_Rect& r : c.open)
      if (r.w > 0) c.regions.push_back(r);
    std::swap(c.open, c.next);
  }
  c.regions.insert(c.regions.end(), c.open.begin(), c.open.end());
  if (c.regions.size() > kMaxRegions) {
    SDL_Rect box = c.regions.front();
    for (const SDL_Rect& r : c.regions) box = unite(box, r);
    c.regions.assign(1, box);
  }
}

bool covers(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// An upright opaque quad hides everything beneath it: the last one that covers the region is
// where its redraw starts, instead of from black.
size_t firstVisible(const std::vector<Call>& calls, SDL_Texture* white, const SDL_Rect& region) {
  for (size_t i = calls.size(); i-- > 0;) {
    const Call& c = calls[i];
    if (c.texture == white && c.angle == 0 && c.a == 255 && covers(c.dst, region) &&
        (c.clip.w < 0 || covers(c.clip, region)))
      return i;
  }
  return calls.size();
}

// Redraws `region` of the target: black, the calls that reach into it, the frame image over them
// where it holds anything.
void drawRegion(SDL_Renderer* renderer, const Compositor& c, const FrameImage& f, const SDL_Rect& region) {
  SDL_Texture* white = whiteTexture();
  SDL_RenderSetClipRect(renderer, nullptr);
  const bool whole = region.x == 0 && region.y == 0 && region.w == f.w && region.h == f.h;
  size_t from = firstVisible(c.calls, white, region);
  const bool covered = from < c.calls.size();
  if (!covered) {
    from = 0;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    if (whole)
      SDL_RenderClear(renderer);
    else
      SDL_RenderFillRect(renderer, &region);
  }
  SDL_Rect clip{0, 0, -1, -1}, cut;
  for (size_t i = from; i < c.calls.size(); ++i) {
    const Call& call = c.calls[i];
    if (!SDL_HasIntersection(&call.bounds, &region)) continue;
    cut = region;
    if (call.clip.w >= 0 && !SDL_IntersectRect(&call.clip, &region, &cut)) continue;
    if (!SDL_RectEquals(&cut, &clip)) {
      clip = cut;
      SDL_RenderSetClipRect(renderer, &clip);
    }
    if (i == from && whole && covered) {
      // The opaque quad under a whole frame is the clear itself: a software GL driver clears
      // for far less than it fills (the menu at 1900 × 1020 cost a fifth of a core more).
      SDL_SetRenderDrawColor(renderer, call.r, call.g, call.b, call.a);
      SDL_RenderClear(renderer);
      continue;
    }
    if (call.texture == white && call.angle == 0) {
      // An upright quad is a filled rectangle, cut by the clip to a smaller one: a software GL
      // driver fills for a fraction of what it pays to stretch a texture, and the software
      // renderer, clipping a stretched copy, cuts its source, where a few white pixels round to
      // none. Opaque, it simply overwrites.
      SDL_Rect part;
      if (!SDL_IntersectRect(&call.dst, &cut, &part)) continue;
      SDL_SetRenderDrawBlendMode(renderer, call.a == 255 ? SDL_BLENDMODE_NONE : rendererState().over);
      SDL_SetRenderDrawColor(renderer, call.r, call.g, call.b, call.a);
      SDL_RenderFillRect(renderer, &part);
      continue;
    }
    SDL_SetTextureColorMod(call.texture, call.r, call.g, call.b);
    SDL_SetTextureAlphaMod(call.texture, call.a);
    if (call.angle == 0)
      SDL_RenderCopy(renderer, call.texture, nullptr, &call.dst);
    else
      SDL_RenderCopyEx(renderer, call.texture, nullptr, &call.dst, call.angle, nullptr, SDL_FLIP_NONE);
  }
  SDL_RenderSetClipRect(renderer, nullptr);
  // A transparent tile of the image blends to nothing: only the runs of others are laid over.
  const int b0 = region.y / kTileH, b1 = (region.y + region.h - 1) / kTileH;
  const int c0 = region.x / kTileW, c1 = (region.x + region.w - 1) / kTileW;
  for (int band = b0; band <= b1; ++band) {
    const uint8_t* blank = f.blank.data() + size_t(band) * f.columns;
    for (int col = c0; col <= c1;) {
      if (blank[col]) {
        ++col;
        continue;
      }
      const int start = col;
      while (col <= c1 && !blank[col]) ++col;
      const SDL_Rect run{start * kTileW, band * kTileH, (col - start) * kTileW, kTileH};
      SDL_Rect part;
      if (SDL_IntersectRect(&run, &region, &part)) SDL_RenderCopy(renderer, f.texture, &part, &part);
    }
  }
}

}  // namespace

void compositorReset() {
  Compositor& c = comp();
  c.calls.clear();
  c.shown.clear();
  c.shownOn = 0;
  c.clip = SDL_Rect{0, 0, -1, -1};
}

void gpuBeginFrame() {
  Compositor& c = comp();
  cacheBeginFrame();
  c.drawCalls = 0;
  c.calls.clear();
  c.clip = SDL_Rect{0, 0, -1, -1};
}

int gpuDrawCalls() { return comp().drawCalls; }

void gpuSetFrameSaving(bool on) { comp().frameSaving = on; }

void gpuBlit(SDL_Texture* tex, double x, double y, double w, double h, double alpha) {
  const double s = rendererState().scale;
  record(tex,
         {int(std::lround(x * s)), int(std::lround(y * s)), int(std::lround(w * s)), int(std::lround(h * s))},
         0, 0xFFFFFF, alpha);
}

void gpuBlitRotated(SDL_Texture* tex, double cx, double cy, double w, double h, double angle,
                    double alpha) {
  record(tex, centredRect(cx, cy, w, h), angle, 0xFFFFFF, alpha);
}

void gpuBlitTinted(SDL_Texture* tex, double cx, double cy, double w, double h, double angle,
                   unsigned colour, double alpha) {
  record(tex, centredRect(cx, cy, w, h), angle, colour, alpha);
}

void gpuQuad(double cx, double cy, double w, double h, double angle, unsigned color, double alpha) {
  if (!rendererState().sdl) return;
  SDL_Rect dst = centredRect(cx, cy, w, h);
  dst.w = std::max(1, dst.w);
  dst.h = std::max(1, dst.h);
  record(whiteTexture(), dst, angle, color, alpha);
}

void gpuClip(double x, double y, double w, double h) {
  const double s = rendererState().scale;
  comp().clip = {int(x * s), int(y * s), int(w * s + 0.5), int(h * s + 0.5)};
}

void gpuClipReset() { comp().clip = SDL_Rect{0, 0, -1, -1}; }

FrameChange gpuFrameCompare(FrameImage* f) {
  Compositor& c = comp();
  FrameChange change;
  if (!f) return change;
  const bool whole = !c.frameSaving || c.shownOn != f->serial;
  change.tiles = frameImageTakeChanges(*f, whole);
  change.calls = whole || c.calls.size() != c.shown.size() ||
                 !std::equal(c.calls.begin(), c.calls.end(), c.shown.begin(),
                             [](const Call& a, const Call& b) { return a.same(b); });
  f->callsChanged = f->callsChanged || change.calls;
  return change;
}

void gpuComposeFrame(FrameImage* f, SDL_Renderer* renderer) {
  Compositor& c = comp();
  if (!f || !renderer) return;
  if (!f->compared) gpuFrameCompare(f);
  const SDL_Rect all{0, 0, f->w, f->h};
  c.damage.assign(f->changed.begin(), f->changed.end());
  if (!c.frameSaving || c.shownOn != f->serial)
    std::fill(c.damage.begin(), c.damage.end(), 1);
  else if (f->callsChanged)
    markChangedCalls(c, *f);
  damageRegions(c, *f);
  int64_t damaged = 0;
  for (const SDL_Rect& r : c.regions) damaged += int64_t(r.w) * r.h;
  // Changing nearly all over (the stones flying in, a screen's moving backdrop), a frame is drawn
  // straight on the window: drawn on the target and copied, it would pay a window's copy more.
  // The target is then out of date, and the first frame to change less redraws it whole.
  if (damaged > int64_t(f->w) * f->h * kStraightShare ||
      (!f->targetValid && SDL_SetRenderTarget(renderer, f->target) != 0)) {
    drawRegion(renderer, c, *f, all);
    f->targetValid = false;
  } else if (SDL_SetRenderTarget(renderer, f->target) == 0) {
    if (!f->targetValid) c.regions.assign(1, all);
    for (const SDL_Rect& r : c.regions) drawRegion(renderer, c, *f, r);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderCopy(renderer, f->target, nullptr, &all);
    f->targetValid = true;
  }
  c.shownOn = f->serial;
  std::fill(f->changed.begin(), f->changed.end(), 0);
  f->callsChanged = false;
  // The next gpuBeginFrame empties what is left in calls.
  std::swap(c.calls, c.shown);
}

}  // namespace ui
