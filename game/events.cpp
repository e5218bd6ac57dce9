// The event stream for scripts and tests.
#include "game/events.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace ui {

namespace {

using Clock = std::chrono::steady_clock;

// Opened once; a file that cannot be opened leaves the stream off. The start of the clock is
// taken here too, at the game's first look at the stream, which is the start of main.
struct Stream {
  int fd = -1;
  Clock::time_point start = Clock::now();
};

const Stream& stream() {
  static const Stream s = [] {
    Stream st;
    const char* path = std::getenv("MIRELTO_EVENTS");
    // Truncated: a script reads its own run. O_APPEND keeps lines from two threads whole.
    if (path && *path) st.fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    // A pipe (/dev/fd/N) whose reader has gone would end the game with SIGPIPE at the next line;
    // the write's error says the same without ending anything.
    if (st.fd >= 0) std::signal(SIGPIPE, SIG_IGN);
    return st;
  }();
  return s;
}

// Set once a write has failed: a reader that went away, a full disk. The game plays on untold.
std::atomic<bool> g_broken{false};

void writeLine(const std::string& line) {
  const int fd = stream().fd;
  size_t done = 0;
  while (done < line.size() && !g_broken) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) g_broken = true;
    else done += static_cast<size_t>(n);
  }
}

// A number as JSON: whole numbers without a point, others to six figures, which every figure of
// the stream fits (seconds to the millisecond for a game of a day); JSON has no infinities.
void appendNumber(std::string& out, double x) {
  char buf[32];
  if (!std::isfinite(x))
    std::snprintf(buf, sizeof buf, "null");
  else if (x == std::floor(x) && std::fabs(x) < 1e15)
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(x));
  else
    std::snprintf(buf, sizeof buf, "%.6g", x);
  out += buf;
}

}  // namespace

bool eventsOn() { return stream().fd >= 0; }

Event::Event(const char* name) : on_(eventsOn()) {
  if (!on_) return;
  const double t = std::chrono::duration<double>(Clock::now() - stream().start).count();
  line_ = "{\"event\":";
  line_ += doc::string(name).dump();
  line_ += ",\"t\":";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", t);
  line_ += buf;
}

Event::~Event() {
  if (!on_) return;
  line_ += "}\n";
  writeLine(line_);
}

Event& Event::member(const char* key) {
  line_ += ',';
  line_ += doc::string(key).dump();
  line_ += ':';
  return *this;
}

Event& Event::add(const char* key, double x) {
  if (on_) appendNumber(member(key).line_, x);
  return *this;
}

Event& Event::add(const char* key, bool b) {
  if (on_) member(key).line_ += b ? "true" : "false";
  return *this;
}

Event& Event::add(const char* key, const char* text) {
  if (on_) member(key).line_ += doc::string(text ? text : "").dump();
  return *this;
}

Event& Event::add(const char* key, const doc::Value& v) {
  if (on_) member(key).line_ += v.dump();
  return *this;
}

}  // namespace ui
