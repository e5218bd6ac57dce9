// The real game under X: signals on every screen, auto-pause, frame pacing, frugal frames,
// machines without help (no sound device, software renderer, tiny and huge windows) and a short
// demonstration soak.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "store/json.h"
#include "tests/app/focus_thief.h"
#include "tests/app/session.h"

namespace {

using apptest::FocusThief;
using apptest::fpsOf;
using apptest::GameSession;

// Button centres of a 640x480 window (u = 3, landscape), after the menu's layout.
struct Point {
  int x, y;
};
constexpr Point kNewGame{320, 220}, kRecords{272, 269}, kTrophies{368, 269}, kHelp{320, 305}, kGear{601, 39};

constexpr char kReport[] = "[mirelto] Bildschirm ";
constexpr char kLevelStart[] = "[mirelto] Level ";
constexpr char kAutoPause[] = "[mirelto] automatische Pause";

int screenOf(const std::string& reportLine) {
  int screen = -1;
  std::sscanf(reportLine.c_str(), "[mirelto] Bildschirm %d", &screen);
  return screen;
}

double clockOf(const std::string& autoPauseLine) {
  const size_t at = autoPauseLine.find("Uhr ");
  return at == std::string::npos ? -1 : std::atof(autoPauseLine.c_str() + at + 4);
}

// [SECTION] Signals on every screen

TEST(Signals, EndOrderlyOnEveryScreenSecondOneAtOnceFatalOneWithReport) {
  enum Way { Plain, Pause, Solve };
  struct Case {
    const char* name;
    Point button;  // clicked on the menu; {0, 0} for none
    Way way;       // what follows once a level runs
    int screen;    // as the controller reports it
    int sig, second;
  } cases[] = {
      {"menu", {0, 0}, Plain, 0, SIGTERM, 0},
      {"highscores", kRecords, Plain, 4, SIGINT, 0},
      {"trophies", kTrophies, Plain, 6, SIGHUP, 0},
      {"help", kHelp, Plain, 5, SIGTERM, 0},
      {"settings", kGear, Plain, 7, SIGINT, 0},
      {"playing", kNewGame, Plain, 1, SIGHUP, 0},
      {"won", kNewGame, Solve, 2, SIGTERM, 0},
      {"paused, second signal", kNewGame, Pause, 1, SIGHUP, SIGTERM},
      {"settings, second signal", kGear, Plain, 7, SIGINT, SIGTERM},
      {"playing, fatal signal", kNewGame, Plain, 1, SIGBUS, 0},
  };
  // All games run at once, each on its own X server, so the wait for the controller's report
  // (every 5 seconds) is paid once.
  std::vector<std::unique_ptr<GameSession>> sessions;
  for (const Case& c : cases) {
    sessions.push_back(std::make_unique<GameSession>(1024, 768, 640, 480));
    ASSERT_TRUE(sessions.back()->ok());
    sessions.back()->start({c.way == Solve ? "MIRELTO_AUTOPLAY=1" : "MIRELTO_AUTOPLAY"});
  }
  std::vector<size_t> reportsBefore;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    GameSession& s = *sessions[i];
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(s.waitForWindow().empty()) << s.game().err();
    if (c.button.x > 0) s.click(c.button.x, c.button.y);
    if (c.screen == 1 || c.screen == 2) {
      ASSERT_FALSE(s.waitForLine(kLevelStart, 0).empty()) << s.game().err();
      if (c.way == Pause) s.key("space");
      if (c.way == Solve) {
        s.key("a");
        ASSERT_FALSE(s.waitForLine("[mirelto] gewonnen", 0, 60).empty()) << s.game().err();
      }
    }
    reportsBefore.push_back(s.lines(kReport).size());
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    GameSession& s = *sessions[i];
    SCOPED_TRACE(c.name);
    const std::string report = s.waitForLine(kReport, reportsBefore[i]);
    ASSERT_EQ(screenOf(report), c.screen) << report;

    // Only the shutdown can bring the settings file back.
    std::remove(s.settingsPath().c_str());
    if (c.second) {
      // Both arrive while the game is stopped, so the first cannot finish before the second.
      s.game().signal(SIGSTOP);
      s.game().signal(c.sig);
      s.game().signal(c.second);
      s.game().signal(SIGCONT);
    } else {
      s.game().signal(c.sig);
    }
    const int status = s.game().wait(30);
    const std::string err = s.game().err();
    if (c.sig == SIGBUS) {
      ASSERT_TRUE(WIFSIGNALED(status)) << status << "\n" << err;
      EXPECT_EQ(WTERMSIG(status), SIGBUS);
      const std::string crash = apptest::readFile(s.settingsPath().substr(0, s.settingsPath().rfind('/')) + "/crash.txt");
      EXPECT_EQ(crash.rfind("Mirelto 1.0.1 (Build 1)\nAbsturz: SIGBUS (Busfehler)\nZeit: ", 0), 0u) << crash;
      EXPECT_NE(crash.find("\n\nStapel:\n"), std::string::npos) << crash;
      EXPECT_NE(crash.find("Bitte diese Datei an support@mirelto.example"), std::string::npos) << crash;
      continue;
    }
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << err;
    if (c.second) {
      // Each signal goes to whichever of the game's threads takes it, so the two handlers may run
      // in either order; whichever runs second ends the game at once with its own number.
      EXPECT_TRUE(WEXITSTATUS(status) == 128 + c.sig || WEXITSTATUS(status) == 128 + c.second)
          << WEXITSTATUS(status) << "\n" << err;
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    }
    EXPECT_EQ(apptest::sanitizerReport(err), "");
    if (!c.second) {
      const doc::Value saved = doc::parse(apptest::readFile(s.settingsPath()));
      EXPECT_EQ(saved["windowW"].kind, doc::Value::Number) << "settings not saved on the way out";
      EXPECT_EQ(saved["windowW"].number, 640);
    }
  }
}

// [SECTION] Auto-pause

TEST(AutoPause, LevelClockStandsWhileTheWindowIsOutOfSight) {
  GameSession s(1024, 768, 640, 480);
  ASSERT_TRUE(s.ok());
  s.start();
  ASSERT_FALSE(s.waitForWindow().empty()) << s.game().err();
  FocusThief thief(s.display());
  ASSERT_TRUE(thief.ok());

  // On the menu there is no clock to stop.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  s.click(kNewGame.x, kNewGame.y);
  ASSERT_FALSE(s.waitForLine(kLevelStart, 0).empty()) << s.game().err();
  EXPECT_EQ(s.lines(kAutoPause).size(), 0u) << s.game().err();

  // The toolkit takes a focus change as final only after a moment; a quicker change is lost.
  auto look = [&] {
    s.xdotool("windowfocus --sync " + s.window());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  };
  // Resumes by key (the player's way), looks away and returns the clock the auto-pause read.
  auto resumeAndLookAway = [&](int secondsInSight) {
    s.key("space");
    std::this_thread::sleep_for(std::chrono::seconds(secondsInSight));
    const size_t pauses = s.lines(kAutoPause).size();
    thief.steal();
    return clockOf(s.waitForLine(kAutoPause, pauses, 10));
  };
  struct Case {
    const char* name;
    void (*away)(GameSession&, FocusThief&);
    void (*back)(GameSession&);
  } cases[] = {
      {"focus taken by another window", [](GameSession&, FocusThief& t) { t.steal(); }, [](GameSession&) {}},
      {"window hidden", [](GameSession& g, FocusThief&) { g.xdotool("windowunmap --sync " + g.window()); },
       [](GameSession& g) { g.xdotool("windowmap --sync " + g.window()); }},
  };
  look();
  s.key("space");  // paused by hand; each case starts by resuming
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    look();
    s.key("space");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const size_t pauses = s.lines(kAutoPause).size();
    c.away(s, thief);
    const double before = clockOf(s.waitForLine(kAutoPause, pauses, 10));
    ASSERT_GT(before, 0) << s.game().err();

    // Out of sight for four seconds, then back and resumed by the player; the next look away
    // reads the clock again.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    c.back(s);
    look();
    const double after = resumeAndLookAway(0);
    EXPECT_GT(after, before - 1.0) << "the clock ran while nobody could see it\n" << s.game().err();
    EXPECT_LE(after, before);
    // Seen, the clock runs: two seconds in sight must show on it.
    look();
    const double seen = resumeAndLookAway(2);
    EXPECT_LT(seen, after - 1.0) << "the clock did not run in sight, so the test shows nothing";
  }
  EXPECT_TRUE(s.game().running());
  const int status = s.stop();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(apptest::sanitizerReport(s.game().err()), "");
}

// [SECTION] Frame pacing

TEST(FramePacing, UnsyncedRendererHeldToTheRefreshRateAndTimeStillReal) {
  GameSession s(1024, 768, 640, 480);
  ASSERT_TRUE(s.ok());
  s.start({"SDL_RENDER_VSYNC=0", "MIRELTO_STATS=1"});
  ASSERT_FALSE(s.waitForWindow().empty()) << s.game().err();
  // Controller reports come 5 seconds of ctx.time apart: the idle time between two of them is
  // the sum of ctx.dt. It can never run ahead of the clock. It falls behind only where frames
  // took longer than dt's cap of 0.1 s, as on a loaded machine, so a few spans are tried before
  // the sum is called short; a dt that leaves out the wait is short in every span.
  auto idleOf = [](const std::string& line) {
    const size_t at = line.find("Leerlauf ");
    return at == std::string::npos ? -1 : std::atof(line.c_str() + at + 9);
  };
  std::string first = s.waitForLine(kReport, 0), second;
  double idle = 0;
  for (size_t span = 1; span <= 3; ++span) {
    second = s.waitForLine(kReport, span);
    ASSERT_FALSE(second.empty()) << s.game().err();
    idle = idleOf(second) - idleOf(first);
    // Two reports' rounding and the overshoot of the frame that printed the later one.
    EXPECT_LT(idle, 5.25) << first << "\n" << second;
    if (idle > 4.6) break;
    first = second;
  }
  EXPECT_GT(idle, 4.6) << first << "\n" << second;
  EXPECT_NE(s.game().out().find(", ohne vsync\n"), std::string::npos) << s.game().out();
  // Xvfb's display refreshes at most 60 times a second; a stats window is at least a second.
  const std::vector<std::string> stats = s.lines("[stats] ");
  ASSERT_GE(stats.size(), 3u);
  for (size_t i = 1; i < stats.size(); ++i) {
    int fps = -1;
    std::sscanf(stats[i].c_str(), "[stats] %d fps", &fps);
    EXPECT_GT(fps, 0) << stats[i];
    EXPECT_LE(fps, 63) << stats[i];
  }
  const std::vector<std::string> start = s.lines("[start] erstes Bild nach ");
  ASSERT_EQ(start.size(), 1u) << s.game().err();
  EXPECT_NE(start[0].find(" ms: SDL "), std::string::npos) << start[0];
  const int status = s.stop();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// [SECTION] Frugal frames

// Starts level 1 and waits until its stones have flown in.
void startLevelOne(GameSession& s) {
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  s.click(kNewGame.x, kNewGame.y);
  ASSERT_FALSE(s.waitForLine(kLevelStart, 0).empty()) << s.game().err();
  s.xdotool("mousemove --window " + s.window() + " 2 470");  // off the board, then still
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
}

TEST(FrugalFrames, HiddenWindowPresentsNothingComesBackAtOnceAndStillEndsOnASignal) {
  GameSession s(1024, 768, 640, 480);
  ASSERT_TRUE(s.ok());
  s.start({"MIRELTO_STATS=1"});
  ASSERT_FALSE(s.waitForWindow().empty()) << s.game().err();
  startLevelOne(s);

  s.xdotool("windowunmap --sync " + s.window());
  ASSERT_FALSE(s.waitForLine(kAutoPause, 0, 10).empty()) << s.game().err();
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  const size_t before = s.lines("[stats] ").size();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  // The loop keeps its statistics, and so its heartbeat, while it draws nothing.
  const std::vector<int> hidden = fpsOf(s.lines("[stats] "), before);
  ASSERT_GE(hidden.size(), 2u) << s.game().err();
  for (int f : hidden) EXPECT_EQ(f, 0) << s.game().err();

  s.xdotool("windowmap --sync " + s.window());
  const size_t back = s.lines("[stats] ").size();
  ASSERT_FALSE(s.waitForLine("[stats] ", back + 1, 10).empty()) << s.game().err();
  EXPECT_GT(fpsOf(s.lines("[stats] "), back).front() + fpsOf(s.lines("[stats] "), back).back(), 0)
      << "nothing was presented after the window returned\n" << s.game().err();

  // Hidden again, a termination signal still ends the game in order, settings saved.
  s.xdotool("windowunmap --sync " + s.window());
  std::this_thread::sleep_for(std::chrono::seconds(1));
  std::remove(s.settingsPath().c_str());
  const auto t0 = std::chrono::steady_clock::now();
  const int status = s.stop();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  ::testing::Test::RecordProperty("hidden_sigterm_ms", std::to_string(static_cast<int>(ms)));
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  doc::Value saved;
  EXPECT_TRUE(doc::parseFile(s.settingsPath(), &saved)) << "settings not saved";
  EXPECT_EQ(apptest::sanitizerReport(s.game().err()), "");
}

TEST(FrugalFrames, CalmLevelTakesFewerFramesYetItsClockLosesTheRealSecondsAndNoKeyIsLost) {
  GameSession s(1024, 768, 640, 480);
  ASSERT_TRUE(s.ok());
  s.start({"MIRELTO_STATS=1"});
  ASSERT_FALSE(s.waitForWindow().empty()) << s.game().err();
  FocusThief thief(s.display());
  ASSERT_TRUE(thief.ok());
  startLevelOne(s);
  // The toolkit takes a focus change as final only after a moment; a quicker change is lost.
  auto look = [&] {
    s.xdotool("windowfocus --sync " + s.window());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  };

  // Nothing moves but the clock: frames come calm, far below the display's sixty. A joker's
  // rainbow or a weight's glow would move, and rightly keep the full rate.
  bool moves = false;
  for (const std::string& line : s.lines("[mirelto]   Stein "))
    moves |= line.find(" JOKER") != std::string::npos || line.find(" KETTE") != std::string::npos;
  const size_t before = s.lines("[stats] ").size();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const std::vector<int> calm = fpsOf(s.lines("[stats] "), before + 1);
  ASSERT_FALSE(calm.empty()) << s.game().err();
  for (int f : calm) EXPECT_TRUE(moves || f < 30) << f << " fps\n" << s.game().err();

  // Seconds in sight, calm all along, show on the clock one for one.
  look();
  size_t pauses = s.lines(kAutoPause).size();
  thief.steal();
  const double first = clockOf(s.waitForLine(kAutoPause, pauses, 10));
  ASSERT_GT(first, 10) << s.game().err();
  look();
  pauses = s.lines(kAutoPause).size();
  s.key("space");
  const auto resumed = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(8));
  thief.steal();
  const double seen = std::chrono::duration<double>(std::chrono::steady_clock::now() - resumed).count();
  const double second = clockOf(s.waitForLine(kAutoPause, pauses, 10));
  ASSERT_GT(second, 0) << s.game().err();
  // The key and the focus change each reach the game a little after the test sends them.
  EXPECT_NEAR(first - second, seen, 0.6) << s.game().err();

  // A key in a calm stretch is handled before a focus loss right behind it: the game is paused
  // by the key, so the focus loss finds nothing to pause.
  look();
  s.key("space");  // resumed
  std::this_thread::sleep_for(std::chrono::seconds(2));
  pauses = s.lines(kAutoPause).size();
  s.key("space");
  thief.steal();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(s.lines(kAutoPause).size(), pauses) << "the pause key was lost or late\n" << s.game().err();

  const int status = s.stop();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// [SECTION] Without the machine's help

TEST(Machine, RunsWithoutSoundDeviceOnSoftwareRendererInTinyAndHugeWindows) {
  struct Case {
    const char* name;
    int screenW, screenH, windowW, windowH;
    std::vector<std::string> env;
    const char* out;  // expected in standard output
    const char* errLine;  // start of a line expected on standard error, if any
  } cases[] = {
      {"no sound device", 1024, 768, 640, 480, {"SDL_AUDIODRIVER=bogus"}, "[video] ", "[audio] "},
      {"software renderer", 1024, 768, 800, 600, {"SDL_RENDER_DRIVER=software"}, "Renderer software (Software!)", ""},
      {"smallest window", 1024, 768, 640, 480, {}, "[video] ", ""},
      {"3840x2160", 3860, 2220, 3840, 2160, {}, "[video] ", ""},
  };
  std::vector<std::unique_ptr<GameSession>> sessions;
  for (const Case& c : cases) {
    sessions.push_back(std::make_unique<GameSession>(c.screenW, c.screenH, c.windowW, c.windowH));
    ASSERT_TRUE(sessions.back()->ok());
    std::vector<std::string> env = c.env;
    env.push_back("MIRELTO_STATS=1");
    sessions.back()->start(env);
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    GameSession& s = *sessions[i];
    SCOPED_TRACE(c.name);
    // Two statistics lines: frames drawn at the full size, and still drawn a second later.
    char size[32];
    std::snprintf(size, sizeof size, " %dx%d", c.windowW, c.windowH);
    ASSERT_FALSE(s.waitForLine("[stats] ", 1, 60).empty()) << s.game().err();
    const std::string line = s.lines("[stats] ").back();
    EXPECT_TRUE(line.ends_with(size)) << line;
    EXPECT_NE(s.game().out().find(c.out), std::string::npos) << s.game().out();
    if (*c.errLine) {
      EXPECT_FALSE(s.lines(c.errLine).empty()) << s.game().err();
    }
    const int status = s.stop();
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << s.game().err();
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(apptest::sanitizerReport(s.game().err()), "");
  }
}

// [SECTION] Soak

// The demonstration's whole cycle: highscores, trophies, then a level played by the solver.
// Looking away during the demonstration does not pause it: nobody's clock runs.
TEST(Soak, DemonstrationRunsThroughItsSectionsCleanly) {
  GameSession s(1024, 768, 640, 480);
  ASSERT_TRUE(s.ok());
  s.start();
  ASSERT_FALSE(s.waitForWindow().empty()) << s.game().err();
  const long warm = apptest::residentKb(s.game().pid());
  ASSERT_FALSE(s.waitForLine("[mirelto] Vorfuehrung: Abschnitt 2", 0, 60).empty()) << s.game().err();
  ASSERT_FALSE(s.waitForLine("[mirelto] Vorfuehrung: Abschnitt 1", 0, 30).empty()) << s.game().err();
  EXPECT_FALSE(s.lines(kLevelStart).empty());
  FocusThief thief(s.display());
  ASSERT_TRUE(thief.ok());
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_EQ(s.lines(kAutoPause).size(), 0u);
  EXPECT_EQ(s.lines("[mirelto] Vorfuehrung abgebrochen").size(), 0u);
  const long late = apptest::residentKb(s.game().pid());
  std::printf("resident memory: %ld kB with the window up, %ld kB in the demonstration's level\n", warm, late);
  const int status = s.stop();
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << s.game().err();
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(apptest::sanitizerReport(s.game().err()), "");
}

}  // namespace
