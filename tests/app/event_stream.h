// The game's event stream (MIRELTO_EVENTS) as a test reads it: waits for what happened, with the
// whole stream in the failure message.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "store/json.h"

namespace apptest {

class EventStream {
 public:
  using Match = std::function<bool(const doc::Value&)>;

  // The stream the game writes to `path`; give the game env().
  explicit EventStream(std::string path) : path_(std::move(path)) {}
  std::string env() const { return "MIRELTO_EVENTS=" + path_; }

  // Every whole line written so far, parsed (a line that is not JSON shows as Null).
  const std::vector<doc::Value>& all() const;
  // The count of events so far: a wait from it sees only what comes after this moment.
  size_t mark() const { return all().size(); }
  // The events named `name` from index `from` on.
  std::vector<doc::Value> named(const std::string& name, size_t from = 0) const;

  // Waits up to `timeout` seconds for an event named `name`, at index `from` or later, that
  // `match` accepts (any, without one). Returns it, or Null on timeout; `*index` gets its index.
  doc::Value waitFor(const std::string& name, double timeout, const Match& match = {}, size_t from = 0,
                     size_t* index = nullptr) const;

  // An input step the game must take: calls `send` (which returns whether it sent) and waits up to
  // `timeout` seconds for the game's event, `tries` times at most, as a loaded machine may lose an
  // input. An answer to an earlier try counts too. Returns the event, Null if none came.
  doc::Value sendUntil(const std::function<bool()>& send, const std::string& name, const Match& match,
                       int tries, double timeout, size_t* index = nullptr) const;

  // The window's id as xdotool takes it, once the game has told it; empty on timeout.
  std::string windowId(double timeout = 60) const;

  // The stream's last lines, for a failure's message.
  std::string tail(size_t lines = 60) const;

 private:
  std::string path_;
  mutable std::vector<doc::Value> events_;
  mutable std::string partial_;
  mutable long offset_ = 0;
};

// Matchers for waitFor.
EventStream::Match withText(const std::string& key, const std::string& value);
EventStream::Match withNumber(const std::string& key, double value);

}  // namespace apptest
