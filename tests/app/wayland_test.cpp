// The real game under a real Wayland compositor (Weston's X11 back end in a private Xvfb) with the
// desktop and kiosk shells at scales 1 and 2: the driver it picks, sizes that agree, a picture of
// the whole menu, the pointer, F11, auto-pause, and the settings it leaves; and where it falls
// back to X11.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "store/json.h"
#include "tests/app/child.h"
#include "tests/app/screen_picture.h"
#include "tests/app/session.h"
#include "tests/support/weston.h"

namespace {

using apptest::Box;
using apptest::Child;
using apptest::fpsOf;

const std::string kGame = MIRELTO_BINARY_DIR "/app/mirelto";

struct Size {
  int w = 0, h = 0;
};

// The output in logical units, and the window the player stored.
constexpr Size kOutput{1024, 640}, kStored{800, 520};

// Colours the menu paints without blending: the background, NEW GAME's face, the subtitle and
// the version line.
constexpr uint32_t kBackground = 0x2a3f6b, kNewGameFace = 0x2e7d32, kSubtitle = 0xaaaacc, kVersion = 0x99aabb;

// The game as a client of its own Weston, with its own data folder.
class WaylandGame {
 public:
  WaylandGame(const std::string& shell, int scale, Size output = kOutput, Size stored = kStored, bool maximized = false)
      : weston_(shell, scale, output.w, output.h) {
    std::filesystem::create_directories(tmp_.path() + "/data/Mirelto");
    apptest::writeFile(settingsPath(), "{\"windowW\":" + std::to_string(stored.w) + ",\"windowH\":" +
                                           std::to_string(stored.h) + (maximized ? ",\"maximized\":true}" : "}"));
  }

  bool ok() const { return weston_.ok(); }
  testsupport::Weston& weston() { return weston_; }
  std::string settingsPath() const { return tmp_.path() + "/data/Mirelto/settings.json"; }

  // The player's own SDL_VIDEODRIVER is unset unless `env` names one.
  void start(const std::vector<std::string>& env = {}) {
    std::vector<std::string> full = weston_.clientEnv();
    const char* asan = std::getenv("ASAN_OPTIONS");
    for (const std::string& e :
         {"XDG_DATA_HOME=" + tmp_.path() + "/data", std::string("SDL_AUDIODRIVER=dummy"),
          std::string("MIRELTO_DEBUG=1"), std::string("MIRELTO_STATS=1"), std::string("MIRELTO_AUTOPLAY"),
          std::string("SDL_VIDEODRIVER"), "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"})
      full.push_back(e);
    for (const std::string& e : env) full.push_back(e);
    game_ = std::make_unique<Child>(std::vector<std::string>{kGame}, full, tmp_.path());
  }
  Child& game() { return *game_; }

  std::vector<std::string> lines(const std::string& prefix) const { return apptest::linesOf(game_->err(), prefix); }
  bool waitForLines(const std::string& prefix, size_t count, double timeout = 30) const {
    return apptest::waitUntil(timeout, [&] { return lines(prefix).size() >= count; });
  }

  // Pointer and keys through the Xvfb under Weston: its seat takes them as a player's.
  void xdotool(const std::string& args) const {
    apptest::shell("DISPLAY=" + weston_.display() + " xdotool " + args + " 2>/dev/null");
  }
  // In output pixels, until `done` (a few tries: a loaded machine's compositor may drop one).
  // Weston takes a press only where its pointer already is, so it moves first.
  bool clickUntil(int x, int y, const std::function<bool()>& done) const {
    for (int attempt = 0; attempt < 4; ++attempt) {
      weston_.enterPointer();
      xdotool("mousemove " + std::to_string(x + 40) + " " + std::to_string(y + 40));
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      xdotool("mousedown 1");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      xdotool("mouseup 1");
      if (apptest::waitUntil(5, done)) return true;
    }
    return false;
  }

 private:
  apptest::TempDir tmp_;
  testsupport::Weston weston_;
  std::unique_ptr<Child> game_;
};

// The debug log's size line for a logical size and its drawable.
std::string sizeLine(Size logical, int scale) {
  char line[128];
  std::snprintf(line, sizeof line, "[mirelto] Fenster %dx%d, Zeichenflaeche %dx%d ", logical.w, logical.h,
                logical.w * scale, logical.h * scale);
  return line;
}

// The logical size of the debug log's newest size line; 0 × 0 if none.
Size newestLogical(const WaylandGame& g) {
  const std::vector<std::string> all = g.lines("[mirelto] Fenster ");
  Size s;
  if (!all.empty()) std::sscanf(all.back().c_str(), "[mirelto] Fenster %dx%d", &s.w, &s.h);
  return s;
}

std::string allSizeLines(const WaylandGame& g) {
  std::string all;
  for (const std::string& l : g.lines("[mirelto] Fenster ")) all += l + "\n";
  return all;
}

std::string picturePath(const std::string& name) {
  const std::string dir = MIRELTO_BINARY_DIR "/tests/app/pictures";
  std::filesystem::create_directories(dir);
  return dir + "/" + name + ".png";
}

// Where the menu's parts lie in a picture of the screen, inside the game's window.
struct MenuParts {
  Box window, newGame, subtitle, version;
};

MenuParts findMenu(const apptest::Picture& pic) {
  MenuParts m;
  m.window = pic.find(kBackground, 2);
  if (m.window.empty()) return m;
  m.newGame = pic.find(kNewGameFace, 2, m.window);
  // The subtitle lies between the title and NEW GAME, clear of the gear in the corner.
  Box above{m.window.x0 + m.window.w() / 4, m.window.y0, m.window.x1 - m.window.w() / 4,
            m.newGame.empty() ? m.window.y1 : m.newGame.y0};
  m.subtitle = pic.find(kSubtitle, 4, above);
  Box bottom = m.window;
  bottom.y0 = m.window.y1 - m.window.h() / 8;
  m.version = pic.find(kVersion, 4, bottom);
  return m;
}

std::string describe(const char* name, const Box& b) {
  char s[160];
  std::snprintf(s, sizeof s, "%s %d,%d..%d,%d (%ld px)\n", name, b.x0, b.y0, b.x1, b.y1, b.count);
  return s;
}

// [SECTION] Every shell at scales 1 and 2

TEST(Wayland, MenuWholeAndSharpSizesAgreePointerF11AutoPauseAndTheStoredSizeAtEveryShellAndScale) {
  // How a case ends: focus taken by another program and a signal; the title bar's minimize
  // button (libdecor's plugin draws it; at scale 1, where its layout is plain) and a signal; Ctrl+Q.
  enum End { Signal, Minimize, CtrlQ };
  struct Case {
    const char* name;
    const char* shell;
    int scale;
    End end;
    bool maximized;  // stored so: the desktop shell sizes the window to the output less its panel
  } cases[] = {
      {"desktop-1", "desktop", 1, Minimize, false},
      {"desktop-2", "desktop", 2, Signal, false},
      {"desktop-2-maximized", "desktop", 2, Signal, true},
      {"kiosk-1", "kiosk", 1, CtrlQ, false},
      {"kiosk-2", "kiosk", 2, Signal, false},
  };
  // The compositors start together; each game starts when its turn comes, so that none has
  // idled into the demonstration by then.
  std::vector<std::unique_ptr<WaylandGame>> games;
  for (const Case& c : cases)
    games.push_back(std::make_unique<WaylandGame>(c.shell, c.scale, kOutput, kStored, c.maximized));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    WaylandGame& g = *games[i];
    SCOPED_TRACE(c.name);
    // A failed step ends its own case only.
    [&] {
      ASSERT_TRUE(g.ok()) << g.weston().log();
      g.start();
      const bool kiosk = std::string(c.shell) == "kiosk";
      // The kiosk shell gives every window the whole output; the desktop keeps the stored size or
      // maximizes to the output's width and what its panel and the title bar leave of its height.
      Size windowed = kiosk ? kOutput : kStored;
      if (c.maximized) {
        ASSERT_TRUE(apptest::waitUntil(30,
                                       [&] {
                                         const Size now = newestLogical(g);
                                         return now.w == kOutput.w && now.h > kOutput.h / 2 && now.h < kOutput.h;
                                       }))
            << allSizeLines(g) << g.game().err();
        windowed = newestLogical(g);
      }
      const std::string windowedLine = sizeLine(windowed, c.scale), fullLine = sizeLine(kOutput, c.scale);
      // The drawable is the logical size times the scale (the size line says both).
      ASSERT_TRUE(g.waitForLines(windowedLine, 1)) << allSizeLines(g) << g.game().err();
      EXPECT_NE(g.game().out().find("[video] Treiber wayland, "), std::string::npos) << g.game().out();

      // The whole menu, centred in the window, at the drawable's size on the screen.
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      const apptest::Picture pic =
          apptest::grabScreen(g.weston().display(), g.weston().pixelWidth(), g.weston().pixelHeight());
      ASSERT_EQ(pic.w, kOutput.w * c.scale);
      EXPECT_TRUE(pic.savePng(picturePath(std::string("wayland-") + c.name)));
      const MenuParts m = findMenu(pic);
      const std::string parts = describe("window", m.window) + describe("NEW GAME", m.newGame) +
                                describe("subtitle", m.subtitle) + describe("version", m.version);
      ASSERT_FALSE(m.window.empty());
      EXPECT_NEAR(m.window.w(), windowed.w * c.scale, 2 * c.scale) << parts;
      EXPECT_NEAR(m.window.h(), windowed.h * c.scale, 2 * c.scale) << parts;
      for (const Box* part : {&m.newGame, &m.subtitle, &m.version}) {
        ASSERT_FALSE(part->empty()) << parts;
        EXPECT_NEAR(part->cx(), m.window.cx(), 0.02 * m.window.w()) << parts;
      }
      EXPECT_LT(m.subtitle.y1, m.newGame.y0) << parts;
      EXPECT_GT(m.newGame.cy(), m.window.y0 + 0.3 * m.window.h()) << parts;
      EXPECT_LT(m.newGame.cy(), m.window.y0 + 0.6 * m.window.h()) << parts;
      // Drawn at the output's pixels, not enlarged: a face one logical unit high is `scale` rows.
      EXPECT_GT(m.newGame.h(), 20 * c.scale) << parts;

      // The pointer lands where the picture shows the button.
      ASSERT_TRUE(g.clickUntil(static_cast<int>(m.newGame.cx()), static_cast<int>(m.newGame.cy()),
                               [&] { return !g.lines("[mirelto] Level 1:").empty(); }))
          << parts << g.game().err();

      // Under Wayland as under X11 a level standing still takes few frames: the stones fly in,
      // then only the clock moves. The pointer rests in the window's corner, off the board.
      g.xdotool("mousemove " + std::to_string(m.window.x0 + 2) + " " + std::to_string(m.window.y1 - 2));
      std::this_thread::sleep_for(std::chrono::milliseconds(3000));
      const size_t before = g.lines("[stats] ").size();
      std::this_thread::sleep_for(std::chrono::milliseconds(2200));
      const std::vector<int> calm = fpsOf(g.lines("[stats] "), before);
      EXPECT_FALSE(calm.empty()) << g.game().err();
      for (int f : calm) EXPECT_LT(f, 30) << g.game().err();

      // F11 and back: the whole output, then the window as it was.
      g.xdotool("key F11");
      if (!kiosk) {
        ASSERT_TRUE(g.waitForLines(fullLine, 1, 20)) << allSizeLines(g);
        g.xdotool("key F11");
        ASSERT_TRUE(g.waitForLines(windowedLine, 2, 20)) << allSizeLines(g);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        g.xdotool("key F11");
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        EXPECT_EQ(g.lines("[mirelto] Fenster ").back().rfind(fullLine, 0), 0u) << allSizeLines(g);
      }

      if (c.end == CtrlQ) {
        g.xdotool("key ctrl+q");
      } else if (c.end == Minimize) {
        // The plugin's buttons are 32 units wide at the title bar's right end, 24 units high:
        // minimize is the third from the right.
        ASSERT_TRUE(g.clickUntil(m.window.x1 + 1 - 80, m.window.y0 - 12, [&] {
          return !g.lines("[mirelto] automatische Pause").empty();
        })) << g.game().err();
        // Out of sight, nothing is presented (SDL under Wayland is not told; the paused level
        // standing still is what makes the frames free here).
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        const apptest::Picture away =
            apptest::grabScreen(g.weston().display(), g.weston().pixelWidth(), g.weston().pixelHeight());
        EXPECT_TRUE(away.find(kBackground, 2).empty()) << "the window is still on the screen";
        const size_t hidden = g.lines("[stats] ").size();
        std::this_thread::sleep_for(std::chrono::milliseconds(2200));
        const std::vector<int> unseen = fpsOf(g.lines("[stats] "), hidden);
        EXPECT_FALSE(unseen.empty()) << g.game().err();
        for (int f : unseen) EXPECT_EQ(f, 0) << g.game().err();
        g.game().signal(SIGTERM);
      } else {
        // Another program's window takes the focus: the level pauses itself.
        apptest::TempDir thiefOut;
        Child thief({"/usr/bin/weston-flower"}, g.weston().clientEnv(), thiefOut.path());
        EXPECT_TRUE(g.waitForLines("[mirelto] automatische Pause", 1, 20)) << g.game().err();
        g.game().signal(SIGTERM);
      }
      const int status = g.game().wait(30);
      ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << g.game().err();
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(apptest::sanitizerReport(g.game().err()), "");
      // The player's own size, whatever the compositor made of the window.
      const doc::Value saved = doc::parse(apptest::readFile(g.settingsPath()));
      EXPECT_EQ(saved["windowW"].number, kStored.w);
      EXPECT_EQ(saved["windowH"].number, kStored.h);
      EXPECT_FALSE(saved["fullscreen"].boolean);
      EXPECT_EQ(saved["maximized"].boolean, c.maximized);
    }();
  }
}

// [SECTION] A small output

TEST(Wayland, StoredWindowLargerThanTheOutputOpensFittedAndKeepsItsStoredSize) {
  // Room for the frame: 20 units across, 60 down (the panel and the title bar).
  const Size output{800, 500}, stored{1000, 700}, fitted{780, 440};
  WaylandGame g("desktop", 2, output, stored);
  ASSERT_TRUE(g.ok()) << g.weston().log();
  g.start();
  ASSERT_TRUE(g.waitForLines(sizeLine(fitted, 2), 1)) << allSizeLines(g) << g.game().err();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const apptest::Picture pic =
      apptest::grabScreen(g.weston().display(), g.weston().pixelWidth(), g.weston().pixelHeight());
  EXPECT_TRUE(pic.savePng(picturePath("wayland-small-output")));
  const MenuParts m = findMenu(pic);
  const std::string parts = describe("window", m.window) + describe("version", m.version);
  // Wholly on the output, the version line at its foot included.
  EXPECT_NEAR(m.window.w(), fitted.w * 2, 4) << parts;
  EXPECT_NEAR(m.window.h(), fitted.h * 2, 4) << parts;
  EXPECT_LT(m.window.y1, pic.h - 1) << parts;
  EXPECT_FALSE(m.version.empty()) << parts;
  const int status = [&] {
    g.game().signal(SIGTERM);
    return g.game().wait(30);
  }();
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << g.game().err();
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // What the player chose stays, for a larger screen another day.
  const doc::Value saved = doc::parse(apptest::readFile(g.settingsPath()));
  EXPECT_EQ(saved["windowW"].number, stored.w);
  EXPECT_EQ(saved["windowH"].number, stored.h);
}

// [SECTION] The driver's choice

TEST(Wayland, PlayersDriverWinsAndAWaylandSessionWithoutItsCompositorFallsBackToX11) {
  WaylandGame chosen("desktop", 1);
  ASSERT_TRUE(chosen.ok()) << chosen.weston().log();
  chosen.start({"SDL_VIDEODRIVER=x11"});
  apptest::GameSession gone(1024, 768, 640, 480);
  ASSERT_TRUE(gone.ok());
  gone.start({"WAYLAND_DISPLAY=wayland-nobody-listens"});
  struct Case {
    const char* name;
    Child& game;
  } cases[] = {{"SDL_VIDEODRIVER=x11 under Weston", chosen.game()}, {"Wayland socket gone", gone.game()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(apptest::waitUntil(30, [&] { return c.game.out().find("[video] ") != std::string::npos; }))
        << c.game.err();
    EXPECT_NE(c.game.out().find("[video] Treiber x11, "), std::string::npos) << c.game.out();
    c.game.signal(SIGTERM);
    const int status = c.game.wait(30);
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << c.game.err();
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
