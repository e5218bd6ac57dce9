// The data folder, settings, level progress and highscores.
#include "store/storage.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <type_traits>

#include "store/data_file.h"
#include "store/json.h"

namespace store {

// [SECTION] Data folder and files

namespace {

using doc::boolean;
using doc::number;
using doc::string;

std::string filePath(const std::string& name) { return dataDir() + "/" + name; }

// mkdir of every prefix; failures are expected (the folder exists) and otherwise show up as the
// failed write that follows.
void ensureDir(const std::string& path) {
  std::string prefix;
  prefix.reserve(path.size());
  auto make = [&prefix] {
    if (!prefix.empty() && prefix != ".") ::mkdir(prefix.c_str(), 0755);
  };
  for (char c : path) {
    if (c == '/' || c == '\\') make();
    prefix += c;
  }
  make();
}

// The game's files stay below a kilobyte. One far larger is damaged or hostile, and parsing it
// could outlast the frame that loads it (the highscores screen loads its file every frame).
constexpr off_t kMaxFileBytes = 64 * 1024;

// Set once at start-up; read by the level writer's thread too.
std::atomic<WriteListener> g_listener{nullptr};

// Every write of a data file ends here: a failure is one [store] line, and the listener hears both.
void wrote(const std::string& name, const std::string& path, bool ok) {
  if (!ok) std::fprintf(stderr, "[store] konnte %s nicht schreiben\n", path.c_str());
  if (const WriteListener listener = g_listener.load()) listener(name, ok);
}

}  // namespace

void setWriteListener(WriteListener listener) { g_listener.store(listener); }

doc::Value readFile(const std::string& name) {
  doc::Value v;
  const std::string path = filePath(name);
  // Only a regular file is read: a link to /dev/zero would never end, and a pipe would block.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileBytes) return v;
  doc::parseFile(path, &v);
  return v;
}

void writeFile(const std::string& name, const doc::Value& value, doc::Durability durability) {
  ensureDir(dataDir());
  const std::string path = filePath(name);
  wrote(name, path, doc::writeFileAtomic(path, value, durability));
}

bool hasFile(const std::string& name) {
  struct stat st;
  return ::lstat(filePath(name).c_str(), &st) == 0;
}

std::string dataFilePath(const std::string& name) { return filePath(name); }

void writeDataText(const std::string& name, const std::string& text, doc::Durability durability) {
  ensureDir(dataDir());
  const std::string path = filePath(name);
  wrote(name, path, doc::writeTextAtomic(path, text, durability));
}

std::string dataDir() {
  static const std::string dir = [] {
    const char* home = std::getenv("HOME");
    std::string base = std::string(home && *home ? home : ".") + "/.local/share";
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) base = xdg;
    return base + "/Mirelto";
  }();
  return dir;
}

void ensureDataDirs() { ensureDir(dataDir()); }

std::string dateString(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];  // room for any int the compiler imagines, though each field has two digits
  std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", tm.tm_mday, tm.tm_mon + 1, (tm.tm_year + 1900) % 100);
  return buf;
}

std::string todayString() { return dateString(std::time(nullptr)); }

// [SECTION] Settings

Settings loadSettings() {
  Settings s;
  doc::Value v = readFile("settings.json");
  if (v.kind != doc::Value::Object) return s;

  const doc::Value& language = v["language"];
  if (language.kind == doc::Value::String) s.language = language.text;
  // A volume that is not finite would poison the mixer's arithmetic; treat it as absent.
  auto volume = [&v](const char* key, double& field) {
    const doc::Value& m = v[key];
    if (m.kind == doc::Value::Number && std::isfinite(m.number)) field = m.number;
  };
  volume("musicVolume", s.musicVolume);
  volume("sfxVolume", s.sfxVolume);
  auto flag = [&v](const char* key, bool& field) {
    const doc::Value& m = v[key];
    if (m.kind == doc::Value::Bool) field = m.boolean;
  };
  flag("fullscreen", s.fullscreen);
  flag("maximized", s.maximized);
  // asInt gives its argument back for anything that is not a number.
  s.windowX = v["windowX"].asInt(s.windowX);
  s.windowY = v["windowY"].asInt(s.windowY);
  s.windowW = std::max(640, v["windowW"].asInt(s.windowW));
  s.windowH = std::max(480, v["windowH"].asInt(s.windowH));
  // Written by the game as one of a few words: anything else was damaged or edited by hand, and
  // worth a word, for the screens would otherwise follow the desktop without telling why.
  std::string unknown;
  auto choice = [&v, &unknown](const char* key, const auto& names, auto& field) {
    const doc::Value& m = v[key];
    if (m.kind == doc::Value::Null) return;
    for (size_t i = 0; i < std::size(names); ++i)
      if (m.kind == doc::Value::String && m.text == names[i]) {
        field = static_cast<std::remove_reference_t<decltype(field)>>(i);
        return;
      }
    unknown += unknown.empty() ? key : std::string(", ") + key;
  };
  choice("motion", kMotionNames, s.motion);
  choice("contrast", kContrastNames, s.contrast);
  if (!unknown.empty())
    std::fprintf(stderr, "[store] settings.json: %s ohne bekannten Wert, es gilt System\n", unknown.c_str());
  return s;
}

void saveSettings(const Settings& s) {
  doc::Value v;
  v.kind = doc::Value::Object;
  v.members["language"] = string(s.language);
  v.members["musicVolume"] = number(s.musicVolume);
  v.members["sfxVolume"] = number(s.sfxVolume);
  v.members["fullscreen"] = boolean(s.fullscreen);
  v.members["maximized"] = boolean(s.maximized);
  v.members["windowX"] = number(s.windowX);
  v.members["windowY"] = number(s.windowY);
  v.members["windowW"] = number(s.windowW);
  v.members["windowH"] = number(s.windowH);
  v.members["motion"] = string(kMotionNames[static_cast<int>(s.motion)]);
  v.members["contrast"] = string(kContrastNames[static_cast<int>(s.contrast)]);
  // Saved on every frame while a volume slider moves: a flush to disk would stall the frame.
  writeFile("settings.json", v, doc::Durability::Fast);
}

// [SECTION] Level progress

int loadMaxLevel() {
  doc::Value v = readFile("progress.json");
  if (v.kind != doc::Value::Object) return 1;
  return std::clamp(v["maxLevel"].asInt(1), 1, kMaxStoredLevel);
}

void saveMaxLevel(int level) {
  if (loadMaxLevel() >= level) return;
  doc::Value v;
  v.kind = doc::Value::Object;
  v.members["maxLevel"] = number(level);
  writeFile("progress.json", v, doc::Durability::Synced);
}

std::vector<int> checkpoints() { return checkpointsFor(loadMaxLevel()); }

std::vector<int> checkpointsFor(int maxLevel) {
  const int m = std::clamp(maxLevel, 1, kMaxStoredLevel);
  std::vector<int> list{1};
  list.reserve(1 + static_cast<size_t>(m / 10));
  for (int c = 10; c <= m; c += 10) list.push_back(c);
  return list;
}

// [SECTION] Highscores

namespace {

// Tells one version of a file from another without reading it again.
struct FileVersion {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  time_t sec = 0;
  long nsec = 0;
  bool operator==(const FileVersion&) const = default;
};

FileVersion fileVersion(const std::string& name) {
  struct stat st;
  if (::stat(filePath(name).c_str(), &st) != 0) return {};
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

void sortAndTrim(std::vector<ScoreEntry>& table) {
  // Stable: of equal scores the earlier result stays above, and a newcomer tying the tenth falls out.
  std::stable_sort(table.begin(), table.end(),
                   [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
  if (table.size() > kMaxScores) table.resize(kMaxScores);
}

}  // namespace

std::vector<ScoreEntry> loadScores() {
  doc::Value v = readFile("scores.json");
  // Older files held the bare array; current ones wrap it in "scores".
  const doc::Value& list = v.kind == doc::Value::Array ? v : v["scores"];
  std::vector<ScoreEntry> table;
  if (list.kind != doc::Value::Array) return table;
  int foreignGames = 0;
  for (const doc::Value& e : list.items) {
    if (e.kind != doc::Value::Object) continue;
    const doc::Value& date = e["date"];
    ScoreEntry entry{e["score"].asInt(0), e["level"].asInt(0),
                     date.kind == doc::Value::String ? date.text : "--.--.--"};
    // A game id that is no positive whole number, or one an earlier entry of the file holds
    // already, would tie together results that are not one game's: the entry is a game of its own.
    if (e.has("game")) {
      const doc::Value& g = e["game"];
      const bool whole = g.kind == doc::Value::Number && g.number >= 1 && g.number <= INT_MAX &&
                         std::floor(g.number) == g.number;
      const int id = whole ? static_cast<int>(g.number) : 0;
      if (id > 0 && std::none_of(table.begin(), table.end(), [id](const ScoreEntry& t) { return t.game == id; }))
        entry.game = id;
      else
        ++foreignGames;
    }
    table.push_back(std::move(entry));
  }
  // The highscores page loads the file every frame: a fault is told once for each version of it.
  static FileVersion told;
  if (foreignGames > 0) {
    const FileVersion version = fileVersion("scores.json");
    if (!(version == told)) {
      told = version;
      std::fprintf(stderr, "[store] scores.json: %d unbrauchbare Spiel-Angaben, diese Eintraege zaehlen je fuer sich\n",
                   foreignGames);
    }
  }
  sortAndTrim(table);
  return table;
}

int newGameId() {
  const std::vector<ScoreEntry> table = loadScores();
  int top = 0;
  for (const ScoreEntry& e : table) top = std::max(top, e.game);
  if (top < INT_MAX) return top + 1;
  // A file that took the last id: the ten entries leave one of the first eleven free.
  int id = 1;
  while (std::any_of(table.begin(), table.end(), [id](const ScoreEntry& e) { return e.game == id; })) ++id;
  return id;
}

void recordScore(int score, int level, int game) {
  saveMaxLevel(level);
  std::vector<ScoreEntry> table = loadScores();
  if (game > 0)
    table.erase(std::remove_if(table.begin(), table.end(), [game](const ScoreEntry& e) { return e.game == game; }),
                table.end());
  table.push_back({score, level, todayString(), game});
  sortAndTrim(table);

  doc::Value list;
  list.kind = doc::Value::Array;
  list.items.reserve(table.size());
  for (const ScoreEntry& e : table) {
    doc::Value entry;
    entry.kind = doc::Value::Object;
    entry.members["score"] = number(e.score);
    entry.members["level"] = number(e.level);
    entry.members["date"] = string(e.date);
    if (e.game > 0) entry.members["game"] = number(e.game);
    list.items.push_back(std::move(entry));
  }
  doc::Value v;
  v.kind = doc::Value::Object;
  v.members["scores"] = std::move(list);
  writeFile("scores.json", v, doc::Durability::Synced);
}

}  // namespace store
