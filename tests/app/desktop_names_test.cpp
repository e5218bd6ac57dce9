// The names SDL hands to the desktop: the game's own before SDL starts, and the texts in the
// player's language, told again whenever the language changes.
#include "app/presence.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <string>

#include "i18n/i18n.h"

namespace {

std::string hint(const char* name) {
  const char* v = SDL_GetHint(name);
  return v ? v : "";
}

TEST(DesktopNames, TheGameIsMireltoToEveryService) {
  app::nameTheGame();
  EXPECT_EQ(hint(SDL_HINT_APP_NAME), "Mirelto");
  EXPECT_EQ(hint(SDL_HINT_AUDIO_DEVICE_APP_NAME), "Mirelto");
  // Without it SDL disables the screensaver for as long as the video subsystem runs.
  EXPECT_EQ(hint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER), "1");
}

TEST(DesktopNames, ReasonAndStreamFollowTheLanguage) {
  struct Case {
    const char* language;
    const char* reason;
    const char* stream;
  } cases[] = {
      {"de", "Ein Level läuft", "Musik und Klänge"},
      {"ja", "ゲームをプレイ中", "音楽と効果音"},
      {"en", "Playing a level", "Music and sounds"},
  };
  for (const Case& c : cases) {
    i18n::setLanguage(c.language);
    app::followLanguage();
    EXPECT_EQ(hint(SDL_HINT_SCREENSAVER_INHIBIT_ACTIVITY_NAME), c.reason) << c.language;
    EXPECT_EQ(hint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME), c.stream) << c.language;
  }
}

}  // namespace
