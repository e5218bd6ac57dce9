// What the speakers get while the demonstration plays: the mixed output of SDL's disk driver,
// read from a pipe in step with the frames so that effects land where a real run puts them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "audio/audio.h"
#include "audio/synth.h"
#include "tests/game/harness.h"

namespace gametest {
namespace {

using ui::Game;

// The disk driver writes into a pipe that this test reads. With no delay asked of the driver the
// mixer runs exactly as fast as the test reads, a small pipe keeps it only a few buffers ahead of
// the frames, and an effect started in a frame is mixed into the next buffer, as on a real device.
class DiskOutput : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    path_ = (std::filesystem::temp_directory_path() / ("mirelto-mix-" + std::to_string(getpid()) + ".pipe"))
                .string();
    ::unlink(path_.c_str());
    ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    // Opened for reading first, without blocking, so that the driver's open for writing succeeds.
    fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd_, 0);
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    ::fcntl(fd_, F_SETPIPE_SZ, 4096);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    ASSERT_TRUE(audio::init());
    ASSERT_EQ(audio::st().channels, 1);
  }

  void TearDown() override {
    // The driver's thread may be waiting on a full pipe: keep reading until it has closed its end.
    std::thread drain([fd = fd_] {
      char sink[4096];
      while (fd >= 0 && ::read(fd, sink, sizeof sink) > 0) {
      }
    });
    audio::shutdown();
    drain.join();
    if (fd_ >= 0) ::close(fd_);
    ::unlink(path_.c_str());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    GameTest::TearDown();
  }

  // Reads the mixed output until it holds the given number of samples from the start.
  void readUpTo(std::size_t samples) {
    while (bytes_.size() < 2 * samples) {
      char buf[4096];
      const std::size_t want = std::min(sizeof buf, 2 * samples - bytes_.size());
      const ssize_t got = ::read(fd_, buf, want);
      ASSERT_GT(got, 0) << "the driver stopped writing";
      bytes_.insert(bytes_.end(), buf, buf + got);
    }
  }

  // Signed 16-bit samples, as the mixer was opened.
  int16_t sample(std::size_t i) const {
    int16_t v;
    std::memcpy(&v, &bytes_[2 * i], 2);
    return v;
  }

  std::string path_;
  int fd_ = -1;
  std::vector<char> bytes_;
};

// At the default volumes the loudest moments of play are a match: its chord, the bursts of its
// stones and the music under them. Together they must stay below full scale, where the mixer
// clips the sum and a match crackles, at any frame rate.
TEST_F(DiskOutput, AMinuteOfTheDemonstrationStaysBelowFullScale) {
  struct Case {
    unsigned seed;  // picks the demonstrated level and the solver's moves
    int hz;
  };
  const Case cases[] = {{12345, 60}, {7, 144}, {2026, 60}};
  const store::Settings defaults;
  audio::setMusicVolume(defaults.musicVolume);
  audio::setSfxVolume(defaults.sfxVolume);
  const std::size_t rate = static_cast<std::size_t>(audio::st().rate);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << " at " << c.hz << " Hz");
    game = std::make_unique<Game>();
    game->rng.seed(c.seed);
    ui::sound::startMusic(1);
    const std::size_t from = bytes_.size() / 2;
    const double dt = 1.0 / c.hz;
    double demonstrated = 0;
    std::size_t frameCount = 0;
    int matches = 0;
    while (demonstrated < 60) {
      // A cleared board ends a demonstration early: the next one starts playing at once.
      if (!game->attract) {
        game->attract = true;
        game->attractSection = 2;
        game->sectionTime = 10;
      }
      clearSounds();
      frame({}, dt);
      matches += count(audio::Sfx::Match);
      if (game->attract && game->attractSection == 1) demonstrated += dt;
      ++frameCount;
      readUpTo(from + frameCount * rate / static_cast<std::size_t>(c.hz));
      if (HasFatalFailure()) return;
    }
    int peak = 0;
    std::size_t fullScale = 0;
    for (std::size_t i = from; i < bytes_.size() / 2; ++i) {
      const int v = std::abs(static_cast<int>(sample(i)));
      peak = std::max(peak, v);
      fullScale += v >= 32767;
    }
    RecordProperty("peak_seed_" + std::to_string(c.seed), peak);
    RecordProperty("fullscale_seed_" + std::to_string(c.seed), static_cast<int>(fullScale));
    RecordProperty("matches_seed_" + std::to_string(c.seed), matches);
    EXPECT_GT(matches, 5) << "the solver should have matched stones in a minute";
    EXPECT_EQ(fullScale, 0u) << "peak " << peak;
  }
}

}  // namespace
}  // namespace gametest
