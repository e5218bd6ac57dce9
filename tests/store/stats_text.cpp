// The statistics record as text.
#include "tests/store/stats_text.h"

#include <cstdio>

namespace storetest {

// Equal text does not prove equal records, because the seconds are rounded to three decimals; a
// test that needs exactness must also compare with ==.
std::string describe(const store::Stats& s) {
  // Holds the fixed figures only, with room for every int at its widest. The helps and level rows,
  // whose number varies, are appended to the string afterwards.
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "games %d played %d won %d lostTime %d lostStuck %d givenUp %d streak %d best %d "
                "seconds %.3f points %d chain %d jokers %d diamonds %d fuses %d exploded %d",
                s.gamesStarted, s.levelsPlayed, s.levelsWon, s.levelsLostTime, s.levelsLostStuck,
                s.levelsGivenUp, s.streak, s.bestStreak, s.playSeconds, s.bestLevelPoints, s.longestChain,
                s.jokersUsed, s.diamondsSetOff, s.fusesPutOut, s.stonesExploded);
  std::string text = buf;
  // Indexed by help number, so it needs a name for each index below kHelpCount, in the same order.
  static const char* const kHelps[] = {"undo", "hint", "retry", "time", "water", "solver"};
  // A help with both figures at zero is left out, which keeps the text of a default record short.
  for (int h = 0; h < store::kHelpCount; ++h)
    if (s.helps[h].bought || s.helps[h].points)
      text += std::string(" ") + kHelps[h] + " " + std::to_string(s.helps[h].bought) + "/" +
              std::to_string(s.helps[h].points);
  for (const store::LevelFigures& r : s.levels)
    text += " [level " + std::to_string(r.level) + " played " + std::to_string(r.played) + " won " +
            std::to_string(r.won) + " moves " + std::to_string(r.fewestMoves) + " time " +
            std::to_string(r.mostTimeLeft) + "]";
  return text;
}

}  // namespace storetest
