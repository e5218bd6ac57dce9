// The game's own frame loop with a virtual gamepad in its process, plugged in and pressed by a
// script the test writes: what a player does with a real pad, for the tests of the real program.
//
// The program is the game's own entry and loop; the link hands its SDL_Init and SDL_Quit to this
// file first. Once the toolkit runs, a thread follows the file named by MIRELTO_PAD_SCRIPT line by
// line as the test appends to it, and stops before the toolkit ends. MIRELTO_PAD_AT_START plugs a
// pad in before the game looks for pads.
//
// Commands, one a line (buttons and axes by the toolkit's names: "a", "start", "dpleft", "leftx"):
//   attach | detach | press BUTTON | release BUTTON | tap BUTTON | axis AXIS VALUE
// "press", "release" and "axis" finish once the loop's own update has taken the change, so a
// press and its release never fall into one look of the loop at the pad. Each command, done or
// not, is told in the game's own event stream (MIRELTO_EVENTS), in order with what the game
// reports: {"event":"probe","command":LINE,"ok":true|false}. A failure is told on standard error
// as well, tagged "[probe]", for people.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "game/events.h"

extern "C" int __real_SDL_Init(Uint32 flags);
extern "C" void __real_SDL_Quit(void);

namespace {

std::atomic<bool> g_stop{false};
std::thread g_reader;
SDL_Joystick* g_pad = nullptr;  // our own handle of the virtual pad; the game opens its own

bool attach() {
  if (g_pad) return false;
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) return false;
  g_pad = SDL_JoystickOpen(index);
  return g_pad != nullptr;
}

bool detach() {
  if (!g_pad) return false;
  const SDL_JoystickID id = SDL_JoystickInstanceID(g_pad);
  SDL_JoystickClose(g_pad);
  g_pad = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) return SDL_JoystickDetachVirtual(i) == 0;
  return false;
}

// Waits until the loop's update shows `taken`; a press made while the window lacks the focus is
// never taken (the toolkit drops it), and then the command fails. The bound is generous: a loaded
// machine may leave the loop waiting long for its turn.
template <typename Taken>
bool waitTaken(Taken taken) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!taken()) {
    if (std::chrono::steady_clock::now() > until || g_stop) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

bool setButton(const std::string& name, Uint8 down) {
  const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
  if (!g_pad || b == SDL_CONTROLLER_BUTTON_INVALID) return false;
  if (SDL_JoystickSetVirtualButton(g_pad, b, down) != 0) return false;
  return waitTaken([&] { return SDL_JoystickGetButton(g_pad, b) == down; });
}

bool setAxis(const std::string& name, int value) {
  const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(name.c_str());
  if (!g_pad || a == SDL_CONTROLLER_AXIS_INVALID) return false;
  if (SDL_JoystickSetVirtualAxis(g_pad, a, static_cast<Sint16>(value)) != 0) return false;
  return waitTaken([&] { return SDL_JoystickGetAxis(g_pad, a) == value; });
}

bool run(const std::string& line) {
  std::istringstream in(line);
  std::string verb, name;
  int value = 0;
  in >> verb >> name >> value;
  if (verb == "attach") return attach();
  if (verb == "detach") return detach();
  if (verb == "press") return setButton(name, 1);
  if (verb == "release") return setButton(name, 0);
  if (verb == "tap") return setButton(name, 1) && setButton(name, 0);
  if (verb == "axis") return setAxis(name, value);
  return false;
}

// The script grows while the game runs: read what is new, a whole line at a time.
void follow(const std::string& path) {
  std::string pending;
  std::streamoff done = 0;
  while (!g_stop) {
    std::ifstream file(path, std::ios::binary);
    if (file) {
      file.seekg(done);
      std::string more((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      done += static_cast<std::streamoff>(more.size());
      pending += more;
    }
    for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, nl);
      pending.erase(0, nl + 1);
      const bool ok = run(line);
      ui::Event("probe").add("command", line).add("ok", ok);
      if (!ok) std::fprintf(stderr, "[probe] gescheitert: %s\n", line.c_str());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

extern "C" int __wrap_SDL_Init(Uint32 flags) {
  const int result = __real_SDL_Init(flags);
  if (result != 0 || g_reader.joinable()) return result;
  // Before the game's own start of the controllers, so that a pad plugged in here is one present
  // at start.
  SDL_InitSubSystem(SDL_INIT_JOYSTICK);
  if (std::getenv("MIRELTO_PAD_AT_START")) {
    const bool ok = attach();
    ui::Event("probe").add("command", "attach").add("ok", ok).add("atStart", true);
    if (!ok) std::fprintf(stderr, "[probe] gescheitert: attach (%s)\n", SDL_GetError());
  }
  if (const char* script = std::getenv("MIRELTO_PAD_SCRIPT")) g_reader = std::thread(follow, std::string(script));
  return result;
}

extern "C" void __wrap_SDL_Quit(void) {
  g_stop = true;
  if (g_reader.joinable()) g_reader.join();
  if (g_pad) SDL_JoystickClose(g_pad);
  g_pad = nullptr;
  __real_SDL_Quit();
}
