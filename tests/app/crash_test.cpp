// The crash reporter through a helper that faults on purpose and through the game binary.
#include "app/crash_handler.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/app/child.h"
#include "tests/support/product.h"
#include "tests/support/xvfb.h"

namespace {

const std::string kProbe = MIRELTO_BINARY_DIR "/tests/app/crash_probe";
const std::string kGame = MIRELTO_BINARY_DIR "/app/mirelto";
const std::string kVersionLine = testsupport::versionLine();
const std::string kOldReport = "an older report that the next crash must replace entirely\n";

TEST(CrashReporter, DescribesSignalsInGerman) {
  struct Case {
    int sig;
    const char* text;
  } cases[] = {
      {SIGILL, "SIGILL (ungültiger Befehl)"},
      {SIGTRAP, "SIGTRAP (fataler Fehler einer Bibliothek)"},
      {SIGABRT, "SIGABRT (abgebrochen)"},
      {SIGBUS, "SIGBUS (Busfehler)"},
      {SIGFPE, "SIGFPE (Rechenfehler)"},
      {SIGSEGV, "SIGSEGV (ungültiger Speicherzugriff)"},
      {SIGKILL, "unbekanntes Signal"},
      {SIGUSR1, "unbekanntes Signal"},
      {0, "unbekanntes Signal"},
      {64, "unbekanntes Signal"},
  };
  for (const Case& c : cases) EXPECT_STREQ(crash::signalDescription(c.sig), c.text) << c.sig;
}

// Parses "Zeit: dd.mm.yyyy hh:mm:ss" and returns it as seconds of the UTC calendar, -1 if absent.
long long reportedClock(const std::string& report) {
  const std::string label = "\nZeit: ", shape = "dd.dd.dddd dd:dd:dd\n";
  const size_t at = report.find(label);
  if (at == std::string::npos) return -1;
  const std::string text = report.substr(at + label.size(), shape.size());
  if (text.size() != shape.size()) return -1;
  for (size_t i = 0; i < shape.size(); ++i)
    if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i]) return -1;
  tm t{};
  std::sscanf(text.c_str(), "%d.%d.%d %d:%d:%d", &t.tm_mday, &t.tm_mon, &t.tm_year, &t.tm_hour, &t.tm_min, &t.tm_sec);
  t.tm_mon -= 1;
  t.tm_year -= 1900;
  return static_cast<long long>(timegm(&t));
}

// Checks a complete report and the two lines on standard error for a death by `sig`.
void expectReport(const std::string& report, const std::string& err, const std::string& path, int sig,
                  long long utcOffset, time_t before, time_t after) {
  const std::string desc = crash::signalDescription(sig);
  EXPECT_EQ(report.rfind(kVersionLine + "\nAbsturz: " + desc + "\nZeit: ", 0), 0u) << report;
  const long long clock = reportedClock(report);
  EXPECT_GE(clock, before + utcOffset) << report;
  EXPECT_LE(clock, after + utcOffset) << report;

  const size_t stack = report.find("\n\nStapel:\n");
  ASSERT_NE(stack, std::string::npos) << report;
  const size_t closing = report.find("\nBitte diese Datei an support@mirelto.example");
  ASSERT_NE(closing, std::string::npos) << report;
  // One symbolised line per frame, as glibc writes them: "file(symbol+offset) [address]".
  const std::string frames = report.substr(stack + 10, closing - stack - 10);
  int lines = 0;
  for (size_t at = 0, nl; (nl = frames.find('\n', at)) != std::string::npos; at = nl + 1, ++lines) {
    const std::string line = frames.substr(at, nl - at);
    EXPECT_TRUE(line.find("[0x") != std::string::npos && line.back() == ']') << line;
  }
  EXPECT_GE(lines, 3) << report;
  EXPECT_EQ(report.find(kOldReport), std::string::npos);

  EXPECT_NE(err.find("\n*** Mirelto abgestuerzt: " + desc + "\n*** Bericht: " + path + "\n"), std::string::npos)
      << err;
}

// A time zone east of UTC by a non-whole hour, so a report in UTC or off by an hour is caught.
constexpr const char* kZone = "TZ=MRL-05:30";
constexpr long long kZoneOffset = 5 * 3600 + 30 * 60;

TEST(CrashReporter, FatalSignalsLeaveReportAndStillKill) {
  struct Case {
    const char* mode;
    int sig;
  } cases[] = {
      {"null", SIGSEGV},      // a real invalid access
      {"overflow", SIGSEGV},  // needs the alternate signal stack
      {"abort", SIGABRT},
      {"trap", SIGTRAP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    apptest::TempDir tmp;
    const std::string dataDir = tmp.path() + "/data/Mirelto";
    const std::string path = dataDir + "/crash.txt";
    std::filesystem::create_directories(dataDir);
    apptest::writeFile(path, kOldReport);

    const time_t before = time(nullptr);
    apptest::Child child({kProbe, c.mode}, {"XDG_DATA_HOME=" + tmp.path() + "/data", kZone}, tmp.path());
    const int status = child.wait(20);
    const time_t after = time(nullptr);
    ASSERT_TRUE(WIFSIGNALED(status)) << status << "\n" << child.err();
    EXPECT_EQ(WTERMSIG(status), c.sig);
    expectReport(apptest::readFile(path), child.err(), path, c.sig, kZoneOffset, before, after);
  }
}

TEST(CrashReporter, UnlistedSignalIsNotReported) {
  apptest::TempDir tmp;
  apptest::Child child({kProbe, "usr1"}, {"XDG_DATA_HOME=" + tmp.path()}, tmp.path());
  const int status = child.wait(20);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGUSR1);
  EXPECT_FALSE(apptest::fileExists(tmp.path() + "/Mirelto/crash.txt"));
  EXPECT_EQ(child.err().find("abgestuerzt"), std::string::npos);
}

TEST(CrashReporter, NamesTheReportOnlyWhenItWasWrittenWhole) {
  struct Case {
    const char* what;
    bool blocked;  // the data home lies below a plain file: nothing can be created there
    const char* line;
  } cases[] = {
      {"unwritable folder", true, "\n*** Kein Bericht: der Datenordner ist nicht beschreibbar\n"},
      {"full disk", false, "\n*** Bericht unvollstaendig (Datentraeger voll?): "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    apptest::TempDir tmp;
    std::string home = tmp.path() + "/data";
    if (c.blocked) {
      home = tmp.path() + "/file";
      apptest::writeFile(home, "");
    } else {
      // Opens like any file, and every write to it fails with "no space left on device".
      std::filesystem::create_directories(home + "/Mirelto");
      std::filesystem::create_symlink("/dev/full", home + "/Mirelto/crash.txt");
    }
    const std::string path = home + "/Mirelto/crash.txt";
    apptest::Child child({kProbe, "null"}, {"XDG_DATA_HOME=" + home}, tmp.path());
    const int status = child.wait(20);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const std::string err = child.err();
    EXPECT_NE(err.find("\n*** Mirelto abgestuerzt: SIGSEGV (ungültiger Speicherzugriff)" + std::string(c.line)),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("*** Bericht: "), std::string::npos) << err;
    if (!c.blocked) {
      EXPECT_NE(err.find(c.line + path + "\n"), std::string::npos) << err;
    }
  }
}

// On a first run the data folder does not exist yet; the game makes it before it starts SDL, so
// that a crash in SDL's own start-up (here: a video driver that is not there) finds it.
TEST(CrashReporter, TheGameMakesTheDataFolderBeforeAnythingCanCrash) {
  apptest::TempDir tmp;
  apptest::Child game({kGame}, {"XDG_DATA_HOME=" + tmp.path() + "/fresh", "SDL_VIDEODRIVER=none-such"},
                      tmp.path());
  const int status = game.wait(30);
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << game.err();
  EXPECT_EQ(WEXITSTATUS(status), 1) << game.err();
  EXPECT_NE(game.err().find("SDL_Init"), std::string::npos) << game.err();
  EXPECT_TRUE(std::filesystem::is_directory(tmp.path() + "/fresh/Mirelto"));
}

// The game installs the reporter before anything else; a fault sent from outside while the frame
// loop runs is reported like one of its own.
TEST(CrashReporter, RunningGameReportsAndDiesBySignal) {
  testsupport::Xvfb x(1024, 768);
  ASSERT_TRUE(x.ok());
  apptest::TempDir tmp;
  const std::string path = tmp.path() + "/Mirelto/crash.txt";
  const time_t before = time(nullptr);
  apptest::Child game({kGame}, {"XDG_DATA_HOME=" + tmp.path(), "DISPLAY=" + x.display(), "WAYLAND_DISPLAY", kZone}, tmp.path());
  ASSERT_TRUE(apptest::waitUntil(60, [&] { return game.out().find("[video]") != std::string::npos; }))
      << game.err();
  game.signal(SIGSEGV);
  const int status = game.wait(20);
  const time_t after = time(nullptr);
  ASSERT_TRUE(WIFSIGNALED(status)) << status << "\n" << game.err();
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  expectReport(apptest::readFile(path), game.err(), path, SIGSEGV, kZoneOffset, before, after);
}

}  // namespace
