// Forked test children with their standard error captured.
#include "tests/audio/child.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace audiotest {

// Forks, runs body in the child with standard error sent into a pipe, and collects the text and
// exit status in the parent.
ChildResult runInChild(const std::function<int()>& body) {
  ChildResult r;
  int fds[2];
  if (pipe(fds) != 0) return r;
  // Otherwise the child would inherit buffered text and write it a second time.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return r;
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], STDERR_FILENO);
    close(fds[1]);
    const int code = body();
    std::fflush(nullptr);
    _exit(code);
  }
  // While the parent held this write end, read would never reach end of file.
  close(fds[1]);
  char buf[512];
  ssize_t got;
  while ((got = read(fds[0], buf, sizeof buf)) > 0) r.err.append(buf, static_cast<size_t>(got));
  close(fds[0]);
  int status = 0;
  // Waiting only after the pipe is drained keeps a child with much output from blocking on a full
  // pipe.
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  return r;
}

}  // namespace audiotest
