// The statistics file: every member checked on its own, so a damaged file keeps what is sound.
#include "store/stats.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "store/data_file.h"
#include "store/json.h"
#include "store/storage.h"

namespace store {

namespace {

using doc::number;
using doc::object;

// Turns a Stats record into a JSON document and back. Loading starts from a default record and
// overwrites a figure when the stored one passes its check, so whatever is missing or refused
// keeps its default. Saving writes the whole record through the same counter table, which keeps
// both directions on the same keys. Level rows stay in ascending order with no number twice,
// because both the loader and the row lookup find their place by binary search.
constexpr const char* kFile = "stats.json";
constexpr int kVersion = 1;

// The members that are plain counters, with where they live.
struct Counter {
  const char* name;
  int Stats::*field;
};
// Loading and saving both walk this table, so a new plain counter needs just its field and a row
// here. The name is the key in the file: after a rename, the old figure would count as absent and
// start at 0.
constexpr Counter kCounters[] = {
    {"gamesStarted", &Stats::gamesStarted},     {"levelsPlayed", &Stats::levelsPlayed},
    {"levelsWon", &Stats::levelsWon},           {"levelsLostTime", &Stats::levelsLostTime},
    {"levelsLostStuck", &Stats::levelsLostStuck}, {"levelsGivenUp", &Stats::levelsGivenUp},
    {"streak", &Stats::streak},                 {"bestStreak", &Stats::bestStreak},
    {"bestLevelPoints", &Stats::bestLevelPoints}, {"longestChain", &Stats::longestChain},
    {"jokersUsed", &Stats::jokersUsed},         {"diamondsSetOff", &Stats::diamondsSetOff},
    {"fusesPutOut", &Stats::fusesPutOut},       {"stonesExploded", &Stats::stonesExploded},
};

// Reads members one by one and counts the ones present but unusable. An absent member is no
// fault: a file of an earlier game simply lacks the figures it did not know yet.
struct Reader {
  int rejected = 0;

  // A whole number from lo to hi, else false (and counted when the member was there at all).
  bool whole(const doc::Value& m, int lo, int hi, int* out) {
    if (m.kind == doc::Value::Null) return false;
    // The range is checked before the cast, since casting a double outside int is undefined. With
    // lo 0, 3.5 fails against its floor 3 and -2 fails the range; both leave *out as it was.
    if (m.kind != doc::Value::Number || !std::isfinite(m.number) || m.number != std::floor(m.number) ||
        m.number < lo || m.number > hi) {
      ++rejected;
      return false;
    }
    *out = static_cast<int>(m.number);
    return true;
  }
};

}  // namespace

// b must not be negative, or INT_MAX - b itself would overflow. Comparing before adding avoids the
// overflowing sum: INT_MAX - 1 plus 5 gives INT_MAX.
int addCapped(int a, int b) { return a > INT_MAX - b ? INT_MAX : a + b; }

LevelFigures* levelRow(Stats& s, int level) {
  auto at = std::lower_bound(s.levels.begin(), s.levels.end(), level,
                             [](const LevelFigures& row, int n) { return row.level < n; });
  if (at != s.levels.end() && at->level == level) return &*at;
  if (s.levels.size() >= static_cast<size_t>(kMaxLevelRows)) return nullptr;
  LevelFigures row;
  row.level = level;
  // With rows 3 and 7, a call for 5 finds the place of 7 and inserts before it. The pointer
  // returned lasts until the next insertion, which may move the rows.
  return &*s.levels.insert(at, row);
}

Stats loadStats() {
  Stats s;
  if (!hasFile(kFile)) return s;
  const doc::Value v = readFile(kFile);
  // An unreadable or oversized file also arrives here, as Null; hasFile has already let the merely
  // missing one pass silently.
  if (v.kind != doc::Value::Object) {
    std::fprintf(stderr, "[store] %s ist beschaedigt, die Statistik beginnt von vorn\n", kFile);
    return s;
  }
  if (v["version"].kind != doc::Value::Number || v["version"].number != kVersion) {
    std::fprintf(stderr, "[store] %s hat kein bekanntes Format (version), die Statistik beginnt von vorn\n", kFile);
    return s;
  }

  Reader r;
  for (const Counter& c : kCounters) r.whole(v[c.name], 0, INT_MAX, &(s.*c.field));
  const doc::Value& seconds = v["playSeconds"];
  // Fractions are allowed here, so the whole-number check does not fit.
  if (seconds.kind == doc::Value::Number && std::isfinite(seconds.number) && seconds.number >= 0 &&
      seconds.number <= kMaxPlaySeconds)
    s.playSeconds = seconds.number;
  else if (seconds.kind != doc::Value::Null)
    ++r.rejected;

  const doc::Value& helps = v["helps"];
  if (helps.kind == doc::Value::Object) {
    for (int h = 0; h < kHelpCount; ++h) {
      const doc::Value& m = helps[kHelpNames[h]];
      if (m.kind == doc::Value::Null) continue;
      if (m.kind != doc::Value::Object) {
        ++r.rejected;
        continue;
      }
      r.whole(m["bought"], 0, INT_MAX, &s.helps[h].bought);
      r.whole(m["points"], 0, INT_MAX, &s.helps[h].points);
    }
  } else if (helps.kind != doc::Value::Null) {
    ++r.rejected;
  }

  const doc::Value& levels = v["levels"];
  if (levels.kind == doc::Value::Array) {
    for (const doc::Value& e : levels.items) {
      LevelFigures row;
      // A row without a sound level number, or repeating one, cannot be placed: it goes whole.
      if (e.kind != doc::Value::Object || e["level"].kind == doc::Value::Null) {
        ++r.rejected;
        continue;
      }
      // whole has already counted a bad number, such as 2.5; an absent one it passes over
      // silently, hence the separate check above.
      if (!r.whole(e["level"], 1, kMaxStoredLevel, &row.level)) continue;
      auto at = std::lower_bound(s.levels.begin(), s.levels.end(), row.level,
                                 [](const LevelFigures& x, int n) { return x.level < n; });
      // Of two rows with the same level the first in the file wins. Testing this before the
      // figures are read makes a dropped row count once.
      if ((at != s.levels.end() && at->level == row.level) || s.levels.size() >= static_cast<size_t>(kMaxLevelRows)) {
        ++r.rejected;
        continue;
      }
      r.whole(e["played"], 0, INT_MAX, &row.played);
      r.whole(e["won"], 0, INT_MAX, &row.won);
      r.whole(e["fewestMoves"], 0, INT_MAX, &row.fewestMoves);
      r.whole(e["mostTimeLeft"], 0, INT_MAX, &row.mostTimeLeft);
      s.levels.insert(at, row);
    }
  } else if (levels.kind != doc::Value::Null) {
    ++r.rejected;
  }

  if (r.rejected > 0)
    std::fprintf(stderr, "[store] %s: %d unbrauchbare Angaben verworfen, der Rest gilt\n", kFile, r.rejected);
  return s;
}

void saveStats(const Stats& s) {
  doc::Value v = object();
  v.members["version"] = number(kVersion);
  for (const Counter& c : kCounters) v.members[c.name] = number(s.*c.field);
  v.members["playSeconds"] = number(s.playSeconds);

  doc::Value helps = object();
  for (int h = 0; h < kHelpCount; ++h) {
    doc::Value m = object();
    m.members["bought"] = number(s.helps[h].bought);
    m.members["points"] = number(s.helps[h].points);
    helps.members[kHelpNames[h]] = std::move(m);
  }
  v.members["helps"] = std::move(helps);

  doc::Value levels;
  levels.kind = doc::Value::Array;
  levels.items.reserve(s.levels.size());
  for (const LevelFigures& row : s.levels) {
    doc::Value e = object();
    e.members["level"] = number(row.level);
    e.members["played"] = number(row.played);
    e.members["won"] = number(row.won);
    // -1 means no best yet and is left out: the loader accepts figures from 0, so a written -1
    // would be reported as unusable. Absent, it comes back as -1.
    if (row.fewestMoves >= 0) e.members["fewestMoves"] = number(row.fewestMoves);
    if (row.mostTimeLeft >= 0) e.members["mostTimeLeft"] = number(row.mostTimeLeft);
    levels.items.push_back(std::move(e));
  }
  v.members["levels"] = std::move(levels);
  writeFile(kFile, v, doc::Durability::Synced);
}

}  // namespace store
