// The game's own loop with a virtual pad under its own X server, driven from the test.
#include "tests/app/pad_game.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace apptest {

// The settings file is written before start() so that the game can find its 640x480 window size
// there; the 1024x768 screen leaves room around it.
PadGame::PadGame() : x_(1024, 768) {
  std::filesystem::create_directories(dataDir());
  writeFile(dataDir() + "/settings.json", "{\"windowW\":640,\"windowH\":480}");
  writeFile(script(), "");
}

void PadGame::start(bool padAtStart, const std::vector<std::string>& more) {
  // Leak checking is off, as for the game itself: D-Bus keeps memory past SDL_Quit.
  const char* asan = std::getenv("ASAN_OPTIONS");
  // detect_leaks=0 comes after any inherited ASAN_OPTIONS, as the later setting wins.
  std::vector<std::string> env{"DISPLAY=" + x_.display(), "XDG_DATA_HOME=" + tmp_.path() + "/data",
                               "SDL_AUDIODRIVER=dummy", "MIRELTO_DEBUG=1", "MIRELTO_STATS", "MIRELTO_AUTOPLAY",
                               "MIRELTO_PAD_SCRIPT=" + script(),
                               padAtStart ? "MIRELTO_PAD_AT_START=1" : "MIRELTO_PAD_AT_START",
                               "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"};
  env.insert(env.end(), more.begin(), more.end());
  game_ = std::make_unique<Child>(std::vector<std::string>{MIRELTO_BINARY_DIR "/tests/app/pad_probe"}, env,
                                  tmp_.path());
}

// Polls for up to 30 s but gives up early once the game has exited. The id stays in window_, which
// click() and focus() use, so call this before them.
std::string PadGame::waitForWindow() {
  waitUntil(30, [&] {
    window_ = xdotool("search --onlyvisible --name '^Mirelto$'");
    // xdotool prints one id per line and the first is kept; empty output stays empty and keeps the
    // wait going.
    window_ = window_.substr(0, window_.find('\n'));
    return !window_.empty() || !game_->running();
  });
  return window_;
}

std::string PadGame::xdotool(const std::string& args) const {
  return shell("DISPLAY=" + x_.display() + " xdotool " + args + " 2>/dev/null");
}

void PadGame::click(int x, int y) const {
  xdotool("mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

void PadGame::focus() const {
  xdotool("windowfocus --sync " + window_);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

bool PadGame::pad(const std::string& command) {
  // Counted before the command is written, or a quick answer would be taken for an old one. With 3
  // probe lines so far, the wait is for a fourth.
  const size_t before = lines("[probe] ").size();
  // The temporary stream closes at the end of the statement, which flushes the command before the
  // wait begins.
  std::ofstream(script(), std::ios::app) << command << "\n";
  return waitForLine("[probe] ", before, 15) == "[probe] erledigt: " + command;
}

std::vector<std::string> PadGame::lines(const std::string& prefix) const { return linesOf(game_->err(), prefix); }

std::string PadGame::waitForLine(const std::string& prefix, size_t already, double timeout) const {
  return waitForLineOf(*game_, prefix, already, timeout);
}

// game_ is kept, so its standard error can still be read afterwards.
int PadGame::stop() {
  game_->signal(SIGTERM);
  return game_->wait(30);
}

}  // namespace apptest
