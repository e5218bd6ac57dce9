// The product's line as the program prints it for "--version" and at the head of a crash report.
#pragma once

#include <string>

#include "version.h"

namespace testsupport {

inline std::string versionLine() {
  return std::string(mirelto::kName) + " " + mirelto::kVersion + " (Build " + std::to_string(mirelto::kBuild) + ")";
}

}  // namespace testsupport
