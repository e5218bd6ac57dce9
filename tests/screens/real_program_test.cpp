// The real program in a private X server, played with xdotool: a new game, a stone dragged on the
// board, the pause overlay's quit button, the settings gear and the music slider; then the stored
// settings and the exit status after SIGTERM. And a first level left alone until its clock runs out,
// which the statistics file then tells.
//
// Every step waits for what the game's event stream says happened, never for a stretch of time:
// an xdotool step must exit with 0 and the game must tell it took the input (a `key`, `press`,
// `release` or `pointer` event) before the test looks for its effect (`level`, `screen`, `pause`,
// `move`). A step whose input never shows up is sent again, a few times, as a loaded machine may
// drop one; what is checked afterwards stays the same.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "store/json.h"
#include "tests/app/child.h"
#include "tests/app/event_stream.h"
#include "tests/support/shell.h"
#include "tests/support/xvfb.h"
#include "tests/support/guide_seen.h"

namespace {

const std::string kGame = MIRELTO_BINARY_DIR "/app/mirelto";

// Generous on purpose: the suite runs beside others on a machine that may be fully loaded.
constexpr double kStepTimeout = 15;   // for the game to tell it took one input
constexpr double kEffectTimeout = 60;  // for what the input does: a level, a screen
constexpr int kTries = 3;              // sending of an input whose event never came

bool isNull(const doc::Value& v) { return v.kind == doc::Value::Null; }
bool isTrue(const doc::Value& v) { return v.kind == doc::Value::Bool && v.boolean; }
bool isFalse(const doc::Value& v) { return v.kind == doc::Value::Bool && !v.boolean; }

apptest::EventStream::Match at(int x, int y) {
  return [x, y](const doc::Value& e) { return e["x"].number == x && e["y"].number == y; };
}

// What the `level` event tells about the level just started: grid size, cell size, board corner
// and the cells its stones cover.
struct Level {
  int number = 0, rows = 0, cols = 0;
  double cell = 0, boardX = 0, boardY = 0;
  std::set<std::pair<int, int>> covered;
  std::pair<int, int> firstStone{-1, -1};
};

Level levelOf(const doc::Value& e) {
  Level lv;
  lv.number = static_cast<int>(e["level"].number);
  lv.rows = static_cast<int>(e["rows"].number);
  lv.cols = static_cast<int>(e["cols"].number);
  lv.cell = e["cell"].number;
  lv.boardX = e["boardX"].number;
  lv.boardY = e["boardY"].number;
  for (const doc::Value& s : e["stones"].items) {
    const int r = static_cast<int>(s["row"].number), c = static_cast<int>(s["col"].number);
    if (lv.firstStone.first < 0) lv.firstStone = {r, c};
    lv.covered.insert({r, c});
    lv.covered.insert(static_cast<int>(s["rotation"].number) % 2 == 0 ? std::pair{r, c + 1} : std::pair{r + 1, c});
  }
  return lv;
}

class RealProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok()) << "Xvfb did not start";
    x_.exportDisplay();
    std::filesystem::create_directories(dataHome() + "/Mirelto");
    testsupport::markGuideSeen(dataHome() + "/Mirelto");
    apptest::writeFile(settingsPath(), R"({"windowW":1280,"windowH":720,"windowX":100,"windowY":100,)"
                                       R"("musicVolume":0.35,"language":"en"})");
  }

  std::string dataHome() const { return tmp_.path() + "/data"; }
  std::string settingsPath() const { return dataHome() + "/Mirelto/settings.json"; }
  const apptest::EventStream& events() const { return *events_; }

  // Each start writes its own stream: the game truncates the file it is given, and the reader
  // keeps its place in it.
  std::unique_ptr<apptest::Child> start() {
    events_ = std::make_unique<apptest::EventStream>(tmp_.path() + "/events-" + std::to_string(++starts_) + ".jsonl");
    // In the sanitizer build LeakSanitizer would fail every normal exit on memory D-Bus keeps.
    const char* asan = std::getenv("ASAN_OPTIONS");
    return std::make_unique<apptest::Child>(
        std::vector<std::string>{kGame},
        std::vector<std::string>{"XDG_DATA_HOME=" + dataHome(), "SDL_AUDIODRIVER=dummy", "MIRELTO_DEBUG=1",
                                 "MIRELTO_STATS", "MIRELTO_AUTOPLAY", events_->env(),
                                 "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"},
        tmp_.path());
  }

  // The window the game reports, then the menu with its frame loop running: a frame tally comes
  // only from a loop that has drawn for a while, so input sent after it meets a game that reads it.
  ::testing::AssertionResult waitForMenu() {
    id_ = events().windowId(kEffectTimeout);
    if (id_.empty()) return ::testing::AssertionFailure() << "no window was reported\n" << events().tail();
    size_t menu = 0;
    if (isNull(events().waitFor("screen", kEffectTimeout, apptest::withText("name", "menu"), 0, &menu)) ||
        isNull(events().waitFor("frames", kEffectTimeout, {}, menu + 1)))
      return ::testing::AssertionFailure() << "the menu did not come up and run\n" << events().tail();
    // The layout follows the window the game really got, which the desktop may have fitted.
    const std::vector<doc::Value> sizes = events().named("window");
    w_ = sizes.back()["w"].number;
    h_ = sizes.back()["h"].number;
    u_ = std::min(w_, h_) / 160;
    return ::testing::AssertionSuccess();
  }

  // Runs one xdotool command; its status must be 0. A hung xdotool (say --sync on a window that
  // never takes the focus) is cut off rather than hanging the suite.
  ::testing::AssertionResult xdo(const std::string& args) const {
    std::string out;
    const int status = testsupport::run("timeout 20 xdotool " + args + " 2>&1", &out);
    if (status == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "xdotool " << args << " exited with " << status << ": " << out;
  }

  // Sends `args` until an event named `name` that `match` accepts comes after it, kTries times at
  // most. xdotool failing is final: a window it cannot reach will not become reachable.
  ::testing::AssertionResult step(const std::string& args, const std::string& name,
                                  const apptest::EventStream::Match& match = {}) const {
    for (int attempt = 0; attempt < kTries; ++attempt) {
      const size_t from = events().mark();
      ::testing::AssertionResult sent = xdo(args);
      if (!sent) return sent << "\n" << events().tail();
      if (!isNull(events().waitFor(name, kStepTimeout, match, from))) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no " << name << " event after " << kTries << " times xdotool " << args
                                         << "\n" << events().tail();
  }

  // A key as the player's keyboard gives it: the window takes the focus, then XTEST presses the
  // key, which the server delivers to the focused window like any real key and repeats while held.
  // `key --window` is two ways in one: XTEST when the window has the focus, XSendEvent when not.
  // SDL takes a sent key as well, but the server never learns it is down, so a held one is never
  // repeated, and whether a key arrived would hang on who had the focus. Keys that once never
  // arrived at all went, by every sign, to a window id that was no longer the game's (SDL made the
  // window anew for its renderer): xdotool said so with BadWindow and a failing status, unread.
  ::testing::AssertionResult key(const std::string& name) const {
    return step("windowfocus --sync " + id_ + " key --clearmodifiers " + name, "key", apptest::withText("key", name));
  }

  // The pointer to a place in the window; the game tells where it saw it. Already there, nothing
  // moves and nothing is told, so the last place it told counts.
  ::testing::AssertionResult moveTo(double px, double py) const {
    const int x = static_cast<int>(px), y = static_cast<int>(py);
    const std::vector<doc::Value> seen = events().named("pointer");
    if (!seen.empty() && at(x, y)(seen.back())) return ::testing::AssertionSuccess();
    return step("mousemove --window " + id_ + " " + std::to_string(x) + " " + std::to_string(y), "pointer", at(x, y));
  }
  ::testing::AssertionResult press() const { return step("mousedown 1", "press", apptest::withNumber("button", 1)); }
  ::testing::AssertionResult release() const { return step("mouseup 1", "release", apptest::withNumber("button", 1)); }

  ::testing::AssertionResult clickAt(double px, double py) const {
    ::testing::AssertionResult r = moveTo(px, py);
    if (r) r = press();
    if (r) r = release();
    return r;
  }
  ::testing::AssertionResult drag(double x0, double y0, double x1, double y1) const {
    ::testing::AssertionResult r = moveTo(x0, y0);
    if (r) r = press();
    for (int i = 1; i <= 5 && r; ++i) r = moveTo(x0 + (x1 - x0) * i / 5, y0 + (y1 - y0) * i / 5);
    if (r) r = release();
    return r;
  }

  // Waits for the menu, then clicks NEW GAME until a level starts; the level's stones have all
  // flown in when it returns.
  ::testing::AssertionResult startNewGame(Level* lv);
  // The stones of the level have all flown in; from `from` in the stream on.
  ::testing::AssertionResult landed(size_t from) const {
    if (!isNull(events().waitFor("landed", kEffectTimeout, {}, from))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the stones never all flew in\n" << events().tail();
  }

  // SIGTERM, then an orderly end: the `end` event and exit status 0.
  ::testing::AssertionResult terminate(apptest::Child& game) const {
    game.signal(SIGTERM);
    const int status = game.wait(kEffectTimeout);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return ::testing::AssertionFailure() << "status " << status << "\n" << game.err() << "\n" << events().tail();
    if (isNull(events().waitFor("end", 0, apptest::withText("cause", "signal"))))
      return ::testing::AssertionFailure() << "no end by the signal\n" << events().tail();
    return ::testing::AssertionSuccess();
  }

  testsupport::Xvfb x_{1920, 1080};
  apptest::TempDir tmp_;
  std::unique_ptr<apptest::EventStream> events_;
  int starts_ = 0;
  std::string id_;
  double w_ = 0, h_ = 0, u_ = 0;
};

// New game: the button's centre, which its sway never moves. A click the game took on a menu not
// yet listening (its first frames late on a loaded machine) starts nothing, so it is clicked again.
::testing::AssertionResult RealProgram::startNewGame(Level* lv) {
  ::testing::AssertionResult r = waitForMenu();
  if (!r) return r;
  // From the first click on: a level that comes late still counts as that click's.
  const size_t from = events().mark();
  for (int attempt = 0; attempt < 4; ++attempt) {
    r = clickAt(w_ / 2, 0.42 * h_ + 6 * u_);
    if (!r) return r;
    size_t index = 0;
    const doc::Value e = events().waitFor("level", kStepTimeout, {}, from, &index);
    if (isNull(e)) continue;
    *lv = levelOf(e);
    if (lv->firstStone.first < 0) return ::testing::AssertionFailure() << "a level without stones: " << e.dump();
    return landed(index + 1);
  }
  return ::testing::AssertionFailure() << "NEW GAME, clicked 4 times, started no level\n" << events().tail();
}

TEST_F(RealProgram, NewGameDragPauseQuitSettingsSliderAndSigterm) {
  auto game = start();
  Level lv;
  ASSERT_TRUE(startNewGame(&lv)) << game->err();

  // Drag the first stone to a free cell of the same row band, two cells clear of every stone.
  std::pair<int, int> target{-1, -1};
  for (int r = 0; r < lv.rows && target.first < 0; ++r)
    for (int c = 0; c + 1 < lv.cols && target.first < 0; ++c)
      if (!lv.covered.count({r, c}) && !lv.covered.count({r, c + 1})) target = {r, c};
  ASSERT_GE(target.first, 0) << "no free place on a " << lv.rows << "x" << lv.cols << " board";
  auto centre = [&](std::pair<int, int> rc) {
    return std::pair{lv.boardX + (rc.second + 0.5) * lv.cell, lv.boardY + (rc.first + 0.5) * lv.cell};
  };
  const auto [sx, sy] = centre(lv.firstStone);
  const auto [tx, ty] = centre(target);
  size_t from = events().mark();
  ASSERT_TRUE(drag(sx, sy, tx, ty));
  ASSERT_FALSE(isNull(events().waitFor("move", kEffectTimeout, apptest::withNumber("moves", 1), from)))
      << "the dragged stone was not put down\n" << events().tail();

  // Escape pauses; the overlay's quit button leaves the level for the menu, the player's own one
  // rather than the demonstration's.
  from = events().mark();
  ASSERT_TRUE(key("Escape"));
  ASSERT_FALSE(isNull(events().waitFor("pause", kEffectTimeout, apptest::withText("cause", "player"), from)))
      << events().tail();
  from = events().mark();
  ASSERT_TRUE(clickAt(w_ / 2, 0.58 * h_ + 7 * u_));
  const doc::Value menu = events().waitFor("screen", kEffectTimeout, apptest::withText("name", "menu"), from);
  ASSERT_FALSE(isNull(menu)) << events().tail();
  EXPECT_TRUE(isFalse(menu["demo"])) << menu.dump();

  // The gear opens the settings; drag the music knob from 35 % to 80 % of the track.
  from = events().mark();
  ASSERT_TRUE(clickAt(w_ - 5 * u_ - 8 * u_, 8 * u_ + 5 * u_));
  ASSERT_FALSE(isNull(events().waitFor("screen", kEffectTimeout, apptest::withText("name", "settings"), from)))
      << events().tail();
  const double cw = 140 * u_, x0 = (w_ - cw) / 2, y1 = 0.32 * h_ + 2.5 * u_;
  from = events().mark();
  ASSERT_TRUE(drag(x0 + 0.35 * cw, y1, x0 + 0.8 * cw, y1));

  ASSERT_TRUE(terminate(*game));
  // Written after the knob was let go, by the drag's own saving or by the end at the latest.
  EXPECT_FALSE(isNull(events().waitFor("saved", 0, apptest::withText("file", "settings.json"), from)))
      << events().tail();
  for (const doc::Value& s : events().named("saved")) EXPECT_TRUE(isTrue(s["ok"])) << s.dump();
  const doc::Value saved = doc::parse(apptest::readFile(settingsPath()));
  ASSERT_EQ(saved["musicVolume"].kind, doc::Value::Number) << apptest::readFile(settingsPath());
  EXPECT_NEAR(saved["musicVolume"].number, 0.8, 0.01) << apptest::readFile(settingsPath());
}

// Level 1 holds four stones and so gets 40 seconds: waiting for them is the honest way to a clock
// that runs out, with nothing of the game bent for the test.
TEST_F(RealProgram, ALevelLostOnTimeIsInTheStatistics) {
  auto game = start();
  Level lv;
  ASSERT_TRUE(startNewGame(&lv)) << game->err();
  ASSERT_EQ(lv.number, 1);
  // Out of the way of the board, so that nothing the pointer does touches the level.
  ASSERT_TRUE(moveTo(5, h_ - 5));
  size_t lostAt = 0;
  const doc::Value lost = events().waitFor("lost", 120, {}, 0, &lostAt);
  ASSERT_FALSE(isNull(lost)) << events().tail();
  EXPECT_EQ(lost["level"].number, 1) << lost.dump();
  EXPECT_EQ(lost["reason"].text, "time") << lost.dump();
  EXPECT_TRUE(isFalse(lost["demo"])) << lost.dump();

  // The loss is told before its figures are written.
  const std::string path = dataHome() + "/Mirelto/stats.json";
  const doc::Value written = events().waitFor("saved", kEffectTimeout, apptest::withText("file", "stats.json"), lostAt);
  ASSERT_FALSE(isNull(written)) << events().tail();
  EXPECT_TRUE(isTrue(written["ok"])) << written.dump();
  const doc::Value stats = doc::parse(apptest::readFile(path));
  ASSERT_EQ(stats.kind, doc::Value::Object) << apptest::readFile(path);
  EXPECT_EQ(stats["version"].number, 1) << apptest::readFile(path);
  EXPECT_EQ(stats["gamesStarted"].number, 1) << apptest::readFile(path);
  EXPECT_EQ(stats["levelsPlayed"].number, 1) << apptest::readFile(path);
  EXPECT_EQ(stats["levelsLostTime"].number, 1) << apptest::readFile(path);
  EXPECT_EQ(stats["levelsWon"].number, 0) << apptest::readFile(path);
  // The whole clock ran, and no more: a level of 40 seconds lost on time was played for 40. These
  // are the game's own seconds, not the wall's, so a loaded machine does not move them.
  EXPECT_NEAR(stats["playSeconds"].number, 40, 0.1) << apptest::readFile(path);

  EXPECT_TRUE(terminate(*game));
}

double savedClock(const std::string& path) {
  const doc::Value v = doc::parse(apptest::readFile(path));
  return v["timeLeft"].kind == doc::Value::Number ? v["timeLeft"].number : -1;
}

// Logging out in the middle of a level: the next start is that level, paused, every stone in its
// place, and its clock stands still until the player goes on.
TEST_F(RealProgram, ALevelEndedBySigtermComesBackPausedWithTheSameStones) {
  const std::string saved = dataHome() + "/Mirelto/game.json";
  doc::Value first;
  {
    auto game = start();
    Level lv;
    ASSERT_TRUE(startNewGame(&lv)) << game->err();
    first = events().named("level").back();
    ASSERT_TRUE(terminate(*game));
    EXPECT_FALSE(isNull(events().waitFor("saved", 0, apptest::withText("file", "game.json")))) << events().tail();
  }
  ASSERT_TRUE(apptest::fileExists(saved));
  const double clock = savedClock(saved);
  EXPECT_GT(clock, 0);
  ASSERT_FALSE(first["stones"].items.empty()) << first.dump();

  auto again = start();
  ASSERT_FALSE(events().windowId(kEffectTimeout).empty()) << events().tail();
  size_t levelAt = 0;
  const doc::Value level = events().waitFor("level", kEffectTimeout, {}, 0, &levelAt);
  ASSERT_FALSE(isNull(level)) << events().tail();
  EXPECT_EQ(level["level"].number, first["level"].number) << level.dump();
  EXPECT_TRUE(isTrue(level["resumed"])) << level.dump();
  EXPECT_TRUE(isTrue(level["paused"])) << level.dump();
  EXPECT_EQ(level["rows"].number, first["rows"].number);
  EXPECT_EQ(level["cols"].number, first["cols"].number);
  // Each stone's id, pips, cell, rotation and joker and chain marks, in board order.
  EXPECT_EQ(level["stones"].dump(), first["stones"].dump());
  EXPECT_EQ(again->err().find("[store]"), std::string::npos) << again->err();
  // Two frame tallies after the level came back: the loop ran for a couple of seconds, in which a
  // running clock would have moved, and nothing resumed it.
  size_t tally = levelAt;
  for (int i = 0; i < 2; ++i)
    ASSERT_FALSE(isNull(events().waitFor("frames", kEffectTimeout, {}, tally + 1, &tally))) << events().tail();
  EXPECT_TRUE(events().named("resume", levelAt).empty()) << events().tail();
  ASSERT_TRUE(terminate(*again));
  for (const doc::Value& s : events().named("saved")) EXPECT_TRUE(isTrue(s["ok"])) << s.dump();
  EXPECT_EQ(savedClock(saved), clock) << "the clock ran while the level stood paused";
}

// The keyboard alone: Return on the fresh menu starts level 1, and the arrows and Return carry its
// first stone to a free place, which the level's file holds after SIGTERM.
TEST_F(RealProgram, ReturnStartsLevelOneAndTheKeysMoveAStone) {
  auto game = start();
  ASSERT_TRUE(waitForMenu()) << game->err();
  size_t from = events().mark();
  ASSERT_TRUE(key("Return"));
  size_t levelAt = 0;
  const doc::Value started = events().waitFor("level", kEffectTimeout, {}, from, &levelAt);
  ASSERT_FALSE(isNull(started)) << "Return reached the menu but started no level\n" << events().tail();
  const Level lv = levelOf(started);
  ASSERT_EQ(lv.number, 1) << started.dump();
  ASSERT_GE(lv.firstStone.first, 0) << started.dump();
  ASSERT_TRUE(landed(levelAt + 1));

  std::pair<int, int> target{-1, -1};
  for (int r = lv.rows - 1; r >= 0 && target.first < 0; --r)
    for (int c = lv.cols - 2; c >= 0 && target.first < 0; --c)
      if (!lv.covered.count({r, c}) && !lv.covered.count({r, c + 1})) target = {r, c};
  ASSERT_GE(target.first, 0) << "no free place on a " << lv.rows << "x" << lv.cols << " board";

  // One key at a time, each seen by the game before the next: a key lost on the way would carry
  // the stone to another place, and sent again in a batch would carry it past.
  auto keys = [&](const std::string& name, int n) {
    for (int i = 0; i < n; ++i) {
      ::testing::AssertionResult r = key(name);
      if (!r) return r;
    }
    return ::testing::AssertionSuccess();
  };
  // Home to the top left corner first: the cursor stops at the edges, wherever it started.
  ASSERT_TRUE(keys("Up", lv.rows));
  ASSERT_TRUE(keys("Left", lv.cols));
  ASSERT_TRUE(keys("Down", lv.firstStone.first));
  ASSERT_TRUE(keys("Right", lv.firstStone.second));
  ASSERT_TRUE(keys("Return", 1));
  const int dr = target.first - lv.firstStone.first, dc = target.second - lv.firstStone.second;
  ASSERT_TRUE(keys(dr > 0 ? "Down" : "Up", std::abs(dr)));
  ASSERT_TRUE(keys(dc > 0 ? "Right" : "Left", std::abs(dc)));
  from = events().mark();
  ASSERT_TRUE(keys("Return", 1));
  const doc::Value move = events().waitFor("move", kEffectTimeout, {}, from);
  ASSERT_FALSE(isNull(move)) << "the second Return put no stone down\n" << events().tail();
  EXPECT_EQ(move["moves"].number, 1) << move.dump();

  ASSERT_TRUE(terminate(*game));
  const std::string path = dataHome() + "/Mirelto/game.json";
  const doc::Value saved = doc::parse(apptest::readFile(path));
  const doc::Value& board = saved["board"];
  EXPECT_EQ(board["moves"].number, 1) << apptest::readFile(path);
  // The fit search may have laid it beside the target, as it does for the mouse; its old cell
  // holds no stone's corner any more.
  for (const doc::Value& s : board["stones"].items)
    EXPECT_FALSE(s["row"].number == lv.firstStone.first && s["col"].number == lv.firstStone.second)
        << apptest::readFile(path);
}

// A held Return presses once. With a checkpoint reached, Return on the fresh menu opens the
// trophies page, whose first button starts a level: the key's repeats must not go on to press it.
TEST_F(RealProgram, AHeldReturnPressesOnce) {
  apptest::writeFile(dataHome() + "/Mirelto/progress.json", R"({"maxLevel":12})");
  auto game = start();
  ASSERT_TRUE(waitForMenu()) << game->err();

  // Held through XTEST on the focused window, so that the X server itself repeats it as it does a
  // player's key (after 660 ms, 25 times a second). That takes real time, which no event can stand
  // in for; the repeats are awaited rather than assumed, so the test shows the game had them.
  const size_t from = events().mark();
  ASSERT_TRUE(step("windowfocus --sync " + id_ + " keydown Return", "key", apptest::withText("key", "Return")));
  ASSERT_FALSE(isNull(events().waitFor("screen", kEffectTimeout, apptest::withText("name", "trophies"), from)))
      << "the first press did not open the trophies page\n" << events().tail();
  auto repeats = [&] {
    size_t n = 0;
    for (const doc::Value& k : events().named("key", from))
      n += k["key"].text == "Return" && isTrue(k["repeat"]);
    return n;
  };
  const bool repeated = apptest::waitUntil(kEffectTimeout, [&] { return repeats() >= 5; });
  const ::testing::AssertionResult up = xdo("keyup Return");
  ASSERT_TRUE(repeated) << "the held Return was not repeated\n" << events().tail();
  ASSERT_TRUE(up);
  // Every repeat has been through a frame once two frame tallies came after the key was let go.
  size_t tally = events().mark() - 1;
  for (int i = 0; i < 2; ++i)
    ASSERT_FALSE(isNull(events().waitFor("frames", kEffectTimeout, {}, tally + 1, &tally))) << events().tail();
  EXPECT_TRUE(events().named("level").empty()) << repeats() << " repeats\n" << events().tail();
  EXPECT_EQ(events().named("screen").back()["name"].text, "trophies") << events().tail();

  // The page is open and its first button has the focus: one more press starts the level.
  const size_t again = events().mark();
  ASSERT_TRUE(key("Return"));
  EXPECT_FALSE(isNull(events().waitFor("level", kEffectTimeout, {}, again))) << events().tail();
  EXPECT_TRUE(terminate(*game));
}

}  // namespace
