// What saving the running level costs: the record the frame makes, its text, and the whole flushed
// write that the writing thread does. Levels 10, 30 and 100 at 1280 x 720, each with a full undo history.
// Point TMPDIR at the disk the player's data folder lives on to measure the flush honestly.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "ui/ctx.h"
#include "game/game.h"
#include "store/game_file.h"
#include "tests/store/files.h"

namespace {

std::unique_ptr<ui::Game> levelWithHistory(int level) {
  static storetest::TempDir data;
  ::setenv("XDG_DATA_HOME", data.path.c_str(), 1);  // before the store fixes its data folder
  auto game = std::make_unique<ui::Game>();
  game->rng.seed(static_cast<unsigned>(level));
  ui::Ctx ctx;
  ctx.width = 1280;
  ctx.height = 720;
  game->layout(ctx);
  game->startLevel(level);
  for (size_t i = 0; i < mi::Board::kHistoryLimit; ++i) game->board.saveSnapshot();
  return game;
}

void label(benchmark::State& state, const ui::Game& game) {
  state.SetLabel(std::to_string(game.board.stones.size() + game.board.stack.size()) + " stones, " +
                 std::to_string(store::encodeLevel(game.savedLevel()).dump().size() / 1024) + " KB");
}

void SaveRecord(benchmark::State& state) {
  const auto game = levelWithHistory(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(game->savedLevel());
  label(state, *game);
}
BENCHMARK(SaveRecord)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

void SaveText(benchmark::State& state) {
  const auto game = levelWithHistory(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(store::encodeLevel(game->savedLevel()).dump());
  label(state, *game);
}
BENCHMARK(SaveText)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

// What a settled move costs its frame: the record, handed to the writing thread.
void SaveRunningLevel(benchmark::State& state) {
  const auto game = levelWithHistory(static_cast<int>(state.range(0)));
  for (auto _ : state) game->saveRunningLevel();
  label(state, *game);
}
BENCHMARK(SaveRunningLevel)->Arg(10)->Arg(30)->Arg(100)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same save waited for until it is on disk: what the writing thread spends, text included.
void SaveRunningLevelToDisk(benchmark::State& state) {
  const auto game = levelWithHistory(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    game->saveRunningLevel();
    store::finishSavingLevel();
  }
  label(state, *game);
}
BENCHMARK(SaveRunningLevelToDisk)->Arg(10)->Arg(30)->Arg(100)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
