// What the rendering layer costs: a stone painted cold, a board of cached stones, 2,000 particles.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/generator.h"
#include "tests/support/frame_harness.h"
#include "ui/gpu.h"
#include "ui/particles.h"
#include "ui/stone_pictures.h"
#include "ui/stones.h"

namespace {

// One stone of a theme painted from nothing into a fresh image, as on a texture-cache miss
// (without the upload). The pip fit factor is found once per shape before timing starts.
void BM_PaintStoneCold(benchmark::State& state) {
  int t = static_cast<int>(state.range(0));
  const double c = 64, u = 4;
  ui::StoneLook look{&theme::kStoneThemes[t], theme::kPipPalettes[0], 5, 6, true, -1, c, u};
  ui::pipFitFactor(look.theme->shape, true, look.theme->numerals != 0);
  for (auto _ : state) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2 * c, c);
    cairo_t* cr = cairo_create(s);
    ui::paintStone(cr, look, c, u);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(s));
    cairo_surface_destroy(s);
  }
}
BENCHMARK(BM_PaintStoneCold)->DenseRange(0, theme::kStoneThemeCount - 1);

// A cache miss end to end: painting, upload into a new texture, on the software renderer.
void BM_StoneTextureMiss(benchmark::State& state) {
  testsupport::FrameHarness h(64, 64);
  mi::Stone s;
  s.pips = {3, 4};
  for (auto _ : state) {
    ui::gpuBeginFrame();
    ui::drawStone(s, 0, 0, 40, 2.5, 1, 1, 0);
    state.PauseTiming();
    ui::gpuInit(h.renderer());  // empties the cache, so the next call paints again
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StoneTextureMiss);

// Every board stone of a generated level 30 drawn from the warm cache, as the playing screen
// does each frame, onto a 1280 × 720 software renderer.
void BM_Level30BoardWarm(benchmark::State& state) {
  const double W = 1280, H = 720;
  testsupport::FrameHarness h(1280, 720);
  mi::Board board;
  int stones = mi::stonesForLevel(30);
  auto [rows, cols] = mi::boardSizeFor(W, H, 0.06 * H, stones);
  board.resize(rows, cols);
  std::mt19937 rng(30);
  mi::generate(board, stones, 30, rng);
  double cell = std::min(W * 0.9 / cols, H * 0.8 / rows), u = H / 160;
  auto drawBoard = [&] {
    for (const auto& st : board.stones)
      if (!st->inStack) ui::drawStone(*st, 40 + st->col * cell, 40 + st->row * cell, cell, u, 30, 1, 0);
  };
  h.begin();
  drawBoard();  // fills the cache
  h.end();
  for (auto _ : state) {
    ui::gpuBeginFrame();
    drawBoard();
    SDL_RenderFlush(h.renderer());
  }
  state.counters["stones"] = double(ui::gpuDrawCalls());
}
BENCHMARK(BM_Level30BoardWarm);

ui::Particles liveParticles(int n) {
  ui::Particles p;
  p.rng.seed(5);
  while (int(p.items.size()) < n) p.spawnExplosion(640, 360, 400, 200, {0xff0000, 0x00ff00}, 100);
  for (auto& q : p.items) q.life = q.maxLife = 1e9;  // all stay alive while measured
  return p;
}

void BM_Particles2000Update(benchmark::State& state) {
  const ui::Particles fresh = liveParticles(2000);
  ui::Particles p = fresh;
  int frames = 0;
  for (auto _ : state) {
    p.update(1.0 / 60);
    benchmark::DoNotOptimize(p.items.data());
    // Real particles live two seconds at most; decaying speeds of immortal ones would turn
    // into denormals and measure the floating-point unit instead.
    if (++frames == 120) {
      state.PauseTiming();
      p.items = fresh.items;
      frames = 0;
      state.ResumeTiming();
    }
  }
  state.counters["live"] = double(p.items.size());
}
BENCHMARK(BM_Particles2000Update);

// The draw calls are issued and executed by the software renderer, so this is the CPU cost of
// a machine without a GPU; an accelerated renderer only queues them.
void BM_Particles2000Draw(benchmark::State& state) {
  testsupport::FrameHarness h(1280, 720);
  ui::Particles p = liveParticles(2000);
  for (auto _ : state) {
    ui::gpuBeginFrame();
    p.draw();
    SDL_RenderFlush(h.renderer());
  }
  state.counters["quads"] = double(ui::gpuDrawCalls());
}
BENCHMARK(BM_Particles2000Draw);

}  // namespace
