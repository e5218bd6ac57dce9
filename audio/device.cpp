// Following the output device: a removed device is closed and the default output opened on a worker.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "audio/audio.h"
#include "audio/music.h"
#include "audio/synth.h"

namespace audio {

namespace {

// Without an output the worker tries again this often, besides whenever one is added.
constexpr auto kRetry = std::chrono::seconds(3);

// Closing a device that has gone waits for SDL's thread to notice (a tenth of a second on
// PulseAudio), and a sound server may be slow to answer: none of it may hold up a frame, so it all
// runs here. While it runs, State::lost keeps every other caller off the mixer.
struct Worker {
  // An SDL thread, not a std::thread: SDL frees the error text and thread-local storage it keeps
  // for a thread only when the thread is its own.
  SDL_Thread* thread = nullptr;
  std::mutex mutex;  // for the two flags; never taken together with State::mutex
  std::condition_variable wake;
  bool stop = false;
  bool added = false;  // an output was added since the last try
};

Worker& worker() {
  static Worker w;
  return w;
}

void (*g_listener)(const DeviceChange&) = nullptr;

void tell(const char* change, double musicAt) {
  if (!g_listener) return;
  const char* driver = SDL_GetCurrentAudioDriver();
  const State& s = st();
  g_listener({change, driver ? driver : "", s.rate, s.channels, musicAt});
}

// The new device may mix at another rate or on other channels: then every buffer is made anew,
// outside the lock, as nothing plays from them yet.
void rebuildFor(State& s, int oldRate, int oldChannels) {
  if (s.rate == oldRate && s.channels == oldChannels) return;
  std::map<Sfx, Sound> effects;
  buildEffects(effects);
  std::unique_lock<std::mutex> hold(s.mutex);
  for (auto& [sfx, sound] : s.effects) freeSound(sound);
  s.effects = std::move(effects);
  for (Sound& track : s.music) freeSound(track);
  s.musicShift = {};
}

// Makes the loop that is wanted now, unless it is made already; the player may change levels
// meanwhile, so it asks again after every rendering.
void renderWantedLoop(State& s) {
  for (;;) {
    int k = -1;
    {
      const std::lock_guard<std::mutex> hold(s.mutex);
      if (!s.musicOn || s.currentTrack < 0 || s.music[static_cast<size_t>(s.currentTrack)].chunk) return;
      k = s.currentTrack;
    }
    Sound fresh = makeSound(renderTrack(tracks()[static_cast<size_t>(k)]));
    const std::lock_guard<std::mutex> hold(s.mutex);
    Sound& slot = s.music[static_cast<size_t>(k)];
    if (slot.chunk || !fresh.chunk) {
      freeSound(fresh);
      if (!slot.chunk) return;  // the mixer made no chunk: play on without music
    } else {
      freeSound(slot);
      slot = std::move(fresh);
      s.musicShift[static_cast<size_t>(k)] = 0;
    }
  }
}

// Opens the default output and takes up where the game was. The caller holds no lock.
bool reopen(State& s) {
  const int oldRate = s.rate, oldChannels = s.channels;
  if (!openMixer(s)) return false;
  rebuildFor(s, oldRate, oldChannels);
  renderWantedLoop(s);
  double at = -1;
  {
    const std::lock_guard<std::mutex> hold(s.mutex);
    const int k = s.currentTrack;
    if (s.musicOn && k >= 0 && s.music[static_cast<size_t>(k)].chunk) {
      at = s.musicAt;
      playMusicFrom(s, k, at);
    } else {
      s.musicOn = false;
    }
    s.lost = false;
    s.open = true;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  if (at >= 0)
    std::fprintf(stderr, "[audio] Standardausgabe geöffnet (%s, %d Hz, %d Kanäle), die Musik läuft bei %.2f s weiter\n",
                 driver ? driver : "?", s.rate, s.channels, at);
  else
    std::fprintf(stderr, "[audio] Standardausgabe geöffnet (%s, %d Hz, %d Kanäle)\n", driver ? driver : "?", s.rate,
                 s.channels);
  tell("reopened", at);
  return true;
}

// A server that went away and came back needs a new connection, which only a new start of SDL's
// audio gives. Nothing else in the game starts or ends SDL subsystems while it runs.
void restartSdlAudio() {
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_InitSubSystem(SDL_INIT_AUDIO);
}

int SDLCALL recover(void*) {
  State& s = st();
  Worker& w = worker();
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  bool told = false;
  for (;;) {
    if (reopen(s)) return 0;
    if (!told) {
      std::fprintf(stderr,
                   "[audio] kein Ausgabegerät — das Spiel läuft stumm weiter und versucht es alle %d s und bei "
                   "jedem neuen Gerät wieder\n",
                   static_cast<int>(kRetry.count()));
      tell("silent", -1);
      told = true;
    }
    std::unique_lock<std::mutex> hold(w.mutex);
    const bool woken = w.wake.wait_for(hold, kRetry, [&] { return w.stop || w.added; });
    if (w.stop) return 0;
    w.added = false;
    hold.unlock();
    // A device that was added comes through the running connection; the timed try starts anew, and
    // the devices it finds are reported as added, which only brings one more plain try.
    if (!woken) restartSdlAudio();
  }
}

void join(Worker& w) {
  if (w.thread) SDL_WaitThread(w.thread, nullptr);
  w.thread = nullptr;
}

}  // namespace

void onDeviceEvent(const SDL_AudioDeviceEvent& e) {
  if (e.iscapture) return;
  State& s = st();
  Worker& w = worker();
  if (e.type == SDL_AUDIODEVICEADDED) {
    {
      const std::lock_guard<std::mutex> hold(s.mutex);
      if (!s.lost) return;
    }
    const std::lock_guard<std::mutex> hold(w.mutex);
    w.added = true;
    w.wake.notify_one();
    return;
  }
  if (e.type != SDL_AUDIODEVICEREMOVED) return;
  double at = -1;
  {
    const std::lock_guard<std::mutex> hold(s.mutex);
    // SDL also reports devices that were never opened (with id 0), and a removal may be told after
    // the device that replaced it opened.
    if (!s.open || e.which == 0 || (s.device != 0 && e.which != s.device) ||
        SDL_TICKS_PASSED(s.openedAt, e.timestamp + 1))
      return;
    // SDL goes on calling the mixer on a dead device to keep its time, so the place in the loop is
    // taken now, as the player last heard it.
    s.musicAt = musicSeconds(s);
    if (s.musicOn) at = s.musicAt;
    s.open = false;
    s.lost = true;
  }
  std::fprintf(stderr, "[audio] Ausgabegerät entfernt — öffne die Standardausgabe neu\n");
  tell("lost", at);
  // The worker that found the last device has ended by now: it ends as the device opens.
  join(w);
  {
    const std::lock_guard<std::mutex> hold(w.mutex);
    w.stop = w.added = false;
  }
  w.thread = SDL_CreateThread(recover, "audio-device", nullptr);
  // Without a thread the device stays lost; the game plays on silent.
  if (!w.thread) std::fprintf(stderr, "[audio] kein Arbeitsfaden für das Gerät: %s — kein Ton mehr\n", SDL_GetError());
}

void setDeviceListener(void (*listener)(const DeviceChange& change)) { g_listener = listener; }

void stopRecovery() {
  Worker& w = worker();
  if (!w.thread) return;
  {
    const std::lock_guard<std::mutex> hold(w.mutex);
    w.stop = true;
    w.wake.notify_one();
  }
  join(w);
}

}  // namespace audio
