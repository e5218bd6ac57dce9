// Another X client's window that takes the input focus from the game, as a second program would.
#include "tests/app/focus_thief.h"

#include <X11/Xlib.h>

namespace apptest {

FocusThief::FocusThief(const std::string& display) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return;
  dpy_ = dpy;
  win_ = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 50, 50, 0, 0, 0);
  XMapWindow(dpy, win_);
  XSync(dpy, False);
  steal();
}

FocusThief::~FocusThief() {
  if (!dpy_) return;
  Display* dpy = static_cast<Display*>(dpy_);
  XDestroyWindow(dpy, win_);
  XCloseDisplay(dpy);
}

void FocusThief::steal() {
  Display* dpy = static_cast<Display*>(dpy_);
  XSetInputFocus(dpy, win_, RevertToParent, CurrentTime);
  XSync(dpy, False);
}

}  // namespace apptest
