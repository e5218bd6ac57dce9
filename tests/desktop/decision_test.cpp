// The effective appearance from setting × desktop answer, and kdeglobals read as KConfig reads it.
#include <gtest/gtest.h>

#include <optional>

#include "desktop/decision.h"

namespace {

using store::Contrast;
using store::Motion;
// Stands for a desktop that gave no answer, which is distinct from an answer of false: in the last
// table an empty result and false are different outcomes.
constexpr std::optional<bool> kNone = std::nullopt;

// Each table lists all nine combinations of three settings and three desktop answers, so the
// nested loops make 81 calls. For example, Full with a desktop answer of true still expects false,
// while System with the same answer expects true.
TEST(Decision, TheChoiceWinsAndSystemTakesTheDesktopsAnswerOrFullAndNormal) {
  struct Case {
    Motion motion;
    std::optional<bool> desktopReduced;
    bool reduced;
  } motion[] = {
      {Motion::System, kNone, false}, {Motion::System, false, false}, {Motion::System, true, true},
      {Motion::Full, kNone, false},   {Motion::Full, false, false},   {Motion::Full, true, false},
      {Motion::Reduced, kNone, true}, {Motion::Reduced, false, true}, {Motion::Reduced, true, true},
  };
  struct ContrastCase {
    Contrast contrast;
    std::optional<bool> desktopHigh;
    bool high;
  } contrast[] = {
      {Contrast::System, kNone, false}, {Contrast::System, false, false}, {Contrast::System, true, true},
      {Contrast::Normal, kNone, false}, {Contrast::Normal, false, false}, {Contrast::Normal, true, false},
      {Contrast::High, kNone, true},    {Contrast::High, false, true},    {Contrast::High, true, true},
  };
  // Every pair: one half of the answer never leaks into the other half of the result.
  for (const Case& m : motion)
    for (const ContrastCase& c : contrast) {
      // The braced pair is positional, motion answer first. Both members have the same type, so
      // swapping them would still compile.
      const ui::Appearance a = desktop::decide(m.motion, c.contrast, {m.desktopReduced, c.desktopHigh});
      // The enum values index the name arrays, so names and enumerators must keep the same order
      // for the trace to be right. Each optional is tested before it is dereferenced, since
      // reading an empty one is undefined.
      SCOPED_TRACE(testing::Message() << "motion " << store::kMotionNames[static_cast<int>(m.motion)] << " desktop "
                                      << (m.desktopReduced ? (*m.desktopReduced ? "reduced" : "full") : "none")
                                      << ", contrast " << store::kContrastNames[static_cast<int>(c.contrast)]
                                      << " desktop " << (c.desktopHigh ? (*c.desktopHigh ? "high" : "normal") : "none"));
      EXPECT_EQ(a.reducedMotion, m.reduced);
      EXPECT_EQ(a.highContrast, c.high);
    }
}

TEST(Kdeglobals, AnimationDurationFactorZeroInTheKdeGroupReducesMotion) {
  struct Case {
    const char* text;
    // Empty when the text yields no usable number for the key in its group; a nonzero factor such
    // as 0.5 is an answer, and expects false.
    std::optional<bool> reduced;
  } cases[] = {
      {"", kNone},
      {"[KDE]\nAnimationDurationFactor=0\n", true},
      {"[KDE]\nAnimationDurationFactor=0.0\n", true},
      {"[KDE]\nAnimationDurationFactor=0.5\n", false},
      {"[KDE]\r\n  AnimationDurationFactor = 0 \r\n", true},
      {"[General]\nAnimationDurationFactor=0\n", kNone},  // another group's key
      {"[KDE]\nSingleClick=false\n[General]\nAnimationDurationFactor=0\n", kNone},
      {"[General]\nx=1\n[KDE]\nAnimationDurationFactor=0\n", true},
      {"[KDE]\nAnimationDurationFactor=0\nAnimationDurationFactor=1\n", false},  // the last line wins
      {"[KDE]\nAnimationDurationFactor=slow\n", kNone},
      {"[KDE]\nAnimationDurationFactor=\n", kNone},
      {"[KDE]\n# AnimationDurationFactor=0\n", kNone},
      {"[KDE]\nAnimationDurationFactorX=0\n", kNone},
  };
  // Comparing optionals keeps the three outcomes apart: an empty result does not equal false, so a
  // missing key reported as full motion fails here.
  for (const Case& c : cases) EXPECT_EQ(desktop::kdeReducedMotion(c.text), c.reduced) << c.text;
}

}  // namespace
