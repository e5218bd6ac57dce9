// Audio behaviour on SDL's silent "dummy" device: opening, volumes, effect playback, music tracks.
#include "audio/audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio/synth.h"
#include "tests/audio/child.h"

namespace {

using audio::Sfx;

// Drives the audio module and compares its own state, read through st(), with what SDL_mixer
// reports. The fixture picks the driver before each test, and a test that needs the device opens
// it with init(). The module's state outlives a test, so TearDown shuts it down and then puts back
// the volumes, which shutdown leaves as they were. Channel 0 carries the music and the other 15
// carry effects, a split that many of the checks rely on.
class Dummy : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  void TearDown() override {
    audio::shutdown();
    audio::setMusicVolume(0.35);
    audio::setSfxVolume(1.0);
  }
  static Mix_Chunk* chunkOf(Sfx sfx) { return audio::st().effects.at(sfx).chunk; }
};

TEST_F(Dummy, InitTwiceOpensOnceAndSynthesisesOnce) {
  ASSERT_TRUE(audio::init());
  int rate = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
  // The module has to record the rate and channel count the mixer really opened with.
  EXPECT_EQ(audio::st().rate, rate);
  EXPECT_EQ(audio::st().channels, channels);
  // An argument of -1 asks for the number of channels without changing it.
  EXPECT_EQ(Mix_AllocateChannels(-1), 16);

  ASSERT_EQ(audio::st().effects.size(), 12u);
  std::vector<Mix_Chunk*> chunks;
  for (auto& [sfx, sound] : audio::st().effects) {
    ASSERT_NE(sound.chunk, nullptr) << static_cast<int>(sfx);
    chunks.push_back(sound.chunk);
  }
  EXPECT_TRUE(audio::init());
  std::vector<Mix_Chunk*> again;
  for (auto& [sfx, sound] : audio::st().effects) again.push_back(sound.chunk);
  // The same pointers in the same order show that the second init kept the chunks it had.
  EXPECT_EQ(again, chunks);
}

TEST_F(Dummy, ShutdownIsHarmlessTwiceAndBeforeInit) {
  audio::shutdown();
  ASSERT_TRUE(audio::init());
  audio::startMusic(1);
  audio::shutdown();
  audio::shutdown();
  // The module must give back SDL's audio subsystem as well as close the mixer.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_TRUE(audio::st().effects.empty());
  for (const audio::Sound& track : audio::st().music) {
    EXPECT_EQ(track.chunk, nullptr);
    EXPECT_TRUE(track.pcm.empty());
  }
  EXPECT_FALSE(audio::musicPlaying());
  // And it opens again from a clean slate.
  ASSERT_TRUE(audio::init());
  EXPECT_EQ(audio::st().effects.size(), 12u);
}

TEST_F(Dummy, VolumesClampAndSurviveShutdown) {
  struct Case {
    double set, stored;
    int mixer;
  };
  // The mixer's range is 0 to 128 and fractions are dropped: 0.35 * 128 = 44.8 is stored as 44.
  // 1.7 is first clamped to 1.0 and gives 128.
  const Case cases[] = {{1.7, 1.0, 128}, {-0.2, 0.0, 0}, {0.5, 0.5, 64}, {0.35, 0.35, 44}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    audio::setMusicVolume(c.set);
    audio::setSfxVolume(c.set);
    EXPECT_EQ(audio::musicVolume(), c.stored);
    EXPECT_EQ(audio::sfxVolume(), c.stored);
    ASSERT_TRUE(audio::init());
    EXPECT_EQ(audio::musicVolume(), c.stored);
    // A playing track must change loudness at once, so the music channel follows every change.
    audio::setMusicVolume(0.9);
    // Going to 0.9 and back makes the mixer's value depend on this call rather than on what init
    // or an earlier row left there.
    audio::setMusicVolume(c.set);
    EXPECT_EQ(Mix_Volume(0, -1), c.mixer);
    audio::shutdown();
    EXPECT_EQ(audio::musicVolume(), c.stored);
    EXPECT_EQ(audio::sfxVolume(), c.stored);
  }
  // NaN fails every ordered comparison, so a clamp built on those alone could let it through; it
  // has to end as 0.
  audio::setMusicVolume(std::nan(""));
  EXPECT_EQ(audio::musicVolume(), 0.0);
}

TEST_F(Dummy, FreshProcessHasDefaultVolumesAndPlayIsANoOp) {
  // The forked child starts with a copy of this process's state, so the defaults it sees are also
  // the values TearDown restores after earlier tests. Exit code 1 means the volumes differed, 2
  // that something played or opened the device.
  const audiotest::ChildResult r = audiotest::runInChild([] {
    if (audio::musicVolume() != 0.35 || audio::sfxVolume() != 1.0) return 1;
    audio::play(Sfx::Fanfare);
    audio::startMusic(1);
    audio::stopMusic();
    if (audio::musicPlaying() || SDL_WasInit(SDL_INIT_AUDIO) != 0) return 2;
    return 0;
  });
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(Dummy, PlaySetsTheChunkVolumeAndUsesAnEffectsChannel) {
  ASSERT_TRUE(audio::init());
  audio::setSfxVolume(0.5);
  audio::play(Sfx::Lost);  // 1.2 s: still playing when checked
  EXPECT_EQ(Mix_VolumeChunk(chunkOf(Sfx::Lost), -1), 64);
  // One channel playing in all and none on channel 0 means the effect took an effects channel.
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_EQ(Mix_Playing(0), 0);
}

TEST_F(Dummy, PlayAtVolumeZeroOrAfterShutdownDoesNothing) {
  ASSERT_TRUE(audio::init());
  // 77 is a marker: play sets the chunk's volume when it runs, so finding 77 afterwards shows that
  // it returned before touching the chunk.
  Mix_VolumeChunk(chunkOf(Sfx::Lost), 77);
  audio::setSfxVolume(0);
  audio::play(Sfx::Lost);
  EXPECT_EQ(Mix_VolumeChunk(chunkOf(Sfx::Lost), -1), 77);
  EXPECT_EQ(Mix_Playing(-1), 0);
  audio::shutdown();
  audio::setSfxVolume(1);
  audio::play(Sfx::Lost);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(Dummy, EffectsNeverTakeTheMusicChannel) {
  ASSERT_TRUE(audio::init());
  // The effect lasts 1.2 s, so the first ones are still sounding when the last call finds all 15
  // effects channels busy.
  for (int i = 0; i < 16; ++i) audio::play(Sfx::Lost);
  EXPECT_EQ(Mix_Playing(-1), 15);  // the sixteenth is dropped
  EXPECT_EQ(Mix_Playing(0), 0);
}

TEST_F(Dummy, LevelsMapToTheirTracks) {
  struct Case {
    int level, track;
  };
  // The rows follow level - 1, wrapped into the five tracks: level 6 gives 5 and wraps to 0, level
  // 0 gives -1 and wraps to 4.
  const Case cases[] = {{1, 0}, {5, 4}, {6, 0}, {0, 4}, {2, 1}};
  ASSERT_TRUE(audio::init());
  audio::setMusicVolume(0.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    audio::startMusic(c.level);
    EXPECT_EQ(audio::st().currentTrack, c.track);
    EXPECT_TRUE(audio::musicPlaying());
    ASSERT_NE(audio::st().music[c.track].chunk, nullptr);
    EXPECT_EQ(Mix_GetChunk(0), audio::st().music[c.track].chunk);
    EXPECT_EQ(Mix_Playing(0), 1);
    EXPECT_EQ(Mix_Volume(0, -1), 64);
  }
}

// Global because Mix_ChannelFinished takes a plain function pointer with no user data.
int g_musicHalts = 0;
void SDLCALL countMusicHalts(int channel) {
  if (channel == 0) ++g_musicHalts;
}

TEST_F(Dummy, PlayingTrackIsNotRestartedButStoppedOneIs) {
  ASSERT_TRUE(audio::init());
  g_musicHalts = 0;
  Mix_ChannelFinished(countMusicHalts);
  audio::startMusic(1);
  Mix_Chunk* menu = Mix_GetChunk(0);
  audio::startMusic(1);
  audio::startMusic(6);  // same loop as the menu
  EXPECT_EQ(g_musicHalts, 0);

  audio::stopMusic();
  EXPECT_EQ(g_musicHalts, 1);
  EXPECT_FALSE(audio::musicPlaying());
  EXPECT_EQ(Mix_Playing(0), 0);
  // The track number survives stopMusic, so startMusic cannot skip a request on that number alone;
  // it must also see that the music has stopped, or the next call would stay silent.
  EXPECT_EQ(audio::st().currentTrack, 0);

  audio::startMusic(1);
  EXPECT_TRUE(audio::musicPlaying());
  EXPECT_EQ(Mix_Playing(0), 1);
  EXPECT_EQ(Mix_GetChunk(0), menu);  // the cached loop, not a second rendering
  audio::startMusic(2);
  // Moving from track 0 to track 1 ends what channel 0 was playing, which adds the second halt.
  EXPECT_EQ(g_musicHalts, 2);
  // Unhooked here so that the halts from TearDown's shutdown and from later tests no longer reach
  // the counter.
  Mix_ChannelFinished(nullptr);
}

TEST_F(Dummy, ShutdownKeepsTheLastTrackButStopsTheMusic) {
  ASSERT_TRUE(audio::init());
  audio::startMusic(3);
  audio::shutdown();
  EXPECT_FALSE(audio::musicPlaying());
  // Level 3 is track 2, and shutdown keeps that number although the chunks are gone.
  EXPECT_EQ(audio::st().currentTrack, 2);
  // With the device closed this request must not report music as playing, even though the track
  // number matches.
  audio::startMusic(3);
  EXPECT_FALSE(audio::musicPlaying());
}

}  // namespace
