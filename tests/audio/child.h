// Runs a piece of a test in a forked child, for what must start from a fresh process or a changed environment.
#pragma once

#include <functional>
#include <string>

namespace audiotest {

struct ChildResult {
  int exitCode = -1;  // -1 when the child did not exit normally
  std::string err;    // everything it wrote to standard error
};

// body's result becomes the child's exit status.
ChildResult runInChild(const std::function<int()>& body);

}  // namespace audiotest
