// Placeholder until the crash reporter lands.
#include "app/crash_handler.h"

namespace crash {
void install() {}
const char* reportPath() { return ""; }
}  // namespace crash
