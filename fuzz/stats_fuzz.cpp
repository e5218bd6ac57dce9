// Fuzzes the statistics loader: any file gives a sound record (no negative figure, level rows in
// order, each once, within their limit), and saving that record loads it back unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz/loader_fuzz.h"
#include "store/stats.h"
#include "store/storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzstore::putFile("stats.json", data, size);
  const store::Stats s = store::loadStats();
  for (int n : {s.gamesStarted, s.levelsPlayed, s.levelsWon, s.levelsLostTime, s.levelsLostStuck,
                s.levelsGivenUp, s.streak, s.bestStreak, s.bestLevelPoints, s.longestChain, s.jokersUsed,
                s.diamondsSetOff, s.fusesPutOut, s.stonesExploded})
    if (n < 0) fuzzstore::fail("negative figure");
  if (!std::isfinite(s.playSeconds) || s.playSeconds < 0) fuzzstore::fail("play time not a sound number");
  for (const store::HelpFigures& h : s.helps)
    if (h.bought < 0 || h.points < 0) fuzzstore::fail("negative help figure");
  if (s.levels.size() > static_cast<size_t>(store::kMaxLevelRows)) fuzzstore::fail("too many level rows");
  for (size_t i = 0; i < s.levels.size(); ++i) {
    const store::LevelFigures& r = s.levels[i];
    if (r.level < 1 || r.level > store::kMaxStoredLevel) fuzzstore::fail("level number out of range");
    if (i > 0 && s.levels[i - 1].level >= r.level) fuzzstore::fail("level rows out of order or repeated");
    if (r.played < 0 || r.won < 0 || r.fewestMoves < -1 || r.mostTimeLeft < -1) fuzzstore::fail("bad level row");
  }
  store::saveStats(s);
  if (!(store::loadStats() == s)) fuzzstore::fail("saved statistics load differently");
  return 0;
}
