// The controller's debug log: German lines tagged "[mirelto] " on standard error.
#pragma once

namespace ui {

// Writes only when MIRELTO_DEBUG exists, decided once at the first call.
void dbg(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same log under another subsystem's tag: "[tag] ...".
void dbgAs(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace ui
