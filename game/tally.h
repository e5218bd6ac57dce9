// The figures of the level being played, gathered while it runs and added to the statistics at its end.
#pragma once

#include <array>

#include "store/stats.h"

namespace ui {

// A level counts once, at its end. Whatever brings a level back later (a resume after a restart)
// restores this record with it, so that the figures of the whole level arrive together. Its saved
// form is store::SavedTally, converted in resume.cpp: a figure added here belongs there too.
struct LevelTally {
  bool open = false;         // a level of the player's runs and has not been counted yet
  bool firstOfGame = false;  // its end also counts the game as started
  bool freeSolver = false;   // the free solver played in it: the level counts for nothing
  int level = 1;
  double seconds = 0;
  int pointsWon = 0;
  int longestChain = 0;
  std::array<store::HelpFigures, store::kHelpCount> helps{};
  int jokersUsed = 0;
  int diamondsSetOff = 0;
  int fusesPutOut = 0;
  int stonesExploded = 0;
};

// How a level ended, for the statistics.
enum class LevelEnd { Won, LostTime, LostStuck, GivenUp };

}  // namespace ui
