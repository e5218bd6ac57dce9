// The device on a real sound server of the test's own: its output removed, another added, and the
// music going on out of the new one where it was, at the volumes it had.
#include "audio/audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "audio/synth.h"

namespace {

namespace fs = std::filesystem;

// What the audio worker reported, in order; it reports from its own thread.
std::mutex g_seenMutex;
std::vector<audio::DeviceChange> g_seen;

void record(const audio::DeviceChange& c) {
  const std::lock_guard<std::mutex> hold(g_seenMutex);
  g_seen.push_back(c);
}

std::vector<audio::DeviceChange> seen() {
  const std::lock_guard<std::mutex> hold(g_seenMutex);
  return g_seen;
}

bool onPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "";
  for (size_t at = 0; at <= rest.size();) {
    const size_t end = std::min(rest.find(':', at), rest.size());
    if (access((rest.substr(at, end - at) + "/" + program).c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

// A program started with its standard output in `out` and its standard error in `log`.
pid_t spawn(const std::vector<std::string>& argv, const std::string& out, const std::string& log) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int e = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  dup2(o, STDOUT_FILENO);
  dup2(e, STDERR_FILENO);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

int finish(pid_t pid, int sig) {
  if (pid <= 0) return -1;
  if (sig) kill(pid, sig);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

long sizeOf(const std::string& path) {
  struct stat s{};
  return stat(path.c_str(), &s) == 0 ? static_cast<long>(s.st_size) : 0;
}

class PulseServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!onPath("pulseaudio") || !onPath("pactl") || !onPath("parec"))
      GTEST_SKIP() << "pulseaudio and pulseaudio-utils are not installed (scripts/deps.sh installs them)";
    dir_ = (fs::temp_directory_path() / ("pa-" + std::to_string(getpid()))).string();
    fs::create_directories(dir_);
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::replace);
    std::ofstream(dir_ + "/server.pa") << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << dir_
                                       << "/native\n";
    // No client may start a server of its own, on this folder or the desktop's.
    std::ofstream(dir_ + "/client.conf") << "autospawn = no\n";
    // Everything the server and its clients keep goes into the test's folder, the cookie in HOME too.
    for (const char* name : {"XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH", "HOME"})
      setenv(name, dir_.c_str(), 1);
    setenv("PULSE_SERVER", ("unix:" + dir_ + "/native").c_str(), 1);
    setenv("PULSE_CLIENTCONFIG", (dir_ + "/client.conf").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    server_ = spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "-F",
                     dir_ + "/server.pa"},
                    "/dev/null", dir_ + "/server.log");
    bool up = false;
    for (int i = 0; i < 200 && !up; ++i) {
      up = pactl({"info"}) == 0;
      if (!up) SDL_Delay(50);
    }
    ASSERT_TRUE(up) << "the sound server did not answer: " << log();
    audio::setDeviceListener(record);
  }

  void TearDown() override {
    audio::shutdown();
    audio::setDeviceListener(nullptr);
    audio::setMusicVolume(0.35);
    audio::setSfxVolume(1.0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    finish(server_, SIGTERM);
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  std::string log() const {
    std::ifstream in(dir_ + "/server.log");
    return {std::istreambuf_iterator<char>(in), {}};
  }

  int pactl(const std::vector<std::string>& args, const std::string& out = "/dev/null") const {
    std::vector<std::string> argv{"pactl"};
    argv.insert(argv.end(), args.begin(), args.end());
    return finish(spawn(argv, out, dir_ + "/pactl.log"), 0);
  }

  // The module's index, -1 when it did not load.
  int loadSink(const std::string& name) const {
    const std::string out = dir_ + "/index";
    if (pactl({"load-module", "module-null-sink", "sink_name=" + name}, out) != 0) return -1;
    std::ifstream in(out);
    int index = -1;
    in >> index;
    return index;
  }

  // The loudest sample of the next `bytes` that come out of a sink, recorded from its monitor as
  // the game mixes it: 16-bit mono at 22050 Hz. -1 when nothing came.
  int peakOutOf(const std::string& sink, long bytes) const {
    const std::string file = dir_ + "/" + sink + ".raw";
    const pid_t rec = spawn({"parec", "-d", sink + ".monitor", "--format=s16le", "--rate=22050", "--channels=1",
                             "--latency-msec=20"},
                            file, dir_ + "/parec.log");
    for (int i = 0; i < 1000 && sizeOf(file) < bytes; ++i) SDL_Delay(10);
    finish(rec, SIGKILL);  // it need not end its stream: what it wrote is in the file
    std::ifstream in(file, std::ios::binary);
    std::vector<char> raw{std::istreambuf_iterator<char>(in), {}};
    if (static_cast<long>(raw.size()) < bytes) return -1;
    int peak = 0;
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
      const int16_t v = static_cast<int16_t>(static_cast<uint8_t>(raw[i]) | (static_cast<uint8_t>(raw[i + 1]) << 8));
      peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    return peak;
  }

  // Hands SDL's device events to audio as the frame loop does, until `what` was reported or the
  // tries (of 10 ms) ran out.
  bool waitFor(const char* what, std::string& saw, int tries = 2000) const {
    for (int i = 0; i < tries; ++i) {
      SDL_Event ev;
      while (SDL_PollEvent(&ev))
        if (ev.type == SDL_AUDIODEVICEADDED || ev.type == SDL_AUDIODEVICEREMOVED) audio::onDeviceEvent(ev.adevice);
      saw.clear();
      for (const audio::DeviceChange& c : seen()) {
        saw += std::string(c.change) + " ";
        if (std::string(c.change) == what) return true;
      }
      SDL_Delay(10);
    }
    return false;
  }

  std::string dir_;
  pid_t server_ = -1;
};

// The server moves a stream to its default sink by itself when another remains; the game then has
// nothing to do, and must not reopen needlessly.
TEST_F(PulseServer, MusicFollowsTheOutputToTheNextSinkAtItsPlaceAndVolumes) {
  struct Case {
    const char* name;
    bool secondBeforeRemoval;  // else there is no output at all until it comes
  };
  const Case cases[] = {{"the next sink comes later", false}, {"another sink is there", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      const std::lock_guard<std::mutex> hold(g_seenMutex);
      g_seen.clear();
    }
    const int first = loadSink("first");
    ASSERT_GE(first, 0) << log();
    audio::setMusicVolume(0.8);
    audio::setSfxVolume(0.6);
    ASSERT_TRUE(audio::init());
    ASSERT_EQ(std::string(SDL_GetCurrentAudioDriver()), "pulseaudio");
    audio::startMusic(2);
    const int before = peakOutOf("first", 22050);
    EXPECT_GT(before, 2000) << "the first sink heard no music";

    int second = -1;
    if (c.secondBeforeRemoval) second = loadSink("second");
    ASSERT_EQ(pactl({"unload-module", std::to_string(first)}), 0);
    std::string saw;
    double at = -1;
    double musicVolume = 0.8;
    if (!c.secondBeforeRemoval) {
      ASSERT_TRUE(waitFor("lost", saw)) << "saw: " << saw;
      at = seen().front().musicAt;
      EXPECT_GT(at, 0.0) << "the music had not moved on before the device went";
      ASSERT_TRUE(waitFor("silent", saw)) << "saw: " << saw;
      // Asked while no output exists: kept for the next one.
      audio::play(audio::Sfx::Pick);
      audio::setMusicVolume(0.7);
      musicVolume = 0.7;
      second = loadSink("second");
      ASSERT_GE(second, 0) << log();
      ASSERT_TRUE(waitFor("reopened", saw)) << "saw: " << saw;
      const audio::DeviceChange reopened = seen().back();
      EXPECT_EQ(std::string(reopened.driver), "pulseaudio");
      EXPECT_EQ(reopened.musicAt, at);
    }
    ASSERT_GE(second, 0) << log();
    {
      audio::State& s = audio::st();
      const std::lock_guard<std::mutex> hold(s.mutex);
      EXPECT_TRUE(s.open);
      EXPECT_TRUE(s.musicOn);
      EXPECT_EQ(s.currentTrack, 1);
      EXPECT_EQ(Mix_GetChunk(audio::kMusicChannel), s.music[1].chunk);
      EXPECT_EQ(Mix_Volume(audio::kMusicChannel, -1), audio::mixVolume(musicVolume));
      // A resumed loop starts where it was left: its buffer turned by that many frames.
      if (at >= 0) {
        EXPECT_NEAR(static_cast<double>(s.musicShift[1]) / s.rate, at, 1.0 / s.rate);
      }
    }
    EXPECT_EQ(audio::sfxVolume(), 0.6);
    const int after = peakOutOf("second", 88200);
    EXPECT_GT(after, 2000) << "the second sink heard no music";
    // Events were handed over all along, so a reopen would have been seen by now.
    if (c.secondBeforeRemoval) {
      waitFor("none", saw, 100);
      EXPECT_EQ(saw, "") << "the game reopened a device the server had moved";
    }
    std::printf("[ heard    ] %s: peak %d out of the first sink, %d out of the second; music resumed at %.3f s\n",
                c.name, before, after, at);
    audio::shutdown();
    ASSERT_EQ(pactl({"unload-module", std::to_string(second)}), 0);
  }
}

}  // namespace
