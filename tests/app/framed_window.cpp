// The X server's view of the game's window, read with Xlib (kept apart: its macros clash with gtest).
#include "tests/app/framed_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace apptest {

namespace {

// Xlib's own handler ends the process on any error; a window that is gone must fail the test
// that asked about it instead.
bool g_failed = false;

int noteError(Display*, XErrorEvent*) {
  g_failed = true;
  return 0;
}

// Up to `n` 32-bit items of a window property, as the longs Xlib hands them out; the count read.
unsigned long readProperty(Display* dpy, Window win, const char* name, Atom kind, long* out, long n) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, win, XInternAtom(dpy, name, False), 0, n, False, kind, &type, &format, &count,
                         &after, &data) != Success || !data || format != 32)
    count = 0;
  for (unsigned long i = 0; i < count; ++i) out[i] = reinterpret_cast<const long*>(data)[i];
  if (data) XFree(data);
  return count;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Framed& f) {
  if (!f.known) return os << "window unknown to the server";
  return os << "client at " << f.x << "," << f.y << ", frame left " << f.left << " right " << f.right
            << " top " << f.top << " bottom " << f.bottom;
}

Framed framedWindow(const std::string& id) {
  Framed f;
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return f;
  g_failed = false;
  XErrorHandler previous = XSetErrorHandler(noteError);
  const Window win = std::stoul(id);
  Window child = 0;
  const bool placed = XTranslateCoordinates(dpy, win, DefaultRootWindow(dpy), 0, 0, &f.x, &f.y, &child);
  long e[4] = {0, 0, 0, 0};
  if (readProperty(dpy, win, "_NET_FRAME_EXTENTS", XA_CARDINAL, e, 4) == 4) {
    f.left = e[0];
    f.right = e[1];
    f.top = e[2];
    f.bottom = e[3];
  }
  XSync(dpy, False);
  f.known = placed && !g_failed;
  XSetErrorHandler(previous);
  XCloseDisplay(dpy);
  return f;
}

bool windowManagerRuns() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return false;
  long check = 0;
  const bool found = readProperty(dpy, DefaultRootWindow(dpy), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &check, 1) == 1;
  XCloseDisplay(dpy);
  return found;
}

std::ostream& operator<<(std::ostream& os, const WindowNotice& n) {
  static const char* const kNames[] = {"mapped", "unmapped", "destroyed"};
  return os << kNames[n.kind] << " " << n.window;
}

RootWatch::RootWatch() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return;
  XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
  // The selection counts only once the server has it: before the game is started.
  XSync(dpy, False);
  display_ = dpy;
}

RootWatch::~RootWatch() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

const std::vector<WindowNotice>& RootWatch::notices() {
  Display* dpy = static_cast<Display*>(display_);
  if (!dpy) return notices_;
  XSync(dpy, False);
  while (XPending(dpy) > 0) {
    XEvent ev;
    XNextEvent(dpy, &ev);
    // Substructure notices come for the root's children only: the top-level windows.
    if (ev.type == MapNotify)
      notices_.push_back({WindowNotice::Mapped, ev.xmap.window});
    else if (ev.type == UnmapNotify)
      notices_.push_back({WindowNotice::Unmapped, ev.xunmap.window});
    else if (ev.type == DestroyNotify)
      notices_.push_back({WindowNotice::Destroyed, ev.xdestroywindow.window});
  }
  return notices_;
}

}  // namespace apptest
