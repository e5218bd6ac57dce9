// What loading each damaged or hostile data file costs: the table of the store's fault tests, timed.
// The highscores screen loads its file on every frame it draws, so a frame (about 16 ms) is the goal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/store/files.h"
#include "tests/store/hostile_files.h"

namespace {

// The file is written once before the timing; each iteration is one whole load, reading included.
void loadHostile(benchmark::State& state, const storetest::HostileFile& row) {
  const std::string& dir = storetest::useScratchDataHome();
  const std::string bytes = row.bytes();
  storetest::writeBytes(dir + "/" + row.file, bytes);
  for (auto _ : state) benchmark::DoNotOptimize(storetest::loaded(row.file));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

const int g_registered = [] {
  std::vector<storetest::HostileFile> rows = storetest::hostileFiles();
  // The game's own files, for comparison.
  for (const std::string file : {"settings.json", "progress.json", "scores.json"})
    rows.push_back({"as the game writes it", file, [file] { return storetest::goodFile(file); }, ""});
  for (const storetest::HostileFile& row : rows) {
    // One word per row name keeps the report easy to read by tools.
    std::string name = "LoadHostile/" + row.file + "/" + row.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    // The row is copied into the registration, which outlives this list.
    benchmark::RegisterBenchmark(name.c_str(), loadHostile, row)->Unit(benchmark::kMillisecond);
  }
  return 0;
}();

}  // namespace
