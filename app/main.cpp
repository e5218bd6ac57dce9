// Program entry and frame loop: command line, window and renderer, the frame context, shutdown.
//
// Index:
//   [SECTION] Services the loop drives  - the one place the controller, texture cache and audio plug in
//   [SECTION] Signals and clock
//   [SECTION] Start-up times
//   [SECTION] Command line
//   [SECTION] Frame loop            - events in, the frame's sequence, the governor's waits
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "ui/ctx.h"
#include "app/crash_handler.h"
#include "app/presence.h"
#include "app/display.h"
#include "app/frame.h"
#include "app/gamepad.h"
#include "app/governor.h"
#include "version.h"
#include "audio/audio.h"
#include "desktop/desktop.h"
#include "game/events.h"
#include "game/game.h"
#include "i18n/i18n.h"
#include "store/storage.h"
#include "ui/gpu.h"

namespace {

// [SECTION] Services the loop drives
//
// Everything the shell asks of the game controller, the texture cache, the language and audio.

// The live settings record belongs to the controller, whose construction loads it.
store::Settings& settings() { return ui::Game::instance()->settings; }

void createController() { ui::Game::instance(); }

void persistSettings() { ui::Game::instance()->persistSettings(); }

void applyLanguage() {
  i18n::setLanguage(settings().language);
  // Before the sound starts: the stream is named as the device opens.
  app::followLanguage();
}

// Opens the device and synthesises every effect: the costliest step of start-up.
void startAudio() {
  audio::init();
  audio::setMusicVolume(settings().musicVolume);
  audio::setSfxVolume(settings().sfxVolume);
}

void startMenuMusic() { audio::startMusic(1); }

void playGame(ui::Ctx& ctx) { app::playFrame(*ui::Game::instance(), ctx); }

void pauseUnseenGame(const char* cause) { ui::Game::instance()->pauseForFocusLoss(cause); }

// The controller's state as the screensaver rule reads it.
app::PlayWatch playWatch(bool unseen) {
  const ui::Game& g = *ui::Game::instance();
  return {g.screen == ui::Game::Playing, g.paused, g.attract, g.autoActive, g.guideShowing() || g.guideIntroDue, unseen};
}

void stopServices() {
  ui::gpuShutdown();
  audio::shutdown();
}

// [SECTION] Signals and clock

// Set by the first termination signal. Signals reach whichever thread takes them, so two of them
// can run their handlers at the same moment: the exchange lets exactly one of them be the first.
std::atomic<int> g_terminate{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler needs a lock-free flag");

void onTerminationSignal(int sig) {
  if (g_terminate.exchange(1) != 0) {
    // The player (or the session) insists: no second orderly shutdown.
    audio::silenceFromSignal();
    _Exit(128 + sig);
  }
}

void installTerminationHandlers() {
  struct sigaction sa {};
  sa.sa_handler = onTerminationSignal;
  sa.sa_flags = SA_RESTART;
  // Blocking the others while one runs keeps a thread's handler from being cut short by a second
  // signal; between threads the exchange above decides which one counts as first.
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&sa.sa_mask, sig);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

// Seconds since the first call, from the monotonic clock.
double nowSeconds() {
  using Clock = std::chrono::steady_clock;
  static const Clock::time_point start = Clock::now();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count() / 1e9;
}

// [SECTION] Start-up times

// Milestones of start-up in nowSeconds(), printed once with "MIRELTO_STATS" after the first
// presented frame. The first frame includes loading the fonts, done on first use of a text.
struct StartTimes {
  double sdl = 0, controller = 0, window = 0, audio = 0, music = 0, firstFrame = 0;
};

void reportStartTimes(const StartTimes& t, bool print) {
  ui::Event("first-frame")
      .add("ms", 1000 * t.firstFrame)
      .add("sdl", 1000 * t.sdl)
      .add("controller", 1000 * (t.controller - t.sdl))
      .add("window", 1000 * (t.window - t.controller))
      .add("audio", 1000 * (t.audio - t.window))
      .add("music", 1000 * (t.music - t.audio))
      .add("draw", 1000 * (t.firstFrame - t.music));
  if (!print) return;
  std::fprintf(stderr,
               "[start] erstes Bild nach %.0f ms: SDL %.0f ms, Spielstand %.0f ms, Fenster %.0f ms, Ton %.0f ms, "
               "Musik %.0f ms, erstes Bild %.0f ms\n",
               1000 * t.firstFrame, 1000 * t.sdl, 1000 * (t.controller - t.sdl), 1000 * (t.window - t.controller),
               1000 * (t.audio - t.window), 1000 * (t.music - t.audio), 1000 * (t.firstFrame - t.music));
}

// [SECTION] Command line

// Answers "--version" and "--help", whichever comes first; true when the program should end.
bool answerInfoOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s %s (Build %d)\n", mirelto::kName, mirelto::kVersion, mirelto::kBuild);
      return true;
    }
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf(
          "%s %s — Steine-Puzzle\n"
          "  --version    Version ausgeben\n"
          "  --fullscreen im Vollbild starten\n"
          "  --windowed   im Fenster starten\n",
          mirelto::kName, mirelto::kVersion);
      return true;
    }
  }
  return false;
}

// The last of "--fullscreen" and "--windowed" wins and becomes the stored preference too.
void applyWindowOptions(int argc, char** argv, store::Settings& s) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--fullscreen") == 0) s.fullscreen = true;
    if (std::strcmp(argv[i], "--windowed") == 0) s.fullscreen = false;
  }
}

// [SECTION] Frame loop

// Everything the loop owns besides the frame context.
struct Shell {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ui::FrameImage* frame = nullptr;  // the full-window cairo image, its texture, the window as composed
  bool appliedFullscreen = false;
  app::PlacementCheck placement;
  double prevMouseX = 0, prevMouseY = 0;
  bool settingsDirty = false;
  bool hadInput = false;    // this frame's events held input for the game
  app::FrameGovernor governor;
  app::Gamepads pads;
  double lastSettingsSave = 0;
  bool running = true;
  bool statsOn = false;      // printed to standard error
  bool counting = false;     // printed, or told in the event stream
  double statsStart = 0;
  int frames = 0, drawn = 0;
  double cpuSum = 0, presentSum = 0;
  double longest = 0;  // of this second's frames, update to present, wall time
};

double displayInterval(SDL_Window* window) {
  SDL_DisplayMode mode{};
  return app::refreshInterval(SDL_GetWindowDisplayMode(window, &mode) == 0 ? mode.refresh_rate : 0);
}

// Empties the input for a new frame but keeps the key list's storage, so an idle frame allocates nothing.
void resetInput(ui::Ctx& ctx) {
  std::vector<int> keys = std::move(ctx.in.keys);
  keys.clear();
  ctx.in = ui::Input{};
  ctx.in.keys = std::move(keys);
  ctx.clickTaken = false;
  ctx.animating = false;
}

// The toolkit repeats sizes and states the window already had (leaving fullscreen, a maximize at
// start-up); only a real change is worth a write of the settings file.
template <typename T>
void keep(Shell& sh, T& stored, T value) {
  if (stored == value) return;
  stored = value;
  sh.settingsDirty = true;
}

// The window's changes of state the event stream tells, by SDL's event.
struct StateName {
  Uint8 event;
  const char* name;
};
constexpr StateName kWindowStates[] = {
    {SDL_WINDOWEVENT_SHOWN, "shown"},         {SDL_WINDOWEVENT_HIDDEN, "hidden"},
    {SDL_WINDOWEVENT_MINIMIZED, "minimized"}, {SDL_WINDOWEVENT_MAXIMIZED, "maximized"},
    {SDL_WINDOWEVENT_RESTORED, "restored"},   {SDL_WINDOWEVENT_FOCUS_GAINED, "focused"},
    {SDL_WINDOWEVENT_FOCUS_LOST, "unfocused"},
};

void streamWindowState(Uint8 event) {
  for (const StateName& s : kWindowStates)
    if (s.event == event) ui::Event("window-state").add("state", s.name);
}

void handleWindowEvent(Shell& sh, const SDL_WindowEvent& e) {
  store::Settings& s = settings();
  streamWindowState(e.event);
  app::followPlacement(sh.window, sh.placement);
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      sh.governor.focusLost();
      return;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      sh.governor.windowHidden();
      return;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
      sh.governor.windowShown();
      return;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      sh.governor.pacer.interval = displayInterval(sh.window);
      return;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      sh.governor.windowShown();
      // In fullscreen the player cannot maximize or restore; the toolkit's word on it then is
      // only the way into and out of fullscreen.
      if (!s.fullscreen) keep(sh, s.maximized, e.event == SDL_WINDOWEVENT_MAXIMIZED);
      return;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MOVED: {
      // Only the plain window's geometry is worth keeping; a fullscreen, maximized or minimized
      // window reports sizes and places that the player never chose.
      const Uint32 flags = SDL_GetWindowFlags(sh.window);
      if (s.fullscreen || (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))) return;
      if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        if (!app::isChosenWindowSize(sh.window, e.data1, e.data2)) return;
        keep(sh, s.windowW, e.data1);
        keep(sh, s.windowH, e.data2);
        return;
      }
      if (!app::knowsWindowPosition()) return;
      // SDL reports where the client area lies; the stored corner is the frame's (app/display).
      const app::Point corner = app::storedCorner(sh.window, app::Point{e.data1, e.data2});
      keep(sh, s.windowX, corner.x);
      keep(sh, s.windowY, corner.y);
      return;
    }
    default:
      return;
  }
}

// What the game was given, for the event stream: a script checks that each of its steps arrived.
void streamInput(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_KEYDOWN:
      ui::Event("key").add("key", SDL_GetKeyName(ev.key.keysym.sym)).add("repeat", ev.key.repeat != 0);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      ui::Event(ev.type == SDL_MOUSEBUTTONDOWN ? "press" : "release")
          .add("button", ev.button.button)
          .add("x", ev.button.x)
          .add("y", ev.button.y);
      return;
    default:
      return;
  }
}

// A pad the game took or let go, for the event stream; a joystick without a controller mapping
// is passed over and tells nothing.
void streamPads(const app::Gamepads& pads, size_t before) {
  if (!ui::eventsOn()) return;
  for (size_t i = before; i < pads.pads.size(); ++i) {
    const char* name = SDL_GameControllerName(pads.pads[i].controller);
    ui::Event("pad").add("change", "attached").add("name", name ? name : "").add("pads", static_cast<int>(i + 1));
  }
  if (pads.pads.size() < before)
    ui::Event("pad").add("change", "detached").add("pads", static_cast<int>(pads.pads.size()));
}

void gatherEvents(Shell& sh, ui::Ctx& ctx) {
  SDL_Event ev;
  sh.hadInput = false;
  bool moved = false;
  while (SDL_PollEvent(&ev)) {
    if (ui::eventsOn()) streamInput(ev);
    moved |= ev.type == SDL_MOUSEMOTION;
    if (ev.type == SDL_MOUSEMOTION || ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_MOUSEBUTTONUP ||
        ev.type == SDL_MOUSEWHEEL || ev.type == SDL_KEYDOWN || ev.type == SDL_KEYUP)
      sh.hadInput = true;
    switch (ev.type) {
      case SDL_MOUSEBUTTONDOWN:
        if (ev.button.button == SDL_BUTTON_LEFT) {
          ctx.in.pressed = true;
          ctx.in.pressX = ev.button.x;
          ctx.in.pressY = ev.button.y;
        }
        if (ev.button.button == SDL_BUTTON_RIGHT) ctx.in.rightPressed = true;
        break;
      case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT) ctx.in.released = true;
        break;
      case SDL_MOUSEWHEEL:
        ctx.in.wheel += ev.wheel.y;
        break;
      case SDL_WINDOWEVENT:
        // A pad lets go of its arrows with the focus, as the keyboard does.
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) sh.pads.letGo();
        handleWindowEvent(sh, ev.window);
        break;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      case SDL_CONTROLLERAXISMOTION: {
        const size_t before = sh.pads.pads.size();
        const size_t keysBefore = ctx.in.keys.size();
        if (sh.pads.handle(ev, ctx.in.keys)) sh.hadInput = true;
        if (ctx.in.keys.size() > keysBefore) ctx.in.fromPad = true;
        streamPads(sh.pads, before);
        break;
      }
      case SDL_KEYDOWN: {
        const SDL_Keycode key = ev.key.keysym.sym;
        if (key == SDLK_F11) {
          settings().fullscreen = !settings().fullscreen;
          persistSettings();
        } else if (key == SDLK_q && (ev.key.keysym.mod & KMOD_CTRL)) {
          sh.running = false;
        } else if (ev.key.repeat && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
          // A held Return would press whatever the focus comes to next: the won screen's NEXT
          // LEVEL, then the new level's first stone. Arrows and letters keep their repeats.
        } else {
          ctx.in.keys.push_back(key);
        }
        break;
      }
      case SDL_AUDIODEVICEADDED:
      case SDL_AUDIODEVICEREMOVED:
        audio::onDeviceEvent(ev.adevice);
        break;
      case SDL_QUIT:
        sh.running = false;
        break;
      default:
        break;
    }
  }
  // What a held arrow repeated since its pad's last event.
  const size_t keysBefore = ctx.in.keys.size();
  if (sh.pads.tick(ctx.in.keys)) sh.hadInput = true;
  if (ctx.in.keys.size() > keysBefore) ctx.in.fromPad = true;
  // One line a frame at most, however many motions the frame gathered.
  if (moved && ui::eventsOn()) {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    ui::Event("pointer").add("x", x).add("y", y);
  }
}

void sampleMouseAndKeys(Shell& sh, ui::Ctx& ctx) {
  int mx = 0, my = 0;
  const Uint32 buttons = SDL_GetMouseState(&mx, &my);
  ctx.in.mouseDown = (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
  ctx.in.mouseX = mx;
  ctx.in.mouseY = my;
  ctx.in.mouseDX = mx - sh.prevMouseX;
  ctx.in.mouseDY = my - sh.prevMouseY;
  sh.prevMouseX = mx;
  sh.prevMouseY = my;
  const SDL_Keymod mod = SDL_GetModState();
  ctx.in.ctrl = (mod & KMOD_CTRL) != 0;
  ctx.in.shift = (mod & KMOD_SHIFT) != 0;
}

void printStats(Shell& sh, double now, int pw, int ph) {
  if (!sh.counting || now - sh.statsStart < 1.0) return;
  const int n = std::max(sh.drawn, 1);
  ui::Event("frames")
      .add("seconds", now - sh.statsStart)
      .add("presented", sh.frames)
      .add("drawn", sh.drawn)
      .add("pw", pw)
      .add("ph", ph);
  if (sh.statsOn)
    std::fprintf(stderr, "[stats] %3d fps   CPU %5.1f ms   GPU %5.1f ms   %d Kopien  %d Texturen  %dx%d   längster %5.1f ms\n",
                 sh.frames, 1000 * sh.cpuSum / n, 1000 * sh.presentSum / std::max(sh.frames, 1),
                 ui::gpuDrawCalls(), ui::gpuCacheSize(), pw, ph, 1000 * sh.longest);
  sh.frames = sh.drawn = 0;
  sh.cpuSum = sh.presentSum = sh.longest = 0;
  sh.statsStart = now;
}

// A geometry change after a quiet spell is saved at once; a drag saves at most every 2 seconds.
void saveSettingsIfDue(Shell& sh, double now) {
  if (!sh.settingsDirty || now - sh.lastSettingsSave <= 2.0) return;
  persistSettings();
  sh.lastSettingsSave = now;
  sh.settingsDirty = false;
}

// A frame with nothing to draw (hidden, minimized, no memory for the frame): the settings are
// still saved, a request to end still honoured, and the loop sleeps until an event or a while.
// False, as runFrame returns for a frame not drawn.
bool idleFrame(Shell& sh, ui::Ctx& ctx) {
  saveSettingsIfDue(sh, nowSeconds());
  printStats(sh, nowSeconds(), 0, 0);
  if (g_terminate || ctx.quit) {
    sh.running = false;
    return false;
  }
  app::waitForEventUntil(nowSeconds() + app::kHiddenWait, nowSeconds);
  return false;
}

// The one place where fullscreen changes take effect, whether from F11 or the settings screen.
void applyFullscreen(Shell& sh) {
  if (settings().fullscreen == sh.appliedFullscreen) return;
  app::setFullscreen(sh.window, settings().fullscreen, settings().maximized);
  sh.appliedFullscreen = settings().fullscreen;
  sh.governor.forcePresent();
}

bool windowUnseen(SDL_Window* window) {
  return (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

// A drawn frame's times: the drawing (update and compare) and the present, for the statistics.
void countFrame(Shell& sh, bool presented, double cpu, double presentTime, double wall, int pw, int ph,
                double now) {
  if (!sh.counting) return;
  sh.drawn += 1;
  sh.cpuSum += cpu;
  sh.longest = std::max(sh.longest, wall);
  if (presented) {
    sh.frames += 1;
    sh.presentSum += presentTime;
  }
  printStats(sh, now, pw, ph);
}

// Returns whether a frame was drawn (presented or found unchanged).
bool runFrame(Shell& sh, ui::Ctx& ctx) {
  resetInput(ctx);
  gatherEvents(sh, ctx);
  // Beside the events, so the desktop's changes arrive in hidden and calm frames too.
  if (desktop::follow(settings())) sh.governor.forcePresent();
  applyFullscreen(sh);
  sampleMouseAndKeys(sh, ctx);
  if (!sh.governor.shouldDraw(windowUnseen(sh.window))) return idleFrame(sh, ctx);

  const app::Drawable drawable = app::frameDrawable(sh.window, sh.renderer);
  const int pw = drawable.pixels.w, ph = drawable.pixels.h;
  // Minimized on some systems, or out of memory for a frame of this size: try again later
  // rather than draw nowhere.
  if (pw <= 0 || ph <= 0 || !ui::gpuFrameImageEnsure(sh.frame, sh.renderer, pw, ph)) return idleFrame(sh, ctx);

  const double now = nowSeconds();
  app::beginPicture(ctx, sh.frame, pw, ph, drawable.scale);
  ctx.time = now;
  ctx.dt = sh.governor.frameDt(now);
  // Only a level in play when the loop stood still pauses for it: one that this frame's queued
  // click starts had no clock running through the gap.
  const bool slept = sh.governor.stoodStill(now) && app::holdsOffScreensaver(playWatch(windowUnseen(sh.window)));
  const double cpuStart = nowSeconds();
  playGame(ctx);
  // After the frame's keys: a pause key pressed just before the window was left must not
  // resume a game that the focus loss then fails to pause.
  if (sh.governor.takeLookedAway()) pauseUnseenGame("focus");
  if (slept) pauseUnseenGame("sleep");
  app::followLanguage();
  app::applyScreensaver(playWatch(windowUnseen(sh.window)));
  const ui::FrameChange change = app::endPicture(ctx, sh.frame);
  const bool present = sh.governor.shouldPresent(change.any());
  if (present) app::composePicture(sh.frame, sh.renderer);
  const double cpuEnd = nowSeconds();
  if (present) SDL_RenderPresent(sh.renderer);
  const double frameEnd = nowSeconds();

  sh.governor.afterFrame({present, ctx.animating, sh.hadInput, change.calls, change.tiles}, now);
  countFrame(sh, present, cpuEnd - cpuStart, frameEnd - cpuEnd, frameEnd - cpuStart, pw, ph, frameEnd);
  saveSettingsIfDue(sh, ctx.time);
  if (g_terminate || ctx.quit) sh.running = false;
  return true;
}

// A present waited for the display, or the governor has the loop sleep when the renderer does not
// synchronise (a plain sleep: events must not let frames outrun the display); an unchanged or calm
// frame waits here, and events end that wait at once. ctx.dt is measured from frame start to frame
// start, so it includes the wait and follows real time.
void paceFrame(Shell& sh) {
  const double sleep = sh.governor.sleepAfterPresent(nowSeconds());
  if (sleep > 0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
  // A held arrow's next repeat is due on time, calm or not.
  const double repeatDue = nowSeconds() + sh.pads.secondsToNextRepeat();
  app::waitForEventUntil(std::min(sh.governor.nextStart(), repeatDue), nowSeconds);
}

// The window flags the renderer that SDL_CreateRenderer is about to pick will need: the one the
// player names in SDL_RENDER_DRIVER, else the first accelerated one with vsync, as SDL chooses.
// A window without them is destroyed and made anew by SDL when the renderer is made.
Uint32 windowFlagsForRenderer() {
  const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const Uint32 wanted = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) != 0 || !info.name) continue;
    const bool picked = named && *named ? SDL_strcasecmp(named, info.name) == 0 : (info.flags & wanted) == wanted;
    if (!picked) continue;
    return std::strncmp(info.name, "opengl", 6) == 0 ? SDL_WINDOW_OPENGL : 0;
  }
  return 0;
}

// The window and its renderer. The window stays hidden until the renderer has it, so that a
// window SDL makes anew is never seen: exactly one window is ever mapped, and no player sees a
// flash. Besides a wrong guess above, the software renderer makes it anew too on X11, where SDL
// shows the window's surface through a GL texture.
bool openWindow(Shell& sh) {
  const app::Placement place = app::placeWindow(settings());
  sh.window = SDL_CreateWindow(mirelto::kName, place.x, place.y, place.w, place.h,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                   windowFlagsForRenderer());
  if (!sh.window) {
    std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(sh.window, place.minimum.w, place.minimum.h);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  sh.renderer = SDL_CreateRenderer(sh.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!sh.renderer) sh.renderer = SDL_CreateRenderer(sh.window, -1, SDL_RENDERER_SOFTWARE);
  if (!sh.renderer) {
    std::fprintf(stderr, "SDL_CreateRenderer: %s\n", SDL_GetError());
    return false;
  }
  sh.placement = app::checkPlacement(place);
  SDL_ShowWindow(sh.window);
  if (settings().maximized) SDL_MaximizeWindow(sh.window);
  if (settings().fullscreen) app::setFullscreen(sh.window, true, settings().maximized);
  return true;
}

void printVideoLine(const SDL_RendererInfo& info) {
  const char* driver = SDL_GetCurrentVideoDriver();
  ui::Event("video")
      .add("driver", driver ? driver : "")
      .add("renderer", info.name ? info.name : "")
      .add("accelerated", (info.flags & SDL_RENDERER_ACCELERATED) != 0)
      .add("vsync", (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0);
  std::printf("[video] Treiber %s, Renderer %s%s%s\n", driver ? driver : "?", info.name ? info.name : "?",
              (info.flags & SDL_RENDERER_ACCELERATED) ? " (beschleunigt)" : " (Software!)",
              (info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync" : ", ohne vsync");
  std::fflush(stdout);
}

// The event stream's word for a file of the data folder written, from whichever thread wrote it.
void streamWrite(const std::string& name, bool ok) { ui::Event("saved").add("file", name).add("ok", ok); }

// The same for the sound device lost and found again, from audio's worker.
void streamAudio(const audio::DeviceChange& c) {
  ui::Event("audio").add("change", c.change).add("driver", c.driver).add("rate", c.rate).add("channels", c.channels)
      .add("music", c.musicAt);
}

}  // namespace

int main(int argc, char** argv) {
  if (answerInfoOption(argc, argv)) return 0;
  nowSeconds();  // start-up times count from here
  StartTimes times;
  ui::Event("start").add("version", mirelto::kVersion).add("pid", static_cast<double>(getpid()));
  store::setWriteListener(streamWrite);
  audio::setDeviceListener(streamAudio);

  crash::install();
  // The report goes into the data folder; on a first run it must exist before anything can crash.
  store::ensureDataDirs();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  app::nameTheGame();
  installTerminationHandlers();
  app::keepClassicWaylandScale();
  app::preferVideoDriver();
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  app::stopTextInput();
  // Pads are a convenience: a machine where they cannot start plays by mouse and keys.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::fprintf(stderr, "[gamepad] ohne Gamepads: %s\n", SDL_GetError());
  times.sdl = nowSeconds();
  createController();
  applyWindowOptions(argc, argv, settings());
  applyLanguage();
  // Asked before the window opens: the portal usually answers while the window and audio start.
  desktop::start();
  times.controller = nowSeconds();

  Shell sh;
  if (!openWindow(sh)) return 1;
  SDL_RendererInfo info{};
  const bool haveInfo = SDL_GetRendererInfo(sh.renderer, &info) == 0;
  if (haveInfo) printVideoLine(info);
  ui::gpuInit(sh.renderer);
  times.window = nowSeconds();
  startAudio();
  times.audio = nowSeconds();
  startMenuMusic();
  times.music = nowSeconds();

  ui::Ctx ctx;
  sh.appliedFullscreen = settings().fullscreen;
  sh.statsOn = std::getenv("MIRELTO_STATS") != nullptr;
  sh.counting = sh.statsOn || ui::eventsOn();
  sh.statsStart = nowSeconds();
  // Without the renderer's word, assume no synchronisation: a needless wait costs less than a core.
  sh.governor.start(nowSeconds(), displayInterval(sh.window), haveInfo && (info.flags & SDL_RENDERER_PRESENTVSYNC));
  sh.pads.openPresent();
  streamPads(sh.pads, 0);

  bool first = true;
  while (sh.running) {
    if (!runFrame(sh, ctx)) continue;
    if (first) {
      times.firstFrame = nowSeconds();
      reportStartTimes(times, sh.statsOn);
    }
    first = false;
    if (sh.running) paceFrame(sh);
  }

  persistSettings();
  ui::Game::instance()->persistRunningLevel();
  stopServices();
  sh.pads.closeAll();
  ui::gpuFrameImageDestroy(sh.frame);
  SDL_DestroyRenderer(sh.renderer);
  SDL_DestroyWindow(sh.window);
  SDL_Quit();
  ui::Event("end").add("cause", g_terminate ? "signal" : "quit");
  return 0;
}
