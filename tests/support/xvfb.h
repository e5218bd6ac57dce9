// A private Xvfb server for tests that open windows, so tests never need the developer's display.
#pragma once

#include <string>

#include <sys/types.h>

namespace testsupport {

class Xvfb {
 public:
  // Starts Xvfb on a free display number with one screen of the given size.
  explicit Xvfb(int width = 1920, int height = 1080);
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool ok() const { return pid_ > 0 && !display_.empty(); }
  const std::string& display() const { return display_; }  // for example ":5"
  // Sets DISPLAY in this process's environment so SDL and child processes find the server, and
  // unsets WAYLAND_DISPLAY so that they use it even inside a Wayland session.
  void exportDisplay() const;

 private:
  pid_t pid_ = -1;
  std::string display_;
  ino_t socket_ = 0;  // the server's socket file, told apart from one a later server makes

};

}  // namespace testsupport
