// The game binary itself: command line, window placement, settings on exit, signals, F11, Ctrl+Q.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "store/json.h"
#include "tests/app/child.h"
#include "tests/app/event_stream.h"
#include "tests/app/framed_window.h"
#include "tests/support/product.h"
#include "tests/support/shell.h"
#include "tests/support/xvfb.h"

namespace {

const std::string kGame = MIRELTO_BINARY_DIR "/app/mirelto";

const std::string kHelp = std::string(mirelto::kName) + " " + mirelto::kVersion +
                          " — Steine-Puzzle\n"
                          "  --version    Version ausgeben\n"
                          "  --fullscreen im Vollbild starten\n"
                          "  --windowed   im Fenster starten\n";
const std::string kVersion = testsupport::versionLine() + "\n";
const char kStatsFormat[] =
    "[stats] %3d fps   CPU %5.1f ms   GPU %5.1f ms   %d Kopien  %d Texturen  %dx%d   längster %5.1f ms\n";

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
    std::string out;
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

// xdotool's answer about a window's geometry.
struct Asked {
  int status = -1;   // xdotool's exit status
  std::string said;  // all it printed, errors included
  Geometry g;
};

// A game the fixture started and the event stream it writes, a file of its own for each start.
struct Started {
  apptest::EventStream events;
  std::unique_ptr<apptest::Child> game;

  // For a failure's message: what the game reported last, and its standard error.
  std::string seen() const {
    std::string text(1, '\n');
    text += events.tail();
    text += "standard error:\n";
    return text + game->err();
  }
};

constexpr size_t kNone = static_cast<size_t>(-1);

std::string listed(const std::vector<apptest::WindowNotice>& notices) {
  std::ostringstream os;
  os << "the root's notices:";
  for (const apptest::WindowNotice& n : notices) os << " " << n << ",";
  return os.str();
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

  Started start(const std::vector<std::string>& args = {}, const std::vector<std::string>& env = {}) {
    // A fresh file: a reader of the last game's stream cannot mistake its events for this one's.
    Started run{apptest::EventStream(tmp_.path() + "/events-" + std::to_string(++starts_) + ".jsonl"), nullptr};
    std::vector<std::string> argv{kGame};
    argv.insert(argv.end(), args.begin(), args.end());
    // In the sanitizer build LeakSanitizer would fail every normal exit on memory that D-Bus keeps
    // after SDL_Quit, reached through libraries SDL has already unloaded.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> fullEnv{"XDG_DATA_HOME=" + dataHome(), "SDL_AUDIODRIVER=dummy", "MIRELTO_STATS",
                                     run.events.env(),
                                     "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"};
    fullEnv.insert(fullEnv.end(), env.begin(), env.end());
    run.game = std::make_unique<apptest::Child>(argv, fullEnv, tmp_.path());
    return run;
  }

  // The id of the window the game drew its first frame in, as it reports it; empty if none comes.
  static std::string waitForWindow(const Started& run) { return run.events.windowId(60); }

  static Asked geometry(const std::string& id) {
    Asked a;
    a.status = testsupport::run("xdotool getwindowgeometry " + id + " 2>&1", &a.said);
    const size_t pos = a.said.find("Position: "), size = a.said.find("Geometry: ");
    if (pos == std::string::npos || size == std::string::npos) return a;
    std::sscanf(a.said.c_str() + pos, "Position: %d,%d", &a.g.x, &a.g.y);
    std::sscanf(a.said.c_str() + size, "Geometry: %dx%d", &a.g.w, &a.g.h);
    return a;
  }

  // The window settles asynchronously: waits for the expected geometry and returns the last
  // answer. A failed xdotool ends the wait: the game keeps its window, so the id must stay good.
  static Asked settledGeometry(const std::string& id, const Geometry& expected) {
    Asked a;
    apptest::waitUntil(60, [&] {
      a = geometry(id);
      return a.status != 0 || a.g == expected;
    });
    return a;
  }

  // Sends `keys` to the window until the game reports `last`, the last of them, as a key taken
  // after this moment; a loaded machine may lose a step, so it tries a few times. Returns that
  // event's index, kNone if it never came; *log tells each attempt.
  static size_t press(const Started& run, const std::string& id, const std::string& keys, const std::string& last,
                      std::string* log) {
    int attempt = 0;
    const auto send = [&] {
      std::string said;
      const std::string command = "xdotool windowfocus --sync " + id + " key --clearmodifiers " + keys + " 2>&1";
      const int status = testsupport::run(command, &said);
      *log += "xdotool key " + keys + " (attempt " + std::to_string(++attempt) + "): status " +
              std::to_string(status) + " " + said + "\n";
      return true;  // the game's key, or its absence, tells whether it arrived
    };
    size_t index = kNone;
    return run.events.sendUntil(send, "key", apptest::withText("key", last), 3, 30, &index).kind != doc::Value::Null
               ? index
               : kNone;
  }

  static void expectExitZero(Started& run) {
    const int status = run.game->wait(60);
    ASSERT_TRUE(WIFEXITED(status)) << status << run.seen();
    EXPECT_EQ(WEXITSTATUS(status), 0) << run.seen();
  }

  testsupport::Xvfb x_{kScreenW, kScreenH};
  apptest::TempDir tmp_;
  int starts_ = 0;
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
    Started run = start();
    const std::string id = waitForWindow(run);
    ASSERT_FALSE(id.empty()) << run.seen();
    const Asked now = settledGeometry(id, c.expected);
    EXPECT_EQ(now.status, 0) << now.said << run.seen();
    EXPECT_EQ(now.g, c.expected) << now.said << run.seen();
    run.game->signal(SIGTERM);
    expectExitZero(run);
  }
}

TEST_F(GameWindow, TerminationSignalSavesSettingsWithSortedKeys) {
  // Unsorted, spaced and with a member of the wrong kind: rewritten whole on exit.
  storeSettings(R"({ "windowY": 200, "sfxVolume": 0.25, "language": "de", "musicVolume": "laut",
                     "windowX": 100, "windowW": 800, "windowH": 600 })");
  Started run = start({}, {"MIRELTO_STATS=1"});
  const std::string id = waitForWindow(run);
  ASSERT_FALSE(id.empty()) << run.seen();
  const Asked now = settledGeometry(id, {100, 200, 800, 600});
  EXPECT_EQ(now.status, 0) << now.said << run.seen();
  EXPECT_EQ(now.g, (Geometry{100, 200, 800, 600})) << now.said;

  // The statistics line, once a second, tells in its fixed format what the `frames` event tells;
  // it is written right after the event.
  const doc::Value frames = run.events.waitFor("frames", 60);
  ASSERT_NE(frames.kind, doc::Value::Null) << run.seen();
  std::string line;
  EXPECT_TRUE(apptest::waitUntil(30, [&] { return !(line = firstLine(run.game->err(), "[stats] ")).empty(); }))
      << run.seen();
  int fps = -1, copies = -1, textures = -1, w = -1, h = -1;
  double cpu = -1, gpu = -1, longest = -1;
  std::sscanf(line.c_str(), "[stats] %d fps CPU %lf ms GPU %lf ms %d Kopien %d Texturen %dx%d längster %lf ms", &fps,
              &cpu, &gpu, &copies, &textures, &w, &h, &longest);
  // The longest frame of the second took at least its share of the update.
  EXPECT_GE(longest, cpu) << line;
  EXPECT_GT(fps, 0) << line;
  EXPECT_EQ(fps, frames["presented"].number) << line << frames.dump();
  // The frame size in device pixels.
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(frames["pw"].number, 800) << frames.dump();
  EXPECT_EQ(frames["ph"].number, 600) << frames.dump();
  char expected[160];
  std::snprintf(expected, sizeof expected, kStatsFormat, fps, cpu, gpu, copies, textures, w, h, longest);
  EXPECT_EQ(line, expected);  // the exact spacing and number widths

  // The video line comes first on standard output, once the renderer exists: before the first
  // frame, so certainly by now. It says what the `video` event says.
  const doc::Value video = run.events.waitFor("video", 0);
  ASSERT_NE(video.kind, doc::Value::Null) << run.seen();
  EXPECT_EQ(video["driver"].text, "x11") << video.dump();
  const std::string videoLine = "[video] Treiber x11, Renderer " + video["renderer"].text +
                                (video["accelerated"].boolean ? " (beschleunigt)" : " (Software!)") +
                                (video["vsync"].boolean ? ", vsync" : ", ohne vsync") + "\n";
  EXPECT_EQ(run.game->out().rfind(videoLine, 0), 0u) << run.game->out() << video.dump();

  run.game->signal(SIGTERM);
  expectExitZero(run);
  EXPECT_EQ(settingsText(),
            R"({"fullscreen":false,"language":"de","maximized":false,"musicVolume":0.34999999999999998,)"
            R"("sfxVolume":0.25,"windowH":600,"windowW":800,"windowX":100,"windowY":200})");
}

// SDL makes a window anew when the renderer needs flags the window was not made with. Shown
// before that, a window flashes up and is replaced, and whoever took the first window seen holds
// a dead id. The server's notices, watched from before the start, show every window ever mapped.
TEST_F(GameWindow, MapsExactlyOneWindowAndKeepsIt) {
  struct Case {
    const char* name;
    std::vector<std::string> args, env;
    // What the game reports of the window it made: each case makes it another way.
    const char* renderer;
    int w;
  } cases[] = {
      {"default renderer", {}, {}, "opengl", kCentredW},
      {"software renderer", {}, {"SDL_RENDER_DRIVER=software"}, "software", kCentredW},
      {"fullscreen from the start", {"--fullscreen"}, {}, "opengl", kScreenW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    storeSettings(R"({"fullscreen":false})");
    apptest::RootWatch watch;
    ASSERT_TRUE(watch.ok());
    Started run = start(c.args, c.env);
    size_t at = 0;
    const doc::Value window =
        run.events.waitFor("window", 60, [](const doc::Value& e) { return e["id"].number > 0; }, 0, &at);
    ASSERT_NE(window.kind, doc::Value::Null) << run.seen();
    // A window replaced late would show in the frames after the first.
    for (int i = 0; i < 2; ++i)
      ASSERT_NE(run.events.waitFor("frames", 60, {}, at + 1, &at).kind, doc::Value::Null) << run.seen();
    EXPECT_NE(run.events.waitFor("window", 0, apptest::withNumber("w", c.w)).kind, doc::Value::Null) << run.seen();
    const std::vector<apptest::WindowNotice> notices = watch.notices();
    run.game->signal(SIGTERM);
    expectExitZero(run);

    EXPECT_EQ(run.events.waitFor("video", 0)["renderer"].text, c.renderer) << run.seen();
    const auto id = static_cast<unsigned long>(window["id"].number);
    std::vector<unsigned long> mapped;
    for (const apptest::WindowNotice& n : notices)
      if (n.kind == apptest::WindowNotice::Mapped) mapped.push_back(n.window);
    EXPECT_EQ(mapped, std::vector<unsigned long>{id}) << listed(notices) << run.seen();
    // Until the end the game keeps that window, and shows it all the while. Windows never shown
    // may come and go: SDL makes and destroys some of its own, and replaces a hidden one.
    std::vector<apptest::WindowNotice> lost;
    for (const apptest::WindowNotice& n : notices)
      if (n.kind != apptest::WindowNotice::Mapped && std::count(mapped.begin(), mapped.end(), n.window))
        lost.push_back(n);
    EXPECT_TRUE(lost.empty()) << listed(lost) << "; " << listed(notices) << run.seen();
    for (const doc::Value& later : run.events.named("window")) EXPECT_EQ(later["id"].number, id) << later.dump();
  }
}

// A window manager puts a frame with a title bar around the window: SDL reports where the client
// area lies, while a position asked of the manager places the frame. Start after start, the window
// must come back exactly where it was, not one title bar lower each time.
TEST_F(GameWindow, UnderAWindowManagerComesBackExactlyWhereItWas) {
  const std::string home = tmp_.path() + "/wm";
  std::filesystem::create_directories(home);
  std::string openbox;
  ASSERT_EQ(testsupport::run("command -v openbox", &openbox), 0)
      << "openbox is one of the test packages (scripts/deps.sh)";
  openbox = openbox.substr(0, openbox.find('\n'));
  apptest::Child wm({openbox}, {"HOME=" + home, "XDG_CONFIG_HOME=" + home, "XDG_CACHE_HOME=" + home}, home);
  ASSERT_TRUE(apptest::waitUntil(60, apptest::windowManagerRuns)) << wm.err();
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
    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE(round);
      Started run = start();
      const std::string id = waitForWindow(run);
      ASSERT_FALSE(id.empty()) << run.seen();
      // Framed, and no longer moving: the same answer twice, a tenth of a second apart. A window
      // the server no longer knows ends the wait: the game keeps its window.
      apptest::Framed now, before;
      apptest::waitUntil(60, [&] {
        before = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        now = apptest::framedWindow(id);
        return !now.known || (now.top > 0 && now == before);
      });
      ASSERT_TRUE(now.known) << id << run.seen();
      ASSERT_GT(now.top, 0) << now << run.seen();  // a title bar: the manager framed the window
      if (round == 0) {
        // The frame's corner lies where the settings say.
        EXPECT_EQ(now.x - now.left, c.x) << now;
        EXPECT_EQ(now.y - now.top, c.y) << now;
        first = now;
      } else {
        EXPECT_EQ(now, first);
      }
      run.game->signal(SIGTERM);
      expectExitZero(run);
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
    Started run = start(c.args);
    ASSERT_FALSE(waitForWindow(run).empty()) << run.seen();
    run.game->signal(SIGINT);
    expectExitZero(run);
    doc::Value saved = doc::parse(settingsText());
    EXPECT_EQ(saved["fullscreen"].kind, doc::Value::Bool) << settingsText();
    EXPECT_EQ(saved["fullscreen"].boolean, c.fullscreen) << settingsText();
  }
}

TEST_F(GameWindow, F11TogglesFullscreenAndSavesAtOnceCtrlQQuits) {
  Started run = start();
  const std::string id = waitForWindow(run);
  ASSERT_FALSE(id.empty()) << run.seen();
  std::string log;
  // F11 saves while it is handled, before the frame goes on: the first save of the settings after
  // the key comes before anything but more input and saves, and holds the switch. (A save of the
  // new geometry follows later anyway, after the window has its new size.)
  auto savedAfter = [&](size_t key) -> std::string {
    size_t at = kNone;
    if (run.events.waitFor("saved", 30, apptest::withText("file", "settings.json"), key + 1, &at).kind ==
        doc::Value::Null)
      return "(no save of the settings)";
    const std::vector<doc::Value>& events = run.events.all();
    for (size_t i = key + 1; i < at; ++i) {
      const std::string& name = events[i]["event"].text;
      if (name != "key" && name != "press" && name != "release" && name != "saved")
        return "(saved only after " + events[i].dump() + ")";
    }
    return settingsText();
  };

  // Keys are handled in arrival order: once F11 shows, the plain q before it has been taken too.
  const size_t from = run.events.mark();
  const size_t on = press(run, id, "q F11", "F11", &log);
  ASSERT_NE(on, kNone) << log << run.seen();
  size_t q = kNone;
  EXPECT_NE(run.events.waitFor("key", 0, apptest::withText("key", "Q"), from, &q).kind, doc::Value::Null)
      << log << run.seen();
  EXPECT_LT(q, on);
  const std::string afterOn = savedAfter(on);
  EXPECT_NE(afterOn.find("\"fullscreen\":true"), std::string::npos) << afterOn << run.seen();

  // The game still takes keys after the plain q: it did not quit.
  const size_t off = press(run, id, "F11", "F11", &log);
  ASSERT_NE(off, kNone) << log << run.seen();
  const std::string afterOff = savedAfter(off);
  EXPECT_NE(afterOff.find("\"fullscreen\":false"), std::string::npos) << afterOff << run.seen();
  EXPECT_TRUE(run.events.named("end").empty()) << "q without Ctrl ended the game" << run.seen();

  ASSERT_NE(press(run, id, "ctrl+q", "Q", &log), kNone) << log << run.seen();
  expectExitZero(run);
  EXPECT_NE(run.events.waitFor("end", 0, apptest::withText("cause", "quit")).kind, doc::Value::Null) << run.seen();
}

TEST_F(GameWindow, SecondTerminationSignalEndsAtOnce) {
  Started run = start();
  ASSERT_FALSE(waitForWindow(run).empty()) << run.seen();
  // Both signals arrive while the game is stopped, so neither the first can finish the shutdown
  // before the second comes, nor can the two merge into one.
  run.game->signal(SIGSTOP);
  run.game->signal(SIGHUP);
  run.game->signal(SIGINT);
  run.game->signal(SIGCONT);
  // Pending together, the two reach whichever threads take them first, so either may be the one
  // found second: it ends the game at once with its own number, and the orderly end never comes.
  const int status = run.game->wait(60);
  ASSERT_TRUE(WIFEXITED(status)) << status << run.seen();
  EXPECT_TRUE(WEXITSTATUS(status) == 128 + SIGHUP || WEXITSTATUS(status) == 128 + SIGINT)
      << WEXITSTATUS(status) << run.seen();
  EXPECT_TRUE(run.events.named("end").empty()) << run.seen();
}

}  // namespace
