// Level lifecycle: building a level with its clock and fly-in, and ending it as won or lost.
#include "game/game.h"

#include <algorithm>
#include <cmath>

#include "core/generator.h"
#include "game/events.h"
#include "game/log.h"
#include "game/sound.h"
#include "game/util.h"

namespace ui {

void Game::startLevel(int n) {
  level = std::max(n, 1);
  // The demonstration's levels are no step of the player's run.
  if (!attract) dueLevel = 0;
  openTally();

  dissolving.clear();
  particles.items.clear();
  tokens.clear();
  fireworks.stop();

  movePending = false;
  heldId = -1;
  hintIdA = hintIdB = -1;
  hintTime = 0;
  autoPaid = false;
  if (!attract) autoActive = false;
  board.assisted = attract;
  waterAiming = false;
  paused = false;
  lostByTime = false;
  lastTickSecond = -1;
  dynamiteTimer = 10 + 15 * frand(rng);

  const int count = mi::stonesForLevel(level);
  const auto [rows, cols] = boardSizeFor(level);
  board.resize(rows, cols);
  // The generator starts from a cleared board; the points belong to the game, not the level.
  const int score = board.score;
  mi::generate(board, count, level, rng);
  board.score = score;
  recomputeBoardGeometry();
  centreCursor();

  const double total = std::max(30.0, 10.0 * static_cast<double>(board.stones.size() + board.stack.size()));
  timeLeft = timeTotal = total;

  logLevelReport(false);

  initIntroAnimation();
  screen = Playing;
  sound::startMusic(level);
  // Written at the end of the frame, after the callers that charge or reset the points.
  saveDue = !attract;
}

void Game::logLevelReport(bool resumed) {
  dbg("Level %d: %dx%d, %zu Steine auf dem Brett, %zu im Stapel, Punkte %d, %.0fs", level, board.rows, board.cols,
      board.stones.size(), board.stack.size(), board.score, timeLeft);
  const bool streamed = eventsOn();
  doc::Value stones = doc::array();
  for (const std::unique_ptr<mi::Stone>& s : board.stones) {
    const int a = s->pips.empty() ? 1 : s->pips[0];
    const int b = s->pips.size() > 1 ? s->pips[1] : a;
    dbg("  Stein %d: %d|%d auf (%d,%d) Lage %d%s%s", s->id, a, b, s->row, s->col, s->rotation,
        s->joker ? " JOKER" : "", s->fixed ? " KETTE" : "");
    if (!streamed) continue;
    doc::Value o = doc::object();
    o.members["id"] = doc::number(s->id);
    o.members["pips"] = doc::array();
    o.members["pips"].items = {doc::number(a), doc::number(b)};
    o.members["row"] = doc::number(s->row);
    o.members["col"] = doc::number(s->col);
    o.members["rotation"] = doc::number(s->rotation);
    o.members["joker"] = doc::boolean(s->joker);
    o.members["chained"] = doc::boolean(s->fixed);
    stones.items.push_back(std::move(o));
  }
  dbg("  Feldgroesse %.1f, Brett bei (%.0f,%.0f)", cell, boardX, boardY);
  Event("level")
      .add("level", level)
      .add("resumed", resumed)
      .add("paused", paused)
      .add("demo", attract)
      .add("rows", board.rows)
      .add("cols", board.cols)
      .add("stack", static_cast<int>(board.stack.size()))
      .add("score", board.score)
      .add("clock", timeLeft)
      .add("cell", cell)
      .add("boardX", boardX)
      .add("boardY", boardY)
      .add("stones", stones);
}

void Game::recordResult() {
  // Before the result is paid: a level that could come back after it would pay it twice.
  forgetRunningLevel();
  // A level the demonstration played is no result of the player's: it must neither enter the
  // highscores nor unlock the checkpoints up to its level.
  if (!attract) store::recordScore(board.score, level, gameId);
}

// [SECTION] Continuing

bool Game::continuable() const { return dueLevel > 0 || savedMark.level > 0; }

void Game::continueGame() {
  if (dueLevel > 0) {
    startNextLevel();
    return;
  }
  if (savedMark.level <= 0) return;
  // The file, not what the controller still holds: one way back after a quit and after a restart
  // alike, and the demonstration may have played on the board since.
  if (!resumeSavedLevel()) {
    savedMark = SaveMark{};
    return;
  }
  // The player asked to go on: the level is not left waiting behind the pause.
  togglePause();
}

void Game::startNextLevel() {
  const int next = dueLevel > 0 ? dueLevel : level + 1;
  sound::play(audio::Sfx::NextLevel);
  store::saveMaxLevel(next);
  startLevel(next);  // keeps the points
}

void Game::leaveWonLevel() {
  dueLevel = level + 1;
  backToMenu();
}

void Game::endLevelWon() {
  dbg("gewonnen: Level %d mit %d Punkten in %d Zuegen", level, board.score, board.moves);
  Event("won").add("level", level).add("score", board.score).add("moves", board.moves).add("demo", attract);
  screen = Won;
  autoActive = false;
  board.assisted = attract;
  sound::stopMusic();
  sound::play(audio::Sfx::Fanfare);
  fireworks.start(board.score);
  recordResult();
  closeTally(LevelEnd::Won);
}

void Game::endLevelLost(bool timeUp) {
  dbg("verloren: Level %d, %s, %d Punkte", level, timeUp ? "Zeit abgelaufen" : "kein Zug mehr", board.score);
  Event("lost").add("level", level).add("reason", timeUp ? "time" : "stuck").add("score", board.score).add("demo", attract);
  lostByTime = timeUp;
  screen = GameOver;
  sound::stopMusic();
  sound::play(audio::Sfx::Lost);
  recordResult();
  closeTally(timeUp ? LevelEnd::LostTime : LevelEnd::LostStuck);
}

void Game::initIntroAnimation() {
  // Its own engine, seeded from the level number: a level always flies in the same way and
  // the game's engine is left alone.
  std::mt19937 fly(static_cast<std::mt19937::result_type>(level) * 1337u);
  for (std::size_t i = 0; i < board.stones.size(); ++i) {
    mi::Stone& s = *board.stones[i];
    s.dropTime = 1.0;
    s.dropDelay = 0.12 * static_cast<double>(i);
    const int side = static_cast<int>(std::floor(4 * frand(fly))) % 4;
    const double v = frand(fly) - 0.5;
    const StoneRect r = stoneRect(*this, s);
    switch (side) {
      case 0: s.flyFromX = -3 * cell; s.flyFromY = r.top + 2 * cell * v; break;
      case 1: s.flyFromX = viewW + 2 * cell; s.flyFromY = r.top + 2 * cell * v; break;
      case 2: s.flyFromX = r.left + 2 * cell * v; s.flyFromY = -3 * cell; break;
      default: s.flyFromX = r.left + 2 * cell * v; s.flyFromY = viewH + 2 * cell; break;
    }
  }
}

}  // namespace ui
