// Test helper: installs the crash reporter, then dies in the way its argument names.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "app/crash_handler.h"

namespace {

volatile bool g_stop = false;
volatile int* volatile g_null = nullptr;

// The sanitizers would catch these faults themselves; the point is the real signal.
__attribute__((no_sanitize("address", "undefined"), noinline)) void nullWrite() { *g_null = 1; }

__attribute__((no_sanitize("address", "undefined"), noinline)) int recurse(int depth) {
  volatile char pad[512];
  pad[0] = static_cast<char>(depth);
  if (g_stop) return pad[0];
  return recurse(depth + 1) + pad[0];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  crash::install();
  const char* mode = argv[1];
  if (std::strcmp(mode, "null") == 0) nullWrite();
  if (std::strcmp(mode, "overflow") == 0) return recurse(0);
  if (std::strcmp(mode, "abort") == 0) std::abort();
  if (std::strcmp(mode, "usr1") == 0) raise(SIGUSR1);
  if (std::strcmp(mode, "trap") == 0) raise(SIGTRAP);
  return 3;
}
