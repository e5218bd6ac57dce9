// Sound synthesis at the sample level, with no audio device: lengths, conversion, formulas, music loops.
#include "audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <random>

#include "audio/music.h"
#include "store/storage.h"

namespace {

using audio::Sfx;

double sine(double f, double t) { return std::sin(2 * std::numbers::pi * f * t); }

// Synthesis reads the device format from the audio state; these tests pretend one without opening it.
class Synth : public ::testing::Test {
 protected:
  void useFormat(int rate, int channels) {
    audio::st().rate = rate;
    audio::st().channels = channels;
  }
  void SetUp() override { ASSERT_FALSE(audio::st().open); }
  void TearDown() override { useFormat(22050, 1); }
};

struct EffectLength {
  Sfx sfx;
  size_t frames22050;
  size_t frames44100;
};

// Sample frames are rate × length, truncated: Match and Denied lose half a frame at 22050 Hz.
const EffectLength kEffectLengths[] = {
    {Sfx::Pick, 882, 1764},
    {Sfx::Drop, 1764, 3528},
    {Sfx::Rotate, 2646, 5292},
    {Sfx::Match, 5512, 11025},
    {Sfx::Burst, 3969, 7938},
    {Sfx::Fanfare, 17640, 35280},
    {Sfx::Fuse, 11025, 22050},
    {Sfx::Denied, 3307, 6615},
    {Sfx::Explosion, 13230, 26460},
    {Sfx::Lost, 26460, 52920},
    {Sfx::NextLevel, 8820, 17640},
    {Sfx::Tick, 1764, 3528},
};

TEST_F(Synth, EffectLengthsFollowTheDeviceRate) {
  for (const EffectLength& e : kEffectLengths) {
    SCOPED_TRACE(static_cast<int>(e.sfx));
    useFormat(22050, 1);
    EXPECT_EQ(audio::effectSamples(e.sfx).size(), e.frames22050);
    EXPECT_EQ(audio::makeSound(audio::effectSamples(e.sfx)).pcm.size(), e.frames22050);
    useFormat(44100, 2);
    EXPECT_EQ(audio::makeSound(audio::effectSamples(e.sfx)).pcm.size(), 2 * e.frames44100);
  }
}

// An effect that stops while it still sounds ends in a tick; over its last two milliseconds each
// one has faded to a tenth of its peak or less.
TEST_F(Synth, EffectsFadeOutRatherThanStop) {
  for (const EffectLength& e : kEffectLengths) {
    SCOPED_TRACE(static_cast<int>(e.sfx));
    const auto s = audio::effectSamples(e.sfx);
    double peak = 0;
    for (double x : s) peak = std::max(peak, std::fabs(x));
    ASSERT_GT(peak, 0.1);
    const size_t tail = static_cast<size_t>(0.002 * 22050);
    double end = 0;
    for (size_t i = s.size() - tail; i < s.size(); ++i) end = std::max(end, std::fabs(s[i]));
    EXPECT_LE(end, 0.1 * peak);
  }
}

TEST_F(Synth, EveryChannelCarriesTheSameSignal) {
  useFormat(44100, 2);
  const audio::Sound pick = audio::makeSound(audio::effectSamples(Sfx::Pick));
  ASSERT_EQ(pick.pcm.size(), 2u * 1764);  // still 0.04 s
  int loud = 0;
  for (size_t i = 0; i < pick.pcm.size(); i += 2) {
    ASSERT_EQ(pick.pcm[i], pick.pcm[i + 1]) << "frame " << i / 2;
    if (std::abs(pick.pcm[i]) > 1000) ++loud;
  }
  EXPECT_GT(loud, 100);
  // No device is open, so there is nothing to play the samples through.
  EXPECT_EQ(pick.chunk, nullptr);
}

TEST_F(Synth, MakeSoundClampsAndTruncatesTowardZero) {
  struct Case {
    double in;
    int16_t out;
  };
  const Case cases[] = {
      {-2.0, -32767}, {-1.0, -32767}, {-0.99999, -32766}, {-0.5, -16383}, {-1e-5, 0}, {0.0, 0},
      {1e-5, 0},      {0.5, 16383},   {0.99999, 32766},   {1.0, 32767},   {1.5, 32767},
  };
  useFormat(48000, 3);
  std::vector<double> in;
  for (const Case& c : cases) in.push_back(c.in);
  const audio::Sound s = audio::makeSound(in);
  ASSERT_EQ(s.pcm.size(), 3 * in.size());
  for (size_t i = 0; i < std::size(cases); ++i)
    for (size_t ch = 0; ch < 3; ++ch) EXPECT_EQ(s.pcm[3 * i + ch], cases[i].out) << "input " << cases[i].in;

  EXPECT_TRUE(audio::makeSound({}).pcm.empty());
}

TEST_F(Synth, ZeroLengthSoundIsOneSilentSample) {
  EXPECT_EQ(audio::tone(440, 0, 440, 1), std::vector<double>{0.0});
  EXPECT_EQ(audio::chord({440}, 0.00001), std::vector<double>{0.0});
}

TEST_F(Synth, FormulasAtChosenSamples) {
  const double rate = 22050;
  // Pick: the swept frequency multiplies absolute time, it is not integrated into a phase.
  {
    const auto s = audio::effectSamples(Sfx::Pick);
    for (int i : {1, 300, 700, 881}) {
      const double h = i / 882.0, t = i / rate;
      EXPECT_NEAR(s[i], 0.3 * (1 - h) * (1 - h) * sine(1200 + 200 * h, t), 1e-12) << i;
    }
  }
  // Match: the notes are averaged under a parabolic decay.
  {
    const auto s = audio::effectSamples(Sfx::Match);
    for (int i : {17, 2000, 5000}) {
      const double h = i / 5512.0, t = i / rate;
      const double mean = (sine(523, t) + sine(659, t) + sine(784, t)) / 3;
      EXPECT_NEAR(s[i], mean * (1 - h * h) * 0.4, 1e-12) << i;
    }
  }
  // Rotate: inside the click and after it.
  {
    const auto s = audio::effectSamples(Sfx::Rotate);
    for (int i : {100, 1500}) {
      const double h = i / 2646.0, t = i / rate;
      const double click = h < 0.15 ? (1 - h / 0.15) * sine(2000, t) * 0.5 : 0;
      const double body = sine(400 + 300 * h, t) * h * (1 - h);
      const double env = h < 0.1 ? h / 0.1 : 1 - (h - 0.1) / 0.9;
      EXPECT_NEAR(s[i], (body * 0.4 + click) * env, 1e-12) << i;
    }
  }
  // Fanfare: the first two notes overlap between 20 % and 25 %; the last fifth is silent.
  {
    const auto s = audio::effectSamples(Sfx::Fanfare);
    const int i = 3900;  // h ≈ 0.221
    const double h = i / 17640.0, t = i / rate;
    auto note = [&](double p, double f) {
      return (p < 0.1 ? p / 0.1 : 1 - (p - 0.1) / 0.9) * (0.3 * sine(f, t) + 0.1 * sine(2 * f, t));
    };
    EXPECT_NEAR(s[i], note(h * 4, 523) + note((h - 0.2) * 4, 659), 1e-12);
    for (size_t j = 14113; j < s.size(); ++j) ASSERT_EQ(s[j], 0.0) << j;
  }
  // Lost: past 90 % only the fourth note rings over the drone, still near half its envelope when the
  // last 10 ms begin; they fade it out, ever more, to silence on the final sample, instead of
  // cutting it off.
  {
    const auto s = audio::effectSamples(Sfx::Lost);
    auto formula = [&](int i) {
      const double h = i / 26460.0, t = i / rate;
      const double g = 1 - ((h - 0.75) / 0.45 - 0.05) / 0.95;
      return g * (0.25 * sine(196, t) + 0.08 * sine(235.2, t)) + sine(60, t) * (1 - h) * 0.1;
    };
    const int fadeFrom = 26460 - 220;
    const double g = 1 - ((fadeFrom / 26460.0 - 0.75) / 0.45 - 0.05) / 0.95;
    EXPECT_NEAR(g, 0.49, 0.01);
    for (int i : {25000, fadeFrom - 1}) EXPECT_NEAR(s[i], formula(i), 1e-12) << i;
    double gain = 1;
    for (int i = fadeFrom; i < 26460; ++i) {
      if (std::fabs(formula(i)) < 0.01) continue;
      const double now = s[i] / formula(i);
      EXPECT_LE(now, gain + 1e-9) << i;
      EXPECT_GE(now, 0) << i;
      gain = now;
    }
    EXPECT_LT(gain, 0.05);
    EXPECT_EQ(s.back(), 0.0);
  }
}

// A stone dropped into a match sounds Drop and Match in one frame and Burst in the next: on a real
// device all three often start in the same mixer buffer, in phase, over the music. The mixer clips
// their sum, so at the default volumes it must stay below full scale at every such alignment.
TEST_F(Synth, AMatchAndItsBurstStayBelowFullScale) {
  const auto drop = audio::effectSamples(Sfx::Drop);
  const auto match = audio::effectSamples(Sfx::Match);
  const auto burst = audio::effectSamples(Sfx::Burst);
  double music = 0;
  for (const audio::TrackDef& d : audio::tracks())
    for (double x : audio::renderTrack(d)) music = std::max(music, std::fabs(x));
  const store::Settings defaults;
  music *= audio::mixVolume(defaults.musicVolume) / 128.0;
  auto at = [](const std::vector<double>& s, long i) {
    return i >= 0 && i < static_cast<long>(s.size()) ? s[i] : 0.0;
  };
  constexpr long kBuffer = 1024;  // the mixer's buffer: later effects start a whole buffer later
  for (long matchAt : {0L, kBuffer})
    for (long burstAt : {matchAt, matchAt + kBuffer}) {
      double loudest = 0;
      for (long i = 0; i < 3 * kBuffer + static_cast<long>(burst.size()); ++i)
        loudest = std::max(loudest, std::fabs(at(drop, i) + at(match, i - matchAt) + at(burst, i - burstAt)));
      EXPECT_LT(loudest * defaults.sfxVolume + music, 1.0)
          << "match after " << matchAt << ", burst after " << burstAt;
    }
}

// The first uniform(a, b) of a freshly seeded standard engine, drawn independently of the audio code.
double firstUniform(uint32_t seed, double a, double b) {
  std::mt19937 rng(seed);
  return std::uniform_real_distribution<double>(a, b)(rng);
}

TEST_F(Synth, NoisyEffectsRepeatExactly) {
  const Sfx noisy[] = {Sfx::Burst, Sfx::Fuse, Sfx::Explosion};
  std::vector<std::vector<double>> first;
  for (Sfx sfx : noisy) first.push_back(audio::effectSamples(sfx));
  // Built again in another order, they must not have shared an engine.
  EXPECT_EQ(audio::effectSamples(Sfx::Explosion), first[2]);
  EXPECT_EQ(audio::effectSamples(Sfx::Burst), first[0]);
  EXPECT_EQ(audio::effectSamples(Sfx::Fuse), first[1]);

  // At t = 0 every sine is 0, so the first sample is pure noise from the fixed seed.
  EXPECT_DOUBLE_EQ(first[0][0], firstUniform(42, -1, 1) * 0.3 * 0.3);
  EXPECT_DOUBLE_EQ(first[2][0], firstUniform(77, -1, 1) * 0.7);
  std::mt19937 fuse(99);
  const double hiss = std::uniform_real_distribution<double>(-1, 1)(fuse) * 0.15;
  const double chance = std::uniform_real_distribution<double>(0, 1)(fuse);
  const double crackle = chance < 0.02 ? std::uniform_real_distribution<double>(-0.2, 0.2)(fuse) : 0;
  EXPECT_DOUBLE_EQ(first[1][0], crackle + hiss);
}

TEST_F(Synth, TracksLastSixteenBeats) {
  struct Case {
    int rate;
    size_t frames[5];
  };
  // 100, 120, 80, 110 and 90 beats per minute.
  const Case cases[] = {
      {22050, {211680, 176400, 264600, 192436, 235200}},
      {44100, {423360, 352800, 529200, 384872, 470400}},
  };
  for (const Case& c : cases) {
    useFormat(c.rate, 1);
    for (size_t k = 0; k < 5; ++k)
      EXPECT_EQ(audio::renderTrack(audio::tracks()[k]).size(), c.frames[k]) << "track " << k << " at " << c.rate;
  }
}

TEST_F(Synth, TrackThreeRestsOnSixBeats) {
  const audio::TrackDef& d = audio::tracks()[3];
  audio::TrackDef accompaniment = d;
  accompaniment.leadGain = 0;
  const auto full = audio::renderTrack(d);
  const auto plain = audio::renderTrack(accompaniment);
  ASSERT_EQ(full.size(), plain.size());

  const double beat = 60.0 / 110;
  std::vector<int> silentLeadBeats;
  for (int b = 0; b < 16; ++b) {
    const size_t from = static_cast<size_t>(std::ceil(b * beat * 22050)) + 1;
    const size_t to = std::min(full.size(), static_cast<size_t>((b + 1) * beat * 22050) - 1);
    bool same = true;
    for (size_t i = from; i < to && same; ++i) same = full[i] == plain[i];
    if (same) silentLeadBeats.push_back(b + 1);
  }
  EXPECT_EQ(silentLeadBeats, (std::vector<int>{2, 4, 7, 10, 12, 15}));
}

TEST_F(Synth, TrackSampleSumsBassPadAndTriangleLead) {
  // Track 3, beat 6 (second bar): melody 523 Hz over the chord 220 277 329 and a 110 Hz bass.
  const auto s = audio::renderTrack(audio::tracks()[3]);
  const int i = 62000;
  const double t = i / 22050.0, beat = 60.0 / 110;
  const double w = t / beat - 5;
  ASSERT_GT(w, 0.1);
  const double phi = 523 * t - std::floor(523 * t);
  const double tri = phi < 0.5 ? 4 * phi - 1 : 3 - 4 * phi;
  const double lead = tri * (1 - (w - 0.1) / 0.9) * 0.15;
  const double pad = (sine(220, t) + sine(277, t) + sine(329, t)) * 0.06;
  EXPECT_NEAR(s[i], sine(110, t) * 0.08 + pad + lead, 1e-12);
}

// A loop clicks where it jumps: at its loop point and where one bar's chord gives way to the next.
// Around every seam no step from one sample to the next may be steeper than the loop's own music
// is almost everywhere, its 99th-percentile step, at the device rate and at a doubled one.
TEST_F(Synth, LoopsDoNotJumpAtTheirSeams) {
  constexpr double kAround = 0.01;  // seconds either side of a seam in which a fade may work
  for (int rate : {22050, 44100}) {
    useFormat(rate, 1);
    for (size_t k = 0; k < audio::tracks().size(); ++k) {
      const auto s = audio::renderTrack(audio::tracks()[k]);
      const size_t n = s.size();
      // Steps around the loop, the last sample followed by the first.
      std::vector<double> step(n);
      for (size_t i = 0; i < n; ++i) step[i] = std::fabs(s[(i + 1) % n] - s[i]);
      std::vector<double> sorted = step;
      std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(0.99 * n), sorted.end());
      const double p99 = sorted[static_cast<size_t>(0.99 * n)];

      const double bar = 4 * 60.0 / audio::tracks()[k].bpm;
      for (int seam = 1; seam <= 4; ++seam) {
        // The first sample of the next bar; the fourth seam is the loop point.
        const size_t first = seam < 4 ? static_cast<size_t>(std::ceil(seam * bar * rate)) : n;
        const size_t around = static_cast<size_t>(kAround * rate);
        double steepest = 0;
        for (size_t i = first - around; i < first + around; ++i) steepest = std::max(steepest, step[i % n]);
        EXPECT_LE(steepest, p99) << "track " << k << ", seam " << seam << " at " << rate << " Hz";
      }
    }
  }
}

TEST(TrackIndex, EveryLevelMapsIntoTheFiveLoops) {
  struct Case {
    int level, track;
  };
  const Case cases[] = {{1, 0}, {2, 1}, {5, 4}, {6, 0}, {11, 0}, {0, 4}, {-4, 0}, {-5, 4},
                        {INT_MIN, 1}, {INT_MAX, 1}};
  for (const Case& c : cases) EXPECT_EQ(audio::trackIndex(c.level), c.track) << c.level;
}

}  // namespace
