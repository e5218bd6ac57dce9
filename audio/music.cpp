// The music: five synthesised four-bar loops, rendered when first needed, looping on the music channel.
#include "audio/music.h"

#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cmath>
#include <mutex>
#include <numbers>

#include "audio/audio.h"
#include "audio/synth.h"

namespace audio {

const std::vector<TrackDef>& tracks() {
  static const std::vector<TrackDef> kTracks = {
      {100,
       {{220, 261, 329}, {174, 220, 261}, {261, 329, 392}, {196, 246, 293}},
       {523, 494, 440, 494, 349, 392, 440, 392, 523, 587, 523, 494, 392, 440, 392, 349},
       0.06, 0.12, 0.08, false},
      {120,
       {{261, 329, 392}, {349, 440, 523}, {293, 369, 440}, {196, 246, 329}},
       {523, 587, 659, 587, 523, 494, 523, 587, 659, 784, 659, 587, 523, 587, 523, 494},
       0.06, 0.14, 0.08, false},
      {80,
       {{196, 233, 293}, {220, 261, 311}, {185, 220, 277}, {207, 246, 311}},
       {392, 370, 330, 370, 392, 415, 392, 370, 330, 311, 330, 370, 392, 370, 330, 311},
       0.08, 0.1, 0.1, false},
      {110,
       {{196, 246, 293}, {220, 277, 329}, {261, 329, 392}, {246, 311, 369}},
       {392, 0, 494, 0, 392, 523, 0, 494, 392, 0, 523, 0, 587, 523, 0, 494},
       0.06, 0.15, 0.08, true},
      {90,
       {{261, 329, 392}, {220, 277, 329}, {174, 220, 261}, {196, 246, 293}},
       {523, 0, 659, 587, 0, 523, 494, 0, 587, 523, 0, 440, 392, 0, 494, 440},
       0.07, 0.11, 0.08, false},
  };
  return kTracks;
}

int trackIndex(int n) {
  const int count = static_cast<int>(tracks().size());
  // Computed in 64 bits: n - 1 must not overflow for the smallest int.
  return static_cast<int>(((static_cast<long long>(n) - 1) % count + count) % count);
}

namespace {

// A bar's sines stop at whatever phase the bar ends on and the next bar's start at another, so each
// chord hands over to the next in a short crossfade centred on the bar line, and the last bar to the
// first across the loop point. Short enough to keep the rhythm, long enough that the handover is
// no steeper than the music itself.
constexpr double kSeamFade = 0.006;  // seconds

// The chord of one bar with its bass an octave below the chord's first note.
double accompaniment(const TrackDef& d, size_t bar, double t) {
  const std::vector<double>& c = d.chords[std::min(bar, d.chords.size() - 1)];
  double pad = 0;
  for (double f : c) pad += sine(f, t) * d.padGain;
  return pad + sine(c[0] / 2, t) * d.bassGain;
}

}  // namespace

std::vector<double> renderTrack(const TrackDef& d) {
  const double beat = 60.0 / d.bpm;
  const size_t lastNote = d.melody.size() - 1;
  constexpr size_t kBars = 4;
  // The loop as rendered, a whole number of samples: its first sample follows its last. The first
  // bar's neighbour before it is the last bar a loop earlier, the last bar's after it the first a
  // loop later.
  const double loop = static_cast<int>(st().rate * (beat * 16)) / static_cast<double>(st().rate);
  const double half = kSeamFade / 2;
  return render(beat * 16, [&](double, double t) {
    const int b = static_cast<int>(t / beat);
    const size_t bar = static_cast<size_t>(b / 4);
    const double start = static_cast<double>(bar) * 4 * beat;
    const double end = bar + 1 >= kBars ? loop : start + 4 * beat;
    double chords = accompaniment(d, bar, t);
    // x is the weight of the later bar, rising from 0 to 1 over the crossfade; at the bar line both
    // sound at half.
    if (end - t < half) {
      const double next = bar + 1 >= kBars ? accompaniment(d, 0, t - loop) : accompaniment(d, bar + 1, t);
      const double x = 0.5 - 0.5 * std::cos(std::numbers::pi * (0.5 - (end - t) / kSeamFade));
      chords += (next - chords) * x;
    } else if (t - start < half) {
      const double prev = bar == 0 ? accompaniment(d, kBars - 1, t + loop) : accompaniment(d, bar - 1, t);
      const double x = 0.5 - 0.5 * std::cos(std::numbers::pi * (0.5 + (t - start) / kSeamFade));
      chords += (prev - chords) * (1 - x);
    }
    double lead = 0;
    const double m = d.melody[std::min(static_cast<size_t>(b), lastNote)];
    if (m > 0) {
      const double w = t / beat - b;
      const double e = w < 0.1 ? w / 0.1 : std::max(0.0, 1 - (w - 0.1) / 0.9);
      double wave;
      if (d.triangleLead) {
        const double phi = m * t - std::floor(m * t);
        wave = phi < 0.5 ? 4 * phi - 1 : 3 - 4 * phi;
      } else {
        wave = sine(m, t);
      }
      lead = wave * e * d.leadGain;
    }
    return chords + lead;
  });
}

namespace {

// Bytes of the music channel's loop the mixer has mixed since it was last started: written by the
// mixer thread, read under the lock when the device goes away.
std::atomic<uint64_t> g_musicBytes{0};

void SDLCALL countMusic(int, void*, int len, void*) { g_musicBytes.fetch_add(static_cast<uint64_t>(len)); }

size_t loopFrames(const State& s, int k) {
  return s.music[static_cast<size_t>(k)].pcm.size() / static_cast<size_t>(std::max(s.channels, 1));
}

// Rotates loop k's buffer so that it starts `to` frames into the loop. Only while no channel plays it.
void shiftLoop(State& s, int k, size_t to) {
  const size_t frames = loopFrames(s, k);
  size_t& shift = s.musicShift[static_cast<size_t>(k)];
  if (frames == 0 || to % frames == shift) return;
  std::vector<int16_t>& pcm = s.music[static_cast<size_t>(k)].pcm;
  const size_t by = (to % frames + frames - shift) % frames;
  std::rotate(pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(by * static_cast<size_t>(s.channels)), pcm.end());
  shift = to % frames;
}

}  // namespace

void playMusicFrom(State& s, int k, double seconds) {
  Mix_HaltChannel(kMusicChannel);
  shiftLoop(s, k, static_cast<size_t>(std::llround(std::max(seconds, 0.0) * s.rate)));
  // A halt drops the channel's effects, so the count starts again with every start.
  g_musicBytes.store(0);
  Mix_RegisterEffect(kMusicChannel, countMusic, nullptr, nullptr);
  Mix_Volume(kMusicChannel, mixVolume(s.musicLevel));
  Mix_PlayChannel(kMusicChannel, s.music[static_cast<size_t>(k)].chunk, -1);
}

double musicSeconds(const State& s) {
  const int k = s.currentTrack;
  if (k < 0 || !s.musicOn) return 0;
  const size_t frames = loopFrames(s, k);
  if (frames == 0) return 0;
  const uint64_t played = g_musicBytes.load() / (sizeof(int16_t) * static_cast<size_t>(std::max(s.channels, 1)));
  return static_cast<double>((s.musicShift[static_cast<size_t>(k)] + played) % frames) / s.rate;
}

void startMusic(int n) {
  State& s = st();
  const std::lock_guard<std::mutex> hold(s.mutex);
  if (!s.open && !s.lost) return;
  const int k = trackIndex(n);
  if (s.musicOn && s.currentTrack == k) return;
  if (s.lost) {
    // The worker renders and starts it, from the top, once an output opens.
    s.currentTrack = k;
    s.musicOn = true;
    s.musicAt = 0;
    return;
  }
  Mix_HaltChannel(kMusicChannel);
  Sound& slot = s.music[static_cast<size_t>(k)];
  // The buffer is only ever written while no chunk points into it.
  if (!slot.chunk) {
    freeSound(slot);
    slot = makeSound(renderTrack(tracks()[static_cast<size_t>(k)]));
    s.musicShift[static_cast<size_t>(k)] = 0;
  }
  s.currentTrack = k;
  if (!slot.chunk) {
    // The old track was halted above, so nothing is playing any more.
    s.musicOn = false;
    return;
  }
  playMusicFrom(s, k, 0);
  s.musicOn = true;
}

void stopMusic() {
  State& s = st();
  const std::lock_guard<std::mutex> hold(s.mutex);
  s.musicOn = false;
  if (s.open) Mix_HaltChannel(kMusicChannel);
}

bool musicPlaying() {
  State& s = st();
  const std::lock_guard<std::mutex> hold(s.mutex);
  return s.musicOn;
}

}  // namespace audio
