// The audio device, effect playback and the two volumes.
#include "audio/audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "audio/synth.h"

namespace audio {

namespace {

// Written by a signal handler, read by the mixer thread: it has to be lock-free to be safe in both.
std::atomic<bool> g_silenced{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Runs on the mixer thread after every buffer is mixed.
void SDLCALL silenceIfAsked(void*, Uint8* stream, int len) {
  if (g_silenced.load(std::memory_order_relaxed)) std::memset(stream, 0, static_cast<size_t>(len));
}

// The order effects are built in; the noisy ones own their engines, so it changes no sample.
constexpr Sfx kBuildOrder[] = {
    Sfx::Pick, Sfx::Drop, Sfx::Rotate, Sfx::Match, Sfx::Burst, Sfx::Fuse,
    Sfx::Denied, Sfx::Explosion, Sfx::Fanfare, Sfx::Lost, Sfx::NextLevel, Sfx::Tick,
};

constexpr int kMixChannels = 16;  // channel 0 is reserved for music
constexpr Uint16 kFormat = AUDIO_S16LSB;  // the only one the synthesis writes

// A NaN from a damaged settings file counts as silence rather than reaching the mixer.
double clamp01(double v) { return v > 1 ? 1.0 : v >= 0 ? v : 0.0; }

// SDL_mixer keeps its device's id to itself. It is the one output the game opens, and it plays
// from the moment the mixer opens; SDL numbers opened devices from 2 (1 is the old single-device
// interface), in fewer than sixteen slots. 0 when no id answers, as on a layer that numbers
// them otherwise.
SDL_AudioDeviceID mixerDevice() {
  for (SDL_AudioDeviceID id = 2; id < 18; ++id)
    if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) return id;
  return 0;
}

}  // namespace

bool openMixer(State& s) {
  if (Mix_OpenAudio(22050, kFormat, 1, 1024) != 0) {
    return false;
  }
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) != 0) {
    s.rate = rate;
    s.format = format;
    s.channels = channels;
  }
  if (s.format != kFormat) {
    Mix_CloseAudio();
    return false;
  }
  Mix_AllocateChannels(kMixChannels);
  Mix_ReserveChannels(1);
  Mix_SetPostMix(silenceIfAsked, nullptr);
  s.device = mixerDevice();
  s.openedAt = SDL_GetTicks();
  return true;
}

void buildEffects(std::map<Sfx, Sound>& effects) {
  for (Sfx sfx : kBuildOrder) {
    Sound& slot = effects[sfx];
    freeSound(slot);
    slot = makeSound(effectSamples(sfx));
  }
}

bool init() {
  State& s = st();
  if (s.open || s.lost) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "[audio] kein Ton-Subsystem: %s\n", SDL_GetError());
    return false;
  }
  if (!openMixer(s)) {
    if (s.format != kFormat)
      std::fprintf(stderr, "[audio] unerwartetes Mischformat 0x%04X — kein Ton\n", s.format);
    else
      std::fprintf(stderr, "[audio] Mix_OpenAudio: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  g_silenced.store(false, std::memory_order_relaxed);
  const std::lock_guard<std::mutex> hold(s.mutex);
  buildEffects(s.effects);
  s.open = true;
  return true;
}

void shutdown() {
  stopRecovery();
  State& s = st();
  const std::lock_guard<std::mutex> hold(s.mutex);
  if (!s.open && !s.lost) return;
  const bool mixing = s.open;
  s.open = s.lost = false;
  s.musicOn = false;
  // Nothing may still be mixing out of a buffer that is about to go.
  if (mixing) Mix_HaltChannel(-1);
  for (auto& [sfx, sound] : s.effects) freeSound(sound);
  s.effects.clear();
  for (Sound& track : s.music) freeSound(track);
  s.musicShift = {};
  Mix_SetPostMix(nullptr, nullptr);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void play(Sfx sfx) {
  State& s = st();
  const std::lock_guard<std::mutex> hold(s.mutex);
  if (!s.open || s.sfxLevel <= 0) return;
  auto it = s.effects.find(sfx);
  if (it == s.effects.end() || !it->second.chunk) return;
  Mix_VolumeChunk(it->second.chunk, mixVolume(s.sfxLevel));
  // -1 takes the first free unreserved channel; when all are busy the effect is dropped.
  Mix_PlayChannel(-1, it->second.chunk, 0);
}

void setMusicVolume(double v) {
  State& s = st();
  const std::lock_guard<std::mutex> hold(s.mutex);
  s.musicLevel = clamp01(v);
  if (s.open) Mix_Volume(kMusicChannel, mixVolume(s.musicLevel));
}

void setSfxVolume(double v) {
  State& s = st();
  const std::lock_guard<std::mutex> hold(s.mutex);
  s.sfxLevel = clamp01(v);
}

double musicVolume() {
  State& s = st();
  const std::lock_guard<std::mutex> hold(s.mutex);
  return s.musicLevel;
}

double sfxVolume() {
  State& s = st();
  const std::lock_guard<std::mutex> hold(s.mutex);
  return s.sfxLevel;
}

void silenceFromSignal() { g_silenced.store(true, std::memory_order_relaxed); }

}  // namespace audio
