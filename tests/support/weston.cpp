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

#include "tests/support/shell.h"

extern char** environ;

namespace testsupport {

namespace {

constexpr char kSocket[] = "wayland-test";
constexpr int kOutside = 16;  // the strip of X screen beside the output

}  // namespace

// pixelW_ and pixelH_ are declared before x_, so they are set when the Xvfb screen is sized from
// them: width 1280 at scale 2 gives 2560 pixels and a screen 2576 wide. Each early return leaves
// ready_ false.
Weston::Weston(const std::string& shell, int scale, int width, int height)
    : pixelW_(width * scale), pixelH_(height * scale), x_(pixelW_ + kOutside, pixelH_) {
  if (!x_.ok()) return;
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/mirelto-weston-XXXXXX";
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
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
  // argv points into the strings of args, so args must not change from here until the exec.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The environment is built before fork: only async-signal-safe calls follow it.
  std::vector<std::string> env{"DISPLAY=" + x_.display(), "XDG_RUNTIME_DIR=" + runtimeDir_};
  // The names set above are skipped so that neither appears twice, and WAYLAND_DISPLAY so that an
  // outer session's socket name is not inherited.
  for (char** e = environ; *e; ++e) {
    const std::string inherited = *e;
    const std::string name = inherited.substr(0, inherited.find('='));
    if (name != "DISPLAY" && name != "XDG_RUNTIME_DIR" && name != "WAYLAND_DISPLAY") env.push_back(inherited);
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
    // _exit skips the exit handlers and stdio buffers copied from the test process.
    _exit(127);
  }
  if (pid_ < 0) return;
  const std::string ask = "WAYLAND_DISPLAY=" + std::string(kSocket) + " XDG_RUNTIME_DIR=" + runtimeDir_ +
                          " weston-info 2>/dev/null";
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    // WNOHANG returns 0 while Weston runs. Once it has exited this call reaps it, and pid_ is
    // cleared so the destructor cannot signal a reused process id.
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    // The socket file is checked first, which spares starting weston-info before there is anything
    // to connect to.
    if (std::filesystem::exists(runtimeDir_ + "/" + kSocket) && testsupport::shell(ask).find("xdg_wm_base") != std::string::npos) {
      ready_ = true;
      // The desktop shell's panel and background come from a client of their own, started
      // with the shell; a window mapped before them is placed as if there were no panel.
      if (shell == "desktop") std::this_thread::sleep_for(std::chrono::milliseconds(500));
      return;
    }
    // If the 30 seconds run out, ready_ stays false but pid_ is kept, so the destructor still
    // stops Weston.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// This body runs before x_ is destroyed, so Weston ends while its X server is still up. Waiting
// for it comes before deleting the folder it writes to.
Weston::~Weston() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (!runtimeDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(runtimeDir_, ec);
  }
}

// For a 2560 × 1440 output the pointer goes to (2568, 720), the middle of the outside strip, then
// to (1280, 720). The pauses give Weston time to handle each move.
void Weston::enterPointer() const {
  const std::string xdotool = "DISPLAY=" + x_.display() + " xdotool mousemove ";
  testsupport::shell(xdotool + std::to_string(pixelW_ + kOutside / 2) + " " + std::to_string(pixelH_ / 2) + " 2>/dev/null");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  testsupport::shell(xdotool + std::to_string(pixelW_ / 2) + " " + std::to_string(pixelH_ / 2) + " 2>/dev/null");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

std::vector<std::string> Weston::clientEnv() const {
  return {"WAYLAND_DISPLAY=" + std::string(kSocket), "XDG_RUNTIME_DIR=" + runtimeDir_, "DISPLAY=" + x_.display()};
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
