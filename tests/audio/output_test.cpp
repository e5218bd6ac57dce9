// What reaches the device: SDL's "disk" driver writes the mixed output to a file we then read back.
#include "audio/audio.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/audio/child.h"

namespace {

using audio::Sfx;

class Disk : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (std::filesystem::temp_directory_path() / ("mirelto-audio-" + std::to_string(getpid()) + ".raw"))
                .string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
  }
  void TearDown() override {
    audio::shutdown();
    audio::setMusicVolume(0.35);
    audio::setSfxVolume(1.0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
    std::remove(path_.c_str());
  }

  // The device writes 16-bit mono at 22050 Hz, as the mixer asked; read after shutdown flushed it,
  // or while it plays, when the file may still be empty.
  std::vector<int16_t> written() const {
    std::ifstream in(path_, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<int16_t> samples(bytes.size() / 2);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }
  long fileSize() const {
    struct stat s{};
    return stat(path_.c_str(), &s) == 0 ? static_cast<long>(s.st_size) : 0;
  }
  // Waits until the file holds `bytes` more than `from`: the driver runs at the device's pace, and
  // a loaded machine may keep its thread waiting. Past the stdio buffer and the buffer in flight,
  // what comes was mixed after the wait began.
  bool grown(long from, long bytes) const {
    for (int i = 0; i < 3000 && fileSize() < from + bytes; ++i) SDL_Delay(10);
    return fileSize() >= from + bytes;
  }
  static int peak(const std::vector<int16_t>& s, size_t from = 0) {
    int p = 0;
    for (size_t i = from; i < s.size(); ++i) p = std::max(p, std::abs(static_cast<int>(s[i])));
    return p;
  }

  std::string path_;
};

TEST_F(Disk, AnEffectReachesTheDevice) {
  ASSERT_TRUE(audio::init());
  ASSERT_EQ(SDL_GetCurrentAudioDriver(), std::string("disk"));
  audio::play(Sfx::Fanfare);
  ASSERT_TRUE(grown(fileSize(), 16384)) << "the driver wrote nothing";
  audio::shutdown();
  const auto s = written();
  ASSERT_GT(s.size(), 2048u);
  EXPECT_GT(peak(s), 3000);
}

TEST_F(Disk, MusicIsSilentAtVolumeZeroAndAudibleOnceRaised) {
  audio::setMusicVolume(0);
  ASSERT_TRUE(audio::init());
  audio::startMusic(1);
  ASSERT_TRUE(grown(fileSize(), 16384)) << "the driver wrote nothing";
  EXPECT_TRUE(audio::musicPlaying());
  audio::shutdown();
  const auto silent = written();
  ASSERT_GT(silent.size(), 2048u);
  EXPECT_EQ(peak(silent), 0);

  ASSERT_TRUE(audio::init());
  audio::startMusic(1);
  ASSERT_TRUE(grown(0, 4096)) << "the driver wrote nothing";
  audio::setMusicVolume(1);
  ASSERT_TRUE(grown(fileSize(), 16384)) << "the driver stopped writing";
  audio::shutdown();
  EXPECT_GT(peak(written()), 3000);
}

void onUsr1(int) { audio::silenceFromSignal(); }

TEST_F(Disk, SilenceFromASignalHandlerMutesTheOutput) {
  audio::setMusicVolume(1);
  ASSERT_TRUE(audio::init());
  audio::startMusic(1);
  // The music must be heard before the signal, whatever its opening and the machine's load.
  bool heard = false;
  for (int i = 0; i < 3000 && !heard; ++i) {
    heard = peak(written()) > 3000;
    if (!heard) SDL_Delay(10);
  }
  ASSERT_TRUE(heard) << "no music reached the device before the signal";
  auto* old = std::signal(SIGUSR1, onUsr1);
  std::raise(SIGUSR1);
  std::signal(SIGUSR1, old);
  // What was mixed before the signal and not yet in the file is at most the stdio buffer (8 KiB)
  // and the device buffer in flight; past twice that, the tail was certainly mixed after it.
  ASSERT_TRUE(grown(fileSize(), 32768)) << "the driver stopped writing";
  audio::shutdown();
  const auto s = written();
  ASSERT_GT(s.size(), 4096u);
  EXPECT_EQ(peak(s, s.size() - 2048), 0);

  // The next opening plays again.
  ASSERT_TRUE(audio::init());
  audio::play(Sfx::Fanfare);
  ASSERT_TRUE(grown(fileSize(), 16384)) << "the driver wrote nothing";
  audio::shutdown();
  EXPECT_GT(peak(written()), 3000);
}

TEST(NoDevice, GameCarriesOnSilentlyWithOneAudioLine) {
  struct Case {
    const char* driver;
    const char* file;  // for the disk driver
    const char* line;
  };
  const Case cases[] = {
      {"no-such-driver", nullptr, "[audio] kein Ton-Subsystem: "},
      // The driver exists but cannot open its output.
      {"disk", "/nonexistent-dir/out.raw", "[audio] Mix_OpenAudio: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    const audiotest::ChildResult r = audiotest::runInChild([&] {
      setenv("SDL_AUDIODRIVER", c.driver, 1);
      if (c.file) setenv("SDL_DISKAUDIOFILE", c.file, 1);
      if (audio::init()) return 1;
      if (SDL_WasInit(SDL_INIT_AUDIO) != 0) return 2;
      audio::setMusicVolume(0.8);
      audio::play(Sfx::Pick);
      audio::startMusic(1);
      if (audio::musicPlaying() || audio::musicVolume() != 0.8) return 3;
      audio::stopMusic();
      audio::shutdown();
      return 0;
    });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.rfind(c.line, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

}  // namespace
