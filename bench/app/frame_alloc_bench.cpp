// Heap allocations per frame at 1920x1080: every malloc of the game and of the libraries under
// it (cairo, pango, SDL), counted by interposing the C allocator, per frame of a few screens.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>

#include "tests/support/bench_scene.h"
#include "ui/gpu.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocs{0}, g_bytes{0};

[[maybe_unused]] void note(size_t n) {
  if (!g_counting.load(std::memory_order_relaxed)) return;
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  g_bytes.fetch_add(static_cast<long>(n), std::memory_order_relaxed);
}

}  // namespace

// The sanitizers bring their own allocator; there the counts stay at zero.
#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* malloc(size_t n) {
  note(n);
  return __libc_malloc(n);
}
void* calloc(size_t count, size_t n) {
  note(count * n);
  return __libc_calloc(count, n);
}
void* realloc(void* p, size_t n) {
  note(n);
  return __libc_realloc(p, n);
}
}
#endif

namespace {

struct Rig : testsupport::BenchScene {
  Rig() : BenchScene(7) {}
  void frame() {
    time += 1.0 / 60;
    harness.play(*game, time);
  }
  void level(int n) {
    game->startLevel(n);
    holdClock();
  }
};

// The last argument 0 detaches the compositor after warming up: what remains is the game's own
// work (logic, cairo, pango), without the headless software renderer, whose stretched and tinted
// copies allocate whole-frame scratch images that a graphics card's renderer does not.
void run(benchmark::State& state, Rig& rig, bool renderer) {
  for (int i = 0; i < 240; ++i) rig.frame();  // fly-in over, caches warm
  if (!renderer) ui::gpuShutdown();
  g_allocs = g_bytes = 0;
  g_counting = true;
  for (auto _ : state) rig.frame();
  g_counting = false;
  const double n = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = g_allocs / n;
  state.counters["bytes_per_frame"] = g_bytes / n;
}

void BM_Menu(benchmark::State& state) {
  Rig rig;
  run(state, rig, state.range(0) != 0);
}

void BM_PlayingIdle(benchmark::State& state) {
  Rig rig;
  rig.level(static_cast<int>(state.range(0)));
  run(state, rig, state.range(1) != 0);
}

void BM_PlayingPaused(benchmark::State& state) {
  Rig rig;
  rig.level(30);
  for (int i = 0; i < 120; ++i) rig.frame();
  rig.game->togglePause();
  run(state, rig, state.range(0) != 0);
}

// The solver moving: matches, particles, floating points and sounds, as in a busy level.
void BM_PlayingSolver(benchmark::State& state) {
  Rig rig;
  rig.level(30);
  rig.game->autoActive = true;
  run(state, rig, state.range(0) != 0);
}

}  // namespace

BENCHMARK(BM_Menu)->ArgName("renderer")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayingIdle)->ArgNames({"level", "renderer"})->ArgsProduct({{1, 30}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayingPaused)->ArgName("renderer")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayingSolver)->ArgName("renderer")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(600);
