// A player who has seen the guide: the tests of everything else play a level from its first frame,
// as a returning player does, and only the guide's own tests meet a fresh player.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "game/guide.h"

namespace testsupport {

// Writes the data folder's guide.json; folder is the Mirelto folder itself.
inline void markGuideSeen(const std::string& folder) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/guide.json") << "{\"enabled\":true,\"seen\":" << guide::kAllBits << "}\n";
}

}  // namespace testsupport
