// The game's names, screensaver and text input as the desktop sees them.
#include "app/presence.h"

#include <SDL.h>

#include <string>

#include "game/events.h"
#include "i18n/i18n.h"
#include "version.h"

namespace app {

namespace {

ScreensaverSwitch g_screensaver;
bool g_textInputTold = false;  // the text input's state last told in the event stream

void tellDesktop() {
  ui::Event("desktop")
      .add("screensaver", SDL_IsScreenSaverEnabled() == SDL_TRUE)
      .add("textInput", SDL_IsTextInputActive() == SDL_TRUE);
}

}  // namespace

void nameTheGame() {
  // SDL's own defaults would show the game as "My SDL application" in the power panel and as
  // "SDL Application" in the sound mixer.
  SDL_SetHint(SDL_HINT_APP_NAME, mirelto::kName);
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, mirelto::kName);
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "Game");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
}

void stopTextInput() { SDL_StopTextInput(); }

void followLanguage() {
  static std::string told;
  const std::string& now = i18n::currentLanguage();
  if (now == told) return;
  told = now;
  // SDL reads the reason at each inhibition and the stream's name at each opening of the device,
  // so a change of language shows from the next of them on.
  SDL_SetHint(SDL_HINT_SCREENSAVER_INHIBIT_ACTIVITY_NAME, i18n::tr("desktop.inhibitReason").c_str());
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, i18n::tr("desktop.audioStream").c_str());
}

void applyScreensaver(const PlayWatch& watch) {
  const bool changed = g_screensaver.change(holdsOffScreensaver(watch));
  if (changed) {
    if (g_screensaver.applied) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
  }
  const bool textInput = SDL_IsTextInputActive() == SDL_TRUE;
  if (!changed && textInput == g_textInputTold) return;
  g_textInputTold = textInput;
  tellDesktop();
}

}  // namespace app
