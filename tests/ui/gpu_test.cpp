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
  ui::FrameImage* f = nullptr;
  ASSERT_TRUE(ui::gpuFrameImageEnsure(f, h.renderer(), 8, 6));
  ui::FrameImage* first = f;
  EXPECT_TRUE(ui::gpuFrameImageEnsure(f, h.renderer(), 8, 6));
  EXPECT_EQ(f, first);
  ASSERT_TRUE(ui::gpuFrameImageEnsure(f, h.renderer(), 5, 7));
  cairo_t* cr = ui::gpuFrameImageBegin(f, 1);
  cairo_surface_t* image = cairo_get_target(cr);
  EXPECT_EQ(cairo_image_surface_get_width(image), 5);
  EXPECT_EQ(cairo_image_surface_get_height(image), 7);
  cairo_destroy(cr);
  EXPECT_FALSE(ui::gpuFrameImageEnsure(f, h.renderer(), 0, 7));
  EXPECT_EQ(f, nullptr);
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

// A picture whose pixels change under calls that stay the same: the frame shows it in a corner
// while a square elsewhere moves, so only the moving part is damaged by the calls themselves.
struct StaleCase {
  const char* name;
  // Between the frames composed: how the picture under "p" comes to be painted blue, in frames
  // recorded but not composed (as while the window is hidden), so the frame composed next is
  // compared with the last one that showed the red picture.
  void (*change)(FrameHarness& h, Painter& blue);
};

void showPicture(FrameHarness& h, Painter& p, int moved) {
  h.begin();
  ui::gpuQuad(40, 30, 80, 60, 0, 0x204080, 1);
  ui::gpuBlit(fetch("p", p, 16, 16), 4, 4, 16, 16, 1);
  ui::gpuQuad(60 + moved, 40, 6, 6, 0, 0xffffff, 1);
  h.end();
}

TEST(ComposedFrame, APictureFilledAnewIsNeverShownFromAStaleCopy) {
  const StaleCase cases[] = {
      {"refilled at its size",
       [](FrameHarness&, Painter& blue) {
         // Asked for at another size, the entry is filled anew, then again at the first size:
         // the texture made last may well lie where the first one lay.
         ui::gpuBeginFrame();
         fetch("p", blue, 15, 15);
       }},
      {"evicted",
       [](FrameHarness&, Painter&) {
         // Idle, then pushed out by other pictures under the capacity of two.
         Painter other;
         for (int i = 0; i < 12; ++i) {
           ui::gpuBeginFrame();
           fetch(numbered(i), other, 16, 16);
         }
       }},
      {"destroyed with the cache", [](FrameHarness& h, Painter&) { ui::gpuInit(h.renderer()); }},
  };
  const TexCap cap("2");
  for (const StaleCase& k : cases) {
    FrameHarness h(80, 60);
    ASSERT_TRUE(h.ok());
    Painter red{0, 0xff0000}, blue{0, 0x0000ff};
    for (int i = 0; i < 3; ++i) showPicture(h, red, i);
    EXPECT_EQ(h.pixel(10, 10), 0xFFFF0000u) << k.name;
    k.change(h, blue);
    for (int i = 0; i < 3; ++i) showPicture(h, blue, 2 - i);
    EXPECT_GE(blue.calls, 1) << k.name;
    EXPECT_EQ(h.pixel(10, 10), 0xFF0000FFu) << k.name;
    EXPECT_EQ(h.pixel(62, 40), 0xFFFFFFFFu) << k.name;
  }
}

// The damage mechanism: what moves is redrawn, what stands still is kept, on the kept target.
TEST(ComposedFrame, OnlyWhatMovesIsRedrawnAndTheRestStaysAsComposed) {
  FrameHarness h(128, 64);
  ASSERT_TRUE(h.ok());
  Painter p{0, 0x00ff00};
  auto frame = [&](double x, double angle) {
    h.begin();
    ui::gpuQuad(64, 32, 128, 64, 0, 0x102030, 1);
    ui::gpuBlitRotated(fetch("s", p, 12, 12), x, 32, 12, 12, angle, 1);
    ui::gpuQuad(100, 10, 8, 8, 0, 0xff0000, 0.5);
    h.end();
  };
  frame(20, 0);
  frame(40, 30);  // moved and turned: the old place is cleared, the new one drawn
  EXPECT_EQ(h.pixel(20, 32), 0xFF102030u);
  EXPECT_EQ(h.pixel(40, 32), 0xFF00FF00u);
  frame(40, 30);
  EXPECT_FALSE(h.presented());  // nothing changed: nothing composed
  frame(40, 0);
  EXPECT_EQ(h.pixel(40, 32), 0xFF00FF00u);
  EXPECT_EQ(h.pixel(100, 10), h.pixel(101, 11));
  EXPECT_NEAR(testsupport::red(h.pixel(100, 10)), 0x88, 2);
}

}  // namespace
