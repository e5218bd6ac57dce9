// Help actions bought with points: undo, hint, retry, ten seconds, water, the solver; and pause.
#include <algorithm>
#include <cstdlib>

#include "game/events.h"
#include "game/game.h"
#include "game/log.h"
#include "game/sound.h"

namespace ui {

namespace {

constexpr int kUndoPrice = 50;
constexpr int kHintPrice = 250;
constexpr int kRetryPrice = 100;
constexpr int kTimePrice = 500;
constexpr int kWaterPrice = 250;
constexpr int kSolverPrice = 1000;

}  // namespace

void Game::performUndo() {
  if (board.score < kUndoPrice || board.history.empty() || board.hasAnyAnimating() || !dissolving.empty()) return;
  // A level the clock ended stays lost: an undo would buy a clock that never runs out again.
  if (screen == GameOver && lostByTime) return;
  const unsigned long long serial = board.history.back().serial;
  movePending = false;
  heldId = -1;
  if (board.undo()) {
    undoGrace = 5.0;
    // Charged against the restored points: the undone move's points go with it, or the same
    // scoring move made and undone again would earn without end.
    board.score = std::max(0, board.score - kUndoPrice);
    sound::play(audio::Sfx::Rotate);
    // The game-over screen's undo takes the loss back: the level goes on and counts at its real end.
    if (screen == GameOver) reopenTally();
    restoreTally(serial);
    countHelp(store::HelpUndo, kUndoPrice);
  }
}

void Game::performHint() {
  if (board.score < kHintPrice || board.hasAnyAnimating() || !dissolving.empty()) return;
  int a = -1, b = -1;
  if (!findHintPair(&a, &b)) return;
  board.score = std::max(0, board.score - kHintPrice);
  hintIdA = a;
  hintIdB = b;
  hintTime = 3.0;
  sound::play(audio::Sfx::Pick);
  countHelp(store::HelpHint, kHintPrice);
}

void Game::performRetry() {
  if (board.score < kRetryPrice) return;
  const int points = board.score;
  // Bought in the level it gives up; after a loss that level is counted already, and the
  // purchase goes with the level it starts.
  const bool givingUp = counting();
  if (givingUp) {
    countHelp(store::HelpRetry, kRetryPrice);
    closeTally(LevelEnd::GivenUp);
  }
  startLevel(level);
  board.score = points - kRetryPrice;
  if (!givingUp) countHelp(store::HelpRetry, kRetryPrice);
}

void Game::performBuyTime() {
  if (board.score < kTimePrice) return;
  board.score -= kTimePrice;
  timeLeft += 10;
  timeTotal += 10;
  countHelp(store::HelpTime, kTimePrice);
  addToken(0.5 * viewW, 0.75 * viewH, "+10s", 0x4caf50, 1.2);
}

void Game::performWater() {
  std::vector<mi::Stone*> burning;
  for (const std::unique_ptr<mi::Stone>& s : board.stones)
    if (s->dynamite && s->fuseLeft > 0) burning.push_back(s.get());
  if (burning.empty() || board.score < kWaterPrice) return;
  board.score -= kWaterPrice;
  countHelp(store::HelpWater, kWaterPrice);
  if (burning.size() == 1) {
    burning[0]->dynamite = false;
    burning[0]->fuseLeft = 0;
    sound::play(audio::Sfx::Drop);
    if (counting()) ++tally.fusesPutOut;
  } else {
    // The player's next click on a stone decides which fuse; paid either way.
    waterAiming = true;
  }
}

void Game::toggleAuto() {
  if (autoActive) {
    // assisted stays: the rest of the level scores nothing once the solver has played.
    autoActive = false;
    autoTimer = 0;
    return;
  }
  static const bool freePlay = std::getenv("MIRELTO_AUTOPLAY") != nullptr;
  autoTimer = 0;
  if (freePlay) {
    autoActive = autoPaid = true;
    // What the free solver plays is no result of the player's: the level will count for nothing.
    if (counting()) tally.freeSolver = true;
  } else if (autoPaid) {
    autoActive = true;
    board.assisted = true;
  } else if (board.score >= kSolverPrice) {
    board.assisted = true;
    board.score -= kSolverPrice;
    autoActive = autoPaid = true;
    countHelp(store::HelpSolver, kSolverPrice);
  }
}

void Game::togglePause(const char* cause) {
  if (screen != Playing) return;
  paused = !paused;
  Event(paused ? "pause" : "resume").add("cause", cause).add("clock", timeLeft);
  if (!paused) {
    sound::startMusic(level);
    return;
  }
  dropHeldStone();
  pressActive = false;
  dragMoved = panning = false;
  pressedId = -1;
  sound::stopMusic();
  // A paused game is often the last thing before the player leaves, or the system ends it.
  saveRunningLevel();
}

void Game::pauseForFocusLoss(const char* cause) {
  // The demonstration plays for onlookers and has no clock to protect.
  if (screen != Playing || paused || attract) return;
  dbg("automatische Pause (%s), Uhr %.1fs", cause, timeLeft);
  togglePause(cause);
}

}  // namespace ui
