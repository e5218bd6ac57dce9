// How the game presents itself to the desktop: its names for the session's services, the
// screensaver it holds off only during play, and no text input for an input method to take.
#pragma once

#include "app/screensaver.h"

namespace app {

// Before SDL_Init: the names SDL hands to the session bus and the sound server, and the
// screensaver left alone at the start (SDL disables it with the video subsystem unless told).
void nameTheGame();

// After the video subsystem started: SDL starts it with text input on, which routes letter keys
// through an input method (IBus, Fcitx) before the game sees them; the game has no text field.
void stopTextInput();

// The texts SDL shows in the player's language: the screensaver inhibition's reason and the
// sound stream's name. Cheap when the language is the one last told; call it every frame.
void followLanguage();

// Once a frame, after the game's part: holds the screensaver off or lets it come, telling SDL and
// the event stream only when that changes (and when text input came back on, which it must not).
void applyScreensaver(const PlayWatch& watch);

}  // namespace app
