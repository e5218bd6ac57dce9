// A gamepad in the real frame loop under X: plugged in at start, out and in again while the game
// runs, ending the demonstration, and pausing and resuming a calm level.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/app/focus_thief.h"
#include "tests/app/pad_game.h"

namespace {

using apptest::PadGame;

constexpr char kPlugged[] = "[gamepad] angeschlossen: Virtual Controller";
constexpr char kUnplugged[] = "[gamepad] getrennt: Virtual Controller";
constexpr char kLevelStart[] = "[mirelto] Level ";
constexpr char kAutoPause[] = "[mirelto] automatische Pause";

void expectCleanEnd(PadGame& g) {
  const int status = g.stop();
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << g.game().err();
  EXPECT_EQ(WEXITSTATUS(status), 0) << g.game().err();
  for (const char* mark : {"ERROR: AddressSanitizer", "runtime error:", "abgestuerzt"})
    EXPECT_EQ(g.game().err().find(mark), std::string::npos) << g.game().err();
}

TEST(PadInTheRealLoop, PluggedInAtStartOutAndInWhileRunningAndAnyButtonEndsTheDemonstration) {
  PadGame g;
  ASSERT_TRUE(g.ok());
  g.start(true);
  ASSERT_FALSE(g.waitForWindow().empty()) << g.game().err();
  ASSERT_FALSE(g.waitForLine(kPlugged, 0, 10).empty()) << "the pad present at start\n" << g.game().err();

  for (size_t round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(g.pad("detach")) << g.game().err();
    ASSERT_FALSE(g.waitForLine(kUnplugged, round - 1, 10).empty()) << g.game().err();
    ASSERT_TRUE(g.pad("attach")) << g.game().err();
    ASSERT_FALSE(g.waitForLine(kPlugged, round, 10).empty()) << g.game().err();
  }
  EXPECT_EQ(g.lines(kPlugged).size(), 3u) << "a pad is announced once each time it comes\n" << g.game().err();

  // The idle menu starts the demonstration after a while; the pad plugged in last ends it with
  // its guide button, which stands for no key of the game.
  g.focus();
  const bool showing = apptest::waitUntil(40, [&] {
    for (const std::string& report : g.lines("[mirelto] Bildschirm "))
      if (report.find(", Vorfuehrung 1/") != std::string::npos) return true;
    return false;
  });
  ASSERT_TRUE(showing) << g.game().err();
  const size_t ended = g.lines("[mirelto] Vorfuehrung abgebrochen (Eingabe)").size();
  ASSERT_TRUE(g.pad("tap guide")) << g.game().err();
  EXPECT_FALSE(g.waitForLine("[mirelto] Vorfuehrung abgebrochen (Eingabe)", ended, 10).empty()) << g.game().err();

  expectCleanEnd(g);
}

double clockOf(const std::string& autoPauseLine) {
  const size_t at = autoPauseLine.find("Uhr ");
  return at == std::string::npos ? -1 : std::atof(autoPauseLine.c_str() + at + 4);
}

// Start pauses and resumes. A focus loss pauses a running level and says so with its clock, and
// says nothing of a level paused already: that tells a running level from a paused one. Each
// press comes after a still spell, when frames come calm and the loop waits long between them.
TEST(PadInTheRealLoop, StartPausesAndResumesACalmLevel) {
  PadGame g;
  ASSERT_TRUE(g.ok());
  g.start(false);
  const std::string window = g.waitForWindow();
  ASSERT_FALSE(window.empty()) << g.game().err();
  apptest::FocusThief thief(g.display());
  ASSERT_TRUE(thief.ok());
  ASSERT_TRUE(g.pad("attach")) << g.game().err();

  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  g.click(320, 220);  // NEW GAME
  ASSERT_FALSE(g.waitForLine(kLevelStart, 0).empty()) << g.game().err();
  g.xdotool("mousemove --window " + window + " 2 470");  // off the board, then still
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));

  g.focus();
  thief.steal();
  const double first = clockOf(g.waitForLine(kAutoPause, 0, 10));
  ASSERT_GT(first, 0) << "the level was running\n" << g.game().err();

  g.focus();
  ASSERT_TRUE(g.pad("tap start")) << g.game().err();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  thief.steal();
  const double second = clockOf(g.waitForLine(kAutoPause, 1, 10));
  ASSERT_GT(second, 0) << "Start did not resume the level\n" << g.game().err();
  EXPECT_LT(second, first) << "the resumed level's clock stood";

  g.focus();
  ASSERT_TRUE(g.pad("tap start")) << g.game().err();  // resumed after the focus loss's pause
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_TRUE(g.pad("tap start")) << g.game().err();
  thief.steal();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(g.lines(kAutoPause).size(), 2u) << "Start did not pause the level\n" << g.game().err();

  expectCleanEnd(g);
}

}  // namespace
