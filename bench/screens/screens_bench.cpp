// Frame cost per screen at 1920×1080: ui::Game::update plus laying the frame image over the
// renderer, in the headless frame harness.
#include <benchmark/benchmark.h>

#include <chrono>

#include "screens/settings.h"
#include "store/storage.h"
#include "tests/support/bench_scene.h"
#include "ui/gpu.h"

namespace {

struct Rig : testsupport::BenchScene {
  Rig() : BenchScene(99) {}
  // Seconds spent in update (cairo drawing, compositor calls queued) and in composing (the
  // renderer executing them and laying the frame image over), summed over measured frames.
  double updateSeconds = 0, composeSeconds = 0;

  void frame() {
    time += 1.0 / 60;
    const auto t0 = std::chrono::steady_clock::now();
    ui::Ctx& ctx = harness.begin(time, 1.0 / 60);
    game->update(ctx);
    const auto t1 = std::chrono::steady_clock::now();
    harness.end();
    const auto t2 = std::chrono::steady_clock::now();
    updateSeconds += std::chrono::duration<double>(t1 - t0).count();
    composeSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  void settle() {
    for (auto& s : game->board.stones) s->dropTime = s->dropDelay = 0;
    holdClock();
  }
};

// With renderer:0 the compositor is detached after warming up, so its calls return at once:
// what remains is the screens' own work (logic, cairo, text) without the software renderer that
// stands in for the graphics card here.
void run(benchmark::State& state, Rig& rig) {
  for (int i = 0; i < 30; ++i) rig.frame();  // caches warm, animations under way
  if (state.range(0) == 0) ui::gpuShutdown();
  rig.updateSeconds = rig.composeSeconds = 0;
  for (auto _ : state) rig.frame();
  const double n = static_cast<double>(state.iterations());
  state.counters["update_ms"] = 1000 * rig.updateSeconds / n;
  state.counters["compose_ms"] = 1000 * rig.composeSeconds / n;
}

// Nothing drawn: clearing both layers and laying the empty frame image over the renderer, the
// floor every screen pays.
void BM_EmptyFrame(benchmark::State& state) {
  Rig rig;
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    rig.harness.begin(rig.time, 1.0 / 60);
    rig.harness.end();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["compose_ms"] = 1000 * seconds / static_cast<double>(state.iterations());
}

void BM_Menu(benchmark::State& state) {
  Rig rig;
  run(state, rig);
}

void BM_PlayingLevel30(benchmark::State& state) {
  Rig rig;
  rig.frame();
  rig.game->startLevel(30);
  rig.settle();
  rig.game->board.score = 2000;
  run(state, rig);
}

void BM_WonWithFireworks(benchmark::State& state) {
  Rig rig;
  rig.frame();
  rig.game->level = 30;
  rig.game->board.score = 3000;
  rig.game->screen = ui::Game::Won;
  rig.game->fireworks.start(200);
  run(state, rig);
}

void BM_Help(benchmark::State& state) {
  Rig rig;
  rig.game->screen = ui::Game::Help;
  run(state, rig);
}

void BM_SettingsWithLanguageGrid(benchmark::State& state) {
  Rig rig;
  rig.game->screen = ui::Game::Settings;
  screens::setLanguagePickerOpen(true);
  run(state, rig);
  screens::setLanguagePickerOpen(false);
}

void BM_Records(benchmark::State& state) {
  Rig rig;
  for (int i = 0; i < 10; ++i) store::recordScore(1000 + 137 * i, 5 + i);
  rig.game->screen = ui::Game::Highscores;
  run(state, rig);
}

}  // namespace

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Menu)->ArgName("renderer")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayingLevel30)->ArgName("renderer")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WonWithFireworks)->ArgName("renderer")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Help)->ArgName("renderer")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsWithLanguageGrid)->ArgName("renderer")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Records)->ArgName("renderer")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
