// The real game under X: signals on every screen, auto-pause, frame pacing, frugal frames,
// machines without help (no sound device, software renderer, tiny and huge windows) and a short
// demonstration soak. Every test waits for the game's own events and reads time from their stamps.
#include <algorithm>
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
#include "tests/support/product.h"

namespace {

using apptest::FocusThief;
using apptest::GameSession;
using apptest::told;
using apptest::withText;

// Button centres of a 640x480 window (u = 3, landscape), after the menu's layout.
struct Point {
  int x, y;
};
constexpr Point kNewGame{320, 220}, kRecords{272, 269}, kTrophies{368, 269}, kHelp{320, 305}, kGear{601, 39};

// Long enough for a game started on a machine loaded on every core.
constexpr double kWait = 30;
// The longest step of the level clock and of every other sum of ctx.dt: a slow frame loses time
// beyond it, so a sum of steps may fall behind the real seconds but never run ahead of them.
constexpr double kDtCap = 0.1;

doc::Value waitFor(const GameSession& s, const std::string& name, const apptest::EventStream::Match& match = {},
                   size_t from = 0, double timeout = kWait) {
  return s.events().waitFor(name, timeout, match, from);
}

// Where a window of frames began, on the stream's clock.
double windowStart(const doc::Value& frames) { return frames["t"].number - frames["seconds"].number; }

// The orderly end: exit status 0, the stream's last word, no sanitizer's report.
void expectOrderlyEnd(GameSession& s) {
  const int status = s.stop();
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << s.seen();
  EXPECT_EQ(WEXITSTATUS(status), 0) << s.seen();
  const std::vector<doc::Value> ends = s.events().named("end");
  ASSERT_EQ(ends.size(), 1u) << s.seen();
  EXPECT_EQ(ends[0]["cause"].text, "signal");
  EXPECT_EQ(apptest::sanitizerReport(s.game().err()), "");
}

// [SECTION] Signals on every screen

TEST(Signals, EndOrderlyOnEveryScreenSecondOneAtOnceFatalOneWithReport) {
  enum Way { Plain, Pause, Solve };
  struct Case {
    const char* name;
    Point button;        // clicked on the menu; {0, 0} for none
    Way way;             // what follows once a level runs
    const char* screen;  // as the game tells it
    int sig, second;
  } cases[] = {
      {"menu", {0, 0}, Plain, "menu", SIGTERM, 0},
      {"highscores", kRecords, Plain, "highscores", SIGINT, 0},
      {"trophies", kTrophies, Plain, "trophies", SIGHUP, 0},
      {"help", kHelp, Plain, "help", SIGTERM, 0},
      {"settings", kGear, Plain, "settings", SIGINT, 0},
      {"playing", kNewGame, Plain, "playing", SIGHUP, 0},
      {"won", kNewGame, Solve, "won", SIGTERM, 0},
      {"paused, second signal", kNewGame, Pause, "playing", SIGHUP, SIGTERM},
      {"settings, second signal", kGear, Plain, "settings", SIGINT, SIGTERM},
      {"playing, fatal signal", kNewGame, Plain, "playing", SIGBUS, 0},
  };
  // All games run at once, each on its own X server, so their start-ups overlap.
  std::vector<std::unique_ptr<GameSession>> sessions;
  for (const Case& c : cases) {
    sessions.push_back(std::make_unique<GameSession>(1024, 768, 640, 480));
    ASSERT_TRUE(sessions.back()->ok());
    sessions.back()->start({c.way == Solve ? "MIRELTO_AUTOPLAY=1" : "MIRELTO_AUTOPLAY"});
  }
  // Every button is clicked before any case waits long (the solver's level): a menu left idle
  // turns into the demonstration, which a click only ends. The plain menu comes first.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    GameSession& s = *sessions[i];
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(s.waitForWindow().empty()) << s.seen();
    ASSERT_TRUE(told(waitFor(s, "screen", withText("name", "menu")))) << s.seen();
    if (c.button.x > 0) {
      ASSERT_TRUE(s.clickTaken(c.button.x, c.button.y)) << s.seen();
    }
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    GameSession& s = *sessions[i];
    SCOPED_TRACE(c.name);
    if (c.screen == std::string("playing") || c.way == Solve) {
      ASSERT_TRUE(told(waitFor(s, "level"))) << s.seen();
      const size_t from = s.events().mark();
      if (c.way == Pause) {
        ASSERT_TRUE(s.keyTaken("space", "Space")) << s.seen();
        ASSERT_TRUE(told(waitFor(s, "pause", withText("cause", "player"), from))) << s.seen();
      }
      if (c.way == Solve) {
        ASSERT_TRUE(s.keyTaken("a", "A")) << s.seen();
        ASSERT_TRUE(told(waitFor(s, "won", {}, from, 60))) << s.seen();
      }
    }
    ASSERT_TRUE(told(waitFor(s, "screen", withText("name", c.screen)))) << s.seen();
    // The screen the signal finds is the last one the game told, and not the demonstration's.
    const doc::Value shown = s.events().named("screen").back();
    ASSERT_EQ(shown["name"].text, c.screen) << s.seen();
    ASSERT_FALSE(shown["demo"].boolean) << s.seen();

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
      ASSERT_TRUE(WIFSIGNALED(status)) << status << "\n" << s.seen();
      EXPECT_EQ(WTERMSIG(status), SIGBUS);
      EXPECT_TRUE(s.events().named("end").empty()) << "a crash is no orderly end\n" << s.seen();
      const std::string folder = s.settingsPath().substr(0, s.settingsPath().rfind('/'));
      const std::string crash = apptest::readFile(folder + "/crash.txt");
      EXPECT_EQ(crash.rfind(testsupport::versionLine() + "\nAbsturz: SIGBUS (Busfehler)\nZeit: ", 0), 0u) << crash;
      EXPECT_NE(crash.find("\n\nStapel:\n"), std::string::npos) << crash;
      EXPECT_NE(crash.find("Bitte diese Datei an support@mirelto.example"), std::string::npos) << crash;
      continue;
    }
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << s.seen();
    if (c.second) {
      // Each signal goes to whichever of the game's threads takes it, so the two handlers may run
      // in either order; whichever runs second ends the game at once with its own number.
      EXPECT_TRUE(WEXITSTATUS(status) == 128 + c.sig || WEXITSTATUS(status) == 128 + c.second)
          << WEXITSTATUS(status) << "\n" << s.seen();
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 0) << s.seen();
      const std::vector<doc::Value> ends = s.events().named("end");
      ASSERT_EQ(ends.size(), 1u) << s.seen();
      EXPECT_EQ(ends[0]["cause"].text, "signal");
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

// The player's space key, sent until the game takes it once; returns the pause or resume that
// follows, Null if none. The focus comes first and is final, so a later look away is one.
doc::Value toggleByKey(GameSession& s, const char* want) {
  const size_t from = s.events().mark();
  if (!s.focus() || !s.keyTaken("space", "Space")) return {};
  return waitFor(s, want, withText("cause", "player"), from);
}

// A look away until the game pauses for it; returns that pause, Null if none. The focus is the
// game's first, so taking it is a change.
doc::Value pauseByLookingAway(GameSession& s, FocusThief& thief) {
  if (!s.focus()) return {};
  return s.step("focus taken", [&] { thief.steal(); return true; }, "pause", withText("cause", "focus"));
}

TEST(AutoPause, LevelClockStandsWhileTheWindowIsOutOfSight) {
  GameSession s(1024, 768, 640, 480);
  ASSERT_TRUE(s.ok());
  s.start();
  ASSERT_FALSE(s.waitForWindow().empty()) << s.seen();
  ASSERT_TRUE(told(waitFor(s, "screen", withText("name", "menu")))) << s.seen();
  FocusThief thief(s.display());
  ASSERT_TRUE(thief.ok());

  // On the menu there is no clock to stop: a look away there pauses nothing, neither then nor
  // once a level runs.
  ASSERT_TRUE(s.focus()) << s.seen();
  const size_t menu = s.events().mark();
  thief.steal();
  ASSERT_TRUE(told(waitFor(s, "window-state", withText("state", "unfocused"), menu))) << s.seen();
  ASSERT_TRUE(s.clickTaken(kNewGame.x, kNewGame.y)) << s.seen();
  ASSERT_TRUE(told(waitFor(s, "level", {}, menu))) << s.seen();
  ASSERT_TRUE(told(waitFor(s, "landed", {}, menu))) << s.seen();
  EXPECT_TRUE(s.events().named("pause", menu).empty()) << s.seen();

  struct Case {
    const char* name;
    doc::Value (*away)(GameSession&, FocusThief&);  // returns the pause it brought
    bool (*back)(GameSession&);
  } cases[] = {
      {"focus taken by another window", pauseByLookingAway, [](GameSession&) { return true; }},
      {"window hidden",
       [](GameSession& g, FocusThief&) {
         return g.step("unmap", [&] { return g.xdotool("windowunmap --sync " + g.window()); }, "pause",
                       withText("cause", "focus"));
       },
       [](GameSession& g) {
         return told(g.step("map", [&] { return g.xdotool("windowmap --sync " + g.window()); }, "window-state",
                            withText("state", "shown")));
       }},
  };
  ASSERT_TRUE(told(toggleByKey(s, "pause"))) << s.seen();  // paused by hand; each case starts by resuming
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(told(toggleByKey(s, "resume"))) << s.seen();
    const doc::Value away = c.away(s, thief);
    ASSERT_TRUE(told(away)) << s.seen();

    // Out of sight for four seconds, then back and resumed by the player: the resume finds the
    // clock where the pause left it, to the digit, for nothing else moves it meanwhile.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    ASSERT_TRUE(c.back(s)) << s.seen();
    const doc::Value back = toggleByKey(s, "resume");
    ASSERT_TRUE(told(back)) << s.seen();
    EXPECT_EQ(back["clock"].number, away["clock"].number) << "the clock ran while nobody could see it\n" << s.seen();

    // Seen, the clock runs: two seconds in sight show on it. Both ends are the game's own
    // stamps; its clock may fall behind them on a loaded machine (the cap on a frame's step) but
    // not by half, and runs ahead only by the resuming frame's own step, taken while paused.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const doc::Value seen = pauseByLookingAway(s, thief);
    ASSERT_TRUE(told(seen)) << s.seen();
    const double ran = back["clock"].number - seen["clock"].number;
    const double span = seen["t"].number - back["t"].number;
    EXPECT_GT(ran, 0.5 * span) << "the clock did not run in sight, so the test shows nothing\n" << s.seen();
    EXPECT_LT(ran, span + kDtCap + 0.05) << s.seen();
  }
  EXPECT_TRUE(s.game().running());
  expectOrderlyEnd(s);
}

// [SECTION] Frame pacing

TEST(FramePacing, UnsyncedRendererHeldToTheRefreshRateAndTimeStillReal) {
  GameSession s(1024, 768, 640, 480);
  ASSERT_TRUE(s.ok());
  s.start({"SDL_RENDER_VSYNC=0"});
  ASSERT_FALSE(s.waitForWindow().empty()) << s.seen();
  const doc::Value video = waitFor(s, "video");
  ASSERT_TRUE(told(video)) << s.seen();
  EXPECT_EQ(video["vsync"].kind, doc::Value::Bool) << s.seen();
  EXPECT_FALSE(video["vsync"].boolean) << s.seen();

  // Reports come 5 seconds of ctx.time apart, and their idle times differ by the sum of ctx.dt
  // between them: it is measured against the reports' own stamps, the same clock, so no latency
  // of the test's enters. The sum can never run ahead of the stamps (by more than the work in
  // the earlier report's frame before its stamp). It falls behind only where frames took longer
  // than dt's cap, as on a loaded machine, so the idle menu's two spans before the demonstration
  // are both tried before the sum is called short; a dt that leaves out the pacer's wait is short
  // in every span, by far more than a tenth.
  size_t at = 0;
  doc::Value earlier = s.events().waitFor("report", kWait, withText("screen", "menu"), 0, &at);
  ASSERT_TRUE(told(earlier)) << s.seen();
  double shortest = 1e9;  // of the spans' shortfalls, the smallest
  for (int span = 0; span < 2 && shortest >= 0.4; ++span) {
    const doc::Value later = s.events().waitFor("report", kWait, withText("screen", "menu"), at + 1, &at);
    ASSERT_TRUE(told(later)) << s.seen();
    ASSERT_FALSE(later["demo"].boolean) << s.seen();
    const double idle = later["idle"].number - earlier["idle"].number;
    const double seconds = later["t"].number - earlier["t"].number;
    std::printf("report span %.3f s, idle %.3f s\n", seconds, idle);
    EXPECT_GT(seconds, 4.9) << s.seen();
    EXPECT_LT(idle, seconds + 0.05) << "idle time ran ahead of the clock\n" << s.seen();
    shortest = std::min(shortest, seconds - idle);
    earlier = later;
  }
  EXPECT_LT(shortest, 0.4) << "idle time fell behind the clock in every span\n" << s.seen();

  // Xvfb's display refreshes at most 60 times a second; a window of frames lasts a second or a
  // little more. The first is left out: it holds the start.
  const std::vector<doc::Value> frames = s.events().named("frames");
  ASSERT_GE(frames.size(), 3u) << s.seen();
  for (size_t i = 1; i < frames.size(); ++i) {
    EXPECT_GE(frames[i]["seconds"].number, 1.0) << frames[i].dump();
    EXPECT_GT(frames[i]["presented"].number, 0) << frames[i].dump();
    EXPECT_LE(frames[i]["presented"].number / frames[i]["seconds"].number, 63) << frames[i].dump();
  }
  const std::vector<doc::Value> first = s.events().named("first-frame");
  ASSERT_EQ(first.size(), 1u) << s.seen();
  EXPECT_GT(first[0]["ms"].number, 0) << first[0].dump();
  EXPECT_EQ(first[0]["sdl"].kind, doc::Value::Number) << first[0].dump();
  EXPECT_LE(first[0]["sdl"].number, first[0]["ms"].number) << first[0].dump();
  expectOrderlyEnd(s);
}

// [SECTION] Frugal frames

// Starts level 1 and waits until its stones have flown in, with the pointer off the board and
// still; returns the level's event.
void startLevelOne(GameSession& s, doc::Value* level) {
  ASSERT_TRUE(told(waitFor(s, "screen", withText("name", "menu")))) << s.seen();
  // A focus change still pending when the level starts would pause it at once.
  ASSERT_TRUE(s.focus()) << s.seen();
  const size_t from = s.events().mark();
  ASSERT_TRUE(s.clickTaken(kNewGame.x, kNewGame.y)) << s.seen();
  *level = waitFor(s, "level", {}, from);
  ASSERT_TRUE(told(*level)) << s.seen();
  ASSERT_TRUE(s.pointTo(2, 470)) << s.seen();
  ASSERT_TRUE(told(waitFor(s, "landed", {}, from))) << s.seen();
}

TEST(FrugalFrames, HiddenWindowPresentsNothingComesBackAtOnceAndStillEndsOnASignal) {
  GameSession s(1024, 768, 640, 480);
  ASSERT_TRUE(s.ok());
  s.start();
  ASSERT_FALSE(s.waitForWindow().empty()) << s.seen();
  doc::Value level;
  ASSERT_NO_FATAL_FAILURE(startLevelOne(s, &level));

  const size_t hide = s.events().mark();
  const doc::Value hidden = s.step("unmap", [&] { return s.xdotool("windowunmap --sync " + s.window()); }, "pause",
                                   withText("cause", "focus"));
  ASSERT_TRUE(told(hidden)) << s.seen();
  // The loop keeps its statistics, and so its heartbeat, while it draws nothing: the windows of
  // frames that began after the frame that paused present none.
  const auto afterHiding = [&](const doc::Value& e) { return windowStart(e) >= hidden["t"].number; };
  size_t at = hide;
  for (int i = 0; i < 2; ++i) {
    const doc::Value f = s.events().waitFor("frames", kWait, afterHiding, at, &at);
    ASSERT_TRUE(told(f)) << "no heartbeat while hidden\n" << s.seen();
    EXPECT_EQ(f["presented"].number, 0) << s.seen();
    ++at;
  }

  // Back in sight, frames are presented again within the next two windows.
  const size_t map = s.events().mark();
  ASSERT_TRUE(told(s.step("map", [&] { return s.xdotool("windowmap --sync " + s.window()); }, "window-state",
                          withText("state", "shown"))))
      << s.seen();
  size_t shown = map;
  ASSERT_TRUE(told(s.events().waitFor("window-state", kWait, withText("state", "shown"), map, &shown)));
  double presented = 0;
  at = shown;
  for (int i = 0; i < 2; ++i) {
    const doc::Value f = s.events().waitFor("frames", kWait, {}, at, &at);
    ASSERT_TRUE(told(f)) << s.seen();
    presented += f["presented"].number;
    ++at;
  }
  EXPECT_GT(presented, 0) << "nothing was presented after the window returned\n" << s.seen();

  // Hidden again, a termination signal still ends the game in order, settings saved.
  ASSERT_TRUE(told(s.step("unmap", [&] { return s.xdotool("windowunmap --sync " + s.window()); }, "window-state",
                          withText("state", "hidden"))))
      << s.seen();
  std::remove(s.settingsPath().c_str());
  const auto t0 = std::chrono::steady_clock::now();
  const int status = s.stop();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  ::testing::Test::RecordProperty("hidden_sigterm_ms", std::to_string(static_cast<int>(ms)));
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << s.seen();
  EXPECT_EQ(WEXITSTATUS(status), 0) << s.seen();
  EXPECT_EQ(s.events().named("end").size(), 1u) << s.seen();
  doc::Value saved;
  EXPECT_TRUE(doc::parseFile(s.settingsPath(), &saved)) << "settings not saved";
  EXPECT_EQ(apptest::sanitizerReport(s.game().err()), "");
}

TEST(FrugalFrames, CalmLevelTakesFewerFramesYetItsClockLosesTheRealSecondsAndNoKeyIsLost) {
  GameSession s(1024, 768, 640, 480);
  ASSERT_TRUE(s.ok());
  s.start();
  ASSERT_FALSE(s.waitForWindow().empty()) << s.seen();
  FocusThief thief(s.display());
  ASSERT_TRUE(thief.ok());
  doc::Value level;
  ASSERT_NO_FATAL_FAILURE(startLevelOne(s, &level));

  // Nothing moves but the clock: once the landing has settled, frames come calm, far below the
  // display's sixty, and stay so. A joker's rainbow or a weight's glow would move, and rightly keep
  // the full rate. A loaded machine only ever draws fewer frames, so the bound holds there too.
  bool moves = false;
  for (const doc::Value& stone : level["stones"].items) moves |= stone["joker"].boolean || stone["chained"].boolean;
  const auto calm = [](const doc::Value& frames) { return frames["drawn"].number / frames["seconds"].number < 30; };
  const double still = s.events().all().back()["t"].number;  // stones landed, pointer moved
  size_t at = s.events().mark();
  ASSERT_TRUE(told(s.events().waitFor(
      "frames", kWait, [&](const doc::Value& e) { return windowStart(e) >= still && (moves || calm(e)); }, at, &at)))
      << "frames never came calm\n" << s.seen();
  for (int i = 0; i < 2; ++i) {
    const doc::Value f = s.events().waitFor("frames", kWait, {}, at + 1, &at);
    ASSERT_TRUE(told(f)) << s.seen();
    EXPECT_TRUE(moves || calm(f)) << f.dump() << "\n" << s.seen();
  }

  // Seconds in sight, calm all along, show on the clock one for one. The span is measured by the
  // game's own stamps of the resume and the pause, so no latency of xdotool or of the test's
  // sleep enters. The clock may run ahead of the span only by the resuming frame's step, taken
  // while paused. It falls behind where frames came later than dt's cap, as on a loaded machine;
  // so a span short of the real seconds is tried again, twice, before it counts. A clock that
  // stood, or lost the calm frames' waits, is short in every try.
  const doc::Value first = pauseByLookingAway(s, thief);
  ASSERT_TRUE(told(first)) << s.seen();
  ASSERT_GT(first["clock"].number, 10) << s.seen();
  double shortfall = 1e9;
  for (int attempt = 0; attempt < 3 && shortfall > 0.6; ++attempt) {
    const doc::Value resumed = toggleByKey(s, "resume");
    ASSERT_TRUE(told(resumed)) << s.seen();
    std::this_thread::sleep_for(std::chrono::seconds(8));
    const doc::Value paused = pauseByLookingAway(s, thief);
    ASSERT_TRUE(told(paused)) << s.seen();
    const double ran = resumed["clock"].number - paused["clock"].number;
    const double span = paused["t"].number - resumed["t"].number;
    std::printf("calm span %.3f s, clock ran %.3f s\n", span, ran);
    EXPECT_LT(ran, span + kDtCap + 0.05) << "the clock ran ahead of the real seconds\n" << s.seen();
    shortfall = std::min(shortfall, span - ran);
  }
  EXPECT_LT(shortfall, 0.6) << "the clock lost real seconds in every calm span\n" << s.seen();

  // A key in a calm stretch is handled before a focus loss right behind it: the game is paused
  // by the key, so the focus loss finds nothing to pause.
  const doc::Value resumed = toggleByKey(s, "resume");
  ASSERT_TRUE(told(resumed)) << s.seen();
  // A whole window of frames after the resume, calm unless stones move: the stretch is calm now.
  const double resumedAt = resumed["t"].number;
  const auto afterResume = [&](const doc::Value& e) { return windowStart(e) >= resumedAt && (moves || calm(e)); };
  ASSERT_TRUE(told(waitFor(s, "frames", afterResume, s.events().mark()))) << s.seen();
  const size_t from = s.events().mark();
  ASSERT_TRUE(s.key("space")) << s.seen();
  thief.steal();
  ASSERT_TRUE(told(waitFor(s, "key", withText("key", "Space"), from))) << "the pause key was lost\n" << s.seen();
  size_t lost = from;
  ASSERT_TRUE(told(s.events().waitFor("window-state", kWait, withText("state", "unfocused"), from, &lost)))
      << s.seen();
  // The frame that took the focus loss has ended once a later event is told.
  ASSERT_TRUE(told(waitFor(s, "frames", {}, lost + 1))) << s.seen();
  const std::vector<doc::Value> pauses = s.events().named("pause", from);
  ASSERT_EQ(pauses.size(), 1u) << s.seen();
  EXPECT_EQ(pauses[0]["cause"].text, "player") << "the pause key was late\n" << s.seen();
  EXPECT_TRUE(s.events().named("resume", from).empty()) << s.seen();

  expectOrderlyEnd(s);
}

// [SECTION] Without the machine's help

TEST(Machine, RunsWithoutSoundDeviceOnSoftwareRendererInTinyAndHugeWindows) {
  struct Case {
    const char* name;
    int screenW, screenH, windowW, windowH;
    std::vector<std::string> env;
    const char* renderer;  // the renderer the game must use; empty for any
    const char* errLine;   // start of a line expected on standard error, if any
  } cases[] = {
      {"no sound device", 1024, 768, 640, 480, {"SDL_AUDIODRIVER=bogus"}, "", "[audio] "},
      {"software renderer", 1024, 768, 800, 600, {"SDL_RENDER_DRIVER=software"}, "software", ""},
      {"smallest window", 1024, 768, 640, 480, {}, "", ""},
      {"3840x2160", 3860, 2220, 3840, 2160, {}, "", ""},
  };
  std::vector<std::unique_ptr<GameSession>> sessions;
  for (const Case& c : cases) {
    sessions.push_back(std::make_unique<GameSession>(c.screenW, c.screenH, c.windowW, c.windowH));
    ASSERT_TRUE(sessions.back()->ok());
    sessions.back()->start(c.env);
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    GameSession& s = *sessions[i];
    SCOPED_TRACE(c.name);
    // Two windows of frames: frames drawn at the full size, and still drawn a second later.
    size_t at = 0;
    ASSERT_TRUE(told(s.events().waitFor("frames", 60, {}, 0, &at))) << s.seen();
    const doc::Value frames = s.events().waitFor("frames", 60, {}, at + 1);
    ASSERT_TRUE(told(frames)) << s.seen();
    EXPECT_EQ(frames["pw"].number, c.windowW) << frames.dump();
    EXPECT_EQ(frames["ph"].number, c.windowH) << frames.dump();
    EXPECT_GT(frames["drawn"].number, 0) << frames.dump();
    const doc::Value video = waitFor(s, "video");
    ASSERT_TRUE(told(video)) << s.seen();
    if (*c.renderer) {
      EXPECT_EQ(video["renderer"].text, c.renderer) << video.dump();
      EXPECT_FALSE(video["accelerated"].boolean) << video.dump();
    }
    // What the player is told has no event: the diagnostic's tag is all that is read of it.
    if (*c.errLine) {
      EXPECT_FALSE(s.lines(c.errLine).empty()) << s.game().err();
    }
    expectOrderlyEnd(s);
  }
}

// [SECTION] Soak

// The demonstration's whole cycle: highscores, trophies, then a level played by the solver.
// Looking away during the demonstration does not pause it: nobody's clock runs.
TEST(Soak, DemonstrationRunsThroughItsSectionsCleanly) {
  GameSession s(1024, 768, 640, 480);
  ASSERT_TRUE(s.ok());
  s.start();
  ASSERT_FALSE(s.waitForWindow().empty()) << s.seen();
  FocusThief thief(s.display());
  ASSERT_TRUE(thief.ok());
  const long warm = apptest::residentKb(s.game().pid());
  // 15 seconds idle on the menu, 15 of highscores and 10 of trophies, shown over the menu; then
  // the level on its own screen.
  struct Section {
    const char* name;
    double timeout;
  } sections[] = {{"highscores", 60}, {"trophies", 45}, {"level", 30}};
  size_t at = 0, before = 0;
  doc::Value section;
  for (const Section& sec : sections) {
    SCOPED_TRACE(sec.name);
    // The focus is the game's, and final, before the level: a look away at its start is a change.
    if (sec.name == std::string("level")) {
      ASSERT_TRUE(s.focus()) << s.seen();
    }
    before = at;
    section = s.events().waitFor("demo", sec.timeout, withText("section", sec.name), at, &at);
    ASSERT_TRUE(told(section)) << s.seen();
  }
  // A look away as the level begins: its stones fly in only while it runs, so their landing
  // after the focus loss shows it was not paused.
  const size_t away = s.events().mark();
  thief.steal();
  // The level is told in the frame that starts it, before the section.
  size_t begun = before;
  const doc::Value level = s.events().waitFor("level", kWait, {}, before, &begun);
  ASSERT_TRUE(told(level)) << s.seen();
  EXPECT_TRUE(level["demo"].boolean);
  EXPECT_EQ(level["level"].number, section["level"].number);
  const doc::Value shown = waitFor(s, "screen", withText("name", "playing"), begun);
  ASSERT_TRUE(told(shown)) << s.seen();
  EXPECT_TRUE(shown["demo"].boolean) << s.seen();
  size_t lost = away;
  ASSERT_TRUE(told(s.events().waitFor("window-state", kWait, withText("state", "unfocused"), away, &lost)))
      << s.seen();
  // The landing takes more than a second of the level's frames, the look away a few tenths.
  size_t landed = begun;
  ASSERT_TRUE(told(s.events().waitFor("landed", kWait, {}, begun, &landed))) << s.seen();
  EXPECT_GT(landed, lost) << "the stones landed before the look away, so it shows nothing\n" << s.seen();
  // The frame that took the focus loss has ended once a later window of frames is told.
  ASSERT_TRUE(told(waitFor(s, "frames", {}, lost + 1))) << s.seen();
  EXPECT_TRUE(s.events().named("pause").empty()) << s.seen();
  // Nobody plays the demonstration: the screensaver may come all through it.
  const std::vector<doc::Value> desktop = s.events().named("desktop");
  ASSERT_FALSE(desktop.empty()) << s.seen();
  for (const doc::Value& d : desktop) EXPECT_TRUE(d["screensaver"].boolean) << d.dump();
  const std::vector<doc::Value> demo = s.events().named("demo");
  const auto interrupted = [](const doc::Value& e) { return e["section"].text == "interrupted"; };
  EXPECT_TRUE(std::none_of(demo.begin(), demo.end(), interrupted)) << s.seen();
  const long late = apptest::residentKb(s.game().pid());
  std::printf("resident memory: %ld kB with the window up, %ld kB in the demonstration's level\n", warm, late);
  expectOrderlyEnd(s);
}

}  // namespace
