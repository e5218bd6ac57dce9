// The solver's step on the largest boards a player meets: level 100 laid out for 1920 x 1080,
// in the three ways a step can find no move, against the plain reference search.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "ui/ctx.h"
#include "game/game.h"
#include "tests/game/reference.h"
#include "tests/store/files.h"

namespace {

enum Variant { Strangers, JokerStrangers, NoRoom };

// Pips no deal produces, chosen so no two stones pair by pips: 10k+1 and 10k+2.
void makeStrangers(mi::Board& board, bool jokers) {
  int k = 0;
  for (const auto& s : board.stones) {
    s->pips = {10 * k + 1, 10 * k + 2};
    s->joker = jokers;
    ++k;
  }
}

std::unique_ptr<ui::Game> level100(Variant variant) {
  static storetest::TempDir data;
  ::setenv("XDG_DATA_HOME", data.path.c_str(), 1);
  auto game = std::make_unique<ui::Game>();
  game->rng.seed(100);
  ui::Ctx ctx;
  ctx.width = 1920;
  ctx.height = 1080;
  game->layout(ctx);
  game->startLevel(100);
  for (const auto& s : game->board.stones) s->dropTime = s->dropDelay = 0;
  game->board.stack.clear();
  if (variant == Strangers) makeStrangers(game->board, false);
  if (variant == JokerStrangers) makeStrangers(game->board, true);
  if (variant == NoRoom) {
    // The generator's pips, but every stone alone in a walled cell pair: many pairs match by
    // pips, and the search must try all their positions to learn that none is free.
    const int rows = game->board.rows, cols = game->board.cols;
    std::vector<std::vector<int>> pips;
    for (const auto& s : game->board.stones) pips.push_back(s->pips);
    game->board.clear();
    std::size_t k = 0;
    for (int r = 0; r < rows && k < pips.size(); r += 2)
      for (int c = 0; c + 1 < cols && k < pips.size(); c += 3) {
        mi::Stone s;
        s.id = static_cast<int>(k);
        s.pips = pips[k++];
        s.row = r;
        s.col = c;
        game->board.addStone(std::move(s));
      }
    int id = 2000;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c)
        if (game->board.isEmpty(r, c)) {
          mi::Obstacle o;
          o.id = id++;
          o.row = r;
          o.col = c;
          game->board.addObstacle(o);
        }
  }
  return game;
}

void BM_AutoSolveStep(benchmark::State& state) {
  auto game = level100(static_cast<Variant>(state.range(0)));
  for (auto _ : state) {
    game->autoStallTime = 0;  // no restart: every step searches the same board
    game->autoSolveStep();
    benchmark::DoNotOptimize(game->board.grid.data());
  }
  state.counters["stones"] = static_cast<double>(game->board.stones.size());
  state.counters["cells"] = game->board.rows * game->board.cols;
  if (game->board.moves != 0) state.SkipWithError("the step found a move");
}

void BM_ReferenceStep(benchmark::State& state) {
  auto game = level100(static_cast<Variant>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(gametest::referenceStep(game->board));
  }
}

BENCHMARK(BM_AutoSolveStep)->ArgName("variant")->Arg(Strangers)->Arg(JokerStrangers)->Arg(NoRoom)
    ->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReferenceStep)->ArgName("variant")->Arg(Strangers)->Arg(JokerStrangers)->Arg(NoRoom)
    ->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
