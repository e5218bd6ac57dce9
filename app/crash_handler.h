// Crash reporter: leaves crash.txt in the data folder when the game dies of a fatal signal.
#pragma once

namespace crash {

// Fixes the report path and everything the handler needs while the program is still healthy,
// then catches SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL and SIGTRAP on an alternate stack.
void install();
// The report path, at most 1023 bytes; empty before install.
const char* reportPath();
// German description of a signal as the report names it; "unbekanntes Signal" for unlisted ones.
const char* signalDescription(int sig);

}  // namespace crash
