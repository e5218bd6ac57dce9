// The real game under a real Wayland compositor (Weston's X11 back end in a private Xvfb) with the
// desktop and kiosk shells at scales 1 and 2: the driver it picks, sizes that agree, a picture of
// the whole menu, the pointer, F11, auto-pause, and the settings it leaves; and where it falls
// back to X11; each on classic SDL2 and on SDL2 on SDL3. What the game did is read from its event
// stream; the screen from the Xvfb.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "store/json.h"
#include "tests/app/child.h"
#include "tests/app/event_stream.h"
#include "tests/app/screen_picture.h"
#include "tests/app/sdl_library.h"
#include "tests/app/session.h"
#include "tests/support/weston.h"
#include "tests/support/guide_seen.h"

namespace {

using apptest::Box;
using apptest::Child;
using apptest::EventStream;
using apptest::SdlLibrary;
using apptest::withText;

const std::string kGame = MIRELTO_BINARY_DIR "/app/mirelto";

// Generous for a machine loaded on every core: no wait below ends early when things go well.
constexpr double kStartTimeout = 60, kStepTimeout = 30;

struct Size {
  int w = 0, h = 0;
};

// The output in logical units, and the window the player stored.
constexpr Size kOutput{1024, 640}, kStored{800, 520};

// Colours the menu paints without blending: the background, NEW GAME's face, the subtitle and
// the version line.
constexpr uint32_t kBackground = 0x2a3f6b, kNewGameFace = 0x2e7d32, kSubtitle = 0xaaaacc, kVersion = 0x99aabb;

bool isNull(const doc::Value& v) { return v.kind == doc::Value::Null; }

// The game as a client of its own Weston, with its own data folder and event stream.
class WaylandGame {
 public:
  WaylandGame(SdlLibrary library, const std::string& shell, int scale, Size output = kOutput, Size stored = kStored,
              bool maximized = false)
      : library_(library),
        run_(apptest::useLibrary(library, tmp_.path())),
        weston_(shell, scale, output.w, output.h),
        events_(tmp_.path() + "/events.jsonl") {
    std::filesystem::create_directories(tmp_.path() + "/data/Mirelto");
    testsupport::markGuideSeen(tmp_.path() + "/data/Mirelto");
    apptest::writeFile(settingsPath(), "{\"windowW\":" + std::to_string(stored.w) + ",\"windowH\":" +
                                           std::to_string(stored.h) + (maximized ? ",\"maximized\":true}" : "}"));
  }

  // Why the library cannot run here; empty when it can.
  const std::string& skip() const { return run_.skip; }
  bool ok() const { return weston_.ok(); }
  testsupport::Weston& weston() { return weston_; }
  const EventStream& events() const { return events_; }
  std::string settingsPath() const { return tmp_.path() + "/data/Mirelto/settings.json"; }

  // The player's own SDL_VIDEODRIVER is unset unless `env` names one.
  void start(const std::vector<std::string>& env = {}) {
    std::vector<std::string> full = weston_.clientEnv();
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The debug log and the frame statistics are for the person reading a failure.
    for (const std::string& e :
         {"XDG_DATA_HOME=" + tmp_.path() + "/data", std::string("SDL_AUDIODRIVER=dummy"),
          std::string("MIRELTO_DEBUG=1"), std::string("MIRELTO_STATS=1"), std::string("MIRELTO_AUTOPLAY"),
          std::string("SDL_VIDEODRIVER"), events_.env(),
          "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"})
      full.push_back(e);
    for (const std::string& e : run_.env) full.push_back(e);
    for (const std::string& e : env) full.push_back(e);
    game_ = std::make_unique<Child>(std::vector<std::string>{kGame}, full, tmp_.path());
  }
  Child& game() { return *game_; }
  std::string seen() const { return events_.tail() + "\n" + game_->err(); }
  // Empty once SDL, loaded by now, has shown it is the library asked for.
  std::string ranOn() const { return apptest::ranOn(library_, game_->err()); }

  // Pointer and keys through the Xvfb under Weston: its seat takes them as a player's.
  bool xdotool(const std::string& args) const {
    return testsupport::run("DISPLAY=" + weston_.display() + " xdotool " + args) == 0;
  }
  // In output pixels, until `done` (a few tries: a loaded machine's compositor may drop one).
  // Weston takes a press only where its pointer already is, so it moves first, and takes a moment
  // for each motion; whether the press counted, `done` tells.
  bool clickUntil(int x, int y, const std::function<bool()>& done) const {
    for (int attempt = 0; attempt < 4; ++attempt) {
      bool sent = weston_.enterPointer() &&
                  xdotool("mousemove " + std::to_string(x + 40) + " " + std::to_string(y + 40));
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      sent = sent && xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      sent = sent && xdotool("mousedown 1");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      sent = sent && xdotool("mouseup 1");
      if (sent && apptest::waitUntil(10, done)) return true;
    }
    return false;
  }
  bool moveUntil(int x, int y, const std::function<bool()>& done) const {
    for (int attempt = 0; attempt < 4; ++attempt)
      if (xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y)) && apptest::waitUntil(10, done))
        return true;
    return false;
  }
  // Sends `keys` until the game reports the key `name`; `*index` gets that event's index.
  bool keyUntil(const std::string& keys, const std::string& name, size_t* index) const {
    const auto send = [&] { return xdotool("key " + keys); };
    return !isNull(events_.sendUntil(send, "key", withText("key", name), 4, 10, index));
  }

 private:
  apptest::TempDir tmp_;
  SdlLibrary library_;
  apptest::LibraryRun run_;
  testsupport::Weston weston_;
  EventStream events_;
  std::unique_ptr<Child> game_;
};

// A `window` event of this logical size whose drawable is the size times the scale.
EventStream::Match sized(Size s, int scale) {
  return [s, scale](const doc::Value& e) {
    return e["w"].number == s.w && e["h"].number == s.h && e["pw"].number == s.w * scale &&
           e["ph"].number == s.h * scale && e["scale"].number == scale;
  };
}

Size logicalOf(const doc::Value& window) {
  return Size{static_cast<int>(window["w"].number), static_cast<int>(window["h"].number)};
}

// The first `count` frame reports at index `from` or later whose second began at game time `t0`
// or later (a report counts the frames since the one before it); fewer if they do not come in time.
std::vector<doc::Value> framesBegunAfter(const EventStream& events, size_t from, double t0, size_t count) {
  std::vector<doc::Value> found;
  const auto begunAfter = [t0](const doc::Value& e) { return e["t"].number - e["seconds"].number >= t0; };
  for (size_t at = from; found.size() < count; ++at) {
    const doc::Value f = events.waitFor("frames", kStepTimeout, begunAfter, at, &at);
    if (isNull(f)) break;
    found.push_back(f);
  }
  return found;
}

// The game's time of the newest event so far.
double gameTimeNow(const EventStream& events) {
  const std::vector<doc::Value>& all = events.all();
  return all.empty() ? 0 : all.back()["t"].number;
}

std::string picturePath(const std::string& name) {
  const std::string dir = MIRELTO_BINARY_DIR "/tests/app/pictures";
  std::filesystem::create_directories(dir);
  return dir + "/" + name + ".png";
}

// Where the menu's parts lie in a picture of the screen, inside the game's window.
struct MenuParts {
  Box window, newGame, subtitle, version;
  bool whole() const { return !window.empty() && !newGame.empty() && !subtitle.empty() && !version.empty(); }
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

std::string describe(const MenuParts& m) {
  return describe("window", m.window) + describe("NEW GAME", m.newGame) + describe("subtitle", m.subtitle) +
         describe("version", m.version);
}

apptest::Picture grab(WaylandGame& g) {
  return apptest::grabScreen(g.weston().display(), g.weston().pixelWidth(), g.weston().pixelHeight());
}

// The screen once the game has presented the menu for a whole second after the `window` event
// at `since`, and has then shown every part of it (the compositor may show a frame late).
apptest::Picture menuPicture(WaylandGame& g, size_t since, MenuParts* m) {
  size_t at = since;
  for (int report = 0; report < 2; ++report) {
    const doc::Value f =
        g.events().waitFor("frames", kStepTimeout, [](const doc::Value& e) { return e["presented"].number > 0; }, at,
                           &at);
    if (isNull(f)) break;
    ++at;
  }
  apptest::Picture pic;
  apptest::waitUntil(kStepTimeout, [&] {
    pic = grab(g);
    *m = findMenu(pic);
    return m->whole();
  });
  return pic;
}

// [SECTION] Every shell at scales 1 and 2

// How a case ends: focus taken by another program and a signal; the title bar's minimize button
// (libdecor's plugin draws it; at scale 1, where its layout is plain) and a signal; Ctrl+Q.
enum class End { Signal, Minimize, CtrlQ };

struct ShellCase {
  const char* name;
  const char* shell;
  int scale;
  End end;
  bool maximized;  // stored so: the desktop shell sizes the window to the output less its panel
};

const ShellCase kShellCases[] = {
    {"desktop1", "desktop", 1, End::Minimize, false},
    {"desktop2", "desktop", 2, End::Signal, false},
    {"desktop2Maximized", "desktop", 2, End::Signal, true},
    {"kiosk1", "kiosk", 1, End::CtrlQ, false},
    {"kiosk2", "kiosk", 2, End::Signal, false},
};

void PrintTo(const ShellCase& c, std::ostream* os) {
  *os << c.shell << " shell at scale " << c.scale << (c.maximized ? ", stored maximized" : "")
      << (c.end == End::CtrlQ ? ", left by Ctrl+Q" : c.end == End::Minimize ? ", minimized" : ", focus taken");
}

// One compositor and one game a case, so that CTest runs the cases side by side.
class WaylandMenu : public ::testing::TestWithParam<std::tuple<ShellCase, SdlLibrary>> {};

TEST_P(WaylandMenu, WholeAndSharpSizesAgreePointerF11AutoPauseAndTheStoredSize) {
  const ShellCase& c = std::get<0>(GetParam());
  WaylandGame g(std::get<1>(GetParam()), c.shell, c.scale, kOutput, kStored, c.maximized);
  if (!g.skip().empty()) GTEST_SKIP() << g.skip();
  ASSERT_TRUE(g.ok()) << g.weston().log();
  g.start();
  const EventStream& ev = g.events();
  const bool kiosk = std::string(c.shell) == "kiosk";

  const doc::Value video = ev.waitFor("video", kStartTimeout);
  ASSERT_FALSE(isNull(video)) << g.seen();
  EXPECT_EQ(g.ranOn(), "");
  EXPECT_EQ(video["driver"].text, "wayland") << g.seen();

  // The kiosk shell gives every window the whole output; the desktop keeps the stored size or
  // maximizes to the output's width and what its panel and the title bar leave of its height.
  // The drawable is the logical size times the scale.
  size_t windowAt = 0;
  Size windowed = kiosk ? kOutput : kStored;
  if (c.maximized) {
    const doc::Value w = ev.waitFor(
        "window", kStartTimeout,
        [&](const doc::Value& e) {
          const Size s = logicalOf(e);
          return s.w == kOutput.w && s.h > kOutput.h / 2 && s.h < kOutput.h && sized(s, c.scale)(e);
        },
        0, &windowAt);
    ASSERT_FALSE(isNull(w)) << g.seen();
    windowed = logicalOf(w);
  } else {
    ASSERT_FALSE(isNull(ev.waitFor("window", kStartTimeout, sized(windowed, c.scale), 0, &windowAt))) << g.seen();
  }

  // The whole menu, centred in the window, at the drawable's size on the screen.
  MenuParts m;
  const apptest::Picture pic = menuPicture(g, windowAt, &m);
  ASSERT_EQ(pic.w, kOutput.w * c.scale);
  EXPECT_TRUE(pic.savePng(picturePath(std::string("wayland-") + c.name)));
  const std::string parts = describe(m);
  ASSERT_TRUE(m.whole()) << parts << g.seen();
  EXPECT_NEAR(m.window.w(), windowed.w * c.scale, 2 * c.scale) << parts;
  EXPECT_NEAR(m.window.h(), windowed.h * c.scale, 2 * c.scale) << parts;
  for (const Box* part : {&m.newGame, &m.subtitle, &m.version})
    EXPECT_NEAR(part->cx(), m.window.cx(), 0.02 * m.window.w()) << parts;
  EXPECT_LT(m.subtitle.y1, m.newGame.y0) << parts;
  EXPECT_GT(m.newGame.cy(), m.window.y0 + 0.3 * m.window.h()) << parts;
  EXPECT_LT(m.newGame.cy(), m.window.y0 + 0.6 * m.window.h()) << parts;
  // Drawn at the output's pixels, not enlarged: a face one logical unit high is `scale` rows.
  EXPECT_GT(m.newGame.h(), 20 * c.scale) << parts;

  // The pointer lands where the picture shows the button.
  size_t levelAt = 0;
  ASSERT_TRUE(g.clickUntil(static_cast<int>(m.newGame.cx()), static_cast<int>(m.newGame.cy()), [&] {
    return !isNull(ev.waitFor("level", 0, {}, windowAt, &levelAt));
  })) << parts << g.seen();

  // Under Wayland as under X11 a level standing still takes few frames: the stones fly in, then
  // only the clock moves. The pointer rests in the window's bottom left corner, off the board.
  const size_t moved = ev.mark();
  ASSERT_TRUE(g.moveUntil(m.window.x0 + 2, m.window.y1 - 2, [&] {
    return !isNull(ev.waitFor("pointer", 0,
                              [&](const doc::Value& e) {
                                return e["x"].number <= 3 && e["y"].number >= windowed.h - 4;
                              },
                              moved));
  })) << g.seen();
  const doc::Value landed = ev.waitFor("landed", kStepTimeout, {}, levelAt);
  ASSERT_FALSE(isNull(landed)) << g.seen();
  // The last stone's landing throws sand that lives up to 1.6 s; from 2 s on the level stands
  // still. A slow machine only lowers the rate, so the bound holds under load.
  const std::vector<doc::Value> calm = framesBegunAfter(ev, moved, landed["t"].number + 2, 2);
  ASSERT_EQ(calm.size(), 2u) << g.seen();
  for (const doc::Value& f : calm)
    EXPECT_LT(f["presented"].number / f["seconds"].number, 30) << f.dump() << g.seen();

  // F11 and back: the whole output, then the window as it was.
  size_t keyAt = 0;
  const auto keyTime = [&] { return ev.all()[keyAt]["t"].number; };
  ASSERT_TRUE(g.keyUntil("F11", "F11", &keyAt)) << g.seen();
  if (!kiosk) {
    ASSERT_FALSE(isNull(ev.waitFor("window", kStepTimeout, sized(kOutput, c.scale), keyAt))) << g.seen();
    ASSERT_TRUE(g.keyUntil("F11", "F11", &keyAt)) << g.seen();
    ASSERT_FALSE(isNull(ev.waitFor("window", kStepTimeout, sized(windowed, c.scale), keyAt))) << g.seen();
  } else {
    // The kiosk shell keeps the window at the output's size either way: after each key the game
    // has drawn a whole second of frames, time for the compositor to answer it.
    ASSERT_EQ(framesBegunAfter(ev, keyAt, keyTime(), 1).size(), 1u) << g.seen();
    ASSERT_TRUE(g.keyUntil("F11", "F11", &keyAt)) << g.seen();
    ASSERT_EQ(framesBegunAfter(ev, keyAt, keyTime(), 1).size(), 1u) << g.seen();
    const std::vector<doc::Value> windows = ev.named("window");
    ASSERT_FALSE(windows.empty());
    EXPECT_TRUE(sized(kOutput, c.scale)(windows.back())) << windows.back().dump();
  }

  if (c.end == End::CtrlQ) {
    ASSERT_TRUE(g.keyUntil("ctrl+q", "Q", &keyAt)) << g.seen();
    EXPECT_FALSE(isNull(ev.waitFor("end", kStepTimeout, withText("cause", "quit"), keyAt))) << g.seen();
  } else if (c.end == End::Minimize) {
    // The plugin's buttons are 32 units wide at the title bar's right end, 24 units high:
    // minimize is the third from the right.
    const size_t before = ev.mark();
    doc::Value pause;
    ASSERT_TRUE(g.clickUntil(m.window.x1 + 1 - 80, m.window.y0 - 12, [&] {
      pause = ev.waitFor("pause", 0, withText("cause", "focus"), before);
      return !isNull(pause);
    })) << g.seen();
    // Out of sight, nothing is presented (SDL under Wayland is not told; the paused level
    // standing still is what makes the frames free here). The pause screen and the pointer
    // leaving for the title bar change a frame or two around the pause, which may still be
    // presented as the window goes; from 1.5 s after the pause the level stands still.
    apptest::Picture away;
    EXPECT_TRUE(apptest::waitUntil(kStepTimeout, [&] {
      away = grab(g);
      return away.find(kBackground, 2).empty();
    })) << "the window is still on the screen";
    const double still = std::max(gameTimeNow(ev), pause["t"].number + 1.5);
    const std::vector<doc::Value> unseen = framesBegunAfter(ev, ev.mark(), still, 2);
    ASSERT_EQ(unseen.size(), 2u) << g.seen();
    for (const doc::Value& f : unseen) EXPECT_EQ(f["presented"].number, 0) << f.dump() << g.seen();
    g.game().signal(SIGTERM);
  } else {
    // Another program's window takes the focus: the level pauses itself.
    const size_t before = ev.mark();
    apptest::TempDir thiefOut;
    Child thief({"/usr/bin/weston-flower"}, g.weston().clientEnv(), thiefOut.path());
    EXPECT_FALSE(isNull(ev.waitFor("pause", kStepTimeout, withText("cause", "focus"), before))) << g.seen();
    g.game().signal(SIGTERM);
  }
  const int status = g.game().wait(kStepTimeout);
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << g.seen();
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(apptest::sanitizerReport(g.game().err()), "");
  // The player's own size, whatever the compositor made of the window.
  const doc::Value saved = doc::parse(apptest::readFile(g.settingsPath()));
  EXPECT_EQ(saved["windowW"].number, kStored.w);
  EXPECT_EQ(saved["windowH"].number, kStored.h);
  EXPECT_FALSE(saved["fullscreen"].boolean);
  EXPECT_EQ(saved["maximized"].boolean, c.maximized);
}

constexpr SdlLibrary kLibraries[] = {SdlLibrary::Classic, SdlLibrary::OnSdl3};

INSTANTIATE_TEST_SUITE_P(EveryShellAndScale, WaylandMenu,
                         ::testing::Combine(::testing::ValuesIn(kShellCases), ::testing::ValuesIn(kLibraries)),
                         [](const ::testing::TestParamInfo<WaylandMenu::ParamType>& info) {
                           return std::string(std::get<0>(info.param).name) + apptest::libraryName(std::get<1>(info.param));
                         });

// [SECTION] A small output

class Wayland : public ::testing::TestWithParam<SdlLibrary> {};

TEST_P(Wayland, StoredWindowLargerThanTheOutputOpensFittedAndKeepsItsStoredSize) {
  // Room for the frame: 20 units across, 60 down (the panel and the title bar).
  const Size output{800, 500}, stored{1000, 700}, fitted{780, 440};
  WaylandGame g(GetParam(), "desktop", 2, output, stored);
  if (!g.skip().empty()) GTEST_SKIP() << g.skip();
  ASSERT_TRUE(g.ok()) << g.weston().log();
  g.start();
  size_t windowAt = 0;
  ASSERT_FALSE(isNull(g.events().waitFor("window", kStartTimeout, sized(fitted, 2), 0, &windowAt))) << g.seen();
  EXPECT_EQ(g.ranOn(), "");
  MenuParts m;
  const apptest::Picture pic = menuPicture(g, windowAt, &m);
  EXPECT_TRUE(pic.savePng(picturePath("wayland-small-output")));
  const std::string parts = describe(m);
  // Wholly on the output, the version line at its foot included.
  EXPECT_NEAR(m.window.w(), fitted.w * 2, 4) << parts;
  EXPECT_NEAR(m.window.h(), fitted.h * 2, 4) << parts;
  EXPECT_LT(m.window.y1, pic.h - 1) << parts;
  EXPECT_FALSE(m.version.empty()) << parts;
  g.game().signal(SIGTERM);
  const int status = g.game().wait(kStepTimeout);
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << g.seen();
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // What the player chose stays, for a larger screen another day.
  const doc::Value saved = doc::parse(apptest::readFile(g.settingsPath()));
  EXPECT_EQ(saved["windowW"].number, stored.w);
  EXPECT_EQ(saved["windowH"].number, stored.h);
}

// [SECTION] The player's own word to SDL3

// SDL2 on SDL3 scales to the display unless told otherwise; the game tells it otherwise, but a
// player who sets it in the environment gets what was asked for: scale 1, a drawable of the
// window's logical size. (Classic SDL2 does not know the setting.)
TEST(WaylandOnSdl3, PlayersOwnScaleToDisplayStays) {
  WaylandGame g(SdlLibrary::OnSdl3, "desktop", 2);
  if (!g.skip().empty()) GTEST_SKIP() << g.skip();
  ASSERT_TRUE(g.ok()) << g.weston().log();
  g.start({"SDL_VIDEO_WAYLAND_SCALE_TO_DISPLAY=1"});
  EXPECT_FALSE(isNull(g.events().waitFor("window", kStartTimeout, sized(kStored, 1)))) << g.seen();
  EXPECT_EQ(g.ranOn(), "");
  g.game().signal(SIGTERM);
  const int status = g.game().wait(kStepTimeout);
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << g.seen();
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// [SECTION] The driver's choice

TEST_P(Wayland, PlayersDriverWinsAndAWaylandSessionWithoutItsCompositorFallsBackToX11) {
  WaylandGame chosen(GetParam(), "desktop", 1);
  if (!chosen.skip().empty()) GTEST_SKIP() << chosen.skip();
  ASSERT_TRUE(chosen.ok()) << chosen.weston().log();
  chosen.start({"SDL_VIDEODRIVER=x11"});
  apptest::GameSession gone(1024, 768, 640, 480);
  ASSERT_TRUE(gone.ok());
  apptest::TempDir links;
  std::vector<std::string> goneEnv = apptest::useLibrary(GetParam(), links.path()).env;
  goneEnv.push_back("WAYLAND_DISPLAY=wayland-nobody-listens");
  gone.start(goneEnv);
  struct Case {
    const char* name;
    const EventStream& events;
    Child& game;
  } cases[] = {{"SDL_VIDEODRIVER=x11 under Weston", chosen.events(), chosen.game()},
               {"Wayland socket gone", gone.events(), gone.game()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const doc::Value video = c.events.waitFor("video", kStartTimeout);
    ASSERT_FALSE(isNull(video)) << c.events.tail() << c.game.err();
    EXPECT_EQ(video["driver"].text, "x11") << video.dump();
    EXPECT_EQ(apptest::ranOn(GetParam(), c.game.err()), "");
    c.game.signal(SIGTERM);
    const int status = c.game.wait(kStepTimeout);
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << c.game.err();
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(EachSdl, Wayland, ::testing::ValuesIn(kLibraries),
                         [](const ::testing::TestParamInfo<SdlLibrary>& info) { return apptest::libraryName(info.param); });

}  // namespace
