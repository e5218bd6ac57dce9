// The game follows the desktop's motion and contrast: the real program on a private session bus
// with the settings portal and its GTK back end over a GSettings keyfile, or the keyfile alone.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/child.h"
#include "tests/app/session.h"

namespace {

using apptest::Child;
using apptest::GameSession;
using apptest::TempDir;

const char* const kServices = "/usr/share/dbus-1/services/";
const char* const kPortalService = "org.freedesktop.portal.Desktop";
const char* const kGtkService = "org.freedesktop.impl.portal.desktop.gtk";

// The program a D-Bus service file starts, empty when the service is not installed.
std::string serviceExec(const std::string& name) {
  const std::string text = apptest::readFile(kServices + name + ".service");
  const size_t at = text.find("\nExec=");
  if (at == std::string::npos) return "";
  const size_t from = at + 6;
  return text.substr(from, text.find('\n', from) - from);
}

// A desktop of the test's own: a GSettings keyfile under its own configuration folder and a
// session bus that starts the portal and its GTK back end, and nothing else, on demand. Every
// program run here sees the same environment, as a desktop session's programs do.
class PrivateDesktop {
 public:
  PrivateDesktop(const std::string& display, bool withPortal) {
    for (const char* sub : {"/config", "/home", "/run", "/services", "/out"})
      std::filesystem::create_directories(dir_.path() + sub);
    ::chmod((dir_.path() + "/run").c_str(), 0700);
    env_ = {"DISPLAY=" + display, "GSETTINGS_BACKEND=keyfile", "XDG_CONFIG_HOME=" + dir_.path() + "/config",
            "XDG_RUNTIME_DIR=" + dir_.path() + "/run", "HOME=" + dir_.path() + "/home", "XDG_CURRENT_DESKTOP=GNOME",
            // The back end is a GTK program: no accessibility bus, no portal of its own to ask.
            "NO_AT_BRIDGE=1", "GTK_USE_PORTAL=0", "DBUS_SESSION_BUS_ADDRESS=" + address()};
    if (withPortal)
      for (const char* name : {kPortalService, kGtkService})
        apptest::writeFile(dir_.path() + "/services/" + name + ".service",
                           "[D-BUS Service]\nName=" + std::string(name) + "\nExec=" + serviceExec(name) + "\n");
    apptest::writeFile(dir_.path() + "/bus.conf",
                       "<busconfig><type>session</type><listen>" + address() + "</listen>"
                       "<servicedir>" + dir_.path() + "/services</servicedir>"
                       "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                       "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
  }

  ~PrivateDesktop() {
    // The services outlive their bus only until they notice it is gone; ended here so that none
    // still writes into the folder as it is removed.
    std::vector<pid_t> services;
    if (bus_)
      for (const char* name : {kPortalService, kGtkService}) {
        const std::string reply = run({"/usr/bin/gdbus", "call", "--session", "-d", "org.freedesktop.DBus", "-o",
                                       "/org/freedesktop/DBus", "-m", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                                       name});
        unsigned pid = 0;
        if (std::sscanf(reply.c_str(), "(uint32 %u,)", &pid) == 1 && pid > 0) services.push_back(static_cast<pid_t>(pid));
      }
    for (pid_t pid : services) ::kill(pid, SIGTERM);
    for (pid_t pid : services)
      apptest::waitUntil(10, [pid] {
        const std::string stat = apptest::readFile("/proc/" + std::to_string(pid) + "/stat");
        const size_t close = stat.rfind(')');
        return stat.empty() || (close != std::string::npos && stat.compare(close, 4, ") Z ") == 0);
      });
    bus_.reset();
  }

  static bool installed() {
    return !serviceExec(kPortalService).empty() && !serviceExec(kGtkService).empty() &&
           apptest::fileExists("/usr/bin/dbus-daemon") && apptest::fileExists("/usr/bin/gsettings") &&
           apptest::fileExists("/usr/bin/gdbus");
  }

  std::string address() const { return "unix:path=" + dir_.path() + "/bus"; }
  const std::vector<std::string>& env() const { return env_; }

  bool startBus() {
    bus_ = std::make_unique<Child>(std::vector<std::string>{"/usr/bin/dbus-daemon", "--config-file=" + dir_.path() + "/bus.conf",
                                                            "--nofork", "--nopidfile"},
                                   env_, dir_.path() + "/out");
    return apptest::waitUntil(10, [this] { return apptest::fileExists(dir_.path() + "/bus"); });
  }

  // gsettings as the desktop's own settings panel would run it; true when it succeeded.
  bool set(const std::string& schema, const std::string& key, const std::string& value) {
    Child c({"/usr/bin/gsettings", "set", schema, key, value}, env_, dir_.path() + "/out");
    const int status = c.wait(30);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::string run(const std::vector<std::string>& argv) {
    Child c(argv, env_, dir_.path() + "/out");
    c.wait(30);
    return c.out();
  }

 private:
  TempDir dir_;
  std::vector<std::string> env_;
  std::unique_ptr<Child> bus_;
};

// An appearance event that says these values.
apptest::EventStream::Match appearance(bool reducedMotion, bool highContrast) {
  return [=](const doc::Value& e) {
    return e["reducedMotion"].boolean == reducedMotion && e["highContrast"].boolean == highContrast;
  };
}

class DesktopSettings : public testing::TestWithParam<bool> {};

// With the portal (true) or with the GSettings keyfile read by the game itself (false): the keys
// set before the start decide the first appearance, and each change while the game runs is followed.
TEST_P(DesktopSettings, TheGameFollowsTheDesktopsKeysLive) {
  if (!PrivateDesktop::installed())
    GTEST_SKIP() << "needs dbus-daemon, xdg-desktop-portal, xdg-desktop-portal-gtk and gsettings (scripts/deps.sh)";
  const bool portal = GetParam();
  GameSession s(1024, 768, 800, 600);
  ASSERT_TRUE(s.ok());
  PrivateDesktop desktop(s.display(), portal);
  ASSERT_TRUE(desktop.set("org.gnome.desktop.interface", "enable-animations", "false"));
  ASSERT_TRUE(desktop.set("org.gnome.desktop.a11y.interface", "high-contrast", "true"));
  ASSERT_TRUE(desktop.startBus());
  s.start(desktop.env());

  // Starting the portal and its back end takes a moment on first use: a generous wait.
  const doc::Value first = s.events().waitFor("appearance", 60, appearance(true, true));
  ASSERT_TRUE(apptest::told(first)) << s.seen();
  EXPECT_EQ(first["desktopMotion"].text, "reduced");
  EXPECT_EQ(first["desktopContrast"].text, "high");
  const std::string source = portal ? "[desktop] Portal: org.gnome.desktop.interface enable-animations = false"
                                    : "[desktop] GSettings: org.gnome.desktop.interface enable-animations = false";
  EXPECT_EQ(s.lines(source).size(), 1u) << s.game().err();

  struct Change {
    const char* schema;
    const char* key;
    const char* value;
    bool reducedMotion, highContrast;
  } changes[] = {
      {"org.gnome.desktop.interface", "enable-animations", "true", false, true},
      {"org.gnome.desktop.a11y.interface", "high-contrast", "false", false, false},
      {"org.gnome.desktop.interface", "enable-animations", "false", true, false},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(testing::Message() << c.key << " = " << c.value);
    const size_t from = s.events().mark();
    const auto setAt = std::chrono::steady_clock::now();  // gsettings itself counts in
    ASSERT_TRUE(desktop.set(c.schema, c.key, c.value));
    const doc::Value e = s.events().waitFor("appearance", 30, appearance(c.reducedMotion, c.highContrast), from);
    ASSERT_TRUE(apptest::told(e)) << s.seen();
    // Told, not asserted: how long the desktop's change took to reach the game's stream.
    std::printf("followed %s = %s after %.0f ms\n", c.key, c.value,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - setAt).count());
    const std::string line = std::string("[desktop] ") + (portal ? "Portal" : "GSettings") + " meldet Änderung: " +
                             c.schema + " " + c.key + " = " + c.value;
    EXPECT_FALSE(s.lines(line).empty()) << s.game().err();
  }
  EXPECT_EQ(s.stop(), 0) << s.seen();
  EXPECT_EQ(apptest::sanitizerReport(s.game().err()), "");
}

INSTANTIATE_TEST_SUITE_P(PortalOrKeyfile, DesktopSettings, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "Portal" : "KeyfileAlone"; });

// A choice on the settings screen wins over the desktop; what the desktop says is still told.
TEST(DesktopSettingsChosen, ThePlayersChoiceWinsOverTheDesktop) {
  if (!PrivateDesktop::installed())
    GTEST_SKIP() << "needs dbus-daemon, xdg-desktop-portal, xdg-desktop-portal-gtk and gsettings (scripts/deps.sh)";
  GameSession s(1024, 768);
  ASSERT_TRUE(s.ok());
  apptest::writeFile(s.settingsPath(), R"({"motion":"full","contrast":"high"})");
  PrivateDesktop desktop(s.display(), false);
  ASSERT_TRUE(desktop.set("org.gnome.desktop.interface", "enable-animations", "false"));
  ASSERT_TRUE(desktop.set("org.gnome.desktop.a11y.interface", "high-contrast", "false"));
  ASSERT_TRUE(desktop.startBus());
  s.start(desktop.env());
  const doc::Value e = s.events().waitFor("appearance", 60, [](const doc::Value& v) {
    return v["desktopMotion"].text == "reduced" && v["desktopContrast"].text == "normal";
  });
  ASSERT_TRUE(apptest::told(e)) << s.seen();
  EXPECT_FALSE(e["reducedMotion"].boolean) << e.dump();
  EXPECT_TRUE(e["highContrast"].boolean) << e.dump();
  // Never anything else, from the first frame on.
  for (const doc::Value& a : s.events().named("appearance")) {
    EXPECT_FALSE(a["reducedMotion"].boolean) << a.dump();
    EXPECT_TRUE(a["highContrast"].boolean) << a.dump();
  }
  EXPECT_EQ(s.stop(), 0) << s.seen();
}

// The tests' own environment has no session bus: the game starts as it always did, full motion and
// normal contrast, and says why in one debug line.
TEST(DesktopSettingsWithoutBus, FullAndNormalAndOneLine) {
  GameSession s(1024, 768, 800, 600);
  ASSERT_TRUE(s.ok());
  TempDir config;
  s.start({"DBUS_SESSION_BUS_ADDRESS=disabled:", "XDG_CONFIG_HOME=" + config.path()});
  const doc::Value e = s.events().waitFor("appearance", 60);
  ASSERT_TRUE(apptest::told(e)) << s.seen();
  EXPECT_FALSE(e["reducedMotion"].boolean);
  EXPECT_FALSE(e["highContrast"].boolean);
  EXPECT_EQ(e["desktopMotion"].text, "none");
  EXPECT_EQ(e["desktopContrast"].text, "none");
  ASSERT_TRUE(apptest::told(s.events().waitFor("first-frame", 60))) << s.seen();
  EXPECT_EQ(s.lines("[desktop]"),
            std::vector<std::string>{"[desktop] kein Sitzungsbus, GSettings und kdeglobals auch nicht: System heißt "
                                     "volle Bewegung, normaler Kontrast"})
      << s.game().err();
  EXPECT_EQ(s.stop(), 0) << s.seen();
}

}  // namespace
