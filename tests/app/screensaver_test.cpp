// The screensaver rule as a table of what the game shows, and the switch that hands on changes only.
#include "app/screensaver.h"

#include <gtest/gtest.h>

namespace {

using app::PlayWatch;

// Each blocking flag is set alone beside levelShown, so a failing row points to the one flag that
// was ignored.
TEST(Screensaver, HeldOffOnlyWhileALevelsClockRunsInSight) {
  struct Case {
    const char* name;
    PlayWatch watch;
    bool held;
  } cases[] = {
      {"the menu, or any page", {}, false},
      {"a level played", {.levelShown = true}, true},
      {"a level paused", {.levelShown = true, .paused = true}, false},
      {"the demonstration's level", {.levelShown = true, .demo = true}, false},
      {"the solver playing the player's level", {.levelShown = true, .solving = true}, false},
      {"a line of the guide over the standing level", {.levelShown = true, .guiding = true}, false},
      {"a level in a hidden window", {.levelShown = true, .unseen = true}, false},
      {"a hidden menu", {.unseen = true}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(app::holdsOffScreensaver(c.watch), c.held) << c.name;
}

// The opening false must be handed on although nothing was held before, so a switch that starts
// out as if false were already told fails at step 0.
TEST(Screensaver, SwitchHandsOnTheFirstAnswerAndThenOnlyChanges) {
  struct Step {
    bool hold;
    bool handedOn;
  } steps[] = {{false, true}, {false, false}, {true, true}, {true, false}, {false, true}};
  // One switch serves all steps, since each answer depends on the call before it.
  app::ScreensaverSwitch sw;
  // The loop must bind by reference: &s - steps gives the failing step's index only inside the
  // array.
  for (const Step& s : steps) EXPECT_EQ(sw.change(s.hold), s.handedOn) << &s - steps;
}

}  // namespace
