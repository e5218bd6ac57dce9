// The music: five synthesised four-bar loops, rendered when first needed, looping on the music channel.
#include "audio/music.h"

#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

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

std::vector<double> renderTrack(const TrackDef& d) {
  const double beat = 60.0 / d.bpm;
  const size_t lastChord = d.chords.size() - 1;
  const size_t lastNote = d.melody.size() - 1;
  return render(beat * 16, [&](double, double t) {
    const int b = static_cast<int>(t / beat);
    const std::vector<double>& c = d.chords[std::min(static_cast<size_t>(b / 4), lastChord)];
    double pad = 0;
    for (double f : c) pad += sine(f, t) * d.padGain;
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
    const double bass = sine(c[0] / 2, t) * d.bassGain;
    return bass + pad + lead;
  });
}

void startMusic(int n) {
  State& s = st();
  if (!s.open) return;
  const int k = trackIndex(n);
  if (s.musicOn && s.currentTrack == k) return;
  Mix_HaltChannel(kMusicChannel);
  Sound& slot = s.music[static_cast<size_t>(k)];
  // The buffer is only ever written while no chunk points into it.
  if (!slot.chunk) {
    freeSound(slot);
    slot = makeSound(renderTrack(tracks()[static_cast<size_t>(k)]));
  }
  s.currentTrack = k;
  if (!slot.chunk) {
    // The old track was halted above, so nothing is playing any more.
    s.musicOn = false;
    return;
  }
  Mix_Volume(kMusicChannel, mixVolume(s.musicLevel));
  Mix_PlayChannel(kMusicChannel, slot.chunk, -1);
  s.musicOn = true;
}

void stopMusic() {
  State& s = st();
  s.musicOn = false;
  if (s.open) Mix_HaltChannel(kMusicChannel);
}

bool musicPlaying() { return st().musicOn; }

}  // namespace audio
