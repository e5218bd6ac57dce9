// The running level's file: when it is written, what goes into it, and the level's return on start-up.
#include <algorithm>

#include "game/events.h"
#include "game/game.h"
#include "game/log.h"
#include "game/sound.h"

namespace ui {

namespace {

// An open tally of the saved level; a file without figures gives a fresh one, so that the level
// still counts, from its return on. Whether it began a game that file cannot tell: it is taken
// as not, which at worst leaves one game uncounted rather than counting one twice.
LevelTally restoredTally(const std::optional<store::SavedTally>& saved, int level) {
  LevelTally t;
  if (saved) static_cast<store::SavedTally&>(t) = *saved;
  t.open = true;
  t.level = level;
  return t;
}

}  // namespace

store::SavedLevel Game::savedLevel() const {
  // The level state is one record, copied whole; the board's part follows from the board.
  store::SavedLevel s;
  static_cast<store::LevelState&>(s) = *this;
  store::recordBoard(board, &s);

  // A stone in the hand goes back where it was taken from, as if the move had not begun: the
  // snapshot its pick-up took is then the move that was never made, and goes too. Nothing else
  // can have taken its cells meanwhile, since only the hand places stones while it is full.
  const auto held = std::find_if(s.stones.begin(), s.stones.end(), [this](const mi::Stone& st) { return st.id == heldId; });
  if (heldId >= 0 && held != s.stones.end()) {
    mi::Stone back = *held;
    back.rotation = heldOrigRotation;
    if (heldFromStack) {
      // Its old place in the stack order is not kept; on top it is the first the player sees.
      s.stones.erase(held);
      back.inStack = true;
      s.stack.push_back(std::move(back));
    } else {
      back.row = heldOrigRow;
      back.col = heldOrigCol;
      *held = std::move(back);
    }
    if (!s.history.empty()) s.history.pop_back();
  }

  // The figures gathered so far go with the level: it counts once, at its real end, whole.
  if (tally.open && tally.level == level) s.tally = static_cast<const store::SavedTally&>(tally);
  return s;
}

void Game::installSavedLevel(const store::SavedLevel& s) {
  static_cast<store::LevelState&>(*this) = s;
  store::restoreBoard(s, &board);

  // What only the drawing or the hand had is gone; the board stands as it was left.
  particles.items.clear();
  tokens.clear();
  fireworks.stop();
  heldId = pressedId = -1;
  heldFromStack = pressActive = dragMoved = panning = false;
  centreCursor();
  attract = false;
  idleTime = 0;
  lostByTime = false;
  tally = restoredTally(s.tally, s.level);
  // The loss an undo could take back belonged to another level.
  tallyBeforeEnd.open = false;

  // The grid is the file's, whatever this window's size would give a new level; scrolling shows
  // what does not fit.
  recomputeBoardGeometry();
  screen = Playing;
  paused = true;
  saveDue = false;
  savedMark = saveMark();
}

bool Game::resumeSavedLevel() {
  store::SavedLevel saved;
  if (!store::loadLevel(&saved)) return false;
  installSavedLevel(saved);
  dbg("Level %d fortgesetzt, pausiert", level);
  logLevelReport(true);
  // The menu music started with the program; a paused level is silent until it goes on.
  sound::stopMusic();
  return true;
}

Game::SaveMark Game::saveMark() const {
  SaveMark m;
  m.level = level;
  m.moves = board.moves;
  m.score = board.score;
  m.history = board.history.size();
  m.stones = board.stones.size();
  m.stack = board.stack.size();
  m.obstacles = board.obstacles.size();
  m.fuses = static_cast<size_t>(std::count_if(board.stones.begin(), board.stones.end(), [](const std::unique_ptr<mi::Stone>& s) {
    return s->dynamite && s->fuseLeft > 0;
  }));
  m.timeTotal = timeTotal;
  return m;
}

void Game::saveRunningLevel() {
  if (screen != Playing || attract) return;
  store::saveLevel(savedLevel());
  saveDue = false;
  savedMark = saveMark();
}

void Game::saveSettledLevel() {
  if (screen != Playing || attract || paused) return;
  // A move is saved once its matches and chains are done: nothing pending, nothing vanishing, the
  // hand empty. Turning and falling stones are saved with their timers and go on after a return.
  if (movePending || !dissolving.empty() || heldId >= 0) return;
  if (saveDue || saveMark() != savedMark) saveRunningLevel();
}

void Game::persistRunningLevel() {
  saveRunningLevel();
  store::finishSavingLevel();
}

void Game::forgetRunningLevel() {
  if (attract) return;
  store::removeSavedLevel();
  saveDue = false;
  savedMark = SaveMark{};
}

}  // namespace ui
