// The controller's debug log.
#include "game/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace ui {

void dbg(const char* format, ...) {
  static const bool on = std::getenv("MIRELTO_DEBUG") != nullptr;
  if (!on) return;
  // Lines are short; a longer one is cut rather than allocated for.
  char buf[1024];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  if (n < 0) return;
  std::fprintf(stderr, "[mirelto] %s\n", buf);
}

}  // namespace ui
