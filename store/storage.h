// The per-user data folder and the files in it: settings, level progress, highscores.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

namespace store {

// $XDG_DATA_HOME/Mirelto or $HOME/.local/share/Mirelto, fixed at the first call.
std::string dataDir();
void ensureDataDirs();
// Today's local date as dd.mm.yy.
std::string todayString();
// The local date of t as dd.mm.yy; todayString is this of the current time.
std::string dateString(std::time_t t);

// Told of every write of a file of the data folder, by the file's name and whether it worked,
// on the thread that wrote it. One listener; null for none.
using WriteListener = void (*)(const std::string& name, bool ok);
void setWriteListener(WriteListener listener);

// [SECTION] Settings: saved on every change, so through the fast write path.

// How much the screens move and how strongly they set off what they show. System follows the
// desktop's own accessibility settings, and is what a player who never chose gets.
enum class Motion { System, Full, Reduced };
enum class Contrast { System, Normal, High };

// The words settings.json holds for them, in the order of the enumerators.
constexpr const char* kMotionNames[] = {"system", "full", "reduced"};
constexpr const char* kContrastNames[] = {"system", "normal", "high"};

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
  Motion motion = Motion::System;
  Contrast contrast = Contrast::System;

  bool operator==(const Settings&) const = default;
};

// Defaults for what is missing or unusable; a motion or contrast that names no choice is one
// "[store]" line on standard error.
Settings loadSettings();
void saveSettings(const Settings& s);

// [SECTION] Level progress: the highest level reached, flushed to disk on every raise.

// A stored maximum is read as at most this: no player gets near it, and a hand-edited huge value
// must not turn checkpoints() into a list of millions.
constexpr int kMaxStoredLevel = 10000;

// The stored maximum, at least 1.
int loadMaxLevel();
// Raises the stored maximum to level if that is higher; otherwise writes nothing.
void saveMaxLevel(int level);
// 1, then every multiple of 10 up to the stored maximum.
std::vector<int> checkpoints();
// The same list for a maximum the caller has already loaded.
std::vector<int> checkpointsFor(int maxLevel);

// [SECTION] Highscores: the ten best results, flushed to disk on every recording.

struct ScoreEntry {
  int score = 0;
  int level = 0;
  std::string date;
  // The game the result belongs to: a game keeps one entry, replaced as it goes on. 0 for an entry
  // of its own, as every entry of a file written before games were told apart is.
  int game = 0;

  bool operator==(const ScoreEntry&) const = default;
};

constexpr size_t kMaxScores = 10;

// The stored table, best first (ties in file order), at most kMaxScores entries.
std::vector<ScoreEntry> loadScores();
// Raises the level progress to level, then puts the result in place of the game's entry (a new
// one for game 0 or a game not in the table) and keeps the best kMaxScores.
void recordScore(int score, int level, int game = 0);
// An id for a new game that no entry of the table holds.
int newGameId();

}  // namespace store
