// The game binary itself: command line, window placement, settings on exit, signals, F11, Ctrl+Q.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "store/json.h"
#include "tests/app/child.h"
#include "tests/app/framed_window.h"
#include "tests/support/xvfb.h"

namespace {

const std::string kGame = MIRELTO_BINARY_DIR "/app/mirelto";

const char kHelp[] =
    "Mirelto 1.0.1 — Steine-Puzzle\n"
    "  --version    Version ausgeben\n"
    "  --fullscreen im Vollbild starten\n"
    "  --windowed   im Fenster starten\n";
const char kVersion[] = "Mirelto 1.0.1 (Build 1)\n";
const char kStatsFormat[] = "[stats] %3d fps   CPU %5.1f ms   GPU %5.1f ms   %d Kopien  %d Texturen  %dx%d\n";

// The first whole line of text that starts with prefix, with its line feed; empty if none.
std::string firstLine(const std::string& text, const std::string& prefix) {
  for (size_t at = 0; at < text.size();) {
    const size_t nl = text.find('\n', at);
    if (nl == std::string::npos) break;
    if (text.compare(at, prefix.size(), prefix) == 0) return text.substr(at, nl + 1 - at);
    at = nl + 1;
  }
  return {};
}

TEST(CommandLine, InformationalOptionsAnswerAndExit) {
  struct Case {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{"--version"}, kVersion},
      {{"--help"}, kHelp},
      {{"--help", "--version"}, kHelp},
      {{"--version", "--help"}, kVersion},
      {{"--bogus", "--fullscreen", "--version"}, kVersion},
  };
  for (const Case& c : cases) {
    apptest::TempDir tmp;
    std::vector<std::string> argv{kGame};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // No display and a data home that must stay untouched: the answer comes before anything starts.
    apptest::Child child(argv, {"DISPLAY", "XDG_DATA_HOME=" + tmp.path() + "/data"}, tmp.path());
    const int status = child.wait(20);
    SCOPED_TRACE(c.args[0]);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(child.out(), c.out);
    EXPECT_EQ(child.err(), "");
    EXPECT_FALSE(apptest::fileExists(tmp.path() + "/data"));
  }
}

struct Geometry {
  int x = -1, y = -1, w = -1, h = -1;
  bool operator==(const Geometry&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Geometry& g) {
  return os << g.w << "x" << g.h << "+" << g.x << "+" << g.y;
}

// One private X server per test, with a known screen size and no window manager.
class GameWindow : public ::testing::Test {
 protected:
  static constexpr int kScreenW = 1920, kScreenH = 1080;

  void SetUp() override {
    ASSERT_TRUE(x_.ok()) << "Xvfb did not start";
    x_.exportDisplay();
  }

  std::string dataHome() const { return tmp_.path() + "/data"; }
  std::string settingsPath() const { return dataHome() + "/Mirelto/settings.json"; }
  std::string settingsText() const { return apptest::readFile(settingsPath()); }

  void storeSettings(const std::string& json) const {
    std::filesystem::create_directories(dataHome() + "/Mirelto");
    apptest::writeFile(settingsPath(), json);
  }

  std::unique_ptr<apptest::Child> start(const std::vector<std::string>& args = {},
                                        const std::vector<std::string>& env = {}) const {
    std::vector<std::string> argv{kGame};
    argv.insert(argv.end(), args.begin(), args.end());
    // In the sanitizer build LeakSanitizer would fail every normal exit on memory that D-Bus keeps
    // after SDL_Quit, reached through libraries SDL has already unloaded.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> fullEnv{"XDG_DATA_HOME=" + dataHome(), "SDL_AUDIODRIVER=dummy", "MIRELTO_STATS",
                                     "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"};
    fullEnv.insert(fullEnv.end(), env.begin(), env.end());
    return std::make_unique<apptest::Child>(argv, fullEnv, tmp_.path());
  }

  // The id of the game's window titled exactly "Mirelto", once it is mapped; empty if none appears.
  // Asked by process: the X server may still show the window of a game that has just ended.
  std::string waitForWindow(const apptest::Child& game) const {
    std::string id;
    const std::string search =
        "xdotool search --all --onlyvisible --pid " + std::to_string(game.pid()) + " --name '^Mirelto$' 2>/dev/null";
    apptest::waitUntil(60, [&] {
      id = apptest::shell(search);
      id = id.substr(0, id.find('\n'));
      return !id.empty();
    });
    return id;
  }

  static Geometry geometry(const std::string& id) {
    Geometry g;
    const std::string text = apptest::shell("xdotool getwindowgeometry " + id + " 2>/dev/null");
    const size_t pos = text.find("Position: "), size = text.find("Geometry: ");
    if (pos == std::string::npos || size == std::string::npos) return g;
    std::sscanf(text.c_str() + pos, "Position: %d,%d", &g.x, &g.y);
    std::sscanf(text.c_str() + size, "Geometry: %dx%d", &g.w, &g.h);
    return g;
  }

  // The window settles asynchronously; wait for the expected geometry and return the last one seen.
  static Geometry settledGeometry(const std::string& id, const Geometry& expected) {
    Geometry g;
    apptest::waitUntil(20, [&] { return (g = geometry(id)) == expected; });
    return g;
  }

  void key(const std::string& id, const std::string& keys) const {
    apptest::shell("xdotool windowfocus --sync " + id + " key --clearmodifiers " + keys + " 2>/dev/null");
  }

  static void expectExitZero(apptest::Child& child) {
    const int status = child.wait(20);
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << child.err();
    EXPECT_EQ(WEXITSTATUS(status), 0) << child.err();
  }

  testsupport::Xvfb x_{kScreenW, kScreenH};
  apptest::TempDir tmp_;
};

constexpr int kCentredW = 900, kCentredH = 760;

TEST_F(GameWindow, OpensAtStoredGeometryKeptOnTheDisplay) {
  struct Case {
    const char* name;
    const char* stored;  // the settings file's members, as a hand-edited file might hold them
    Geometry expected;
  } cases[] = {
      {"no file: default size, centred", nullptr,
       {(kScreenW - kCentredW) / 2, (kScreenH - kCentredH) / 2, kCentredW, kCentredH}},
      {"too large for the display, x undefined: clamped and centred",
       R"({"windowW":3000,"windowH":2000,"windowX":-1000000,"windowY":300})", {10, 30, 1900, 1020}},
      {"left of and above the display", R"({"windowW":800,"windowH":600,"windowX":-5000,"windowY":-10})",
       {0, 0, 800, 600}},
      {"at the top edge: kept there", R"({"windowW":800,"windowH":600,"windowX":40,"windowY":0})",
       {40, 0, 800, 600}},
      {"right of and below the display", R"({"windowW":800,"windowH":600,"windowX":5000,"windowY":5000})",
       {kScreenW - 800, kScreenH - 600, 800, 600}},
      {"inside: kept as stored", R"({"windowW":700,"windowH":500,"windowX":123,"windowY":234})",
       {123, 234, 700, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stored) storeSettings(c.stored);
    auto game = start();
    const std::string id = waitForWindow(*game);
    ASSERT_FALSE(id.empty()) << game->err();
    EXPECT_EQ(settledGeometry(id, c.expected), c.expected);
    game->signal(SIGTERM);
    expectExitZero(*game);
  }
}

TEST_F(GameWindow, TerminationSignalSavesSettingsWithSortedKeys) {
  // Unsorted, spaced and with a member of the wrong kind: rewritten whole on exit.
  storeSettings(R"({ "windowY": 200, "sfxVolume": 0.25, "language": "de", "musicVolume": "laut",
                     "windowX": 100, "windowW": 800, "windowH": 600 })");
  auto game = start({}, {"MIRELTO_STATS=1"});
  const std::string id = waitForWindow(*game);
  ASSERT_FALSE(id.empty()) << game->err();
  EXPECT_EQ(settledGeometry(id, {100, 200, 800, 600}), (Geometry{100, 200, 800, 600}));

  // The statistics line, once a second, names the frame size in device pixels.
  std::string line;
  EXPECT_TRUE(apptest::waitUntil(30, [&] { return !(line = firstLine(game->err(), "[stats] ")).empty(); }))
      << game->err();
  int fps = -1, copies = -1, textures = -1, w = -1, h = -1;
  double cpu = -1, gpu = -1;
  std::sscanf(line.c_str(), "[stats] %d fps CPU %lf ms GPU %lf ms %d Kopien %d Texturen %dx%d", &fps, &cpu, &gpu, &copies, &textures, &w, &h);
  EXPECT_GT(fps, 0) << line;
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  char expected[160];
  std::snprintf(expected, sizeof expected, kStatsFormat, fps, cpu, gpu, copies, textures, w, h);
  EXPECT_EQ(line, expected);  // the exact spacing and number widths
  // Printed once the renderer exists, so certainly before the first statistics line.
  EXPECT_EQ(game->out().rfind("[video] Treiber x11, Renderer ", 0), 0u) << game->out();

  game->signal(SIGTERM);
  expectExitZero(*game);
  EXPECT_EQ(settingsText(),
            R"({"fullscreen":false,"language":"de","maximized":false,"musicVolume":0.34999999999999998,)"
            R"("sfxVolume":0.25,"windowH":600,"windowW":800,"windowX":100,"windowY":200})");
}

// A window manager puts a frame with a title bar around the window: SDL reports where the client
// area lies, while a position asked of the manager places the frame. Start after start, the window
// must come back exactly where it was, not one title bar lower each time.
TEST_F(GameWindow, UnderAWindowManagerComesBackExactlyWhereItWas) {
  const std::string home = tmp_.path() + "/wm";
  std::filesystem::create_directories(home);
  std::string openbox = apptest::shell("command -v openbox");
  openbox = openbox.substr(0, openbox.find('\n'));
  ASSERT_FALSE(openbox.empty()) << "openbox is one of the test packages (scripts/deps.sh)";
  apptest::Child wm({openbox}, {"HOME=" + home, "XDG_CONFIG_HOME=" + home, "XDG_CACHE_HOME=" + home}, home);
  ASSERT_TRUE(apptest::waitUntil(30, apptest::windowManagerRuns)) << wm.err();
  struct Case {
    const char* name;
    int x, y;
  } cases[] = {{"in the middle", 200, 150}, {"frame at the top edge", 40, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    storeSettings(R"({"windowW":800,"windowH":600,"windowX":)" + std::to_string(c.x) + R"(,"windowY":)" +
                  std::to_string(c.y) + "}");
    const std::string stored = R"("windowX":)" + std::to_string(c.x) + R"(,"windowY":)" + std::to_string(c.y) + "}";
    apptest::Framed first;
    for (int run = 0; run < 4; ++run) {
      SCOPED_TRACE(run);
      auto game = start();
      const std::string id = waitForWindow(*game);
      ASSERT_FALSE(id.empty()) << game->err();
      // Framed, and no longer moving: the same answer twice, a tenth of a second apart.
      apptest::Framed now, before;
      apptest::waitUntil(20, [&] {
        before = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        now = apptest::framedWindow(id);
        return now.top > 0 && now == before;
      });
      ASSERT_GT(now.top, 0) << now;  // a title bar: the manager framed the window
      if (run == 0) {
        // The frame's corner lies where the settings say.
        EXPECT_EQ(now.x - now.left, c.x) << now;
        EXPECT_EQ(now.y - now.top, c.y) << now;
        first = now;
      } else {
        EXPECT_EQ(now, first);
      }
      game->signal(SIGTERM);
      expectExitZero(*game);
      EXPECT_NE(settingsText().find(stored), std::string::npos) << settingsText();
    }
  }
}

TEST_F(GameWindow, LastWindowOptionWinsAndIsStored) {
  struct Case {
    const char* stored;
    std::vector<std::string> args;
    bool fullscreen;
  } cases[] = {
      {R"({"fullscreen":true})", {"--fullscreen", "--ignored", "--windowed"}, false},
      {R"({"fullscreen":false})", {"--windowed", "--fullscreen"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    storeSettings(c.stored);
    auto game = start(c.args);
    ASSERT_FALSE(waitForWindow(*game).empty()) << game->err();
    game->signal(SIGINT);
    expectExitZero(*game);
    doc::Value saved = doc::parse(settingsText());
    EXPECT_EQ(saved["fullscreen"].kind, doc::Value::Bool) << settingsText();
    EXPECT_EQ(saved["fullscreen"].boolean, c.fullscreen) << settingsText();
  }
}

TEST_F(GameWindow, F11TogglesFullscreenAndSavesAtOnceCtrlQQuits) {
  auto game = start();
  const std::string id = waitForWindow(*game);
  ASSERT_FALSE(id.empty()) << game->err();
  auto storedFullscreen = [&](bool on) {
    return apptest::waitUntil(20, [&] {
      return settingsText().find(on ? "\"fullscreen\":true" : "\"fullscreen\":false") != std::string::npos;
    });
  };

  // Keys are handled in arrival order: once F11 shows, the plain q before it has been seen too.
  key(id, "q F11");
  EXPECT_TRUE(storedFullscreen(true)) << settingsText();
  EXPECT_TRUE(game->running()) << "q without Ctrl ended the game";

  key(id, "F11");
  EXPECT_TRUE(storedFullscreen(false)) << settingsText();

  key(id, "ctrl+q");
  expectExitZero(*game);
}

TEST_F(GameWindow, SecondTerminationSignalEndsAtOnce) {
  auto game = start();
  ASSERT_FALSE(waitForWindow(*game).empty()) << game->err();
  // Both signals arrive while the game is stopped, so neither the first can finish the shutdown
  // before the second comes, nor can the two merge into one.
  game->signal(SIGSTOP);
  game->signal(SIGHUP);
  game->signal(SIGINT);
  game->signal(SIGCONT);
  const int status = game->wait(20);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
}

}  // namespace
