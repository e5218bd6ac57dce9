// One game under its own Xvfb server and data folder, driven from outside with xdotool.
#include "tests/app/session.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace apptest {

namespace {

const std::string kGame = MIRELTO_BINARY_DIR "/app/mirelto";

}  // namespace

GameSession::GameSession(int screenW, int screenH, int windowW, int windowH)
    : x_(screenW, screenH), events_(tmp_.path() + "/events.jsonl") {
  std::filesystem::create_directories(tmp_.path() + "/data/Mirelto");
  if (windowW > 0)
    writeFile(settingsPath(), "{\"windowW\":" + std::to_string(windowW) + ",\"windowH\":" + std::to_string(windowH) + "}");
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

std::vector<std::string> GameSession::lines(const std::string& prefix) const { return linesOf(game_->err(), prefix); }

std::string GameSession::waitForLine(const std::string& prefix, size_t already, double timeout) const {
  return waitForLineOf(*game_, prefix, already, timeout);
}

int GameSession::stop(double timeout) {
  game_->signal(SIGTERM);
  return game_->wait(timeout);
}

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
  return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 6);
}

}  // namespace apptest
