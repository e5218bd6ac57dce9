// Runs a shell command from a test (xdotool, weston-info) and returns its standard output.
#pragma once

#include <string>

namespace testsupport {

std::string shell(const std::string& command);

// Runs the command and returns its exit status (-1 if it could not run or died by a signal);
// its standard output goes to *out when out is given. Standard error is left to the test's own.
int run(const std::string& command, std::string* out = nullptr);

}  // namespace testsupport
