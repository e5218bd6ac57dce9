// Child processes, temporary folders and small file helpers for the shell's tests.
#include "tests/app/child.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts a program by fork and exec with an adjusted environment, and sends its output to two
// files that can be read back at any moment, even while it runs. The process id is the shared
// state: it stays positive until the child has been reaped, and signalling, polling and
// destruction all go by it. Tests poll those files through the wait helpers, which reread the
// whole text on each round.
extern char** environ;

namespace apptest {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/mirelto-app-XXXXXX";
  // mkdtemp overwrites the X's in place, so it needs a writable, terminated buffer. If it fails,
  // path_ stays empty and the destructor removes nothing.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data())) path_ = buf.data();
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  s << f.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

bool fileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& outDir)
    : outPath_(outDir + "/stdout.txt"), errPath_(outDir + "/stderr.txt") {
  // Everything the child needs is built before fork: only async-signal-safe calls follow it.
  auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    const std::string inherited = *e;
    bool replaced = false;
    // Whole names are compared: "DISPLAY=:5" replaces DISPLAY but leaves WAYLAND_DISPLAY. A bare
    // name has no '=', so nameOf returns all of it.
    for (const std::string& mine : env) replaced = replaced || nameOf(mine) == nameOf(inherited);
    if (!replaced) envStrings.push_back(inherited);
  }
  // An entry without '=' only removes the variable.
  for (const std::string& mine : env)
    if (mine.find('=') != std::string::npos) envStrings.push_back(mine);
  std::vector<char*> envp, args;
  // These pointers reach into envStrings, which must not grow or change from here on.
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStrings = argv;
  for (std::string& s : argStrings) args.push_back(s.data());
  args.push_back(nullptr);

  // Close-on-exec drops the original descriptors in the new program; the dup2 copies do not
  // inherit the flag and stay open.
  const int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  pid_ = fork();
  if (pid_ == 0) {
    // A group of its own, whose parent (the test) lies outside it: a test that stops the child
    // (SIGSTOP) must not have the kernel end it. In the test's group, which is orphaned when the
    // test runner's parent is outside the session, any other member's exit sends a stopped child
    // SIGHUP and SIGCONT.
    setpgid(0, 0);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    execve(args[0], args.data(), envp.data());
    // Reached only if execve failed; the parent sees an ordinary exit with status 127.
    _exit(127);
  }
  if (out >= 0) close(out);
  if (err >= 0) close(err);
}

Child::~Child() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void Child::signal(int sig) const {
  if (pid_ > 0) kill(pid_, sig);
}

bool Child::reap() {
  if (pid_ <= 0) return true;
  int status = 0;
  // WNOHANG returns 0 while the child lives. The status is kept because a child can be reaped only
  // once, so wait() still has it after running() returned false.
  if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
  status_ = status;
  pid_ = -1;
  return true;
}

bool Child::running() { return !reap(); }

int Child::wait(double timeoutSeconds) {
  // On timeout status_ keeps its initial -1, as the status of the kill is discarded.
  if (!waitUntil(timeoutSeconds, [&] { return reap(); })) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  return status_;
}

bool waitUntil(double timeoutSeconds, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  for (;;) {
    // Tested before the deadline, so even a timeout of 0 checks once.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::vector<std::string> linesOf(const std::string& text, const std::string& prefix) {
  std::vector<std::string> found;
  // Text after the last newline is skipped, since the child may still be writing it: "a\nb" yields
  // only "a".
  for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    if (text.compare(at, prefix.size(), prefix) == 0) found.push_back(text.substr(at, nl - at));
  return found;
}

std::string waitForLineOf(const Child& game, const std::string& prefix, size_t already, double timeout) {
  std::string line;
  waitUntil(timeout, [&] {
    const std::vector<std::string> now = linesOf(game.err(), prefix);
    // With already = 2 this waits for a third line; if several arrive between two polls, only the
    // last is returned.
    if (now.size() > already) line = now.back();
    return !line.empty();
  });
  return line;
}

std::vector<int> fpsOf(const std::vector<std::string>& stats, size_t skip) {
  std::vector<int> fps;
  for (size_t i = skip; i < stats.size(); ++i) {
    // A line that does not parse counts as -1, so results stay aligned with stats from skip on.
    int f = -1;
    std::sscanf(stats[i].c_str(), "[stats] %d fps", &f);
    fps.push_back(f);
  }
  return fps;
}

}  // namespace apptest
