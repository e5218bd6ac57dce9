// Gamepads: the button table, the stick's dead zone and repeat, and the pads plugged in and out.
#include "app/gamepad.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace app {

// [SECTION] The mapping

namespace {

struct ButtonKey {
  int button;
  SDL_Keycode key;
};

// The face buttons sit where the player expects them on every pad SDL knows: A confirms and B goes
// back, the two others work the held stone, Start pauses, Back steps through the focus stops, and
// the shoulders are the level's two helpers.
constexpr ButtonKey kButtons[] = {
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
};

bool isArrow(SDL_Keycode k) { return k == SDLK_UP || k == SDLK_DOWN || k == SDLK_LEFT || k == SDLK_RIGHT; }

// How far the stick is pushed in the arrow's direction; negative when away from it.
int along(SDL_Keycode arrow, int x, int y) {
  switch (arrow) {
    case SDLK_LEFT: return -x;
    case SDLK_RIGHT: return x;
    case SDLK_UP: return -y;  // the toolkit's stick axes grow downwards, as the screen does
    case SDLK_DOWN: return y;
    default: return 0;
  }
}

}  // namespace

SDL_Keycode keyForButton(int button) {
  for (const ButtonKey& b : kButtons)
    if (b.button == button) return b.key;
  return SDLK_UNKNOWN;
}

SDL_Keycode arrowForButton(int button) {
  const SDL_Keycode k = keyForButton(button);
  return isArrow(k) ? k : 0;
}

SDL_Keycode stickArrow(SDL_Keycode before, int x, int y) {
  if (isArrow(before) && along(before, x, y) >= kStickLetGo) return before;
  // -32768 has no positive twin in an int16, but it has one in an int.
  const int ax = std::abs(x), ay = std::abs(y);
  if (std::max(ax, ay) < kStickPush) return 0;
  if (ax > ay) return x < 0 ? SDLK_LEFT : SDLK_RIGHT;
  return y < 0 ? SDLK_UP : SDLK_DOWN;
}

void Repeat::press(SDL_Keycode k, double now, std::vector<int>& keys) {
  keys.push_back(k);
  key = k;
  due = now + kRepeatDelay;
}

void Repeat::release(SDL_Keycode k) {
  if (key == k) key = 0;
}

bool Repeat::tick(double now, std::vector<int>& keys) {
  if (key == 0 || now < due) return false;
  keys.push_back(key);
  due += kRepeatInterval;
  if (due <= now) due = now + kRepeatInterval;
  return true;
}

double Repeat::nextDue() const { return key == 0 ? std::numeric_limits<double>::infinity() : due; }

bool PadState::button(int b, bool down, double now, std::vector<int>& keys) {
  const SDL_Keycode arrow = arrowForButton(b);
  if (arrow != 0) {
    if (down)
      dpadRepeat.press(arrow, now, keys);
    else
      dpadRepeat.release(arrow);
  } else if (down) {
    keys.push_back(keyForButton(b));
  }
  return true;
}

bool PadState::axis(int a, int value, double now, std::vector<int>& keys) {
  if (a == SDL_CONTROLLER_AXIS_LEFTX)
    stickX = value;
  else if (a == SDL_CONTROLLER_AXIS_LEFTY)
    stickY = value;
  else
    return false;
  const SDL_Keycode arrow = stickArrow(stick, stickX, stickY);
  if (arrow == stick) return false;
  stickRepeat.release(stick);
  stick = arrow;
  if (arrow != 0) stickRepeat.press(arrow, now, keys);
  return true;
}

bool PadState::tick(double now, std::vector<int>& keys) {
  const bool a = stickRepeat.tick(now, keys);
  const bool b = dpadRepeat.tick(now, keys);
  return a || b;
}

double PadState::nextDue() const { return std::min(stickRepeat.nextDue(), dpadRepeat.nextDue()); }

void PadState::letGo() {
  // The stick keeps the arrow it points to, so that only a new push, not its resting there, counts.
  stickRepeat = Repeat{};
  dpadRepeat = Repeat{};
}

// [SECTION] The pads plugged in

namespace {

const char* nameOf(SDL_GameController* c) {
  const char* name = SDL_GameControllerName(c);
  return name && *name ? name : "ohne Namen";
}

Pad* find(std::vector<Pad>& pads, SDL_JoystickID id) {
  for (Pad& p : pads)
    if (p.id == id) return &p;
  return nullptr;
}

// A device index as the toolkit counts devices now; a joystick without a controller mapping is
// left alone, since its buttons mean nothing known.
void open(std::vector<Pad>& pads, int index) {
  if (!SDL_IsGameController(index)) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
  if (id < 0 || find(pads, id)) return;
  SDL_GameController* c = SDL_GameControllerOpen(index);
  if (!c) {
    std::fprintf(stderr, "[gamepad] Gamepad nicht zu oeffnen: %s\n", SDL_GetError());
    return;
  }
  pads.push_back(Pad{id, c, PadState{}});
  std::fprintf(stderr, "[gamepad] angeschlossen: %s\n", nameOf(c));
}

void close(std::vector<Pad>& pads, SDL_JoystickID id) {
  const auto at = std::find_if(pads.begin(), pads.end(), [&](const Pad& p) { return p.id == id; });
  if (at == pads.end()) return;
  std::fprintf(stderr, "[gamepad] getrennt: %s\n", nameOf(at->controller));
  SDL_GameControllerClose(at->controller);
  pads.erase(at);
}

// Seconds on the toolkit's clock.
double ticksNow() { return static_cast<double>(SDL_GetTicks64()) / 1000; }

// An event's stamp is the low 32 bits of the same clock in milliseconds; counted back from now it
// survives the stamp's wrap after 49 days.
double stampTime(Uint32 stamp) {
  const Uint64 now = SDL_GetTicks64();
  const Uint64 ago = std::min<Uint64>(static_cast<Uint32>(now) - stamp, now);
  return static_cast<double>(now - ago) / 1000;
}

}  // namespace

void Gamepads::openPresent() {
  for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) open(pads, i);
}

bool Gamepads::handle(const SDL_Event& ev, std::vector<int>& keys) {
  if (ev.type < SDL_CONTROLLERAXISMOTION || ev.type > SDL_CONTROLLERDEVICEREMOVED) return false;
  const double now = stampTime(ev.common.timestamp);
  bool input = false;
  for (Pad& p : pads) input |= p.state.tick(now, keys);
  switch (ev.type) {
    case SDL_CONTROLLERDEVICEADDED:
      open(pads, ev.cdevice.which);
      return input;
    case SDL_CONTROLLERDEVICEREMOVED:
      close(pads, ev.cdevice.which);
      return input;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Pad* p = find(pads, ev.cbutton.which);
      return (p && p->state.button(ev.cbutton.button, ev.type == SDL_CONTROLLERBUTTONDOWN, now, keys)) || input;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Pad* p = find(pads, ev.caxis.which);
      return (p && p->state.axis(ev.caxis.axis, ev.caxis.value, now, keys)) || input;
    }
    default:
      return input;
  }
}

bool Gamepads::tick(std::vector<int>& keys) {
  const double now = ticksNow();
  bool any = false;
  for (Pad& p : pads) any |= p.state.tick(now, keys);
  return any;
}

double Gamepads::secondsToNextRepeat() const {
  double due = std::numeric_limits<double>::infinity();
  for (const Pad& p : pads) due = std::min(due, p.state.nextDue());
  return due - ticksNow();
}

void Gamepads::letGo() {
  for (Pad& p : pads) p.state.letGo();
}

void Gamepads::closeAll() {
  for (Pad& p : pads) SDL_GameControllerClose(p.controller);
  pads.clear();
}

}  // namespace app
