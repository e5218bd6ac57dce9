// Shared by the loader fuzzers: the data folder lives in a scratch folder made before the first
// store call, because the store fixes its folder then.
#include "fuzz/loader_fuzz.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "store/storage.h"

namespace fuzzstore {

namespace {

std::string g_home;

void removeHome() {
  std::error_code ec;
  std::filesystem::remove_all(g_home, ec);
}

std::string filePath(const std::string& name) { return store::dataDir() + "/" + name; }

}  // namespace

void putFile(const std::string& name, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(filePath(name).c_str(), "wb");
  if (!f) fail("cannot write the input file");
  if (size > 0 && std::fwrite(data, 1, size, f) != size) fail("cannot write the input file");
  std::fclose(f);
}

void removeFile(const std::string& name) { ::unlink(filePath(name).c_str()); }

void fail(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

}  // namespace fuzzstore

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using fuzzstore::g_home;
  // Without TMPDIR, a memory-backed folder keeps the flushes of progress and highscores cheap.
  const char* tmpdir = std::getenv("TMPDIR");
  std::filesystem::path base = !(tmpdir && *tmpdir) && ::access("/dev/shm", W_OK) == 0
                                   ? std::filesystem::path("/dev/shm")
                                   : std::filesystem::temp_directory_path();
  g_home = (base / "mirelto-fuzz-XXXXXX").string();
  if (!::mkdtemp(g_home.data())) fuzzstore::fail("cannot make the scratch folder");
  std::atexit(fuzzstore::removeHome);
  ::setenv("XDG_DATA_HOME", g_home.c_str(), 1);
  store::ensureDataDirs();
  return 0;
}
