// Gamepads: the button table, the stick's dead zone and repeat as scripts of events, and pads
// plugged in and out through the toolkit's virtual joystick.
#include <SDL.h>

#include <chrono>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/gamepad.h"
#include "app/pacing.h"

namespace {

using app::PadState;

constexpr int L = SDLK_LEFT, R = SDLK_RIGHT, U = SDLK_UP, D = SDLK_DOWN;

TEST(GamepadMapping, EveryButtonStandsForTheKeyOfTheTable) {
  const struct {
    SDL_GameControllerButton button;
    SDL_Keycode key;
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_A, SDLK_RETURN},
      {SDL_CONTROLLER_BUTTON_B, SDLK_ESCAPE},
      {SDL_CONTROLLER_BUTTON_X, SDLK_e},
      {SDL_CONTROLLER_BUTTON_Y, SDLK_s},
      {SDL_CONTROLLER_BUTTON_START, SDLK_SPACE},
      {SDL_CONTROLLER_BUTTON_BACK, SDLK_TAB},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDLK_u},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDLK_h},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, SDLK_UP},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDLK_DOWN},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDLK_LEFT},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDLK_RIGHT},
      // Buttons without a meaning of their own are still a key pressed, bound to nothing.
      {SDL_CONTROLLER_BUTTON_GUIDE, SDLK_UNKNOWN},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, SDLK_UNKNOWN},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDLK_UNKNOWN},
      {SDL_CONTROLLER_BUTTON_MISC1, SDLK_UNKNOWN},
      {SDL_CONTROLLER_BUTTON_PADDLE1, SDLK_UNKNOWN},
      {SDL_CONTROLLER_BUTTON_TOUCHPAD, SDLK_UNKNOWN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
    EXPECT_EQ(app::keyForButton(c.button), c.key);
    // A press appends the key once; its release appends nothing.
    PadState pad;
    std::vector<int> keys;
    EXPECT_TRUE(pad.button(c.button, true, 0, keys));
    EXPECT_TRUE(pad.button(c.button, false, 0.05, keys));
    pad.tick(5, keys);
    const bool arrow = c.key == L || c.key == R || c.key == U || c.key == D;
    EXPECT_EQ(keys, std::vector<int>{c.key});
    EXPECT_EQ(app::arrowForButton(c.button), arrow ? c.key : 0);
  }
}

// One thing that happens to a pad at time t.
struct Step {
  double t;
  char what;  // 'x', 'y': left stick axis to value; 'r': right stick x; 'v', '^': button down, up; 't': tick; 'g': focus lost
  int value;  // the axis value, or the button
};

std::vector<int> play(const std::vector<Step>& steps) {
  PadState pad;
  std::vector<int> keys;
  for (const Step& s : steps) {
    switch (s.what) {
      case 'x': pad.axis(SDL_CONTROLLER_AXIS_LEFTX, s.value, s.t, keys); break;
      case 'y': pad.axis(SDL_CONTROLLER_AXIS_LEFTY, s.value, s.t, keys); break;
      case 'r': pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, s.value, s.t, keys); break;
      case 'v': pad.button(s.value, true, s.t, keys); break;
      case '^': pad.button(s.value, false, s.t, keys); break;
      case 't': pad.tick(s.t, keys); break;
      case 'g': pad.letGo(); break;
    }
  }
  return keys;
}

constexpr int kLeftPad = SDL_CONTROLLER_BUTTON_DPAD_LEFT, kUpPad = SDL_CONTROLLER_BUTTON_DPAD_UP;

TEST(GamepadMapping, StickHasADeadZoneWithHysteresisAndArrowsRepeatWhileHeld) {
  const struct {
    const char* name;
    std::vector<Step> steps;
    std::vector<int> keys;
  } cases[] = {
      {"within the dead zone (39 %) nothing", {{0, 'x', 12800}, {0.5, 'y', -12800}, {2, 't', 0}}, {}},
      {"a push gives its arrow at once, again after the delay, then at the interval",
       {{0, 'x', 20000}, {0.345, 't', 0}, {0.355, 't', 0}, {0.46, 't', 0}, {0.48, 't', 0}},
       {R, R, R}},
      {"back to 35 % still holds, 25 % lets go, and 37 % is no new push",
       {{0, 'x', 20000}, {0.1, 'x', 11500}, {0.36, 't', 0}, {0.4, 'x', 8000}, {0.6, 't', 0}, {0.7, 'x', 12100},
        {1.5, 't', 0}},
       {R, R}},
      {"each direction its arrow; the stick's y grows downwards",
       {{0, 'x', -20000}, {0.1, 'x', 0}, {0.2, 'y', -20000}, {0.3, 'y', 20000}, {0.4, 'y', 0}, {0.5, 'x', 20000}},
       {L, U, D, R}},
      {"full travel to the left", {{0, 'x', -32768}}, {L}},
      {"a diagonal keeps its first arrow until the stick leaves that axis",
       {{0, 'x', 20000}, {0.1, 'y', -25000}, {0.2, 't', 0}, {0.3, 'x', 5000}}, {R, U}},
      {"after a stall one repeat, then the interval from then on",
       {{0, 'x', 20000}, {3.0, 't', 0}, {3.05, 't', 0}, {3.13, 't', 0}}, {R, R, R}},
      {"the right stick moves nothing", {{0, 'r', 30000}, {1, 't', 0}}, {}},
      {"a held D-pad repeats as the stick does and stops when released",
       {{0, 'v', kLeftPad}, {0.36, 't', 0}, {0.4, '^', kLeftPad}, {2, 't', 0}}, {L, L}},
      {"D-pad and stick each repeat their own arrow",
       {{0, 'v', kUpPad}, {0.1, 'x', 20000}, {0.36, 't', 0}, {0.46, 't', 0}}, {U, R, U, R}},
      {"focus lost: held arrows stop; the stick resting pushed is no new push, pushing again is",
       {{0, 'x', 20000}, {0, 'v', kUpPad}, {0.1, 'g', 0}, {1, 't', 0}, {1.1, 'x', 21000}, {1.2, 'x', 0},
        {2, 'x', 20000}},
       {R, U, R}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(play(c.steps), c.keys);
  }
}

TEST(GamepadMapping, OnlyWhatChangesAnArrowOrAButtonIsInput) {
  PadState pad;
  std::vector<int> keys;
  EXPECT_FALSE(pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 9000, 0, keys)) << "a stick resting off centre";
  EXPECT_FALSE(pad.axis(SDL_CONTROLLER_AXIS_RIGHTY, 30000, 0, keys));
  EXPECT_TRUE(pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 20000, 0, keys));
  EXPECT_FALSE(pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 25000, 0.1, keys)) << "still the same arrow";
  EXPECT_TRUE(pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0, 0.2, keys)) << "let go, as a key's release";
  EXPECT_TRUE(pad.button(SDL_CONTROLLER_BUTTON_A, false, 0.3, keys));
  EXPECT_EQ(pad.nextDue(), std::numeric_limits<double>::infinity());
  pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -20000, 1, keys);
  EXPECT_DOUBLE_EQ(pad.nextDue(), 1 + app::kRepeatDelay);
}

// [SECTION] Pads through the toolkit's virtual joystick

class VirtualPad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    pads.closeAll();
    if (stick) SDL_JoystickClose(stick);
    SDL_Quit();
  }

  // Attaches a pad with every button and axis a controller has; its buttons are numbered as the
  // controller's, so button b of the joystick is controller button b.
  int attach() {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    if (stick) SDL_JoystickClose(stick);
    stick = SDL_JoystickOpen(index);
    EXPECT_NE(stick, nullptr) << SDL_GetError();
    return index;
  }

  void detach() {
    const int index = indexOf(SDL_JoystickInstanceID(stick));
    SDL_JoystickClose(stick);
    stick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
  }

  static int indexOf(SDL_JoystickID id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
  }

  // Everything the toolkit has for us, as the frame loop takes it; returns whether any was input.
  bool pump() {
    bool input = false;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) input |= pads.handle(ev, keys);
    return pads.tick(keys) || input;
  }

  app::Gamepads pads;
  SDL_Joystick* stick = nullptr;
  std::vector<int> keys;
};

TEST_F(VirtualPad, PresentAtStartOpenedOnceUnpluggedClosedPluggedAgainOpenedWithWordsOnEach) {
  attach();
  ::testing::internal::CaptureStderr();
  pads.openPresent();
  EXPECT_FALSE(pump()) << "plugging in is no input";
  ASSERT_EQ(pads.pads.size(), 1u) << "the pad present at start and announced as added is opened once";

  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  EXPECT_TRUE(pump());
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 30000);
  EXPECT_TRUE(pump());
  EXPECT_EQ(keys, (std::vector<int>{SDLK_RETURN, SDLK_DOWN}));
  EXPECT_LE(pads.secondsToNextRepeat(), app::kRepeatDelay) << "the held stick has a repeat due";

  detach();
  pump();
  EXPECT_TRUE(pads.pads.empty());
  EXPECT_EQ(pads.secondsToNextRepeat(), std::numeric_limits<double>::infinity()) << "an unplugged pad holds nothing";

  attach();
  pump();
  ASSERT_EQ(pads.pads.size(), 1u);
  keys.clear();
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
  pump();
  EXPECT_EQ(keys, std::vector<int>{SDLK_SPACE}) << "the pad plugged in again plays";

  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "[gamepad] angeschlossen: Virtual Controller\n"
            "[gamepad] getrennt: Virtual Controller\n"
            "[gamepad] angeschlossen: Virtual Controller\n");
}

// A slow frame takes the events that queued meanwhile: what repeats depends on when the pad's
// events happened, not on when the frame looks at them.
TEST_F(VirtualPad, ATapIsOneArrowAndAHoldRepeatsHoweverLateTheFrameTakesThem) {
  attach();
  pads.openPresent();
  pump();
  constexpr int kLeft = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
  auto wait = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };

  // A frame takes the press; the release, 50 ms later, waits in the queue for a frame that comes
  // long after the repeat would have been due.
  SDL_JoystickSetVirtualButton(stick, kLeft, 1);
  pump();
  wait(50);
  SDL_JoystickSetVirtualButton(stick, kLeft, 0);
  SDL_PumpEvents();  // the toolkit stamps the release now
  wait(450);
  pump();
  EXPECT_EQ(keys, std::vector<int>{SDLK_LEFT}) << "tapped";

  // Held for half a second before any frame looks: the press and its first repeat.
  keys.clear();
  SDL_JoystickSetVirtualButton(stick, kLeft, 1);
  SDL_PumpEvents();
  wait(500);
  pump();
  EXPECT_EQ(keys, (std::vector<int>{SDLK_LEFT, SDLK_LEFT})) << "held";
  SDL_JoystickSetVirtualButton(stick, kLeft, 0);
  pump();

  // Held as long and let go, all before a frame looks: the repeat came before the release.
  keys.clear();
  SDL_JoystickSetVirtualButton(stick, kLeft, 1);
  SDL_PumpEvents();
  wait(500);
  SDL_JoystickSetVirtualButton(stick, kLeft, 0);
  SDL_PumpEvents();
  pump();
  EXPECT_EQ(keys, (std::vector<int>{SDLK_LEFT, SDLK_LEFT})) << "held and let go";
}

TEST_F(VirtualPad, AButtonEndsTheFrameLoopsWait) {
  attach();
  pads.openPresent();
  pump();
  std::thread presser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1);
  });
  auto now = [] { return SDL_GetTicks64() / 1000.0; };
  // The wait would end by its deadline only after half a minute, and then say so.
  const bool woken = app::waitForEventUntil(now() + 30, now);
  presser.join();
  EXPECT_TRUE(woken);
  EXPECT_TRUE(pump());
  EXPECT_EQ(keys, std::vector<int>{SDLK_ESCAPE});
}

}  // namespace
