// Internal to the audio subsystem: the shared audio state, the synthesis primitives and the effect formulas.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <numbers>
#include <utility>
#include <vector>

#include "audio/audio.h"

struct Mix_Chunk;

namespace audio {

// The chunk plays straight out of pcm's storage, so pcm must not grow or be reallocated while
// the chunk exists. Moving a Sound is fine, a moved vector keeps its buffer and the chunk goes
// with it; a copy would share the chunk and free it twice. Free a Sound before assigning over it.
struct Sound {
  std::vector<int16_t> pcm;
  Mix_Chunk* chunk = nullptr;

  Sound() = default;
  Sound(Sound&& o) noexcept : pcm(std::move(o.pcm)), chunk(std::exchange(o.chunk, nullptr)) {}
  Sound& operator=(Sound&& o) noexcept {
    pcm = std::move(o.pcm);
    chunk = std::exchange(o.chunk, nullptr);
    return *this;
  }
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;
};

struct State {
  bool open = false;
  double musicLevel = 0.35;
  double sfxLevel = 1.0;
  int rate = 22050;
  int channels = 1;
  uint16_t format = 0x8010;  // signed 16-bit little-endian
  std::map<Sfx, Sound> effects;
  std::array<Sound, 5> music;
  int currentTrack = -1;
  bool musicOn = false;
  // The device went away: the mixer is no longer called, and a worker looks for the default output.
  // What the game asks meanwhile (music, volumes) is kept here and applied when it opens.
  bool lost = false;
  // Frames each loop's buffer is rotated by, so that a loop resumed mid-way still loops whole.
  std::array<size_t, 5> musicShift{};
  double musicAt = 0;     // seconds into the loop where the music stopped with its device
  uint32_t device = 0;    // SDL's id of the mixer's device; 0 when it could not be told
  uint32_t openedAt = 0;  // SDL ticks of the opening: a removal reported earlier was an older device's
  // Taken for every field here and every mixer call: the device's worker installs what it opened
  // from its own thread. Never held across an opening or a closing of the device.
  std::mutex mutex;
};

State& st();

// Music owns this mixer channel; effects take the other fifteen.
constexpr int kMusicChannel = 0;

// Opens the mixer on the default output and sets it up as the game needs it (channels, format,
// the signal's silence), noting the output format it got; false with the mixer closed again when
// it cannot (that format then tells an unusable format from no device). The caller holds no
// lock: opening may take a while.
bool openMixer(State& s);
// Synthesises every effect for the current output format; old ones are freed. The lock is not
// needed while nothing plays them.
void buildEffects(std::map<Sfx, Sound>& effects);
// Starts loop k on the music channel `seconds` into it, and counts how far it gets. Under the lock,
// with the loop's chunk made.
void playMusicFrom(State& s, int k, double seconds);
// Seconds into the playing loop, from what the mixer has mixed of it. Under the lock.
double musicSeconds(const State& s);
// Ends the device's worker, if one runs; before the device is shut. The caller holds no lock.
void stopRecovery();

// A 0..1 level as a mixer volume (0..128), truncated.
int mixVolume(double level);

inline double sine(double f, double t) { return std::sin(2.0 * std::numbers::pi * f * t); }

// Every sound is a function of h (the fraction elapsed) and t (seconds). A zero-length sound
// still gets one silent sample so that it can become a chunk like any other.
template <class Fn>
std::vector<double> render(double seconds, Fn&& sample) {
  const int rate = st().rate;
  const int n = static_cast<int>(rate * seconds);
  std::vector<double> out(static_cast<size_t>(std::max(n, 1)), 0.0);
  for (int i = 0; i < n; ++i) {
    const double h = static_cast<double>(i) / n;
    const double t = static_cast<double>(i) / rate;
    out[static_cast<size_t>(i)] = sample(h, t);
  }
  return out;
}

// Mono samples in -1..1 at st().rate.
std::vector<double> tone(double f0, double seconds, double f1, double amp);
std::vector<double> chord(const std::vector<double>& freqs, double seconds);
// Converts to 16 bits on st().channels channels; the chunk stays null while no device is open.
Sound makeSound(const std::vector<double>& samples);
// Frees the chunk first, then the buffer it points into.
void freeSound(Sound& s);

// The samples of one effect; an unknown value gives one silent sample.
std::vector<double> effectSamples(Sfx sfx);

}  // namespace audio
