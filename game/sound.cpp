// The controller's way to the speakers, with the listener hook.
#include "game/sound.h"

namespace ui::sound {

namespace {

Listener g_listener = nullptr;
void* g_user = nullptr;

void tell(const Event& event) {
  if (g_listener) g_listener(event, g_user);
}

}  // namespace

void setListener(Listener listener, void* user) {
  g_listener = listener;
  g_user = user;
}

void play(audio::Sfx sfx) {
  tell({Event::Effect, sfx, 0});
  audio::play(sfx);
}

void startMusic(int n) {
  tell({Event::MusicStart, audio::Sfx::Pick, n});
  audio::startMusic(n);
}

void stopMusic() {
  tell({Event::MusicStop, audio::Sfx::Pick, 0});
  audio::stopMusic();
}

}  // namespace ui::sound
