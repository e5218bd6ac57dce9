// The shared audio state, the synthesis primitives and the formulas of the twelve effects.
#include "audio/synth.h"

#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <random>

namespace audio {

State& st() {
  static State s;
  return s;
}

int mixVolume(double level) { return static_cast<int>(level * MIX_MAX_VOLUME); }

namespace {

// A sound that stops while it still sounds ends in a tick: the last few milliseconds fade out
// along half a cosine, down to silence on the final sample.
constexpr double kTailFade = 0.01;  // seconds

std::vector<double> fadeOut(std::vector<double> samples) {
  const size_t n = samples.size();
  const size_t m = std::min(n, static_cast<size_t>(kTailFade * st().rate));
  for (size_t j = 0; j < m; ++j)
    samples[n - 1 - j] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(j) / static_cast<double>(m));
  return samples;
}

// The noisy effects each own a freshly seeded engine so they sound the same in every run,
// whatever order the effects are built in.
struct Noise {
  std::mt19937 rng;
  explicit Noise(uint32_t seed) : rng(seed) {}
  double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
};

std::vector<double> rotate() {
  return render(0.12, [](double h, double t) {
    const double click = h < 0.15 ? (1 - h / 0.15) * sine(2000, t) * 0.5 : 0.0;
    const double body = sine(400 + 300 * h, t) * h * (1 - h);
    const double mix = body * 0.4 + click;
    const double envelope = h < 0.1 ? h / 0.1 : 1 - (h - 0.1) / 0.9;
    return mix * envelope;
  });
}

// A burst starts together with the match chord and usually the drop that made the match, in
// the same mixer buffer and so in phase; at 0.3 the three stay clear of full scale with the music
// under them, and the burst still sits as loud as the other two.
constexpr double kBurstGain = 0.3;

std::vector<double> burst() {
  Noise noise(42);
  return render(0.18, [&](double h, double t) {
    const double ping = h < 0.08 ? (1 - h / 0.08) * sine(600, t) : 0.0;
    const double hiss = noise.uniform(-1, 1);
    return (hiss * (1 - h) * (1 - h) * 0.3 + ping * 0.6 + (1 - h) * sine(120, t) * 0.4) * kBurstGain;
  });
}

// A note of the fanfare: fundamental plus octave, under a short attack and a long release.
double fanfareNote(double p, double f, double t) {
  const double e = p < 0.1 ? p / 0.1 : 1 - (p - 0.1) / 0.9;
  return e * (0.3 * sine(f, t) + 0.1 * sine(2 * f, t));
}

std::vector<double> fanfare() {
  return render(0.8, [](double h, double t) {
    double s = 0;
    if (h >= 0 && h <= 0.25) s += fanfareNote(h * 4, 523, t);
    if (h >= 0.2 && h <= 0.45) s += fanfareNote((h - 0.2) * 4, 659, t);
    if (h >= 0.4 && h <= 0.8) s += fanfareNote((h - 0.4) / 0.4, 784, t);
    return s;
  });
}

// The hiss has no envelope of its own, so it needs the faded end.
std::vector<double> fuse() {
  Noise noise(99);
  return fadeOut(render(0.5, [&](double, double t) {
    const double hiss = noise.uniform(-1, 1) * 0.15;
    const double hum = sine(2000, t) * 0.03;
    double crackle = 0;
    if (noise.uniform(0, 1) < 0.02) crackle = noise.uniform(-0.2, 0.2);
    return crackle + hum + hiss;
  }));
}

std::vector<double> explosion() {
  Noise noise(77);
  return render(0.6, [&](double h, double t) {
    const double attack = h < 0.035 ? (1 - h / 0.035) * noise.uniform(-1, 1) : 0.0;
    const double b = h < 0.05 ? h / 0.05 : 1 - (h - 0.05) / 0.95;
    const double c = h < 0.02 ? h / 0.02 : std::max(0.0, 1 - h);
    const double r = h > 0.1 ? (1 - h) * std::min(1.0, (h - 0.1) / 0.3) : 0.0;
    const double rumble = noise.uniform(-1, 1);
    double debris = 0;
    if (h > 0.15 && noise.uniform(0, 1) < 0.08) debris = (1 - h) * noise.uniform(-0.5, 0.5) * 0.3;
    return (debris + c * c * sine(150, t) * 0.3 + b * sine(55, t) * 0.6 + b * sine(40, t) * 0.4 +
            attack + r * rumble * 0.15) *
           0.7;
  });
}

// A note of the lost tune: fundamental plus a slightly sour partial at 1.2 times its frequency.
double lostNote(double p, double f, double t) {
  const double g = p < 0.05 ? p / 0.05 : 1 - (p - 0.05) / 0.95;
  return g * (0.25 * sine(f, t) + 0.08 * sine(1.2 * f, t));
}

std::vector<double> lost() {
  return fadeOut(render(1.2, [](double h, double t) {
    double s = 0;
    if (h >= 0 && h <= 0.4) s += lostNote(h / 0.4, 392, t);
    if (h >= 0.25 && h <= 0.65) s += lostNote((h - 0.25) / 0.4, 330, t);
    if (h >= 0.5 && h <= 0.9) s += lostNote((h - 0.5) / 0.4, 262, t);
    // h never reaches 1, so this note is cut off while it still rings; the faded end keeps the
    // cut from ticking.
    if (h >= 0.75 && h <= 1.2) s += lostNote((h - 0.75) / (1.2 - 0.75), 196, t);
    return s + sine(60, t) * (1 - h) * 0.1;
  }));
}

}  // namespace

std::vector<double> tone(double f0, double seconds, double f1, double amp) {
  // The sweep multiplies the moving frequency by absolute time instead of integrating a phase;
  // that doubles the audible sweep, and the effects were voiced with it.
  return render(seconds, [=](double h, double t) {
    return amp * (1 - h) * (1 - h) * sine(f0 + (f1 - f0) * h, t);
  });
}

std::vector<double> chord(const std::vector<double>& freqs, double seconds) {
  const double k = static_cast<double>(freqs.size());
  return render(seconds, [&](double h, double t) {
    if (freqs.empty()) return 0.0;
    double sum = 0;
    for (double f : freqs) sum += sine(f, t);
    return sum / k * (1 - h * h) * 0.4;
  });
}

Sound makeSound(const std::vector<double>& samples) {
  const size_t channels = static_cast<size_t>(std::max(st().channels, 1));
  Sound s;
  s.pcm.resize(samples.size() * channels);
  int16_t* out = s.pcm.data();
  for (double x : samples) {
    const int16_t v = x < -1 ? int16_t{-32767} : x > 1 ? int16_t{32767} : static_cast<int16_t>(x * 32767);
    out = std::fill_n(out, channels, v);
  }
  if (!s.pcm.empty())
    s.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s.pcm.data()),
                                static_cast<Uint32>(s.pcm.size() * sizeof(int16_t)));
  return s;
}

void freeSound(Sound& s) {
  if (s.chunk) Mix_FreeChunk(s.chunk);
  s.chunk = nullptr;
  s.pcm = {};
}

std::vector<double> effectSamples(Sfx sfx) {
  switch (sfx) {
    case Sfx::Pick: return tone(1200, 0.04, 1400, 0.3);
    case Sfx::Drop: return tone(200, 0.08, 120, 0.4);
    case Sfx::Rotate: return rotate();
    case Sfx::Match: return chord({523, 659, 784}, 0.25);
    case Sfx::Burst: return burst();
    case Sfx::Fanfare: return fanfare();
    case Sfx::Fuse: return fuse();
    case Sfx::Denied: return tone(120, 0.15, 80, 0.5);
    case Sfx::Explosion: return explosion();
    case Sfx::Lost: return lost();
    case Sfx::NextLevel: return chord({523, 659, 784, 1047}, 0.4);
    case Sfx::Tick: return tone(880, 0.08, 1200, 0.4);
  }
  return std::vector<double>(1, 0.0);
}

}  // namespace audio
