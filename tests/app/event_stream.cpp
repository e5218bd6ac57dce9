// Reads the game's event stream as it grows.
#include "tests/app/event_stream.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace apptest {

// Methods here are const yet call this to catch up with the file, so the cache members are
// mutable. The returned reference is to the live cache: a later call may append to it and move its
// elements.
const std::vector<doc::Value>& EventStream::all() const {
  // Only what was added since the last look is read; a line still being written waits.
  FILE* f = std::fopen(path_.c_str(), "rb");
  // Without a file yet, or any more, the events already read still stand.
  if (!f) return events_;
  if (std::fseek(f, offset_, SEEK_SET) == 0) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
      partial_.append(buf, n);
      // Counts the bytes of an unfinished line too, since partial_ keeps them. Reading "1\n23"
      // yields event 1, leaves "23" and sets the offset to 4; a later "4\n" completes 234.
      offset_ += static_cast<long>(n);
    }
  }
  std::fclose(f);
  size_t at = 0;
  for (size_t nl; (nl = partial_.find('\n', at)) != std::string::npos; at = nl + 1)
    events_.push_back(doc::parse(partial_.substr(at, nl - at)));
  partial_.erase(0, at);
  return events_;
}

std::vector<doc::Value> EventStream::named(const std::string& name, size_t from) const {
  std::vector<doc::Value> found;
  const std::vector<doc::Value>& events = all();
  for (size_t i = from; i < events.size(); ++i)
    if (events[i]["event"].text == name) found.push_back(events[i]);
  return found;
}

doc::Value EventStream::waitFor(const std::string& name, double timeout, const Match& match, size_t from,
                                size_t* index) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
  // Kept across polls, so each event is tested once.
  size_t next = from;
  for (;;) {
    const std::vector<doc::Value>& events = all();
    for (; next < events.size(); ++next) {
      if (events[next]["event"].text != name || (match && !match(events[next]))) continue;
      if (index) *index = next;
      return events[next];
    }
    // Checked after the scan, so even a zero timeout looks at the stream once.
    if (std::chrono::steady_clock::now() >= end) return doc::Value{};
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

doc::Value EventStream::sendUntil(const std::function<bool()>& send, const std::string& name, const Match& match,
                                  int tries, double timeout, size_t* index) const {
  // Taken once, before the first send, so a late answer to an earlier try is still found.
  const size_t from = mark();
  for (int i = 0; i < tries; ++i) {
    // A failed send uses up a try without waiting.
    if (!send()) continue;
    doc::Value answer = waitFor(name, timeout, match, from, index);
    if (answer.kind != doc::Value::Null) return answer;
  }
  return {};
}

std::string EventStream::windowId(double timeout) const {
  // Under X11 the id is never 0; Wayland has none to give.
  const doc::Value w = waitFor("window", timeout, [](const doc::Value& e) { return e["id"].number > 0; });
  if (w.kind == doc::Value::Null) return {};
  char id[32];
  // Prints the double as plain digits, without fraction or exponent.
  std::snprintf(id, sizeof id, "%.0f", w["id"].number);
  return id;
}

std::string EventStream::tail(size_t lines) const {
  const std::vector<doc::Value>& events = all();
  std::string out = "event stream (" + std::to_string(events.size()) + " events), the last ones:\n";
  // Of 100 events with 60 lines asked, starts at 40; the test keeps the unsigned subtraction from
  // wrapping.
  for (size_t i = events.size() > lines ? events.size() - lines : 0; i < events.size(); ++i)
    out += events[i].dump() + "\n";
  return out;
}

EventStream::Match withText(const std::string& key, const std::string& value) {
  // Key and value are captured by copy, so the matcher can outlive the arguments. The kind check
  // keeps a non-string from matching by its text.
  return [key, value](const doc::Value& e) { return e[key].kind == doc::Value::String && e[key].text == value; };
}

EventStream::Match withNumber(const std::string& key, double value) {
  return [key, value](const doc::Value& e) { return e[key].kind == doc::Value::Number && e[key].number == value; };
}

}  // namespace apptest
