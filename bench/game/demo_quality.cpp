// Measures the demonstration as players see it: for each seed, each of the seven demonstration
// levels is played by the solver for up to 60 simulated seconds at 60 frames a second. Prints
// the share cleared, the time they took, and how often the stall restart fired.
//   game_demo_quality [seeds] [width] [height]
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ui/ctx.h"
#include "game/game.h"
#include "game/sound.h"
#include "tests/store/files.h"

namespace {

struct Counter {
  int levelStarts = 0;
};

// Each music start counts as one level start; user must point to a live Counter, as the cast is
// unchecked.
void onSound(const ui::sound::Event& e, void* user) {
  if (e.kind == ui::sound::Event::MusicStart) static_cast<Counter*>(user)->levelStarts++;
}

}  // namespace

int main(int argc, char** argv) {
  const int seeds = argc > 1 ? std::atoi(argv[1]) : 100;
  const double width = argc > 2 ? std::atof(argv[2]) : 900;
  const double height = argc > 3 ? std::atof(argv[3]) : 760;
  // Declared outside the loops so that the folder outlives every game that may store data in it.
  storetest::TempDir data;
  ::setenv("XDG_DATA_HOME", data.path.c_str(), 1);
  const int levels[7] = {3, 5, 8, 10, 15, 20, 30};

  int runs = 0, cleared = 0, stallRestarts = 0, stuckRestarts = 0, runsWithStall = 0;
  double clearTime = 0;
  std::vector<int> clearedByLevel(7, 0);
  std::vector<double> timeByLevel(7, 0);
  for (int seed = 0; seed < seeds; ++seed) {
    for (int li = 0; li < 7; ++li) {
      ui::Game game;
      // Each run gets a new Game seeded with the bare seed, so its result does not depend on the
      // runs before it.
      game.rng.seed(static_cast<unsigned>(seed));
      Counter counter;
      ui::sound::setListener(onSound, &counter);
      ui::Ctx ctx;
      ctx.width = width;
      ctx.height = height;
      ctx.dt = 1.0 / 60;
      game.layout(ctx);
      // As the demonstration's third section starts it.
      game.attract = true;
      game.autoActive = true;
      game.attractSection = 1;
      game.startLevel(levels[li]);
      // Set again after startLevel, so that both flags hold whatever it did to them.
      game.autoActive = game.board.assisted = true;
      counter.levelStarts = 0;
      int stalls = 0;
      double t = 0;
      bool done = false;
      // t runs on through restarts, so the time to clear includes the attempts given up before it.
      while (t < 60 && !done) {
        // Read before the update, which may restart the level and change the stall time. The 1e-9
        // lets a sum that rounding left just under 4.85 still count.
        const bool aboutToStall = game.autoStallTime > 5.0 - 0.15 - 1e-9;
        const int before = counter.levelStarts;
        game.updatePlaying(ctx);
        t += ctx.dt;
        // A music start inside the update means the level began again; the flag taken beforehand
        // decides which kind of restart it was.
        if (counter.levelStarts > before) {
          if (aboutToStall)
            ++stalls;
          else
            ++stuckRestarts;
        }
        done = game.board.isCleared();
      }
      // Detached before counter goes out of scope, since the listener holds its address.
      ui::sound::setListener(nullptr, nullptr);
      ++runs;
      stallRestarts += stalls;
      // Adds at most one per run: three stalls in one run add 3 to stallRestarts but 1 here.
      runsWithStall += stalls > 0;
      if (done) {
        ++cleared;
        ++clearedByLevel[static_cast<std::size_t>(li)];
        // Runs that hit the time limit add nothing, so the means cover cleared runs only.
        clearTime += t;
        timeByLevel[static_cast<std::size_t>(li)] += t;
      }
    }
  }
  std::printf("view %.0fx%.0f, %d seeds x 7 levels = %d runs\n", width, height, seeds, runs);
  std::printf("cleared within 60 s: %d (%.1f %%), mean time to clear %.1f s\n", cleared, 100.0 * cleared / runs,
              cleared ? clearTime / cleared : 0.0);
  // Each level is played once per seed, so seeds is the divisor here, not runs.
  for (std::size_t li = 0; li < 7; ++li)
    std::printf("  level %2d: %5.1f %% cleared, mean %.1f s\n", levels[li], 100.0 * clearedByLevel[li] / seeds,
                clearedByLevel[li] ? timeByLevel[li] / clearedByLevel[li] : 0.0);
  std::printf("stall restarts: %d in %d runs (%.1f %% of runs); stuck-board restarts: %d\n", stallRestarts,
              runsWithStall, 100.0 * runsWithStall / runs, stuckRestarts);
  return 0;
}
