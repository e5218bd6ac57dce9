// The SDL a test runs the game on: the environment for each library and the proof it was used.
#include "tests/app/sdl_library.h"

#include <filesystem>
#include <system_error>

#include "tests/app/child.h"

namespace apptest {

namespace {

// The layer's own line with SDL2COMPAT_DEBUG_LOGGING=1; classic SDL2 never prints it.
constexpr char kLayerLine[] = "talking to SDL3";

// The libraries the game loads by name, each linked to the file the folder's stand-in names.
constexpr const char* kLinked[] = {"libSDL2-2.0.so.0", "libSDL3.so.0"};

}  // namespace

std::ostream& operator<<(std::ostream& os, SdlLibrary library) { return os << libraryName(library); }

std::string libraryName(SdlLibrary library) { return library == SdlLibrary::Classic ? "Classic" : "OnSdl3"; }

LibraryRun useLibrary(SdlLibrary library, const std::string& dir) {
  if (library == SdlLibrary::Classic) return LibraryRun{{"LD_LIBRARY_PATH", "SDL2COMPAT_DEBUG_LOGGING"}, ""};
  namespace fs = std::filesystem;
  const fs::path from = fs::path(MIRELTO_SDL2COMPAT_DIR) / "lib";
  std::error_code ec;
  if (!fs::is_directory(from, ec))
    return LibraryRun{{}, "no build of SDL2 on SDL3 beside the source tree (" + from.string() + ")"};
  const fs::path to = fs::path(dir) / "sdl3";
  fs::create_directories(to, ec);
  for (const char* name : kLinked) {
    // A real link is followed as it is; a stand-in holds the name of the file it stands for.
    fs::path target = from / name;
    if (!fs::is_symlink(target, ec) && fs::file_size(target, ec) < 256) {
      std::string named = readFile(target.string());
      while (!named.empty() && (named.back() == '\n' || named.back() == ' ')) named.pop_back();
      target = from / named;
    }
    if (!fs::is_regular_file(target, ec)) return LibraryRun{{}, "no " + target.string() + " for " + name};
    fs::remove(to / name, ec);
    fs::create_symlink(fs::absolute(target), to / name, ec);
    if (ec) return LibraryRun{{}, "cannot link " + (to / name).string() + ": " + ec.message()};
  }
  return LibraryRun{{"LD_LIBRARY_PATH=" + to.string(), "SDL2COMPAT_DEBUG_LOGGING=1"}, ""};
}

std::string ranOn(SdlLibrary library, const std::string& err) {
  const bool layer = err.find(kLayerLine) != std::string::npos;
  if (layer == (library == SdlLibrary::OnSdl3)) return "";
  return layer ? "the layer ran where classic SDL2 was asked for:\n" + err
               : "no '" + std::string(kLayerLine) + "' from the layer on standard error:\n" + err;
}

}  // namespace apptest
