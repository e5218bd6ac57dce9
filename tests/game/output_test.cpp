// What the speakers get while the demonstration plays: the mixed output of SDL's disk driver,
// read from a pipe in step with the frames so that effects land where a real run puts them.
#include <SDL2/SDL_mixer.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "audio/audio.h"
#include "audio/synth.h"
#include "tests/game/harness.h"

namespace gametest {
namespace {

using ui::Game;

// Samples the mixer has mixed since the device opened, counted on the mixer's own thread after
// each buffer, with the buffer's length.
std::atomic<std::size_t> g_mixed{0};
std::atomic<std::size_t> g_buffer{0};

void SDLCALL countMixed(int, void*, int len, void*) {
  g_buffer = static_cast<std::size_t>(len) / 2;
  g_mixed += static_cast<std::size_t>(len) / 2;
}

// SDL's thread that mixes and writes the output, by the name SDL gives it; 0 if there is none.
pid_t mixerThread() {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.rfind("SDLAudioP", 0) == 0)
      return static_cast<pid_t>(std::stol(task.path().filename().string()));
  }
  return 0;
}

// Whether the thread sleeps in write(2), which for the disk driver is its write to the full pipe.
bool waitsInWrite(pid_t tid) {
  const std::string dir = "/proc/self/task/" + std::to_string(tid);
  std::ifstream syscall(dir + "/syscall"), stat(dir + "/stat");
  long number = -1;
  std::string stats;
  if (!(syscall >> number) || !std::getline(stat, stats)) return false;
  // The state follows the name, which is in parentheses and may hold spaces.
  const size_t close = stats.rfind(')');
  return number == SYS_write && close != std::string::npos && close + 2 < stats.size() && stats[close + 2] == 'S';
}

// The disk driver writes into a pipe that this test reads; with no delay asked of the driver the
// mixer runs exactly as fast as the test reads. It can run ahead of the reads only as far as the
// pipe, the driver's stdio buffer in front of it and the buffer in its hand hold, and it gets there
// only when its thread is given the time. The test reads the pipe a whole page at a time and then
// waits until the mixer has mixed again and sleeps in its write to the full pipe: the mixer stands
// still whenever a frame runs, however loaded the machine, and an effect started in a frame is
// mixed into a buffer right after the next read, as on a real device. A mixer left behind would
// instead gather the effects of many frames into one buffer, all in phase, as no real run does.
// How far ahead it stands then depends on where stdio flushes, between a page and the buffer in
// hand, and that and the stdio buffer besides.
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
    page_ = static_cast<std::size_t>(::fcntl(fd_, F_GETPIPE_SZ));
    ASSERT_EQ(page_, 4096u) << "the pipe must hold one page, which the driver fills and the test reads whole";
    struct stat fifo {};
    ASSERT_EQ(::fstat(fd_, &fifo), 0);
    // The driver writes through stdio, which buffers a pipe by its block size (BUFSIZ at most).
    const std::size_t stdioBytes = std::min<std::size_t>(static_cast<std::size_t>(fifo.st_blksize), BUFSIZ);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    // Counting from the device's first buffer on: the mixer keeps a post effect across the open.
    g_mixed = 0;
    ASSERT_NE(Mix_RegisterEffect(MIX_CHANNEL_POST, countMixed, nullptr, nullptr), 0) << Mix_GetError();
    ASSERT_TRUE(audio::init());
    ASSERT_EQ(audio::st().channels, 1);
    ASSERT_TRUE(eventually([] { return g_buffer > 0; })) << "the mixer mixed nothing";
    mixer_ = mixerThread();
    ASSERT_NE(mixer_, 0) << "no thread of SDL's mixes";
    minLead_ = page_ / 2 + g_buffer;
    maxLead_ = (page_ + stdioBytes) / 2 + g_buffer;
    waitForMixer(0);
  }

  void TearDown() override {
    // The driver's thread may be waiting on a full pipe: keep reading until it has closed its end.
    std::thread drain([fd = fd_] {
      char sink[4096];
      while (fd >= 0 && ::read(fd, sink, sizeof sink) > 0) {
      }
    });
    Mix_UnregisterEffect(MIX_CHANNEL_POST, countMixed);
    audio::shutdown();
    drain.join();
    if (fd_ >= 0) ::close(fd_);
    ::unlink(path_.c_str());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    GameTest::TearDown();
  }

  // Polls for up to 60 seconds: a loaded machine may leave the mixer's thread waiting long.
  static bool eventually(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  // The mixer has mixed more than `before` and waits on the full pipe, as far ahead of the reads
  // as the pipe and its buffers let it, until the next read.
  void waitForMixer(std::size_t before) {
    ASSERT_TRUE(eventually([&] { return g_mixed > before && waitsInWrite(mixer_); }))
        << "the mixer stopped at " << g_mixed << ", after " << before << ", without waiting on the pipe";
    const std::size_t read = bytes_.size() / 2, mixed = g_mixed;
    ASSERT_GE(mixed, read + minLead_) << "the mixer waits on a pipe that is not full";
    ASSERT_LE(mixed, read + maxLead_)
        << "the mixer ran further ahead of the reads than the pipe and its buffers hold";
  }

  // Reads the mixed output, whole pages, until it holds the given number of samples from the
  // start; then the mixer has mixed as far as the reads let it.
  void readUpTo(std::size_t samples) {
    if (bytes_.size() >= 2 * samples) return;
    const std::size_t before = g_mixed;
    while (bytes_.size() < 2 * samples) {
      const std::size_t pageEnd = bytes_.size() + page_;
      while (bytes_.size() < pageEnd) {
        char buf[4096];
        const ssize_t got = ::read(fd_, buf, pageEnd - bytes_.size());
        ASSERT_GT(got, 0) << "the driver stopped writing";
        bytes_.insert(bytes_.end(), buf, buf + got);
      }
    }
    waitForMixer(before);
  }

  // Signed 16-bit samples, as the mixer was opened.
  int16_t sample(std::size_t i) const {
    int16_t v;
    std::memcpy(&v, &bytes_[2 * i], 2);
    return v;
  }

  std::string path_;
  int fd_ = -1;
  std::size_t page_ = 0;  // bytes
  pid_t mixer_ = 0;
  std::size_t minLead_ = 0, maxLead_ = 0;  // samples the mixer stands ahead of the reads between frames
  std::vector<char> bytes_;
};

// At the default volumes the loudest moments of play are a match: its chord, the bursts of its
// stones and the music under them. Together they must stay below full scale, where the mixer
// clips the sum and a match crackles, at any frame rate: down to the longest frame the loop makes
// (it takes at most 0.1 s a frame, as after a stall), whose effects all start in one buffer.
TEST_F(DiskOutput, AMinuteOfTheDemonstrationStaysBelowFullScale) {
  struct Case {
    unsigned seed;  // picks the demonstrated level and the solver's moves
    int hz;
  };
  const Case cases[] = {{12345, 60}, {7, 144}, {2026, 60}, {50, 10}};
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
      const std::size_t mixed = g_mixed;
      frame({}, dt);
      ASSERT_EQ(g_mixed, mixed) << "the mixer mixed while a frame ran";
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
