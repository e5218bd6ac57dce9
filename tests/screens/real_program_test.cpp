// The real program in a private X server, played with xdotool: a new game, a stone dragged on the
// board, the pause overlay's quit button, the settings gear and the music slider; then the stored
// settings and the exit status after SIGTERM. And a first level left alone until its clock runs out,
// which the statistics file then tells.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "store/json.h"
#include "tests/app/child.h"
#include "tests/support/xvfb.h"

namespace {

const std::string kGame = MIRELTO_BINARY_DIR "/app/mirelto";
constexpr int kW = 1280, kH = 720;  // layout unit 4.5
constexpr double kU = 4.5;

class RealProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok()) << "Xvfb did not start";
    x_.exportDisplay();
    std::filesystem::create_directories(dataHome() + "/Mirelto");
    apptest::writeFile(settingsPath(), R"({"windowW":1280,"windowH":720,"windowX":100,"windowY":100,)"
                                       R"("musicVolume":0.35,"language":"en"})");
  }

  std::string dataHome() const { return tmp_.path() + "/data"; }
  std::string settingsPath() const { return dataHome() + "/Mirelto/settings.json"; }

  std::unique_ptr<apptest::Child> start() const {
    // In the sanitizer build LeakSanitizer would fail every normal exit on memory D-Bus keeps.
    const char* asan = std::getenv("ASAN_OPTIONS");
    return std::make_unique<apptest::Child>(
        std::vector<std::string>{kGame},
        std::vector<std::string>{"XDG_DATA_HOME=" + dataHome(), "SDL_AUDIODRIVER=dummy", "MIRELTO_DEBUG=1",
                                 "MIRELTO_STATS", "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"},
        tmp_.path());
  }

  std::string waitForWindow() const {
    std::string id;
    apptest::waitUntil(15, [&] {
      id = apptest::shell("xdotool search --onlyvisible --name '^Mirelto$' 2>/dev/null");
      id = id.substr(0, id.find('\n'));
      return !id.empty();
    });
    return id;
  }

  // xdotool steps relative to the window, each followed by a pause long enough for a few frames.
  void x(const std::string& steps) const {
    apptest::shell("xdotool " + steps + " sleep 0.25 2>/dev/null");
  }
  void moveTo(double px, double py) const {
    x("mousemove --window " + id_ + " " + std::to_string(static_cast<int>(px)) + " " +
      std::to_string(static_cast<int>(py)));
  }
  // Waits for the window, then clicks NEW GAME until the level report shows the level started;
  // false if either never happens.
  bool startNewGame(const apptest::Child& game, struct LevelLog* lv);

  void clickAt(double px, double py) const {
    moveTo(px, py);
    x("click 1");
  }
  void drag(double x0, double y0, double x1, double y1) const {
    moveTo(x0, y0);
    x("mousedown 1");
    for (int i = 1; i <= 5; ++i) moveTo(x0 + (x1 - x0) * i / 5, y0 + (y1 - y0) * i / 5);
    x("mouseup 1");
  }

  testsupport::Xvfb x_{1920, 1080};
  apptest::TempDir tmp_;
  std::string id_;
};

// What the debug log tells about the level just started: grid size, cell size, board corner and
// the cells its stones cover.
struct LevelLog {
  int rows = 0, cols = 0;
  double cell = 0, boardX = 0, boardY = 0;
  std::set<std::pair<int, int>> covered;
  std::pair<int, int> firstStone{-1, -1};
};

bool readLevelLog(const std::string& err, LevelLog* out) {
  std::istringstream in(err);
  std::string line;
  bool level = false, geometry = false;
  while (std::getline(in, line)) {
    int n = 0, a = 0, b = 0, r = 0, c = 0, rot = 0;
    if (std::sscanf(line.c_str(), "[mirelto] Level %d: %dx%d", &n, &out->rows, &out->cols) == 3) level = true;
    if (std::sscanf(line.c_str(), "[mirelto]   Stein %d: %d|%d auf (%d,%d) Lage %d", &n, &a, &b, &r, &c, &rot) == 6) {
      if (out->firstStone.first < 0) out->firstStone = {r, c};
      out->covered.insert({r, c});
      out->covered.insert(rot % 2 == 0 ? std::pair{r, c + 1} : std::pair{r + 1, c});
    }
    if (std::sscanf(line.c_str(), "[mirelto]   Feldgroesse %lf, Brett bei (%lf,%lf)", &out->cell, &out->boardX,
                    &out->boardY) == 3)
      geometry = true;
  }
  return level && geometry && out->firstStone.first >= 0;
}

// New game: the button's centre, which its sway never moves. On a loaded machine the first
// frames can come late enough to miss a click, so it is repeated until the level starts.
bool RealProgram::startNewGame(const apptest::Child& game, LevelLog* lv) {
  id_ = waitForWindow();
  if (id_.empty()) return false;
  apptest::shell("sleep 1");
  for (int attempt = 0; attempt < 4; ++attempt) {
    clickAt(kW / 2.0, 0.42 * kH + 6 * kU);
    if (apptest::waitUntil(5, [&] { return readLevelLog(game.err(), lv); })) return true;
  }
  return false;
}

TEST_F(RealProgram, NewGameDragPauseQuitSettingsSliderAndSigterm) {
  auto game = start();
  LevelLog lv;
  ASSERT_TRUE(startNewGame(*game, &lv)) << game->err();
  apptest::shell("sleep 3");  // the stones fly in one after another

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
  drag(sx, sy, tx, ty);

  // Escape pauses; the overlay's quit button leaves the level for the menu.
  x("key --window " + id_ + " Escape");
  clickAt(kW / 2.0, 0.58 * kH + 7 * kU);
  EXPECT_TRUE(apptest::waitUntil(5, [&] {
    return game->err().find("zurueck ins Menue (Bildschirm 1, Vorfuehrung 0)") != std::string::npos;
  })) << game->err();

  // The gear opens the settings; drag the music knob from 35 % to 80 % of the track.
  clickAt(kW - 5 * kU - 8 * kU, 8 * kU + 5 * kU);
  const double cw = 140 * kU, x0 = (kW - cw) / 2, y1 = 0.32 * kH + 2.5 * kU;
  drag(x0 + 0.35 * cw, y1, x0 + 0.8 * cw, y1);

  game->signal(SIGTERM);
  const int status = game->wait(20);
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << game->err();
  EXPECT_EQ(WEXITSTATUS(status), 0) << game->err();

  const doc::Value saved = doc::parse(apptest::readFile(settingsPath()));
  ASSERT_EQ(saved["musicVolume"].kind, doc::Value::Number) << apptest::readFile(settingsPath());
  EXPECT_NEAR(saved["musicVolume"].number, 0.8, 0.01) << apptest::readFile(settingsPath());
}

// Level 1 holds four stones and so gets 40 seconds: waiting for them is the honest way to a clock
// that runs out, with nothing of the game bent for the test.
TEST_F(RealProgram, ALevelLostOnTimeIsInTheStatistics) {
  auto game = start();
  LevelLog lv;
  ASSERT_TRUE(startNewGame(*game, &lv)) << game->err();
  // Out of the way of the board, so that nothing the pointer does touches the level.
  moveTo(5, kH - 5);
  ASSERT_TRUE(apptest::waitUntil(120, [&] {
    return game->err().find("[mirelto] verloren: Level 1, Zeit abgelaufen") != std::string::npos;
  })) << game->err();

  // The loss is logged before its figures are written.
  const std::string path = dataHome() + "/Mirelto/stats.json";
  doc::Value stats;
  EXPECT_TRUE(apptest::waitUntil(10, [&] {
    stats = doc::parse(apptest::readFile(path));
    return stats.kind == doc::Value::Object;
  }));
  EXPECT_EQ(stats["version"].number, 1) << apptest::readFile(path);
  EXPECT_EQ(stats["gamesStarted"].number, 1) << apptest::readFile(path);
  EXPECT_EQ(stats["levelsPlayed"].number, 1) << apptest::readFile(path);
  EXPECT_EQ(stats["levelsLostTime"].number, 1) << apptest::readFile(path);
  EXPECT_EQ(stats["levelsWon"].number, 0) << apptest::readFile(path);
  // The whole clock ran, and no more: a level of 40 seconds lost on time was played for 40.
  EXPECT_NEAR(stats["playSeconds"].number, 40, 0.1) << apptest::readFile(path);

  game->signal(SIGTERM);
  const int status = game->wait(20);
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << game->err();
  EXPECT_EQ(WEXITSTATUS(status), 0) << game->err();
}

// The stone lines of the level report, in board order: id, pips, cell and rotation.
std::string stoneLines(const std::string& err) {
  std::istringstream in(err);
  std::string line, out;
  while (std::getline(in, line))
    if (line.rfind("[mirelto]   Stein ", 0) == 0) out += line + "\n";
  return out;
}

double savedClock(const std::string& path) {
  const doc::Value v = doc::parse(apptest::readFile(path));
  return v["timeLeft"].kind == doc::Value::Number ? v["timeLeft"].number : -1;
}

// Logging out in the middle of a level: the next start is that level, paused, every stone in its
// place, and its clock stands still until the player goes on.
TEST_F(RealProgram, ALevelEndedBySigtermComesBackPausedWithTheSameStones) {
  const std::string saved = dataHome() + "/Mirelto/game.json";
  std::string first;
  {
    auto game = start();
    LevelLog lv;
    ASSERT_TRUE(startNewGame(*game, &lv)) << game->err();
    apptest::shell("sleep 3");  // the stones fly in
    game->signal(SIGTERM);
    const int status = game->wait(20);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << game->err();
    first = game->err();
  }
  ASSERT_TRUE(apptest::fileExists(saved));
  const double clock = savedClock(saved);
  EXPECT_GT(clock, 0);
  ASSERT_NE(stoneLines(first), "");

  auto again = start();
  ASSERT_FALSE(waitForWindow().empty()) << again->err();
  ASSERT_TRUE(apptest::waitUntil(10, [&] { return again->err().find("  Feldgroesse") != std::string::npos; }))
      << again->err();
  const std::string err = again->err();
  const size_t levelAt = first.find("[mirelto] Level ");
  ASSERT_NE(levelAt, std::string::npos);
  const std::string level = first.substr(levelAt + 16, first.find(':', levelAt) - levelAt - 16);
  EXPECT_NE(err.find("[mirelto] Level " + level + " fortgesetzt, pausiert"), std::string::npos) << err;
  EXPECT_EQ(stoneLines(err), stoneLines(first));
  EXPECT_EQ(err.find("[store]"), std::string::npos) << err;
  apptest::shell("sleep 2");
  again->signal(SIGTERM);
  const int status = again->wait(20);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << again->err();
  EXPECT_EQ(savedClock(saved), clock) << "the clock ran while the level stood paused";
}

}  // namespace

namespace {

// The keyboard alone: Return on the fresh menu starts level 1, and the arrows and Return carry its
// first stone to a free place, which the level's file holds after SIGTERM.
TEST_F(RealProgram, ReturnStartsLevelOneAndTheKeysMoveAStone) {
  auto game = start();
  id_ = waitForWindow();
  ASSERT_FALSE(id_.empty()) << game->err();
  apptest::shell("sleep 1");
  LevelLog lv;
  bool started = false;
  for (int attempt = 0; attempt < 4 && !started; ++attempt) {
    x("key --window " + id_ + " Return");
    started = apptest::waitUntil(5, [&] { return readLevelLog(game->err(), &lv); });
  }
  ASSERT_TRUE(started) << game->err();
  EXPECT_NE(game->err().find("[mirelto] Level 1: "), std::string::npos) << game->err();
  apptest::shell("sleep 3");  // the stones fly in

  std::pair<int, int> target{-1, -1};
  for (int r = lv.rows - 1; r >= 0 && target.first < 0; --r)
    for (int c = lv.cols - 2; c >= 0 && target.first < 0; --c)
      if (!lv.covered.count({r, c}) && !lv.covered.count({r, c + 1})) target = {r, c};
  ASSERT_GE(target.first, 0) << "no free place on a " << lv.rows << "x" << lv.cols << " board";

  // Home to the top left corner first: the cursor stops at the edges, wherever it started.
  auto keys = [&](const std::string& name, int n) {
    std::string list;
    for (int i = 0; i < n; ++i) list += " " + name;
    if (n > 0) x("key --window " + id_ + " --delay 60" + list);
  };
  keys("Up", lv.rows);
  keys("Left", lv.cols);
  keys("Down", lv.firstStone.first);
  keys("Right", lv.firstStone.second);
  keys("Return", 1);
  const int dr = target.first - lv.firstStone.first, dc = target.second - lv.firstStone.second;
  keys(dr > 0 ? "Down" : "Up", std::abs(dr));
  keys(dc > 0 ? "Right" : "Left", std::abs(dc));
  keys("Return", 1);
  apptest::shell("sleep 1");

  game->signal(SIGTERM);
  const int status = game->wait(20);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << game->err();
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
  id_ = waitForWindow();
  ASSERT_FALSE(id_.empty()) << game->err();
  apptest::shell("sleep 1");
  x("keydown --window " + id_ + " Return");
  apptest::shell("sleep 1.5");  // the X server repeats a held key after 660 ms, 25 times a second
  x("keyup --window " + id_ + " Return");
  apptest::shell("sleep 0.5");
  EXPECT_EQ(game->err().find("] Level "), std::string::npos) << game->err();
  // The page is open and its first button has the focus: one more press starts the level.
  LevelLog lv;
  x("key --window " + id_ + " Return");
  EXPECT_TRUE(apptest::waitUntil(5, [&] { return readLevelLog(game->err(), &lv); })) << game->err();
  game->signal(SIGTERM);
  game->wait(20);
}

}  // namespace
