// Damaged and hostile data files, one table shared by the store's fault tests and its benchmark.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "store/game_file.h"
#include "store/storage.h"

namespace storetest {

// Points the store at a scratch data home made once for the rest of the process (the store fixes
// its folder at the first call) and gives back the data folder.
const std::string& useScratchDataHome();

// The record each loader gives, as one line of text, so that tables can compare them.
std::string describe(const store::Settings& s);
std::string describe(int maxLevel);
std::string describe(const std::vector<store::ScoreEntry>& table);
std::string describe(const store::SavedLevel& level);
// What the loader of the named file ("settings.json", "progress.json", "scores.json", "game.json")
// gives now.
std::string loaded(const std::string& file);

// The game's own files, as the store writes them, holding records that differ from the defaults.
std::string goodFile(const std::string& file);
std::string goodRecord(const std::string& file);
std::string defaultRecord(const std::string& file);
// A level in play as the game saves it: stones turned with their undo steps, a fuse burning, a
// stone waiting in the stack, obstacles, a diamond.
store::SavedLevel goodLevel();

struct HostileFile {
  std::string name;
  std::string file;
  std::function<std::string()> bytes;  // made on demand: some rows are megabytes
  std::string expected;                // the description of what must load
};
std::vector<HostileFile> hostileFiles();

}  // namespace storetest
