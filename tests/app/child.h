// Runs a program of the build as a child process with its own environment and captured output.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "tests/support/shell.h"

namespace apptest {

// A fresh folder under the temporary directory, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
bool fileExists(const std::string& path);

class Child {
 public:
  // Starts argv[0] with argv; `env` entries ("NAME=value") replace or extend the inherited
  // environment, and a bare "NAME" removes that variable. Standard output and error go to files in `outDir`. The child never dumps core.
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& outDir);
  ~Child();  // kills a child that is still running
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }
  void signal(int sig) const;
  // Waits for the end, at most timeoutSeconds; then kills it. Returns the wait status, -1 on timeout.
  int wait(double timeoutSeconds);
  bool running();
  std::string out() const { return readFile(outPath_); }
  std::string err() const { return readFile(errPath_); }

 private:
  bool reap();

  pid_t pid_ = -1;
  int status_ = -1;
  std::string outPath_, errPath_;
};

// Polls `done` every 20 ms until it returns true or the time is up; returns its last result.
bool waitUntil(double timeoutSeconds, const std::function<bool()>& done);

// Runs a shell command (for xdotool) and returns its standard output.
using testsupport::shell;

// Lines of `text` starting with prefix, in order.
std::vector<std::string> linesOf(const std::string& text, const std::string& prefix);
// Waits until the child's standard error holds more than `already` lines starting with prefix;
// returns the newest, empty on timeout.
std::string waitForLineOf(const Child& game, const std::string& prefix, size_t already, double timeout);
// Presented frames per second of the [stats] lines after the first `skip` of them.
std::vector<int> fpsOf(const std::vector<std::string>& stats, size_t skip);

}  // namespace apptest
