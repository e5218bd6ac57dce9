// The running level's file: when it is written, what goes into it, and the level's return on start-up.
#include <algorithm>

#include "game/events.h"
#include "game/game.h"
#include "game/log.h"
#include "game/sound.h"

namespace ui {

namespace {

store::SavedTally savedTally(const LevelTally& t) {
  store::SavedTally s;
  s.firstOfGame = t.firstOfGame;
  s.freeSolver = t.freeSolver;
  s.seconds = t.seconds;
  s.pointsWon = t.pointsWon;
  s.longestChain = t.longestChain;
  s.helps = t.helps;
  s.jokersUsed = t.jokersUsed;
  s.diamondsSetOff = t.diamondsSetOff;
  s.fusesPutOut = t.fusesPutOut;
  s.stonesExploded = t.stonesExploded;
  return s;
}

// An open tally of the saved level; a file without figures gives a fresh one, so that the level
// still counts, from its return on. Whether it began a game that file cannot tell: it is taken
// as not, which at worst leaves one game uncounted rather than counting one twice.
LevelTally restoredTally(const std::optional<store::SavedTally>& saved, int level) {
  LevelTally t;
  t.open = true;
  t.level = level;
  if (!saved) return t;
  t.firstOfGame = saved->firstOfGame;
  t.freeSolver = saved->freeSolver;
  t.seconds = saved->seconds;
  t.pointsWon = saved->pointsWon;
  t.longestChain = saved->longestChain;
  t.helps = saved->helps;
  t.jokersUsed = saved->jokersUsed;
  t.diamondsSetOff = saved->diamondsSetOff;
  t.fusesPutOut = saved->fusesPutOut;
  t.stonesExploded = saved->stonesExploded;
  return t;
}

}  // namespace

store::SavedLevel Game::savedLevel() const {
  store::SavedLevel s;
  s.level = level;
  s.game = gameId;
  s.rows = board.rows;
  s.cols = board.cols;
  s.moves = board.moves;
  s.resolvedPairs = board.resolvedPairs;
  s.totalPairs = board.totalPairs;
  s.score = board.score;
  s.multiplier = board.multiplier;
  s.assisted = board.assisted;
  s.activeStoneId = board.activeStoneId;
  s.lastFactor = board.lastFactor;
  s.stones.reserve(board.stones.size());
  for (const std::unique_ptr<mi::Stone>& st : board.stones) s.stones.push_back(*st);
  s.stack.reserve(board.stack.size() + 1);
  for (const std::unique_ptr<mi::Stone>& st : board.stack) s.stack.push_back(*st);
  s.obstacles = board.obstacles;
  s.history = board.history;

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

  s.timeLeft = timeLeft;
  s.timeTotal = timeTotal;
  s.lastTickSecond = lastTickSecond;
  s.dynamiteTimer = dynamiteTimer;
  s.undoGrace = undoGrace;
  s.hintIdA = hintIdA;
  s.hintIdB = hintIdB;
  s.hintTime = hintTime;
  s.movePending = movePending;
  s.waterAiming = waterAiming;
  s.autoActive = autoActive;
  s.autoPaid = autoPaid;
  s.autoTimer = autoTimer;
  s.autoStallTime = autoStallTime;
  s.dissolving = dissolving;
  s.rng = rng;
  // The figures gathered so far go with the level: it counts once, at its real end, whole.
  if (tally.open && tally.level == level) s.tally = savedTally(tally);
  return s;
}

void Game::installSavedLevel(const store::SavedLevel& s) {
  level = s.level;
  // 0 for a level saved before games were told apart: its results are entries of their own, as
  // every result was then, until the next new game.
  gameId = s.game;
  board.resize(s.rows, s.cols);
  board.clear();
  board.moves = s.moves;
  board.resolvedPairs = s.resolvedPairs;
  board.totalPairs = s.totalPairs;
  board.score = s.score;
  board.multiplier = s.multiplier;
  board.assisted = s.assisted;
  board.activeStoneId = s.activeStoneId;
  board.lastFactor = s.lastFactor;
  for (const mi::Stone& st : s.stones) board.addStone(st);
  for (const mi::Stone& st : s.stack) board.addToStack(st);
  for (const mi::Obstacle& o : s.obstacles) board.addObstacle(o);
  board.history = s.history;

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

  timeLeft = s.timeLeft;
  timeTotal = s.timeTotal;
  lastTickSecond = s.lastTickSecond;
  dynamiteTimer = s.dynamiteTimer;
  undoGrace = s.undoGrace;
  hintIdA = s.hintIdA;
  hintIdB = s.hintIdB;
  hintTime = s.hintTime;
  movePending = s.movePending;
  waterAiming = s.waterAiming;
  autoActive = s.autoActive;
  autoPaid = s.autoPaid;
  autoTimer = s.autoTimer;
  autoStallTime = s.autoStallTime;
  dissolving = s.dissolving;
  rng = s.rng;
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
