// Start-up costs of sound: synthesising the effects in init, rendering a music loop when it first plays.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "audio/audio.h"
#include "audio/music.h"
#include "audio/synth.h"

namespace {

using audio::Sfx;

constexpr Sfx kAll[] = {
    Sfx::Pick, Sfx::Drop, Sfx::Rotate, Sfx::Match, Sfx::Burst, Sfx::Fuse,
    Sfx::Denied, Sfx::Explosion, Sfx::Fanfare, Sfx::Lost, Sfx::NextLevel, Sfx::Tick,
};

// Pure computation, no device: the args are the sample rate and channel count a device may give us.
void useFormat(const benchmark::State& state) {
  audio::st().rate = static_cast<int>(state.range(0));
  audio::st().channels = static_cast<int>(state.range(1));
}

void BM_SynthesiseAllEffects(benchmark::State& state) {
  useFormat(state);
  for (auto _ : state)
    for (Sfx sfx : kAll) benchmark::DoNotOptimize(audio::makeSound(audio::effectSamples(sfx)).pcm.data());
}
BENCHMARK(BM_SynthesiseAllEffects)->Args({22050, 1})->Args({48000, 2})->Unit(benchmark::kMillisecond);

void BM_RenderTrack(benchmark::State& state) {
  useFormat(state);
  const audio::TrackDef& d = audio::tracks()[static_cast<size_t>(state.range(2))];
  for (auto _ : state) benchmark::DoNotOptimize(audio::makeSound(audio::renderTrack(d)).pcm.data());
}
// Track 2 is the slowest tempo and so the longest loop (12 s); track 1 the shortest (8 s).
BENCHMARK(BM_RenderTrack)
    ->Args({22050, 1, 0})->Args({22050, 1, 1})->Args({22050, 1, 2})->Args({22050, 1, 3})->Args({22050, 1, 4})
    ->Args({48000, 2, 2})
    ->Unit(benchmark::kMillisecond);

// The real calls on SDL's dummy device, as the game makes them at start-up.
void BM_InitOnDummyDevice(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  for (auto _ : state) {
    if (!audio::init()) {
      state.SkipWithError("audio::init failed");
      break;
    }
    state.PauseTiming();
    audio::shutdown();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InitOnDummyDevice)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FirstStartOfMenuMusic(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  for (auto _ : state) {
    state.PauseTiming();
    if (!audio::init()) {
      state.SkipWithError("audio::init failed");
      break;
    }
    state.ResumeTiming();
    audio::startMusic(1);
    state.PauseTiming();
    audio::shutdown();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstStartOfMenuMusic)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
