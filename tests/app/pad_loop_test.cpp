// A gamepad in the real frame loop under X: plugged in at start, out and in again while the game
// runs, ending the demonstration, and pausing and resuming a calm level. What happened is read
// from the game's event stream, in which the pad's commands are told too.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/app/focus_thief.h"
#include "tests/app/pad_game.h"

namespace {

using apptest::PadGame;
using apptest::withText;

constexpr double kWait = 60;  // seconds; a loaded machine may be slow, a lost step never comes

bool isNull(const doc::Value& v) { return v.kind == doc::Value::Null; }

void expectCleanEnd(PadGame& g) {
  const int status = g.stop();
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << g.seen();
  EXPECT_EQ(WEXITSTATUS(status), 0) << g.seen();
  for (const char* mark : {"ERROR: AddressSanitizer", "runtime error:", "abgestuerzt"})
    EXPECT_EQ(g.game().err().find(mark), std::string::npos) << g.seen();
}

TEST(PadInTheRealLoop, PluggedInAtStartOutAndInWhileRunningAndAnyButtonEndsTheDemonstration) {
  PadGame g;
  ASSERT_TRUE(g.ok());
  g.start(true);
  ASSERT_FALSE(g.waitForWindow().empty()) << g.seen();
  ASSERT_FALSE(isNull(g.events().waitFor("pad", kWait, withText("change", "attached"))))
      << "the pad present at start\n" << g.seen();

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    size_t from = g.events().mark();
    ASSERT_TRUE(g.pad("detach")) << g.seen();
    ASSERT_FALSE(isNull(g.events().waitFor("pad", kWait, withText("change", "detached"), from))) << g.seen();
    from = g.events().mark();
    ASSERT_TRUE(g.pad("attach")) << g.seen();
    ASSERT_FALSE(isNull(g.events().waitFor("pad", kWait, withText("change", "attached"), from))) << g.seen();
  }

  // The idle menu starts the demonstration after a while; the pad plugged in last ends it with
  // its guide button, which stands for no key of the game.
  ASSERT_TRUE(g.focus()) << g.seen();
  const auto showing = [](const doc::Value& e) {
    return e["section"].text != "interrupted" && e["section"].text != "end";
  };
  ASSERT_FALSE(isNull(g.events().waitFor("demo", kWait, showing))) << g.seen();
  const size_t from = g.events().mark();
  ASSERT_TRUE(g.pad("tap guide")) << g.seen();
  EXPECT_FALSE(isNull(g.events().waitFor("demo", kWait, withText("section", "interrupted"), from))) << g.seen();

  // Counted after many seconds of the game's own looks at its pads: the toolkit's second word on
  // the pad present at start came long before.
  size_t attached = 0;
  for (const doc::Value& e : g.events().named("pad")) attached += e["change"].text == "attached";
  EXPECT_EQ(attached, 3u) << "a pad is announced once each time it comes\n" << g.seen();

  expectCleanEnd(g);
}

// A frame report after `from` that shows the loop waiting long between frames: about 11 a second
// on a still level, where anything moving makes 60.
bool waitCalm(const PadGame& g, size_t from) {
  const auto calm = [](const doc::Value& e) { return e["presented"].number <= 20 * e["seconds"].number; };
  return !isNull(g.events().waitFor("frames", kWait, calm, from));
}

// What the game said when the focus was taken from it.
struct FocusLoss {
  bool told = false;  // it had the focus, said it lost it, and finished that frame
  doc::Value pause;   // the focus loss's pause, Null if none came
  size_t after = 0;   // the index of the frame report that closed that frame
};

// Gives the game the focus first, so that there is one to lose.
FocusLoss stealFocus(PadGame& g, apptest::FocusThief& thief) {
  FocusLoss loss;
  if (!g.focus()) return loss;
  const size_t from = g.events().mark();
  thief.steal();
  size_t lost = 0;
  if (isNull(g.events().waitFor("window-state", kWait, withText("state", "unfocused"), from, &lost))) return loss;
  // A loss is paused for after the frame's update, and the frame report comes at a frame's end.
  if (isNull(g.events().waitFor("frames", kWait, {}, lost + 1, &loss.after))) return loss;
  loss.told = true;
  for (const doc::Value& p : g.events().named("pause", from))
    if (p["cause"].text == "focus") loss.pause = p;
  return loss;
}

// Start pauses and resumes. A focus loss pauses a running level and says nothing of a level
// paused already. Each press comes after a still spell, when frames come calm and the loop waits
// long between them, so that the pad has to wake the loop.
TEST(PadInTheRealLoop, StartPausesAndResumesACalmLevel) {
  PadGame g;
  ASSERT_TRUE(g.ok());
  g.start(false);
  const std::string window = g.waitForWindow();
  ASSERT_FALSE(window.empty()) << g.seen();
  ASSERT_FALSE(isNull(g.events().waitFor("screen", kWait, withText("name", "menu")))) << g.seen();
  apptest::FocusThief thief(g.display());
  ASSERT_TRUE(thief.ok());
  size_t from = g.events().mark();
  ASSERT_TRUE(g.pad("attach")) << g.seen();
  ASSERT_FALSE(isNull(g.events().waitFor("pad", kWait, withText("change", "attached"), from))) << g.seen();

  // NEW GAME; a click the loaded machine lost is made again.
  doc::Value level;
  for (int attempt = 0; attempt < 3 && isNull(level); ++attempt) {
    from = g.events().mark();
    ASSERT_TRUE(g.click(320, 220)) << "xdotool failed\n" << g.seen();
    if (isNull(g.events().waitFor("press", kWait, {}, from))) continue;
    level = g.events().waitFor("level", kWait, {}, from);
  }
  ASSERT_FALSE(isNull(level)) << "NEW GAME started no level\n" << g.seen();
  ASSERT_TRUE(g.xdotool("mousemove --window " + window + " 2 470")) << g.seen();  // off the board, then still
  ASSERT_FALSE(isNull(g.events().waitFor("landed", kWait))) << "the stones never came down\n" << g.seen();

  const FocusLoss first = stealFocus(g, thief);
  ASSERT_TRUE(first.told) << "the game never had and lost the focus\n" << g.seen();
  ASSERT_FALSE(isNull(first.pause)) << "the focus loss did not pause the running level\n" << g.seen();
  const double clock = first.pause["clock"].number;

  // Start resumes the level the focus loss paused, with its clock where it stood.
  ASSERT_TRUE(g.focus()) << g.seen();
  ASSERT_TRUE(waitCalm(g, g.events().mark())) << g.seen();
  from = g.events().mark();
  ASSERT_TRUE(g.pad("tap start")) << g.seen();
  const doc::Value resumed = g.events().waitFor("resume", kWait, withText("cause", "player"), from);
  ASSERT_FALSE(isNull(resumed)) << "Start did not resume the level\n" << g.seen();
  EXPECT_EQ(resumed["clock"].number, clock) << "the paused level's clock ran";

  // Start pauses it again once its clock has run a while: the first frame report after the
  // resume may close a second that ended just after it, a calm one after that spans a whole one.
  size_t ran = 0;
  ASSERT_FALSE(isNull(g.events().waitFor("frames", kWait, {}, from, &ran))) << g.seen();
  ASSERT_TRUE(waitCalm(g, ran + 1)) << g.seen();
  from = g.events().mark();
  ASSERT_TRUE(g.pad("tap start")) << g.seen();
  const doc::Value paused = g.events().waitFor("pause", kWait, withText("cause", "player"), from);
  ASSERT_FALSE(isNull(paused)) << "Start did not pause the level\n" << g.seen();
  EXPECT_LT(paused["clock"].number, clock) << "the resumed level's clock stood";

  const FocusLoss second = stealFocus(g, thief);
  ASSERT_TRUE(second.told) << "the game never had and lost the focus\n" << g.seen();
  EXPECT_TRUE(isNull(second.pause)) << "a level paused by Start was paused again\n" << g.seen();

  expectCleanEnd(g);
}

}  // namespace
