// Texture cache and compositor on the software renderer, and the composed frame.
#include "ui/gpu.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/frame_harness.h"
#include "ui/draw.h"

namespace {

using testsupport::FrameHarness;

// Counts paints per call so a test can tell a cache hit (no paint) from a miss.
struct Painter {
  int calls = 0;
  unsigned color = 0xffffff;
  static void paint(cairo_t* cr, void* user) {
    auto* p = static_cast<Painter*>(user);
    p->calls += 1;
    cairo_set_source_rgb(cr, ((p->color >> 16) & 0xFF) / 255.0, ((p->color >> 8) & 0xFF) / 255.0,
                         (p->color & 0xFF) / 255.0);
    cairo_paint(cr);
  }
};

SDL_Texture* fetch(const std::string& key, Painter& p, int w = 4, int h = 4) {
  return ui::gpuTexture(key, w, h, &Painter::paint, &p);
}

std::string numbered(int i) {
  char key[16];
  std::snprintf(key, sizeof key, "k%02d", i);
  return key;
}

// Keeps MIRELTO_TEXCAP set for one test only.
struct TexCap {
  explicit TexCap(const char* v) { setenv("MIRELTO_TEXCAP", v, 1); }
  ~TexCap() { unsetenv("MIRELTO_TEXCAP"); }
};

TEST(TexCapParse, LeadingDigitsOrFourHundred) {
  struct Case {
    const char* value;
    int cap;
  } cases[] = {
      {nullptr, 400}, {"", 400},   {"50abc", 50}, {"0", 400}, {"abc", 400},
      {" 50", 400},   {"7", 7},    {"0012", 12},  {"-5", 400}, {"1200", 1200},
  };
  for (const Case& k : cases) EXPECT_EQ(ui::gpuParseTexCap(k.value), k.cap) << (k.value ? k.value : "null");
}

TEST(TextureCache, HitsReuseAndMissesPaintOnce) {
  FrameHarness h(32, 32);
  ASSERT_TRUE(h.ok());
  Painter p;
  h.begin();
  SDL_Texture* a = fetch("a", p);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(fetch("a", p), a);
  EXPECT_EQ(p.calls, 1);
  EXPECT_EQ(ui::gpuCacheSize(), 1);
  EXPECT_EQ(fetch("b", p), fetch("b", p));
  EXPECT_EQ(p.calls, 2);
  EXPECT_EQ(ui::gpuCacheSize(), 2);
  EXPECT_EQ(ui::gpuTexture("c", 0, 4, &Painter::paint, &p), nullptr);
  EXPECT_EQ(ui::gpuTexture("c", 4, -1, &Painter::paint, &p), nullptr);
  EXPECT_EQ(p.calls, 2);
  h.end();
}

TEST(TextureCache, ANewSizeForACachedKeyRepaints) {
  FrameHarness h(32, 32);
  Painter p;
  h.begin();
  fetch("k", p, 4, 4);
  SDL_Texture* t = fetch("k", p, 6, 3);
  ASSERT_NE(t, nullptr);
  int w = 0, hh = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &w, &hh);
  EXPECT_EQ(w, 6);
  EXPECT_EQ(hh, 3);
  EXPECT_EQ(p.calls, 2);
  EXPECT_EQ(ui::gpuCacheSize(), 1);
  h.end();
}

TEST(TextureCache, EvictsTheOldestThirdOfIdleEntries) {
  TexCap cap("29");
  FrameHarness h(32, 32);
  Painter p;
  // 30 entries over three frames: frame 1 makes k20..k29, frame 2 k10..k19, frame 3 k00..k09,
  // so the oldest ten are the ones that sort last by key.
  for (int f = 0; f < 3; ++f) {
    h.begin();
    for (int i = 0; i < 10; ++i) fetch(numbered((2 - f) * 10 + i), p);
    h.end();
  }
  ASSERT_EQ(ui::gpuCacheSize(), 30);
  h.begin();
  fetch("new", p);  // a miss over capacity: evicts 10 of the 30 idle entries
  EXPECT_EQ(ui::gpuCacheSize(), 21);
  // Survivors are hits (no paint); asked first, so they count as used and are safe below.
  int before = p.calls;
  for (int i = 0; i < 20; ++i) fetch(numbered(i), p);
  EXPECT_EQ(p.calls, before);
  // The evicted ones paint anew; every other entry is in use now, so nothing more goes.
  for (int i = 20; i < 30; ++i) fetch(numbered(i), p);
  EXPECT_EQ(p.calls, before + 10);
  EXPECT_EQ(ui::gpuCacheSize(), 31);
  h.end();
}

TEST(TextureCache, TiesInLastUseGoInKeyOrder) {
  TexCap cap("2");
  FrameHarness h(32, 32);
  Painter p;
  h.begin();
  for (const char* k : {"e", "b", "f", "a", "d", "c"}) fetch(k, p);  // all in one frame
  h.end();
  h.begin();
  fetch("z", p);  // 6 idle: evicts 2, "a" and "b"
  int before = p.calls;
  for (const char* k : {"c", "d", "e", "f"}) fetch(k, p);
  EXPECT_EQ(p.calls, before);
  fetch("a", p);
  fetch("b", p);
  EXPECT_EQ(p.calls, before + 2);
  h.end();
}

TEST(TextureCache, EntriesUsedThisFrameAreNeverEvicted) {
  TexCap cap("2");
  FrameHarness h(32, 32);
  Painter p;
  h.begin();
  fetch("a", p);
  fetch("b", p);
  fetch("c", p);
  EXPECT_NE(fetch("d", p), nullptr);  // over capacity, but nothing is idle
  EXPECT_EQ(ui::gpuCacheSize(), 4);
  h.end();
  // Two idle candidates are fewer than three: a third of them is none.
  h.begin();
  fetch("a", p);
  fetch("b", p);
  fetch("e", p);
  EXPECT_EQ(ui::gpuCacheSize(), 5);
  h.end();
}

// Pictures of a mebibyte each, so a handful of them runs over a small window's byte budget while
// staying far below the entry capacity.
constexpr int kMiBSide = 512;
constexpr int64_t kMiB = int64_t(kMiBSide) * kMiBSide * 4;
SDL_Texture* fetchMiB(const std::string& key, Painter& p) { return fetch(key, p, kMiBSide, kMiBSide); }

TEST(TextureCache, BytesOverBudgetEvictTheOldestThirdOfIdlePictures) {
  FrameHarness h(32, 32);
  Painter p;
  const int64_t budget = ui::gpuCacheBudget();
  ASSERT_GE(budget, 2 * kMiB);
  // As many pictures as fit, one more than that, each in its own frame: the last is made while
  // the cache is still within the budget, so nothing goes until the next miss.
  const int n = static_cast<int>(budget / kMiB) + 1;
  for (int i = 0; i < n; ++i) {
    h.begin();
    fetchMiB(numbered(i), p);
    h.end();
  }
  ASSERT_EQ(ui::gpuCacheSize(), n);
  EXPECT_EQ(ui::gpuCacheBytes(), n * kMiB);
  h.begin();
  fetch("small", p);  // over the budget: the oldest third of the n idle pictures goes
  const int gone = n / 3;
  EXPECT_EQ(ui::gpuCacheSize(), n - gone + 1);
  EXPECT_EQ(ui::gpuCacheBytes(), (n - gone) * kMiB + 4 * 4 * 4);
  int before = p.calls;
  for (int i = gone; i < n; ++i) fetchMiB(numbered(i), p);
  EXPECT_EQ(p.calls, before);
  fetchMiB(numbered(0), p);
  EXPECT_EQ(p.calls, before + 1);
  h.end();
}

TEST(TextureCache, AFrameOverTheBudgetKeepsItsPicturesAndRepaintsNothingNextFrame) {
  FrameHarness h(32, 32);
  Painter p;
  const int n = static_cast<int>(ui::gpuCacheBudget() / kMiB) + 3;
  for (int frame = 0; frame < 3; ++frame) {
    h.begin();
    for (int i = 0; i < n; ++i) ASSERT_NE(fetchMiB(numbered(i), p), nullptr);
    h.end();
  }
  EXPECT_EQ(p.calls, n);
  EXPECT_GT(ui::gpuCacheBytes(), ui::gpuCacheBudget());
  // Over the budget, but every picture is in use this frame: a new one evicts none of them.
  h.begin();
  for (int i = 0; i < n; ++i) fetchMiB(numbered(i), p);
  fetch("new", p);
  EXPECT_EQ(ui::gpuCacheSize(), n + 1);
  EXPECT_EQ(p.calls, n + 1);
  h.end();
}

TEST(TextureCache, ByteBudgetFollowsTheWindowAndSparesShrinkingEntries) {
  int64_t small = 0, large = 0;
  {
    FrameHarness h(32, 32);
    small = ui::gpuCacheBudget();
    // A key asked again at a smaller size gives its old bytes back.
    h.begin();
    Painter p;
    fetchMiB("k", p);
    fetch("k", p, 4, 4);
    EXPECT_EQ(ui::gpuCacheBytes(), 4 * 4 * 4);
    h.end();
  }
  EXPECT_EQ(ui::gpuCacheBudget(), 0);
  EXPECT_EQ(ui::gpuCacheBytes(), 0);
  {
    FrameHarness tiny(160, 120);
    EXPECT_EQ(ui::gpuCacheBudget(), small);  // no window gets less than a small window's budget
  }
  {
    FrameHarness h(1280, 960);
    large = ui::gpuCacheBudget();
  }
  // 1280 × 960 is four times 640 × 480, the smallest window the budget is made for.
  EXPECT_EQ(large, 4 * small);
}

TEST(TextureCache, PainterPaintsInLogicalPixelsAtTheCompositorScale) {
  FrameHarness h(32, 32, 2);
  h.begin();
  struct Half {
    static void paint(cairo_t* cr, void*) {
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_rectangle(cr, 0, 0, 5, 10);  // the left half of a 10 × 10 logical picture
      cairo_fill(cr);
    }
  };
  SDL_Texture* t = ui::gpuTexture("half", 20, 20, &Half::paint, nullptr);
  ui::gpuBlit(t, 2, 2, 10, 10, 1);
  h.end();
  // Logical (2..12) is device (4..24); its left half (4..14) is white.
  EXPECT_EQ(h.pixel(4, 10), 0xFFFFFFFFu);
  EXPECT_EQ(h.pixel(13, 23), 0xFFFFFFFFu);
  EXPECT_EQ(h.pixel(14, 10), 0xFF000000u);
  EXPECT_EQ(h.pixel(3, 10), 0xFF000000u);
}

TEST(Compositor, ScaleRules) {
  FrameHarness h(8, 8);
  for (double s : {0.0, -2.0}) {
    ui::gpuSetScale(s);
    EXPECT_EQ(ui::gpuScale(), 1) << s;
  }
  ui::gpuSetScale(1.5);
  EXPECT_EQ(ui::gpuScale(), 1.5);
}

TEST(Compositor, QuadsAreNeverThinnerThanADevicePixel) {
  FrameHarness h(20, 20);
  h.begin();
  ui::gpuQuad(10, 5, 0.2, 0.2, 0, 0xff0000, 1);   // rounds to 0 × 0: one pixel
  ui::gpuQuad(10, 15, 8, 0.1, 0, 0x00ff00, 1);    // a hairline
  h.end();
  EXPECT_EQ(h.pixel(10, 5), 0xFFFF0000u);
  EXPECT_EQ(h.pixel(11, 5), 0xFF000000u);
  EXPECT_EQ(h.pixel(9, 5), 0xFF000000u);
  EXPECT_EQ(h.pixel(10, 15), 0xFF00FF00u);
  EXPECT_EQ(h.pixel(10, 14), 0xFF000000u);
  EXPECT_EQ(h.pixel(10, 16), 0xFF000000u);
}

TEST(Compositor, ClipRestrictsCopiesInDevicePixelsUntilReset) {
  FrameHarness h(20, 20, 2);
  h.begin();
  ui::gpuClip(2.3, 2.3, 3.2, 3.2);  // device x from int(4.6) = 4, width int(6.4 + 0.5) = 6
  ui::gpuQuad(10, 10, 20, 20, 0, 0xffffff, 1);
  ui::gpuClipReset();
  ui::gpuQuad(15, 15, 2, 2, 0, 0x0000ff, 1);
  h.end();
  EXPECT_EQ(h.pixel(4, 4), 0xFFFFFFFFu);
  EXPECT_EQ(h.pixel(9, 9), 0xFFFFFFFFu);
  EXPECT_EQ(h.pixel(3, 4), 0xFF000000u);
  EXPECT_EQ(h.pixel(10, 9), 0xFF000000u);
  EXPECT_EQ(h.pixel(30, 30), 0xFF0000FFu);
}

TEST(Compositor, DrawCallsCountCopiesPerFrame) {
  FrameHarness h(20, 20);
  Painter p;
  h.begin();
  SDL_Texture* t = fetch("t", p);
  ui::gpuBlit(t, 0, 0, 4, 4, 1);
  ui::gpuBlitRotated(t, 5, 5, 4, 4, 30, 0.5);
  ui::gpuQuad(1, 1, 1, 1, 45, 0xffffff, 1);
  ui::gpuBlit(nullptr, 0, 0, 4, 4, 1);  // nothing to copy: not counted
  EXPECT_EQ(ui::gpuDrawCalls(), 3);
  h.end();
  h.begin();
  EXPECT_EQ(ui::gpuDrawCalls(), 0);
  h.end();
}

TEST(Compositor, NothingHappensWithoutARenderer) {
  ui::gpuShutdown();
  Painter p;
  ui::gpuBeginFrame();
  EXPECT_EQ(fetch("x", p), nullptr);
  ui::gpuQuad(1, 1, 1, 1, 0, 0xffffff, 1);
  ui::gpuClip(0, 0, 1, 1);
  EXPECT_EQ(ui::gpuDrawCalls(), 0);
  EXPECT_EQ(p.calls, 0);
  EXPECT_EQ(ui::gpuCacheSize(), 0);
}

TEST(ComposedFrame, CairoLiesOverTheCompositorWhateverTheCallOrder) {
  FrameHarness h(20, 20);
  ui::Ctx& ctx = h.begin();
  ui::fillRect(ctx.cr, {0, 0, 10, 20}, 0xffffff, 0.5);  // drawn first, but on top
  ui::gpuQuad(10, 10, 20, 20, 0, 0xff0000, 1);
  h.end();
  // Half white over red: premultiplied over gives (255, 128, 128).
  uint32_t over = h.pixel(5, 5);
  EXPECT_NEAR(testsupport::red(over), 255, 3);
  EXPECT_NEAR(testsupport::green(over), 128, 3);
  EXPECT_NEAR(testsupport::blue(over), 128, 3);
  EXPECT_EQ(h.pixel(15, 5), 0xFFFF0000u);
}

TEST(ComposedFrame, FadedPicturesAndQuadsKeepTheirBrightness) {
  // Whatever blending the renderer offers, half of opaque white over black is half grey,
  // not a quarter.
  FrameHarness h(20, 10);
  Painter p;
  h.begin();
  ui::gpuBlit(fetch("w", p), 0, 0, 10, 10, 0.5);
  ui::gpuQuad(15, 5, 10, 10, 0, 0xffffff, 0.5);
  h.end();
  EXPECT_NEAR(testsupport::red(h.pixel(5, 5)), 128, 2);
  EXPECT_NEAR(testsupport::red(h.pixel(15, 5)), 128, 2);
}

TEST(ComposedFrame, SoftEdgesOfCachedPicturesAreNotDarkened) {
  FrameHarness h(10, 10);
  struct Soft {
    static void paint(cairo_t* cr, void*) {
      cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
      cairo_paint(cr);
    }
  };
  h.begin();
  ui::gpuQuad(5, 5, 10, 10, 0, 0x0000ff, 1);
  ui::gpuBlit(ui::gpuTexture("soft", 10, 10, &Soft::paint, nullptr), 0, 0, 10, 10, 1);
  h.end();
  uint32_t px = h.pixel(5, 5);
  EXPECT_NEAR(testsupport::red(px), 128, 3);
  EXPECT_NEAR(testsupport::blue(px), 255, 3);
}

TEST(ComposedFrame, FrameImageFollowsTheDrawableSize) {
  FrameHarness h(10, 10);
  ui::FrameImage f;
  ASSERT_TRUE(ui::gpuFrameImageEnsure(f, h.renderer(), 8, 6));
  cairo_surface_t* first = f.image;
  EXPECT_TRUE(ui::gpuFrameImageEnsure(f, h.renderer(), 8, 6));
  EXPECT_EQ(f.image, first);
  ASSERT_TRUE(ui::gpuFrameImageEnsure(f, h.renderer(), 5, 7));
  EXPECT_EQ(cairo_image_surface_get_width(f.image), 5);
  EXPECT_EQ(cairo_image_surface_get_height(f.image), 7);
  EXPECT_FALSE(ui::gpuFrameImageEnsure(f, h.renderer(), 0, 7));
  EXPECT_EQ(f.image, nullptr);
  EXPECT_EQ(f.texture, nullptr);
  ui::gpuFrameImageDestroy(f);
}

// Soft, half-transparent shapes: what the straight-alpha upload has to convert.
void paintRings(cairo_t* cr, void* user) {
  const double shade = *static_cast<const double*>(user);
  for (int i = 0; i < 5; ++i) {
    cairo_set_source_rgba(cr, shade, 0.3 + 0.1 * i, 1 - shade, 0.2 + 0.15 * i);
    cairo_arc(cr, 8 + 11 * i, 10 + 6 * i, 9, 0, 6.3);
    cairo_fill(cr);
  }
}

// Every pixel of a frame that shows the picture over the whole window, on a blue ground when
// asked (so that what the picture leaves transparent shows too).
// Every composed pixel, row by row.
std::vector<uint32_t> pixelsOf(const FrameHarness& h) {
  std::vector<uint32_t> px;
  for (int y = 0; y < h.deviceHeight(); ++y)
    for (int x = 0; x < h.deviceWidth(); ++x) px.push_back(h.pixel(x, y));
  return px;
}

std::vector<uint32_t> shown(FrameHarness& h, SDL_Texture* tex, double w = 64, double ht = 48,
                            bool ground = false) {
  h.begin();
  if (ground) ui::gpuQuad(w / 2, ht / 2, w, ht, 0, 0x204080, 1);
  ui::gpuBlit(tex, 0, 0, w, ht, 1);
  h.mustPresent();
  h.end();
  return pixelsOf(h);
}

TEST(GpuPrepare, APicturePaintedAheadIsThePicturePaintedOnTheSpot) {
  FrameHarness h(64, 48, 1.5);
  ASSERT_TRUE(h.ok());
  double shade = 0.7;
  h.begin();
  SDL_Texture* direct = ui::gpuTexture("direct", 96, 72, paintRings, &shade);
  h.end();
  ui::gpuPrepareTexture("ahead", 96, 72, paintRings, &shade, sizeof shade);
  shade = 0;  // the painter has its own copy of what it was given
  // Taken without a painter: an empty picture here would mean it was not the prepared one.
  h.begin();
  SDL_Texture* ahead = ui::gpuTexture("ahead", 96, 72, nullptr, nullptr);
  h.end();
  ASSERT_NE(direct, nullptr);
  ASSERT_NE(ahead, nullptr);
  EXPECT_EQ(shown(h, ahead), shown(h, direct));

  // Prepared at another size, or dropped for another picture: painted on the spot as ever.
  Painter p;
  ui::gpuPrepareTexture("k", 10, 10, paintRings, &shade, sizeof shade);
  h.begin();
  fetch("k", p, 12, 12);
  h.end();
  EXPECT_EQ(p.calls, 1);
  ui::gpuPrepareTexture("first", 10, 10, paintRings, &shade, sizeof shade);
  ui::gpuPrepareTexture("second", 10, 10, paintRings, &shade, sizeof shade);
  h.begin();
  fetch("first", p, 10, 10);
  h.end();
  EXPECT_EQ(p.calls, 2);
}

// A few soft rings in one corner of a large picture: most of its tiles are empty.
void paintCornerRings(cairo_t* cr, void* user) {
  cairo_scale(cr, 2, 2);
  paintRings(cr, user);
}

std::vector<uint32_t> composed(FrameHarness& h, SDL_Texture* tex) { return shown(h, tex, 320, 240, true); }

// Lets the 320 × 240 pictures go idle for two frames, then has key painted ahead with shade and
// taken: it lands in the texture of an idle picture of its size.
SDL_Texture* paintedAheadAfterIdleFrames(FrameHarness& h, const char* key, double* shade) {
  for (int i = 0; i < 2; ++i) {
    h.begin();
    h.end();
  }
  ui::gpuPrepareTexture(key, 320, 240, paintCornerRings, shade, sizeof *shade);
  h.begin();
  SDL_Texture* taken = ui::gpuTexture(key, 320, 240, nullptr, nullptr);
  h.end();
  return taken;
}

TEST(LargePictures, ShownOnlyWhereTheyHoldPixelsTheyComposeAsWhole) {
  FrameHarness h(320, 240);
  ASSERT_TRUE(h.ok());
  double shade = 0.4;
  h.begin();
  SDL_Texture* tex = ui::gpuTexture("rings", 320, 240, paintCornerRings, &shade);
  h.end();
  ASSERT_NE(tex, nullptr);
  const std::vector<uint32_t> cut = composed(h, tex);
  ui::gpuSetFastPaths(false);  // the whole picture laid over
  const std::vector<uint32_t> whole = composed(h, tex);
  ui::gpuSetFastPaths(true);
  EXPECT_EQ(cut, whole);
  EXPECT_NE(cut, composed(h, nullptr));  // the rings do show
}

TEST(LargePictures, APicturePaintedAheadTakesTheTextureOfAnIdleOneOfItsSizeAndShowsOnlyItself) {
  FrameHarness h(320, 240);
  ASSERT_TRUE(h.ok());
  double first = 0.9, second = 0.1;
  h.begin();
  SDL_Texture* old = ui::gpuTexture("old", 320, 240, paintCornerRings, &first);
  h.end();
  const int cached = ui::gpuCacheSize();
  SDL_Texture* taken = paintedAheadAfterIdleFrames(h, "new", &second);
  EXPECT_EQ(taken, old);
  EXPECT_EQ(ui::gpuCacheSize(), cached);  // the idle picture made room
  // The same picture in a texture of its own, painted on the spot.
  h.begin();
  SDL_Texture* fresh = ui::gpuTexture("fresh", 320, 240, paintCornerRings, &second);
  h.end();
  EXPECT_NE(fresh, taken);
  EXPECT_EQ(composed(h, taken), composed(h, fresh));

  // A picture asked for in the frame before is not idle.
  h.begin();
  ui::gpuBlit(ui::gpuTexture("fresh", 320, 240, paintCornerRings, &second), 0, 0, 320, 240, 1);
  ui::gpuBlit(ui::gpuTexture("new", 320, 240, paintCornerRings, &second), 0, 0, 320, 240, 1);
  h.end();
  ui::gpuPrepareTexture("another", 320, 240, paintCornerRings, &first, sizeof first);
  h.begin();
  SDL_Texture* another = ui::gpuTexture("another", 320, 240, nullptr, nullptr);
  h.end();
  EXPECT_NE(another, fresh);
  EXPECT_NE(another, taken);
}

// Frames that open alike start from a kept drawing of their opening. A picture refilled in place
// keeps its texture, so the calls naming it stay equal; the frame must still show the new picture.
TEST(FrameOpening, APictureRefilledInPlaceIsDrawnAnewNotTakenFromTheKeptOpening) {
  FrameHarness h(320, 240);
  ASSERT_TRUE(h.ok());
  double first = 0.9, second = 0.1;
  h.begin();
  SDL_Texture* old = ui::gpuTexture("old", 320, 240, paintCornerRings, &first);
  h.end();
  auto opening = [](SDL_Texture* tex) {
    ui::gpuQuad(160, 120, 320, 240, 0, 0x204080, 1);
    ui::gpuBlit(tex, 0, 0, 320, 240, 1);
    ui::gpuQuad(160, 120, 300, 220, 0, 0x000000, 0.3);  // enough blending to be worth keeping
  };
  const int64_t kept = ui::gpuFramesFromBase();
  for (int i = 0; i < 3; ++i) {
    h.begin();
    opening(old);
    ui::gpuQuad(20 + 10 * i, 20, 8, 8, 0, 0xffffff, 1);  // what moves
    h.end();
  }
  EXPECT_GT(ui::gpuFramesFromBase(), kept);  // the opening was kept and used
  SDL_Texture* taken = paintedAheadAfterIdleFrames(h, "new", &second);
  ASSERT_EQ(taken, old);
  auto picture = [&] {
    h.begin();
    opening(taken);
    ui::gpuQuad(50, 20, 8, 8, 0, 0xffffff, 1);
    h.mustPresent();
    h.end();
    return pixelsOf(h);
  };
  const std::vector<uint32_t> saved = picture();
  ui::gpuSetFrameSaving(false);
  const std::vector<uint32_t> drawn = picture();
  ui::gpuSetFrameSaving(true);
  EXPECT_EQ(saved, drawn);
}

// An opening drawn ahead for a level that then does not come must not keep the frames that do
// come from keeping their own opening.
TEST(FrameOpening, AnOpeningDrawnAheadThatNoFrameTakesIsGivenUp) {
  FrameHarness h(320, 240);
  ASSERT_TRUE(h.ok());
  auto ground = [](unsigned colour) {
    ui::gpuQuad(160, 120, 320, 240, 0, colour, 1);
    ui::gpuQuad(160, 120, 300, 220, 0, 0x000000, 0.3);
  };
  for (int i = 0; i < 6; ++i) {  // the screen before the level, asking for it every frame
    h.begin();
    ui::gpuPrepareBase([](void*) { ui::gpuQuad(160, 120, 320, 240, 0, 0x804020, 1); }, nullptr);
    ui::gpuQuad(20 + 10 * i, 20, 8, 8, 0, 0xffffff, 1);
    h.end();
  }
  const int64_t before = ui::gpuFramesFromBase();
  for (int i = 0; i < 6; ++i) {  // another screen, standing on a ground of its own
    h.begin();
    ground(0x204080);
    ui::gpuQuad(20 + 10 * i, 20, 8, 8, 0, 0xffffff, 1);
    h.end();
  }
  EXPECT_GT(ui::gpuFramesFromBase(), before);
}

}  // namespace
