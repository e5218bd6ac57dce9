// The saved levels of the current format kept in the tree, for the tests that load and save them.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace storetest {

// The fuzzer's seeds and the round-trip fixtures, sorted. Beside each fixture X.json lies X.txt,
// what the loader made of it when the file was written; a seed's is the fixture folder's
// seed-X.txt.
inline std::vector<std::string> savedLevelFiles() {
  std::vector<std::string> files;
  for (const char* dir : {MIRELTO_SOURCE_DIR "/fuzz/corpus/game", MIRELTO_SOURCE_DIR "/tests/store/game_files"})
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().extension() == ".json") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

inline std::string savedLevelDescriptionPath(const std::string& file) {
  const std::filesystem::path p(file);
  const bool seed = p.parent_path().filename() != "game_files";
  return std::string(MIRELTO_SOURCE_DIR "/tests/store/game_files/") + (seed ? "seed-" : "") + p.stem().string() + ".txt";
}

}  // namespace storetest
