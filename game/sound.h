// The controller's way to the speakers: effects and music, with a listener tests can attach.
#pragma once

#include "audio/audio.h"

namespace ui::sound {

// What reached the speakers; music events use the values below in place of an effect.
struct Event {
  enum Kind : int { Effect, MusicStart, MusicStop };
  Kind kind = Effect;
  audio::Sfx sfx = audio::Sfx::Pick;
  int music = 0;  // the level number of a MusicStart
};

using Listener = void (*)(const Event& event, void* user);

// One listener at a time; null detaches it. The game itself never sets one.
void setListener(Listener listener, void* user);

void play(audio::Sfx sfx);
void startMusic(int n);
void stopMusic();

}  // namespace ui::sound
