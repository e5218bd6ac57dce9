// Runs a shell command from a test (xdotool, weston-info) and returns its standard output.
#pragma once

#include <string>

namespace testsupport {

std::string shell(const std::string& command);

}  // namespace testsupport
