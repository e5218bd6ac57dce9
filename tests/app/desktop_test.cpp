// The real game as a citizen of the desktop: the screensaver allowed except while a level's clock
// runs, as SDL reports it in the loop and as the session bus sees it; text input off throughout;
// and a loop that stood still (the process stopped, as by a suspend) pausing the running level.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "store/json.h"
#include "tests/app/child.h"
#include "tests/app/session.h"
#include "tests/support/shell.h"

namespace {

using apptest::Child;
using apptest::GameSession;
using apptest::told;
using apptest::withText;

// Button centres of a 640x480 window (u = 3, landscape), after the menu's layout.
struct Point {
  int x, y;
};
constexpr Point kNewGame{320, 220}, kHelp{320, 305};

constexpr double kWait = 30;
// The longest step of the level clock: a frame after a gap counts this much of it, no more.
constexpr double kDtCap = 0.1;

doc::Value waitFor(const GameSession& s, const std::string& name, const apptest::EventStream::Match& match = {},
                   size_t from = 0, double timeout = kWait) {
  return s.events().waitFor(name, timeout, match, from);
}

// The desktop's state after the frame that told the event at index `at`: a window of frames told
// after it has seen that frame end, and the last `desktop` event is what SDL then said.
doc::Value desktopAfter(const GameSession& s, size_t at) {
  if (!told(waitFor(s, "frames", {}, at + 1))) return {};
  const std::vector<doc::Value> told = s.events().named("desktop");
  return told.empty() ? doc::Value{} : told.back();
}

doc::Value pressSpace(GameSession& s, const char* want, const char* cause = "player") {
  const size_t from = s.events().mark();
  if (!s.focus() || !s.keyTaken("space", "Space")) return {};
  return waitFor(s, want, withText("cause", cause), from);
}

// Up to the running level of a fresh game, its stones landed so that the clock runs.
bool startLevel(GameSession& s) {
  if (s.waitForWindow().empty() || !told(waitFor(s, "screen", withText("name", "menu")))) return false;
  const size_t from = s.events().mark();
  return s.clickTaken(kNewGame.x, kNewGame.y) && told(waitFor(s, "landed", {}, from));
}

// [SECTION] The screensaver and text input in the loop

TEST(Desktop, ScreensaverHeldOffOnlyWhileTheClockRunsAndTextInputStaysOff) {
  GameSession s(1024, 768, 640, 480);
  ASSERT_TRUE(s.ok());
  s.start();
  ASSERT_FALSE(s.waitForWindow().empty()) << s.seen();
  struct Step {
    const char* name;
    bool (*send)(GameSession&);  // the step's input; it returns whether the game told it
    bool allowed;                // the screensaver afterwards, as SDL tells it
  } steps[] = {
      {"the menu", [](GameSession& g) { return told(waitFor(g, "screen", withText("name", "menu"))); }, true},
      {"the help page", [](GameSession& g) {
         return g.clickTaken(kHelp.x, kHelp.y) && told(waitFor(g, "screen", withText("name", "help")));
       },
       true},
      {"back on the menu", [](GameSession& g) {
         const size_t from = g.events().mark();
         return g.keyTaken("Escape", "Escape") && told(waitFor(g, "screen", withText("name", "menu"), from));
       },
       true},
      {"a level whose clock runs", [](GameSession& g) {
         const size_t from = g.events().mark();
         return g.clickTaken(kNewGame.x, kNewGame.y) && told(waitFor(g, "landed", {}, from));
       },
       false},
      {"paused by the player", [](GameSession& g) { return told(pressSpace(g, "pause")); }, true},
      {"resumed", [](GameSession& g) { return told(pressSpace(g, "resume")); }, false},
      {"hidden, which pauses", [](GameSession& g) {
         return told(g.step("unmap", [&] { return g.xdotool("windowunmap --sync " + g.window()); }, "pause",
                            withText("cause", "focus")));
       },
       true},
      {"shown again, still paused", [](GameSession& g) {
         // SDL on SDL3 calls an unmapped window minimized, and its return restored.
         const auto back = [](const doc::Value& e) { return e["state"].text == "shown" || e["state"].text == "restored"; };
         return told(g.step("map", [&] { return g.xdotool("windowmap --sync " + g.window()); }, "window-state", back));
       },
       true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(step.send(s)) << s.seen();
    const doc::Value desktop = desktopAfter(s, s.events().mark() - 1);
    ASSERT_TRUE(told(desktop)) << s.seen();
    EXPECT_EQ(desktop["screensaver"].boolean, step.allowed) << s.seen();
  }
  // Every word of the desktop's state, from the first frame on: no input method ever got the keys.
  const std::vector<doc::Value> desktop = s.events().named("desktop");
  ASSERT_FALSE(desktop.empty()) << s.seen();
  for (const doc::Value& d : desktop) EXPECT_FALSE(d["textInput"].boolean) << d.dump();
  // Each change is told once: held, allowed, held, allowed after the first word.
  EXPECT_EQ(desktop.size(), 5u) << s.seen();
  s.stop();
}

// [SECTION] The session bus

// A session bus of the test's own, in its temporary folder: the daemon, the fake screensaver
// service that owns the name SDL calls, and a monitor of everything said to that service.
class PrivateBus {
 public:
  PrivateBus() {
    for (const char* dir : {"/daemon", "/service", "/monitor"}) std::filesystem::create_directories(tmp_.path() + dir);
    apptest::writeFile(tmp_.path() + "/session.conf",
                       "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig><type>session</type><listen>unix:dir=" +
                           tmp_.path() +
                           "</listen>"
                           "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    daemon_ = std::make_unique<Child>(
        std::vector<std::string>{"/usr/bin/dbus-daemon", "--nofork", "--print-address=1",
                                 "--config-file=" + tmp_.path() + "/session.conf"},
        std::vector<std::string>{}, tmp_.path() + "/daemon");
    apptest::waitUntil(10, [&] { return daemon_->out().find('\n') != std::string::npos; });
    const std::string out = daemon_->out();
    address_ = out.substr(0, out.find('\n'));
    if (address_.empty()) return;
    const std::string bus = "DBUS_SESSION_BUS_ADDRESS=" + address_;
    service_ = std::make_unique<Child>(
        std::vector<std::string>{"/usr/bin/python3", MIRELTO_SOURCE_DIR "/tests/app/fake_screensaver.py"},
        std::vector<std::string>{bus}, tmp_.path() + "/service");
    ready_ = apptest::waitUntil(10, [&] { return service_->out().find("ready") != std::string::npos; });
    // The monitor's first words are its own name on the bus: from then on it hears every call.
    monitor_ = std::make_unique<Child>(
        std::vector<std::string>{"/usr/bin/dbus-monitor", "--address", address_,
                                 "interface='org.freedesktop.ScreenSaver'"},
        std::vector<std::string>{}, tmp_.path() + "/monitor");
    ready_ = ready_ && apptest::waitUntil(10, [&] { return monitor_->out().find("NameAcquired") != std::string::npos; });
  }

  bool ok() const { return ready_; }
  const std::string& address() const { return address_; }
  std::string monitored() const { return monitor_ ? monitor_->out() : ""; }
  std::string service() const { return service_ ? service_->err() : ""; }

  // The calls to the screensaver so far, each with the arguments the monitor showed under it.
  struct Call {
    std::string member;
    std::vector<std::string> args;  // as the monitor shows them: `string "Mirelto"`, `uint32 4242`
  };
  std::vector<Call> calls() const {
    std::vector<Call> out;
    bool inCall = false;
    for (const std::string& line : apptest::linesOf(monitored(), "")) {
      if (line.rfind("method call ", 0) == 0 || line.rfind("method return ", 0) == 0 || line.rfind("signal ", 0) == 0 ||
          line.rfind("error ", 0) == 0) {
        const size_t member = line.find("member=");
        inCall = line.rfind("method call ", 0) == 0 && line.find("interface=org.freedesktop.ScreenSaver") != std::string::npos &&
                 member != std::string::npos;
        if (inCall) out.push_back({line.substr(member + 7), {}});
        continue;
      }
      if (inCall) out.back().args.push_back(line.substr(line.find_first_not_of(' ')));
    }
    return out;
  }

 private:
  apptest::TempDir tmp_;
  std::string address_;
  bool ready_ = false;
  // Destroyed first, each ends before the folder goes.
  std::unique_ptr<Child> daemon_, service_, monitor_;
};

std::string describe(const std::vector<PrivateBus::Call>& calls) {
  std::string out;
  for (const PrivateBus::Call& c : calls) {
    out += c.member;
    for (const std::string& a : c.args) out += " " + a;
    out += "\n";
  }
  return out.empty() ? "no calls\n" : out;
}

TEST(Desktop, SessionBusHearsAnInhibitionNamingTheGameOnlyWhileALevelRuns) {
  PrivateBus bus;
  ASSERT_TRUE(bus.ok()) << bus.monitored() << bus.service();
  GameSession s(1024, 768, 640, 480);
  ASSERT_TRUE(s.ok());
  // The reason comes in the player's language.
  s.start({"DBUS_SESSION_BUS_ADDRESS=" + bus.address(), "LANGUAGE=de"});
  ASSERT_FALSE(s.waitForWindow().empty()) << s.seen();
  ASSERT_TRUE(told(waitFor(s, "screen", withText("name", "menu")))) << s.seen();
  // Two windows of frames on the idle menu: SDL asked the screensaver nothing in them.
  const size_t idle = s.events().mark();
  ASSERT_TRUE(told(waitFor(s, "frames", {}, idle))) << s.seen();
  ASSERT_TRUE(told(waitFor(s, "frames", {}, s.events().mark()))) << s.seen();
  EXPECT_EQ(describe(bus.calls()), "no calls\n") << s.seen();

  const size_t from = s.events().mark();
  ASSERT_TRUE(s.clickTaken(kNewGame.x, kNewGame.y)) << s.seen();
  const doc::Value held = s.events().waitFor(
      "desktop", kWait, [](const doc::Value& e) { return !e["screensaver"].boolean; }, from);
  ASSERT_TRUE(told(held)) << s.seen();
  ASSERT_TRUE(apptest::waitUntil(10, [&] { return bus.calls().size() >= 1; })) << s.seen();
  std::vector<PrivateBus::Call> calls = bus.calls();
  ASSERT_EQ(calls.size(), 1u) << describe(calls);
  EXPECT_EQ(calls[0].member, "Inhibit") << describe(calls);
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{"string \"Mirelto\"", "string \"Ein Level läuft\""}))
      << describe(calls);

  ASSERT_TRUE(told(pressSpace(s, "pause"))) << s.seen();
  ASSERT_TRUE(apptest::waitUntil(10, [&] { return bus.calls().size() >= 2; })) << describe(bus.calls());
  calls = bus.calls();
  ASSERT_EQ(calls.size(), 2u) << describe(calls);
  EXPECT_EQ(calls[1].member, "UnInhibit") << describe(calls);
  // The cookie the service gave back: SDL ends its own inhibition.
  EXPECT_EQ(calls[1].args, (std::vector<std::string>{"uint32 4242"})) << describe(calls);
  s.stop();
}

// [SECTION] The sound mixer

// The game's stream as a sound server of the test's own lists it: the names the mixer shows.
TEST(Desktop, SoundMixerShowsTheGameByNameWithItsStreamInThePlayersLanguage) {
  apptest::TempDir tmp;
  std::filesystem::create_directories(tmp.path() + "/pulse");
  // The server's socket, cookie and state all stay in the test's folder.
  const std::vector<std::string> own{"XDG_RUNTIME_DIR=" + tmp.path(), "HOME=" + tmp.path(),
                                     "PULSE_SERVER=unix:" + tmp.path() + "/pulse/native"};
  Child server({"/usr/bin/pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm",
                "--load=module-native-protocol-unix socket=" + tmp.path() + "/pulse/native",
                "--load=module-null-sink sink_name=mixer"},
               own, tmp.path() + "/pulse");
  std::string env;
  for (const std::string& e : own) env += e + " ";
  ASSERT_TRUE(apptest::waitUntil(20, [&] { return testsupport::run(env + "pactl info >/dev/null 2>&1") == 0; }))
      << server.err();
  {
    GameSession s(1024, 768, 640, 480);
    ASSERT_TRUE(s.ok());
    std::vector<std::string> game = own;
    game.push_back("SDL_AUDIODRIVER=pulseaudio");
    game.push_back("LANGUAGE=de");
    s.start(game);
    ASSERT_TRUE(told(waitFor(s, "first-frame"))) << s.seen();
    std::string inputs;
    // The menu's music plays from the first frame on; its stream is listed once the server has it.
    apptest::waitUntil(10, [&] {
      return testsupport::run(env + "pactl list sink-inputs", &inputs) == 0 &&
             inputs.find("application.name") != std::string::npos;
    });
    EXPECT_NE(inputs.find("application.name = \"Mirelto\""), std::string::npos) << inputs << s.seen();
    EXPECT_NE(inputs.find("media.name = \"Musik und Klänge\""), std::string::npos) << inputs << s.seen();
    s.stop();
  }
  testsupport::run(env + "pactl exit");
  server.wait(10);
}

// [SECTION] A loop that stood still

TEST(Desktop, StoppedAndContinuedTheRunningLevelPausesAndItsClockLosesOneStepAtMost) {
  GameSession s(1024, 768, 640, 480);
  ASSERT_TRUE(s.ok());
  s.start();
  ASSERT_TRUE(startLevel(s)) << s.seen();
  // A resume by the player tells the clock at a known moment.
  ASSERT_TRUE(told(pressSpace(s, "pause"))) << s.seen();
  const doc::Value resumed = pressSpace(s, "resume");
  ASSERT_TRUE(told(resumed)) << s.seen();
  const size_t from = s.events().mark();

  constexpr double kStopped = 4;
  s.game().signal(SIGSTOP);
  std::this_thread::sleep_for(std::chrono::duration<double>(kStopped));
  s.game().signal(SIGCONT);
  const doc::Value slept = waitFor(s, "pause", withText("cause", "sleep"), from);
  ASSERT_TRUE(told(slept)) << s.seen();
  // The clock ran only while the game did, plus the one clamped step of the frame after the gap,
  // and the part of the resuming frame before its stamp (its work, a few milliseconds): an
  // unclamped gap would show all four seconds.
  const double ran = slept["t"].number - resumed["t"].number - kStopped;
  const double lost = resumed["clock"].number - slept["clock"].number;
  EXPECT_LT(lost, ran + kDtCap + 0.05) << s.seen();
  EXPECT_TRUE(s.events().named("pause", from).size() == 1) << s.seen();

  // Paused, the clock stands until the player resumes.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const doc::Value again = pressSpace(s, "resume");
  ASSERT_TRUE(told(again)) << s.seen();
  EXPECT_EQ(again["clock"].number, slept["clock"].number) << s.seen();
  s.stop();
}

// The menu has no clock: a stop there pauses nothing, not even the level that a click queued
// during the stop starts in the frame after it.
TEST(Desktop, StoppedAndContinuedOnTheMenuNothingPauses) {
  GameSession s(1024, 768, 640, 480);
  ASSERT_TRUE(s.ok());
  s.start();
  ASSERT_FALSE(s.waitForWindow().empty()) << s.seen();
  ASSERT_TRUE(told(waitFor(s, "screen", withText("name", "menu")))) << s.seen();
  s.game().signal(SIGSTOP);
  std::this_thread::sleep_for(std::chrono::seconds(4));
  const size_t from = s.events().mark();
  ASSERT_TRUE(s.click(kNewGame.x, kNewGame.y)) << s.seen();
  s.game().signal(SIGCONT);
  // A click the server lost is sent again: the level it starts must not pause either way.
  if (!told(waitFor(s, "press", {}, from, 10))) {
    ASSERT_TRUE(s.clickTaken(kNewGame.x, kNewGame.y)) << s.seen();
  }
  ASSERT_TRUE(told(waitFor(s, "landed", {}, from))) << s.seen();
  EXPECT_TRUE(s.events().named("pause").empty()) << s.seen();
  s.stop();
}

}  // namespace
