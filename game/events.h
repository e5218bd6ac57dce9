// The event stream for scripts and tests: one JSON object a line, in the file MIRELTO_EVENTS names.
//
// Every line has "event" (its name) and "t" (seconds since the game started, monotonic); the
// other members depend on the event and are listed in the README. The debug log says the same
// things in German for people; this stream is the stable one, for programs.
#pragma once

#include <string>

#include "store/json.h"

namespace ui {

// True when MIRELTO_EVENTS names a file, decided once at the first call.
bool eventsOn();

// Builds one event and writes it as one line when it goes out of scope. While the stream is off
// nothing is built, so an event costs a test of one flag. Safe from any thread: a line is one write.
class Event {
 public:
  explicit Event(const char* name);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  Event& add(const char* key, double x);
  Event& add(const char* key, int x) { return add(key, static_cast<double>(x)); }
  Event& add(const char* key, bool b);
  Event& add(const char* key, const char* text);
  Event& add(const char* key, const std::string& text) { return add(key, text.c_str()); }
  Event& add(const char* key, const doc::Value& v);

 private:
  Event& member(const char* key);

  bool on_ = false;
  std::string line_;
};

}  // namespace ui
