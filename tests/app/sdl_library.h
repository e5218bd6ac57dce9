// The SDL a test runs the game on: Debian's classic SDL2, or SDL2 on SDL3 (sdl2-compat), as the
// newer distributions ship it under the same library name.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace apptest {

enum class SdlLibrary { Classic, OnSdl3 };

std::ostream& operator<<(std::ostream& os, SdlLibrary library);
// For a test's name: "Classic" or "OnSdl3".
std::string libraryName(SdlLibrary library);

struct LibraryRun {
  std::vector<std::string> env;  // for the game's environment
  std::string skip;              // why it cannot run here; empty when it can
};

// The environment that runs the game on `library`. SDL2 on SDL3 comes from the build the source
// tree's neighbour folder holds; its links are made anew in `dir`, since the folder's own arrive
// as text files that name their targets.
LibraryRun useLibrary(SdlLibrary library, const std::string& dir);

// Empty when the game's standard error shows it ran on `library`, otherwise what it shows.
std::string ranOn(SdlLibrary library, const std::string& err);

}  // namespace apptest
