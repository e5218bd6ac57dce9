/*
 * Reads the command's output through a pipe until end of file, then reaps it; a failed popen gives
 * an empty string.
 */
#include "tests/support/shell.h"

#include <cstdio>

namespace testsupport {

std::string shell(const std::string& command) {
  std::string result;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return result;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) result.append(buf, n);
  pclose(p);
  return result;
}

}  // namespace testsupport
