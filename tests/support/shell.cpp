// Shell commands from tests.
#include "tests/support/shell.h"

#include <cstdio>

#include <sys/wait.h>

namespace testsupport {

int run(const std::string& command, std::string* out) {
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  size_t n;
  // Drained even when out is null, so a command still printing does not meet a closed pipe.
  while ((n = fread(buf, 1, sizeof buf, p)) > 0)
    if (out) out->append(buf, n);
  const int status = pclose(p);
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string shell(const std::string& command) {
  std::string result;
  // The exit status is dropped: a failed command returns whatever it printed, perhaps nothing.
  run(command, &result);
  return result;
}

}  // namespace testsupport
