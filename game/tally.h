// The figures of the level being played, gathered while it runs and added to the statistics at its end.
#pragma once

#include "store/game_file.h"

namespace ui {

// A level counts once, at its end. Whatever brings a level back later (a resume after a restart)
// restores this record with it, so that the figures of the whole level arrive together. The
// figures are the saved ones, store::SavedTally; what is added here only says whose they are.
struct LevelTally : store::SavedTally {
  bool open = false;  // a level of the player's runs and has not been counted yet
  int level = 1;
};

// How a level ended, for the statistics.
enum class LevelEnd { Won, LostTime, LostStuck, GivenUp };

}  // namespace ui
