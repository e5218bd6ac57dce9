// Another X client's window that takes the input focus from the game, as a second program would.
#pragma once

#include <string>

namespace apptest {

class FocusThief {
 public:
  explicit FocusThief(const std::string& display);  // maps its window and takes the focus
  ~FocusThief();
  FocusThief(const FocusThief&) = delete;
  FocusThief& operator=(const FocusThief&) = delete;

  bool ok() const { return dpy_ != nullptr; }
  void steal();

 private:
  void* dpy_ = nullptr;  // Display*, kept out of the header: Xlib's macros clash with GoogleTest
  unsigned long win_ = 0;
};

}  // namespace apptest
