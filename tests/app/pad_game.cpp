// The game's own loop with a virtual pad under its own X server, driven from the test.
#include "tests/app/pad_game.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include "tests/support/guide_seen.h"

namespace apptest {

PadGame::PadGame() : x_(1024, 768), events_(tmp_.path() + "/events.jsonl") {
  std::filesystem::create_directories(dataDir());
  testsupport::markGuideSeen(dataDir());
  writeFile(dataDir() + "/settings.json", "{\"windowW\":640,\"windowH\":480}");
  writeFile(script(), "");
}

void PadGame::start(bool padAtStart, const std::vector<std::string>& more) {
  // Leak checking is off, as for the game itself: D-Bus keeps memory past SDL_Quit.
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::vector<std::string> env{"DISPLAY=" + x_.display(), "XDG_DATA_HOME=" + tmp_.path() + "/data",
                               "SDL_AUDIODRIVER=dummy", "MIRELTO_DEBUG=1", "MIRELTO_STATS", "MIRELTO_AUTOPLAY",
                               events_.env(),
                               // Under X alone, even when the tests run inside a Wayland session.
                               "WAYLAND_DISPLAY", "MIRELTO_PAD_SCRIPT=" + script(),
                               padAtStart ? "MIRELTO_PAD_AT_START=1" : "MIRELTO_PAD_AT_START",
                               "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"};
  env.insert(env.end(), more.begin(), more.end());
  game_ = std::make_unique<Child>(std::vector<std::string>{MIRELTO_BINARY_DIR "/tests/app/pad_probe"}, env,
                                  tmp_.path());
}

std::string PadGame::waitForWindow(double timeout) {
  // The window the game drew its first frame in: the id it reports is the one it keeps.
  window_ = events_.windowId(timeout);
  return window_;
}

bool PadGame::xdotool(const std::string& args) const {
  return testsupport::run("DISPLAY=" + x_.display() + " xdotool " + args) == 0;
}

bool PadGame::click(int x, int y) const {
  return xdotool("mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

bool PadGame::focus() const {
  const auto focused = withText("state", "focused");
  // A loaded machine may lose a request between the X server and the toolkit: ask again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const size_t from = events_.mark();
    std::string holder;
    if (testsupport::run("DISPLAY=" + x_.display() + " xdotool getwindowfocus -f", &holder) != 0) continue;
    if (std::strtoul(holder.c_str(), nullptr, 10) == std::strtoul(window_.c_str(), nullptr, 10)) {
      // X gave it the focus before: the game has said so, or says so once its moment is over.
      std::string said;
      for (const doc::Value& e : events_.named("window-state"))
        if (e["state"].text == "focused" || e["state"].text == "unfocused") said = e["state"].text;
      if (said == "focused" || events_.waitFor("window-state", 20, focused, from).kind != doc::Value::Null)
        return true;
      continue;
    }
    if (!xdotool("windowfocus --sync " + window_)) continue;
    if (events_.waitFor("window-state", 20, focused, from).kind != doc::Value::Null) return true;
  }
  return false;
}

bool PadGame::pad(const std::string& command) {
  const size_t from = events_.mark();
  std::ofstream(script(), std::ios::app) << command << "\n";
  const doc::Value done = events_.waitFor("probe", 60, withText("command", command), from);
  return done["ok"].kind == doc::Value::Bool && done["ok"].boolean;
}

std::string PadGame::seen() const {
  const std::string err = game_ ? game_->err() : std::string();
  return events_.tail() + "standard error (the end):\n" + err.substr(err.size() > 6000 ? err.size() - 6000 : 0);
}

// game_ is kept, so its standard error can still be read afterwards.
int PadGame::stop() {
  game_->signal(SIGTERM);
  return game_->wait(30);
}

}  // namespace apptest
