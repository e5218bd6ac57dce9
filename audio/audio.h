// The sound of the game: the audio device, the synthesised effects and the music loops.
#pragma once

typedef struct SDL_AudioDeviceEvent SDL_AudioDeviceEvent;

namespace audio {

enum class Sfx : int {
  Pick = 0,
  Drop = 1,
  Rotate = 2,
  Match = 4,
  Burst = 5,
  Fanfare = 6,
  Fuse = 7,
  Denied = 8,
  Explosion = 9,
  Lost = 10,
  NextLevel = 11,
  Tick = 12,
};

// Opens the device and synthesises every effect. False means no sound this run (a line
// tagged "[audio]" says why); every other call then quietly does nothing.
bool init();
// Harmless when audio never opened or is already shut.
void shutdown();

void play(Sfx sfx);

// Both volumes run from 0 to 1, may be set at any time and survive a shutdown.
void setMusicVolume(double v);
void setSfxVolume(double v);
double musicVolume();
double sfxVolume();

// n is a level number, 1 for the menu; the five loops take turns level by level.
void startMusic(int n);
void stopMusic();
bool musicPlaying();

// An output device added or removed, as SDL reports it. When the mixer's own device goes, a worker
// closes it and opens the default output, and the music carries on where it was; with no output
// at all the game runs silent and tries again whenever one is added and every few seconds. The
// frame never waits for any of it. Each step prints one line tagged "[audio]".
void onDeviceEvent(const SDL_AudioDeviceEvent& e);

// What became of the device, for the event stream: "lost", "silent" (no output could be opened)
// or "reopened"; driver, rate and channels of the new one, and where the music went on.
struct DeviceChange {
  const char* change;
  const char* driver;
  int rate;
  int channels;
  double musicAt;  // seconds into the loop, or -1 with no music playing
};
// Called from whichever thread made the change; null detaches it.
void setDeviceListener(void (*listener)(const DeviceChange& change));

// Mutes all output from the next mixed buffer on, until the next init. Async-signal-safe:
// it only stores to a lock-free atomic flag that the mixer thread reads, so a termination
// handler may call it even while it interrupts the mixer or any other audio call. It does
// not close the device; the handler is expected to end the process right after.
void silenceFromSignal();

}  // namespace audio
