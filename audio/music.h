// Internal to the audio subsystem: the five music loops and how one is rendered.
#pragma once

#include <vector>

namespace audio {

struct TrackDef {
  double bpm;
  std::vector<std::vector<double>> chords;  // one per bar
  std::vector<double> melody;               // one note per beat, 0 is a rest
  double padGain;
  double leadGain;
  double bassGain;
  bool triangleLead;
};

const std::vector<TrackDef>& tracks();
// Level n plays loop (n - 1) mod 5, for any integer n.
int trackIndex(int n);
// Sixteen beats of one loop at st().rate, mono. Each chord hands over to the next in a crossfade of a
// few milliseconds, the last to the first across the loop point, so the loop never jumps.
std::vector<double> renderTrack(const TrackDef& d);

}  // namespace audio
