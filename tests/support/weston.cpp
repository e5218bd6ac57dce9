// Starts and stops a private Weston on its own Xvfb; readiness is asked of Weston with weston-info.
#include "tests/support/weston.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/mount.h>

#include "tests/support/shell.h"

extern char** environ;

namespace testsupport {

namespace {

constexpr char kSocket[] = "wayland-test";
constexpr int kOutside = 16;  // the strip of X screen beside the output

// The compositor and its clients get no session bus. Through the developer's bus, or one that
// libdbus would launch for the X display, libdecor and SDL ask the desktop portal for its settings;
// the bus starts the portal, and its document store mounts a FUSE file system in the runtime
// folder, which no cleanup here could remove. Without a bus they take the defaults they take
// where no portal runs, the same every time; a private bus with no services would do the same and
// be one more process to end. libdbus and GDBus both refuse this address at once.
constexpr char kNoSessionBus[] = "DBUS_SESSION_BUS_ADDRESS=disabled:";

// Mount points at or under `dir`, from this process's mount table.
std::vector<std::string> mountsUnder(const std::string& dir) {
  std::vector<std::string> found;
  std::ifstream table("/proc/self/mountinfo");
  std::string line;
  while (std::getline(table, line)) {
    // The fifth field is the mount point; the runtime folder's name has no character the table escapes.
    std::istringstream fields(line);
    std::string field, point;
    for (int i = 0; i < 5 && fields >> field; ++i) point = field;
    if (point == dir || point.rfind(dir + "/", 0) == 0) found.push_back(point);
  }
  return found;
}

// Unmounts as the mount's owner would: fusermount for a user's FUSE mount, umount2 for root's.
bool unmount(const std::string& point) {
  for (const char* tool : {"fusermount3", "fusermount"})
    if (run(std::string(tool) + " -u -z '" + point + "' 2>/dev/null") == 0) return true;
  return umount2(point.c_str(), MNT_DETACH) == 0;
}

}  // namespace

Weston::Weston(const std::string& shell, int scale, int width, int height)
    : pixelW_(width * scale), pixelH_(height * scale), x_(pixelW_ + kOutside, pixelH_) {
  if (!x_.ok()) return;
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/mirelto-weston-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return;
  runtimeDir_ = buf.data();

  std::vector<std::string> args{"weston",
                                "--backend=x11-backend.so",
                                "--shell=" + shell + "-shell.so",
                                "--scale=" + std::to_string(scale),
                                "--width=" + std::to_string(width),
                                "--height=" + std::to_string(height),
                                "--socket=" + std::string(kSocket),
                                // Software rendering everywhere; no screen blanking in a long test.
                                "--use-pixman",
                                "--idle-time=0",
                                "--no-config",
                                "--log=" + runtimeDir_ + "/weston.log"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The environment is built before fork: only async-signal-safe calls follow it.
  std::vector<std::string> env{"DISPLAY=" + x_.display(), "XDG_RUNTIME_DIR=" + runtimeDir_, kNoSessionBus};
  for (char** e = environ; *e; ++e) {
    const std::string inherited = *e;
    const std::string name = inherited.substr(0, inherited.find('='));
    if (name != "DISPLAY" && name != "XDG_RUNTIME_DIR" && name != "WAYLAND_DISPLAY" &&
        name != "DBUS_SESSION_BUS_ADDRESS")
      env.push_back(inherited);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    const int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    execvpe("weston", argv.data(), envp.data());
    _exit(127);
  }
  if (pid_ < 0) return;
  const std::string ask = "WAYLAND_DISPLAY=" + std::string(kSocket) + " XDG_RUNTIME_DIR=" + runtimeDir_ +
                          " weston-info 2>/dev/null";
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    if (std::filesystem::exists(runtimeDir_ + "/" + kSocket) &&
        testsupport::shell(ask).find("xdg_wm_base") != std::string::npos) {
      ready_ = true;
      // The desktop shell's panel and background come from a client of their own, started
      // with the shell; a window mapped before them is placed as if there were no panel.
      if (shell == "desktop") std::this_thread::sleep_for(std::chrono::milliseconds(500));
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

Weston::~Weston() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (runtimeDir_.empty()) return;
  // Something a test started mounted a file system in the runtime folder (a portal's document
  // store does): a fault of the test, told as one, and undone so the folder can go.
  for (const std::string& point : mountsUnder(runtimeDir_)) {
    const bool undone = unmount(point);
    ADD_FAILURE() << "a file system was left mounted in Weston's runtime folder: " << point
                  << (undone ? " (unmounted now)" : " (and it could not be unmounted)");
  }
  std::error_code ec;
  std::filesystem::remove_all(runtimeDir_, ec);
  if (ec) ADD_FAILURE() << "Weston's runtime folder " << runtimeDir_ << " could not be removed: " << ec.message();
}

bool Weston::enterPointer() const {
  const std::string xdotool = "DISPLAY=" + x_.display() + " xdotool mousemove ";
  const bool out = run(xdotool + std::to_string(pixelW_ + kOutside / 2) + " " + std::to_string(pixelH_ / 2)) == 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const bool in = run(xdotool + std::to_string(pixelW_ / 2) + " " + std::to_string(pixelH_ / 2)) == 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return out && in;
}

std::vector<std::string> Weston::clientEnv() const {
  return {"WAYLAND_DISPLAY=" + std::string(kSocket), "XDG_RUNTIME_DIR=" + runtimeDir_, "DISPLAY=" + x_.display(),
          kNoSessionBus};
}

// Call it while this object lives, since the destructor deletes the log; a file that cannot be
// opened gives an empty string.
std::string Weston::log() const {
  std::ifstream f(runtimeDir_ + "/weston.log");
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace testsupport
