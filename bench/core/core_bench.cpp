// Benchmarks of the puzzle core: level generation, one match event and the stuck test.
#include <benchmark/benchmark.h>

#include <random>

#include "core/generator.h"

namespace {

// The controller's sizing for a 1920x1080 window.
void makeLevel(mi::Board& board, int level, std::mt19937& rng) {
  const int n = mi::stonesForLevel(level);
  const auto [rows, cols] = mi::boardSizeFor(1920, 1080, 0.06 * 1080, n);
  board.resize(rows, cols);
  mi::generate(board, n, level, rng);
}

void BM_Generate(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  std::mt19937 rng(42);
  mi::Board board;
  for (auto _ : state) {
    makeLevel(board, level, rng);
    benchmark::DoNotOptimize(board.stones.data());
  }
  state.counters["stones"] = static_cast<double>(board.stones.size() + board.stack.size());
}
BENCHMARK(BM_Generate)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

// A full level-100 board with one stone laid against its twin, as after a player's move:
// in the twin's own rotation, one row above or below a lying twin (one column beside a
// standing one), so that equal pips touch.
void prepareMatch(mi::Board& board) {
  std::mt19937 rng(7);
  makeLevel(board, 100, rng);
  for (const auto& s : board.stones) {
    if (s->fixed || s->joker) continue;
    for (const auto& t : board.stones) {
      if (t == s || t->pips != s->pips) continue;
      board.removeFromGrid(s.get());
      const int oldRow = s->row, oldCol = s->col, oldRotation = s->rotation;
      s->rotation = t->rotation;
      const bool lying = t->rotation % 2 == 0;
      for (int side : {-1, 1}) {
        const int r = t->row + (lying ? side : 0);
        const int c = t->col + (lying ? 0 : side);
        if (!board.canPlace(s.get(), r, c)) continue;
        s->row = r;
        s->col = c;
        board.placeOnGrid(s.get());
        board.activeStoneId = s->id;
        board.saveSnapshot();
        return;
      }
      s->row = oldRow;
      s->col = oldCol;
      s->rotation = oldRotation;
      board.placeOnGrid(s.get());
    }
  }
}

void BM_MatchEventLevel100(benchmark::State& state) {
  mi::Board board;
  prepareMatch(board);
  std::mt19937 rng(1);
  std::size_t vanished = 0;
  for (auto _ : state) {
    state.PauseTiming();
    board.undo();
    board.saveSnapshot();
    state.ResumeTiming();
    vanished = board.checkAndRemoveMatches(rng).vanishedIds.size();
  }
  state.counters["vanished"] = static_cast<double>(vanished);
  state.counters["stones"] = static_cast<double>(board.stones.size());
}
BENCHMARK(BM_MatchEventLevel100)->Unit(benchmark::kMicrosecond);

// The same board with nothing to match: the search every move pays for.
void BM_MatchEventNothingLevel100(benchmark::State& state) {
  std::mt19937 rng(7);
  mi::Board board;
  makeLevel(board, 100, rng);
  for (auto _ : state) benchmark::DoNotOptimize(board.checkAndRemoveMatches(rng).vanishedIds.size());
}
BENCHMARK(BM_MatchEventNothingLevel100)->Unit(benchmark::kMicrosecond);

void BM_IsStuckLevel100(benchmark::State& state) {
  std::mt19937 rng(7);
  mi::Board board;
  makeLevel(board, 100, rng);
  for (auto _ : state) benchmark::DoNotOptimize(board.isStuck());
}
BENCHMARK(BM_IsStuckLevel100);

// The worst case of the stuck test: every pair of dominoes has to be compared.
void BM_IsStuckNoPairLevel100(benchmark::State& state) {
  std::mt19937 rng(7);
  mi::Board board;
  makeLevel(board, 100, rng);
  // Pips no other stone shows and sums that equal no pip.
  for (const auto& s : board.stones) {
    s->pips = {1000 * s->id + 1, 1000 * s->id + 2};
    s->joker = false;
  }
  for (auto _ : state) benchmark::DoNotOptimize(board.isStuck());
}
BENCHMARK(BM_IsStuckNoPairLevel100)->Unit(benchmark::kMicrosecond);

}  // namespace
