// Product name, version and build number, shared by the command line, the window and the crash report.
#pragma once

namespace app {

constexpr char kName[] = "Mirelto";
constexpr char kVersion[] = "1.0.1";
constexpr int kBuild = 1;

}  // namespace app
