// What saving and loading the game's files costs: the fast settings path against the synced one.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "store/json.h"
#include "store/storage.h"

namespace {

// One scratch data folder for the whole run, below TMPDIR (point it at the disk to measure).
struct Scratch {
  std::string path;
  Scratch() {
    path = (std::filesystem::temp_directory_path() / "mirelto-bench-XXXXXX").string();
    if (!mkdtemp(path.data())) std::abort();
    setenv("XDG_DATA_HOME", path.c_str(), 1);  // before the store fixes its data folder
    store::ensureDataDirs();
  }
  ~Scratch() { std::filesystem::remove_all(path); }
};

const std::string& scratch() {
  static const Scratch dir;
  return dir.path;
}

doc::Value settingsDoc() {
  store::Settings s;
  s.language = "de";
  s.windowX = 120;
  s.windowY = 80;
  store::saveSettings(s);
  doc::Value v;
  doc::parseFile(store::dataDir() + "/settings.json", &v);
  return v;
}

void WriteFileAtomic(benchmark::State& state) {
  const auto durability = static_cast<doc::Durability>(state.range(0));
  const std::string path = scratch() + "/bench.json";
  const doc::Value v = settingsDoc();
  for (auto _ : state) benchmark::DoNotOptimize(doc::writeFileAtomic(path, v, durability));
  state.SetLabel(durability == doc::Durability::Fast ? "Fast" : "Synced");
}
BENCHMARK(WriteFileAtomic)->Arg(static_cast<int>(doc::Durability::Fast))
    ->Arg(static_cast<int>(doc::Durability::Synced))->UseRealTime()->Unit(benchmark::kMicrosecond);

// The whole save a moving volume slider asks for once per frame.
void SaveSettings(benchmark::State& state) {
  scratch();
  store::Settings s;
  for (auto _ : state) {
    s.musicVolume = s.musicVolume > 0.9 ? 0.1 : s.musicVolume + 0.01;
    store::saveSettings(s);
  }
}
BENCHMARK(SaveSettings)->UseRealTime()->Unit(benchmark::kMicrosecond);

void LoadSettings(benchmark::State& state) {
  scratch();
  store::saveSettings(store::Settings{});
  for (auto _ : state) benchmark::DoNotOptimize(store::loadSettings());
}
BENCHMARK(LoadSettings)->Unit(benchmark::kMicrosecond);

// A level's end with a full table: progress and highscores, both flushed to disk.
void RecordScore(benchmark::State& state) {
  scratch();
  int level = 1;
  for (int i = 0; i < 10; ++i) store::recordScore(1000 + i, level++);
  for (auto _ : state) {
    store::recordScore(5000 + level, level);
    ++level;
  }
}
BENCHMARK(RecordScore)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
