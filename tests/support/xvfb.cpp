// Starts and stops a private Xvfb server; Xvfb picks the display number and reports it on a pipe.
#include "tests/support/xvfb.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The process a display's lock file names; -1 if there is none.
pid_t lockHolder(const std::string& lock) {
  std::ifstream f(lock);
  long pid = -1;
  return f >> pid ? static_cast<pid_t>(pid) : -1;
}

// Whether a server listens on the socket file at `path`, from the kernel's table of Unix sockets.
bool listening(const std::string& path) {
  std::ifstream table("/proc/net/unix");
  std::string line;
  while (std::getline(table, line)) {
    // Num RefCount Protocol Flags Type St Inode Path; a listening socket's flags are __SO_ACCEPTCON.
    std::istringstream fields(line);
    std::string num, refs, protocol, flags, type, state, inode, bound;
    if (fields >> num >> refs >> protocol >> flags >> type >> state >> inode >> bound && bound == path &&
        flags == "00010000")
      return true;
  }
  return false;
}

}  // namespace

Xvfb::Xvfb(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return;
  }
  if (pid == 0) {
    close(fds[0]);
    int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    std::string fd = std::to_string(fds[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  pid_ = pid;
  std::string number;
  // Xvfb writes the display number followed by a line feed once it accepts connections.
  for (int waited = 0; waited < 200; ++waited) {
    pollfd p{fds[0], POLLIN, 0};
    int r = poll(&p, 1, 100);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) continue;
    char buf[32];
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
    if (number.find('\n') != std::string::npos) break;
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
  if (number.empty()) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return;
  }
  display_ = ":" + number;
  struct stat st {};
  if (::stat(("/tmp/.X11-unix/X" + number).c_str(), &st) == 0) socket_ = st.st_ino;
}

Xvfb::~Xvfb() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  // On SIGTERM the server removes its socket (and a lock file, which it makes only for a display
  // number it is given) itself. Left behind, they are a fault of ours, told as one: they would pile
  // up in /tmp. A server that took the number since has made a socket file of its own, which may
  // not listen yet: only our own file, with nobody listening, is left behind.
  const std::string number = display_.substr(1);
  const std::string lock = "/tmp/.X" + number + "-lock", socket = "/tmp/.X11-unix/X" + number;
  std::error_code ec;
  const bool staleLock = lockHolder(lock) == pid_;
  struct stat st {};
  const bool staleSocket =
      socket_ != 0 && ::stat(socket.c_str(), &st) == 0 && st.st_ino == socket_ && !listening(socket);
  if (!staleLock && !staleSocket) return;
  std::string left;
  for (const std::string* file : {staleLock ? &lock : nullptr, staleSocket ? &socket : nullptr})
    if (file) left += " " + *file + (std::filesystem::remove(*file, ec) ? " (removed now)" : " (still there)");
  ADD_FAILURE() << "Xvfb " << display_ << " left files behind:" << left;
}

void Xvfb::exportDisplay() const {
  setenv("DISPLAY", display_.c_str(), 1);
  // In a Wayland session the game would ask the session's compositor first, not this server.
  unsetenv("WAYLAND_DISPLAY");
}

}  // namespace testsupport
