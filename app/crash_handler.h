// Crash reporter: leaves crash.txt in the data folder when the game dies of a fatal signal.
#pragma once

namespace crash {

void install();
const char* reportPath();

}  // namespace crash
