// Frame cost per screen at 1920×1080: ui::Game::update plus laying the frame image over the
// renderer, in the headless frame harness; what the frame saving spares; a level's first frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/frame.h"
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
    app::playFrame(*game, ctx);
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

// A level standing still but for its clock, and a stone dragged across level 30, with the frame
// saving on (1) and off (0): the frame's own time, the share of frames that were composed and
// what share of a whole frame image each frame uploaded on average.
void runSaving(benchmark::State& state, Rig& rig, void (*input)(Rig&, int)) {
  ui::gpuSetFrameSaving(state.range(0) != 0);
  for (int i = 0; i < 30; ++i) rig.frame();
  rig.updateSeconds = rig.composeSeconds = 0;
  const int64_t uploaded = ui::gpuUploadedBytes();
  int presented = 0, n = 0;
  for (auto _ : state) {
    input(rig, n++);
    rig.frame();
    presented += rig.harness.presented();
  }
  const double whole = 4.0 * rig.harness.deviceWidth() * rig.harness.deviceHeight();
  state.counters["update_ms"] = 1000 * rig.updateSeconds / n;
  state.counters["compose_ms"] = 1000 * rig.composeSeconds / n;
  state.counters["presented"] = double(presented) / n;
  state.counters["upload_share"] = double(ui::gpuUploadedBytes() - uploaded) / n / whole;
  ui::gpuSetFrameSaving(true);
}

void BM_StillLevel1(benchmark::State& state) {
  Rig rig;
  rig.frame();
  rig.game->startLevel(1);
  rig.settle();
  rig.game->timeLeft = rig.game->timeTotal = 40;  // the clock bar creeps as in play
  runSaving(state, rig, [](Rig& r, int) { r.harness.ctx.in = ui::Input{}; });
}

void BM_DragLevel30(benchmark::State& state) {
  Rig rig;
  rig.frame();
  rig.game->startLevel(30);
  rig.settle();
  const mi::Stone& s = *rig.game->board.stones.front();
  const double x0 = rig.game->boardX + (s.col + 0.5) * rig.game->cell;
  const double y0 = rig.game->boardY + (s.row + 0.5) * rig.game->cell;
  rig.harness.ctx.in.mouseX = x0;
  rig.harness.ctx.in.mouseY = y0;
  rig.harness.ctx.in.mouseDown = rig.harness.ctx.in.pressed = true;
  rig.frame();
  runSaving(state, rig, [](Rig& r, int i) {
    ui::Input in;
    in.mouseDown = true;
    in.mouseX = 400 + 300 * std::sin(i * 0.05);
    in.mouseY = 500 + 200 * std::cos(i * 0.05);
    r.harness.ctx.in = in;
  });
}

// The first frames of a level as the player meets them: after the won screen of the level
// before, NEXT LEVEL. Each iteration starts another level, so its decoration and stones are
// new; the counters give the first frame and the worst of the first six, in milliseconds.
void BM_LevelStart(benchmark::State& state) {
  Rig rig;
  rig.frame();
  double first = 0, worst = 0, firstOwn = 0, worstOwn = 0;
  int level = 2;
  for (auto _ : state) {
    state.PauseTiming();
    rig.game->level = level - 1;
    rig.game->screen = ui::Game::Won;
    for (int f = 0; f < 20; ++f) rig.frame();
    state.ResumeTiming();
    rig.game->startLevel(level++);
    for (int f = 0; f < 6; ++f) {
      const double own0 = rig.updateSeconds;
      const auto t0 = std::chrono::steady_clock::now();
      rig.frame();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      const double own = 1000 * (rig.updateSeconds - own0);
      if (f == 0) {
        first += ms;
        firstOwn += own;
      }
      worst = std::max(worst, ms);
      worstOwn = std::max(worstOwn, own);
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["first_ms"] = first / n;
  state.counters["worst_ms"] = worst;
  // The update alone: the painting and drawing, without the software renderer's compose.
  state.counters["first_update_ms"] = firstOwn / n;
  state.counters["worst_update_ms"] = worstOwn;
}

}  // namespace

BENCHMARK(BM_StillLevel1)->ArgName("saving")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragLevel30)->ArgName("saving")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelStart)->Iterations(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Menu)->ArgName("renderer")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayingLevel30)->ArgName("renderer")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WonWithFireworks)->ArgName("renderer")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Help)->ArgName("renderer")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsWithLanguageGrid)->ArgName("renderer")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Records)->ArgName("renderer")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
