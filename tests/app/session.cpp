// One game under its own Xvfb server and data folder, driven from outside with xdotool.
#include "tests/app/session.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include "tests/support/guide_seen.h"

namespace apptest {

namespace {

const std::string kGame = MIRELTO_BINARY_DIR "/app/mirelto";

// How long one try of a step waits for the game's word. The game takes an input within a frame,
// a tenth of a second when calm; the rest is room for a machine loaded on every core.
constexpr double kStepWait = 10;

}  // namespace

GameSession::GameSession(int screenW, int screenH, int windowW, int windowH)
    : x_(screenW, screenH), events_(tmp_.path() + "/events.jsonl") {
  std::filesystem::create_directories(tmp_.path() + "/data/Mirelto");
  testsupport::markGuideSeen(tmp_.path() + "/data/Mirelto");
  if (windowW > 0)
    writeFile(settingsPath(),
              "{\"windowW\":" + std::to_string(windowW) + ",\"windowH\":" + std::to_string(windowH) + "}");
}

void GameSession::start(const std::vector<std::string>& env) {
  // Leak checking is off in the game: D-Bus keeps memory after SDL_Quit through libraries SDL has
  // already unloaded.
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::vector<std::string> full{"DISPLAY=" + x_.display(), "XDG_DATA_HOME=" + tmp_.path() + "/data",
                                "SDL_AUDIODRIVER=dummy", "MIRELTO_DEBUG=1", "MIRELTO_STATS", "MIRELTO_AUTOPLAY",
                                events_.env(),
                                // Under X alone, even when the tests run inside a Wayland session.
                                "WAYLAND_DISPLAY",
                                "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"};
  // A later entry of the same name wins.
  for (const std::string& mine : env) {
    const std::string name = mine.substr(0, mine.find('='));
    std::erase_if(full, [&](const std::string& e) { return e.substr(0, e.find('=')) == name; });
    full.push_back(mine);
  }
  game_ = std::make_unique<Child>(std::vector<std::string>{kGame}, full, tmp_.path());
}

std::string GameSession::waitForWindow(double timeout) {
  // The window the game drew its first frame in: the id it reports is the one it keeps.
  window_ = events_.windowId(timeout);
  return window_;
}

bool GameSession::xdotool(const std::string& args) const {
  return testsupport::run("DISPLAY=" + x_.display() + " xdotool " + args) == 0;
}

bool GameSession::click(int x, int y) const {
  return xdotool("mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

bool GameSession::key(const std::string& keys) const {
  return xdotool("windowfocus --sync " + window_ + " key --clearmodifiers " + keys);
}

doc::Value GameSession::step(const std::string& what, const std::function<bool()>& send, const std::string& event,
                             const EventStream::Match& match, int tries) {
  int i = 0;
  const auto sent = [&] {
    fault_ = what + ": the game told no \"" + event + "\" (try " + std::to_string(++i) + ")";
    if (send()) return true;
    fault_ = what + ": xdotool failed (try " + std::to_string(i) + ")";
    // A server busy with other clients may refuse a moment; the next try comes a little later.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return false;
  };
  doc::Value answer = events_.sendUntil(sent, event, match, tries, kStepWait);
  if (told(answer)) fault_.clear();
  return answer;
}

bool GameSession::clickTaken(int x, int y, int tries) {
  char what[64];
  std::snprintf(what, sizeof what, "click at (%d, %d)", x, y);
  return told(step(what, [&] { return click(x, y); }, "press", withNumber("button", 1), tries));
}

bool GameSession::keyTaken(const std::string& keys, const std::string& name, int tries) {
  return told(step("key " + keys, [&] { return key(keys); }, "key", withText("key", name), tries));
}

bool GameSession::pointTo(int x, int y, int tries) {
  char what[64];
  std::snprintf(what, sizeof what, "pointer to (%d, %d)", x, y);
  const std::string args = "mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y);
  const EventStream::Match there = [x, y](const doc::Value& e) { return e["x"].number == x && e["y"].number == y; };
  return told(step(what, [&] { return xdotool(args); }, "pointer", there, tries));
}

bool GameSession::focus(int tries) {
  for (int i = 1; i <= tries; ++i) {
    std::string x;
    const bool mine = testsupport::run("DISPLAY=" + x_.display() + " xdotool getwindowfocus", &x) == 0 &&
                      x.substr(0, x.find('\n')) == window_;
    size_t last = 0;  // the game's last word on its focus, and where it is
    std::string state;
    const std::vector<doc::Value>& all = events_.all();
    for (size_t at = 0; at < all.size(); ++at) {
      const std::string& s = all[at]["state"].text;
      if (all[at]["event"].text == "window-state" && (s == "focused" || s == "unfocused")) {
        state = s;
        last = at;
      }
    }
    if (mine && state == "focused") return true;
    size_t from = events_.mark();
    if (!mine && state == "focused") {
      // X has moved the focus and the game has not told it yet: given back now, the toolkit would
      // drop both changes unseen and never tell the focus this waits for.
      if (!told(events_.waitFor("window-state", kStepWait, withText("state", "unfocused"), last + 1))) {
        fault_ = "focus: the game never told the focus it lost (try " + std::to_string(i) + ")";
        continue;
      }
      from = events_.mark();
    }
    if (!mine && !xdotool("windowfocus --sync " + window_)) {
      fault_ = "focus: xdotool failed (try " + std::to_string(i) + ")";
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      continue;
    }
    if (told(events_.waitFor("window-state", kStepWait, withText("state", "focused"), from))) {
      fault_.clear();
      return true;
    }
    fault_ = "focus: the game told no focus (try " + std::to_string(i) + ")";
  }
  return false;
}

std::string GameSession::seen() const {
  std::string out = fault_.empty() ? "" : fault_ + "\n";
  out += events_.tail();
  if (game_) {
    // The diagnostics last written, where a sanitizer or a failed call shows.
    const std::string err = game_->err();
    out += "standard error, its end:\n" + (err.size() > 3000 ? err.substr(err.size() - 3000) : err);
  }
  return out;
}

std::vector<std::string> GameSession::lines(const std::string& prefix) const { return linesOf(game_->err(), prefix); }

// Callers take lines(prefix).size() before they act and pass it as `already`, so an older line
// does not end the wait.
std::string GameSession::waitForLine(const std::string& prefix, size_t already, double timeout) const {
  return waitForLineOf(*game_, prefix, already, timeout);
}

// Returns the raw wait status, to be read with WIFEXITED and its kin.
int GameSession::stop(double timeout) {
  game_->signal(SIGTERM);
  return game_->wait(timeout);
}

// The marks are tried in list order, so the excerpt of up to 2000 characters starts at the first
// mark that occurs, not necessarily at the earliest trouble in the text.
std::string sanitizerReport(const std::string& err) {
  for (const char* mark : {"ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer", "abgestuerzt"}) {
    const size_t at = err.find(mark);
    if (at != std::string::npos) return err.substr(at, 2000);
  }
  return {};
}

long residentKb(pid_t pid) {
  const std::string status = readFile("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find("VmRSS:");
  // The 6 skips "VmRSS:"; atol passes over the blanks and stops before the unit. Without such a
  // line the result is -1.
  return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 6);
}

}  // namespace apptest
