// A gamepad in the real frame loop under X: plugged in at start, out and in again while the game
// runs, ending the demonstration, and pausing and resuming a calm level.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/app/child.h"
#include "tests/app/focus_thief.h"
#include "tests/support/xvfb.h"

namespace {

using apptest::Child;

constexpr char kPlugged[] = "[gamepad] angeschlossen: Virtual Controller";
constexpr char kUnplugged[] = "[gamepad] getrennt: Virtual Controller";
constexpr char kLevelStart[] = "[mirelto] Level ";
constexpr char kAutoPause[] = "[mirelto] automatische Pause";

// The game's loop with a virtual pad (see pad_probe.cpp), in a 640x480 window on its own X server
// and data folder.
class PadGame {
 public:
  PadGame() : x_(1024, 768) {
    std::filesystem::create_directories(tmp_.path() + "/data/Mirelto");
    apptest::writeFile(tmp_.path() + "/data/Mirelto/settings.json", "{\"windowW\":640,\"windowH\":480}");
    apptest::writeFile(script(), "");
  }

  bool ok() const { return x_.ok(); }
  const std::string& display() const { return x_.display(); }

  void start(bool padAtStart, const std::vector<std::string>& more = {}) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> env{"DISPLAY=" + x_.display(), "XDG_DATA_HOME=" + tmp_.path() + "/data",
                                 "SDL_AUDIODRIVER=dummy", "MIRELTO_DEBUG=1", "MIRELTO_STATS", "MIRELTO_AUTOPLAY",
                                 "MIRELTO_PAD_SCRIPT=" + script(),
                                 padAtStart ? "MIRELTO_PAD_AT_START=1" : "MIRELTO_PAD_AT_START",
                                 "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"};
    env.insert(env.end(), more.begin(), more.end());
    game_ = std::make_unique<Child>(std::vector<std::string>{MIRELTO_BINARY_DIR "/tests/app/pad_probe"}, env,
                                    tmp_.path());
  }
  Child& game() { return *game_; }

  std::string waitForWindow() {
    apptest::waitUntil(30, [&] {
      window_ = xdotool("search --onlyvisible --name '^Mirelto$'");
      window_ = window_.substr(0, window_.find('\n'));
      return !window_.empty() || !game_->running();
    });
    return window_;
  }

  std::string xdotool(const std::string& args) const {
    return apptest::shell("DISPLAY=" + x_.display() + " xdotool " + args + " 2>/dev/null");
  }
  void click(int x, int y) const {
    xdotool("mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  }
  // The toolkit drops a pad's presses while none of the program's windows has the focus, as a
  // keyboard's go elsewhere; and it takes a focus change as final only after a moment.
  void focus() const {
    xdotool("windowfocus --sync " + window_);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }

  // Sends one command to the pad and waits until it is done; true if it worked.
  bool pad(const std::string& command) {
    const size_t before = lines("[probe] ").size();
    std::ofstream(script(), std::ios::app) << command << "\n";
    return waitForLine("[probe] ", before, 15) == "[probe] erledigt: " + command;
  }

  std::vector<std::string> lines(const std::string& prefix) const {
    std::vector<std::string> found;
    const std::string text = game_->err();
    for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
      if (text.compare(at, prefix.size(), prefix) == 0) found.push_back(text.substr(at, nl - at));
    return found;
  }

  // Waits until more than `already` lines start with prefix; returns the newest, empty on timeout.
  std::string waitForLine(const std::string& prefix, size_t already, double timeout = 30) const {
    std::string line;
    apptest::waitUntil(timeout, [&] {
      const std::vector<std::string> now = lines(prefix);
      if (now.size() > already) line = now.back();
      return !line.empty();
    });
    return line;
  }

  int stop() {
    game_->signal(SIGTERM);
    return game_->wait(30);
  }

 private:
  std::string script() const { return tmp_.path() + "/pad.txt"; }

  testsupport::Xvfb x_;
  apptest::TempDir tmp_;
  std::unique_ptr<Child> game_;
  std::string window_;
};

void expectCleanEnd(PadGame& g) {
  const int status = g.stop();
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << g.game().err();
  EXPECT_EQ(WEXITSTATUS(status), 0) << g.game().err();
  for (const char* mark : {"ERROR: AddressSanitizer", "runtime error:", "abgestuerzt"})
    EXPECT_EQ(g.game().err().find(mark), std::string::npos) << g.game().err();
}

TEST(PadInTheRealLoop, PluggedInAtStartOutAndInWhileRunningAndAnyButtonEndsTheDemonstration) {
  PadGame g;
  ASSERT_TRUE(g.ok());
  g.start(true);
  ASSERT_FALSE(g.waitForWindow().empty()) << g.game().err();
  ASSERT_FALSE(g.waitForLine(kPlugged, 0, 10).empty()) << "the pad present at start\n" << g.game().err();

  for (size_t round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(g.pad("detach")) << g.game().err();
    ASSERT_FALSE(g.waitForLine(kUnplugged, round - 1, 10).empty()) << g.game().err();
    ASSERT_TRUE(g.pad("attach")) << g.game().err();
    ASSERT_FALSE(g.waitForLine(kPlugged, round, 10).empty()) << g.game().err();
  }
  EXPECT_EQ(g.lines(kPlugged).size(), 3u) << "a pad is announced once each time it comes\n" << g.game().err();

  // The idle menu starts the demonstration after a while; the pad plugged in last ends it with
  // its guide button, which stands for no key of the game.
  g.focus();
  const bool showing = apptest::waitUntil(40, [&] {
    for (const std::string& report : g.lines("[mirelto] Bildschirm "))
      if (report.find(", Vorfuehrung 1/") != std::string::npos) return true;
    return false;
  });
  ASSERT_TRUE(showing) << g.game().err();
  const size_t ended = g.lines("[mirelto] Vorfuehrung abgebrochen (Eingabe)").size();
  ASSERT_TRUE(g.pad("tap guide")) << g.game().err();
  EXPECT_FALSE(g.waitForLine("[mirelto] Vorfuehrung abgebrochen (Eingabe)", ended, 10).empty()) << g.game().err();

  expectCleanEnd(g);
}

double clockOf(const std::string& autoPauseLine) {
  const size_t at = autoPauseLine.find("Uhr ");
  return at == std::string::npos ? -1 : std::atof(autoPauseLine.c_str() + at + 4);
}

// Start pauses and resumes. A focus loss pauses a running level and says so with its clock, and
// says nothing of a level paused already: that tells a running level from a paused one. Each
// press comes after a still spell, when frames come calm and the loop waits long between them.
TEST(PadInTheRealLoop, StartPausesAndResumesACalmLevel) {
  PadGame g;
  ASSERT_TRUE(g.ok());
  g.start(false);
  const std::string window = g.waitForWindow();
  ASSERT_FALSE(window.empty()) << g.game().err();
  apptest::FocusThief thief(g.display());
  ASSERT_TRUE(thief.ok());
  ASSERT_TRUE(g.pad("attach")) << g.game().err();

  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  g.click(320, 220);  // NEW GAME
  ASSERT_FALSE(g.waitForLine(kLevelStart, 0).empty()) << g.game().err();
  g.xdotool("mousemove --window " + window + " 2 470");  // off the board, then still
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));

  g.focus();
  thief.steal();
  const double first = clockOf(g.waitForLine(kAutoPause, 0, 10));
  ASSERT_GT(first, 0) << "the level was running\n" << g.game().err();

  g.focus();
  ASSERT_TRUE(g.pad("tap start")) << g.game().err();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  thief.steal();
  const double second = clockOf(g.waitForLine(kAutoPause, 1, 10));
  ASSERT_GT(second, 0) << "Start did not resume the level\n" << g.game().err();
  EXPECT_LT(second, first) << "the resumed level's clock stood";

  g.focus();
  ASSERT_TRUE(g.pad("tap start")) << g.game().err();  // resumed after the focus loss's pause
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_TRUE(g.pad("tap start")) << g.game().err();
  thief.steal();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(g.lines(kAutoPause).size(), 2u) << "Start did not pause the level\n" << g.game().err();

  expectCleanEnd(g);
}

}  // namespace
