// The per-user data folder and the files in it: settings, level progress, highscores.
#pragma once

#include <string>
#include <vector>

namespace store {

// $XDG_DATA_HOME/Mirelto or $HOME/.local/share/Mirelto, fixed at the first call.
std::string dataDir();
void ensureDataDirs();
// Today's local date as dd.mm.yy.
std::string todayString();

struct Settings {
  std::string language;
  double musicVolume = 0.35;
  double sfxVolume = 1.0;
  bool fullscreen = false;
  bool maximized = false;
  int windowW = 900;
  int windowH = 760;
  int windowX = -1000000;  // -1000000: no stored position
  int windowY = -1000000;

  bool operator==(const Settings&) const = default;
};

Settings loadSettings();
void saveSettings(const Settings& s);

}  // namespace store
