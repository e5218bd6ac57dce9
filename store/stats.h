// The player's statistics: totals, streaks, helps and the bests of each level, kept in stats.json.
#pragma once

#include <array>
#include <vector>

namespace store {

// The six helps, in the order of the HUD's buttons.
enum Help : int { HelpUndo = 0, HelpHint, HelpRetry, HelpTime, HelpWater, HelpSolver, kHelpCount };
// Their names in the files that keep figures of them.
constexpr const char* kHelpNames[kHelpCount] = {"undo", "hint", "retry", "time", "water", "solver"};

struct HelpFigures {
  int bought = 0;
  int points = 0;  // spent on this help in all

  bool operator==(const HelpFigures&) const = default;
};

// One level number's row. The bests come from wins without the bought solver only; -1 until then.
struct LevelFigures {
  int level = 1;
  int played = 0;
  int won = 0;
  int fewestMoves = -1;
  int mostTimeLeft = -1;  // whole seconds, as the HUD showed them

  bool operator==(const LevelFigures&) const = default;
};

// Rows beyond this many level numbers are not kept: even with every figure at its largest the file
// then stays below the size the loader accepts, so the game never writes what it would refuse.
constexpr int kMaxLevelRows = 500;
// Ten thousand years of play: more is a hand-edited file, not a player.
constexpr double kMaxPlaySeconds = 1e12;

struct Stats {
  int gamesStarted = 0;
  int levelsPlayed = 0;  // every end: won, lost on time, lost stuck, given up
  int levelsWon = 0;
  int levelsLostTime = 0;
  int levelsLostStuck = 0;
  int levelsGivenUp = 0;  // left unfinished for a retry or a new game
  int streak = 0;         // levels won in a row, up to the last end
  int bestStreak = 0;
  double playSeconds = 0;  // the level clock's running time; pauses, fly-ins and the solver excluded
  int bestLevelPoints = 0;  // most points won in one level
  int longestChain = 0;     // most stones vanishing in one match event, counted from three
  std::array<HelpFigures, kHelpCount> helps{};
  int jokersUsed = 0;
  int diamondsSetOff = 0;
  int fusesPutOut = 0;
  int stonesExploded = 0;
  std::vector<LevelFigures> levels;  // ascending level numbers, each once

  bool operator==(const Stats&) const = default;
};

// The stored record. A missing file gives the defaults silently; a damaged or hostile one gives the
// defaults or its valid members, with one "[store]" line on standard error.
Stats loadStats();
// Written atomically and flushed to disk, like the progress.
void saveStats(const Stats& s);

// The row of that level number, made in order when it is missing; null when the table is full.
LevelFigures* levelRow(Stats& s, int level);
// a + b, held at the int range's upper end: a counter never wraps round into the negative.
int addCapped(int a, int b);

}  // namespace store
