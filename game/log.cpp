// The controller's debug log.
#include "game/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace ui {

namespace {

void write(const char* tag, const char* format, va_list args) {
  static const bool on = std::getenv("MIRELTO_DEBUG") != nullptr;
  if (!on) return;
  // Lines are short; a longer one is cut rather than allocated for.
  char buf[1024];
  const int n = std::vsnprintf(buf, sizeof buf, format, args);
  if (n < 0) return;
  std::fprintf(stderr, "[%s] %s\n", tag, buf);
}

}  // namespace

void dbg(const char* format, ...) {
  va_list args;
  va_start(args, format);
  write("mirelto", format, args);
  va_end(args);
}

void dbgAs(const char* tag, const char* format, ...) {
  va_list args;
  va_start(args, format);
  write(tag, format, args);
  va_end(args);
}

}  // namespace ui
