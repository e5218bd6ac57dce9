// Statistics: the figures of the player's level, gathered while it runs and added at its end.
#include <algorithm>
#include <cmath>

#include "game/game.h"

namespace ui {

void Game::startGame(int n) {
  closeTally(LevelEnd::GivenUp);
  // A new game starts from nothing, whatever the last one left; it takes the records' next place.
  board.score = 0;
  gameId = store::newGameId();
  newGamePending = true;
  startLevel(n);
}

bool Game::counting() const { return tally.open && !attract; }

void Game::openTally() {
  // A level the solver restarts is still the same level, with the figures gathered so far.
  if (attract || tally.open) return;
  tally = LevelTally{};
  tally.open = true;
  tally.level = level;
  tally.firstOfGame = newGamePending;
  newGamePending = false;
}

void Game::closeTally(LevelEnd end) {
  if (!counting()) return;
  // The level's file goes before its figures are written: a level that could come back after
  // being counted would count twice. A level given up for a retry or a new game is replaced in
  // the file only at the end of the frame.
  forgetRunningLevel();
  statsBeforeEnd = stats;
  tallyBeforeEnd = tally;
  const LevelTally t = tally;
  tally.open = false;
  if (t.freeSolver) {
    // No result of the player's; a game it opened counts with the next level of the game.
    if (t.firstOfGame) newGamePending = true;
    return;
  }

  store::Stats& s = stats;
  using store::addCapped;
  if (t.firstOfGame) s.gamesStarted = addCapped(s.gamesStarted, 1);
  s.levelsPlayed = addCapped(s.levelsPlayed, 1);
  switch (end) {
    case LevelEnd::Won: s.levelsWon = addCapped(s.levelsWon, 1); break;
    case LevelEnd::LostTime: s.levelsLostTime = addCapped(s.levelsLostTime, 1); break;
    case LevelEnd::LostStuck: s.levelsLostStuck = addCapped(s.levelsLostStuck, 1); break;
    case LevelEnd::GivenUp: s.levelsGivenUp = addCapped(s.levelsGivenUp, 1); break;
  }
  s.streak = end == LevelEnd::Won ? addCapped(s.streak, 1) : 0;
  s.bestStreak = std::max(s.bestStreak, s.streak);
  // Held at what the statistics' loader takes, or the next start would drop the whole figure.
  s.playSeconds = std::min(s.playSeconds + t.seconds, store::kMaxPlaySeconds);
  s.bestLevelPoints = std::max(s.bestLevelPoints, t.pointsWon);
  s.longestChain = std::max(s.longestChain, t.longestChain);
  for (int h = 0; h < store::kHelpCount; ++h) {
    s.helps[h].bought = addCapped(s.helps[h].bought, t.helps[h].bought);
    s.helps[h].points = addCapped(s.helps[h].points, t.helps[h].points);
  }
  s.jokersUsed = addCapped(s.jokersUsed, t.jokersUsed);
  s.diamondsSetOff = addCapped(s.diamondsSetOff, t.diamondsSetOff);
  s.fusesPutOut = addCapped(s.fusesPutOut, t.fusesPutOut);
  s.stonesExploded = addCapped(s.stonesExploded, t.stonesExploded);

  if (store::LevelFigures* row = store::levelRow(s, t.level)) {
    row->played = addCapped(row->played, 1);
    if (end == LevelEnd::Won) {
      row->won = addCapped(row->won, 1);
      // The bought solver plays with the clock stopped: its moves and time are not the player's.
      if (t.helps[store::HelpSolver].bought == 0) {
        const int seconds = static_cast<int>(std::max(0.0, timeLeft));
        row->fewestMoves = row->fewestMoves < 0 ? board.moves : std::min(row->fewestMoves, board.moves);
        row->mostTimeLeft = std::max(row->mostTimeLeft, seconds);
      }
    }
  }
  store::saveStats(s);
}

void Game::reopenTally() {
  // Only the end just counted can be taken back, and only once.
  if (attract || tally.open || !tallyBeforeEnd.open) return;
  stats = statsBeforeEnd;
  tally = tallyBeforeEnd;
  tallyBeforeEnd.open = false;
  if (tally.firstOfGame) newGamePending = false;
  store::saveStats(stats);
}

void Game::countHelp(store::Help help, int price) {
  if (!counting()) return;
  store::HelpFigures& h = tally.helps[help];
  h.bought = store::addCapped(h.bought, 1);
  h.points = store::addCapped(h.points, price);
}

void Game::countMatch(const mi::MatchResult& m, int diamondsSetOff, int fusesPutOut) {
  if (!counting() || m.vanishedIds.empty()) return;
  tally.pointsWon = store::addCapped(tally.pointsWon, m.points);
  // A pair is no chain: the longest chain counts events of three stones and more.
  const int n = static_cast<int>(m.vanishedIds.size());
  if (n >= 3) tally.longestChain = std::max(tally.longestChain, n);
  for (int id : m.vanishedIds)
    if (const mi::Stone* s = board.byId(id); s && s->joker) ++tally.jokersUsed;
  tally.diamondsSetOff += std::max(0, diamondsSetOff);
  tally.fusesPutOut += std::max(0, fusesPutOut);
}

int Game::liveDiamonds() const {
  return static_cast<int>(std::count_if(board.obstacles.begin(), board.obstacles.end(),
                                        [](const mi::Obstacle& o) { return o.diamond && !o.hit; }));
}

int Game::burningFuses() const {
  return static_cast<int>(std::count_if(board.stones.begin(), board.stones.end(),
                                        [](const std::unique_ptr<mi::Stone>& s) { return s->dynamite && s->fuseLeft > 0; }));
}

namespace {

// What a move can add to the level's figures; helps bought and the seconds played stay counted.
constexpr int LevelTally::*kMoveFigures[] = {
    &LevelTally::pointsWon,      &LevelTally::longestChain, &LevelTally::jokersUsed,
    &LevelTally::diamondsSetOff, &LevelTally::fusesPutOut,  &LevelTally::stonesExploded,
};

}  // namespace

void Game::takeSnapshot() {
  board.saveSnapshot();
  undoTallies.push_back({board.snapshotsTaken, tally});
  if (undoTallies.size() > mi::Board::kHistoryLimit) undoTallies.erase(undoTallies.begin());
}

void Game::withdrawSnapshot() {
  if (board.history.empty()) return;
  const unsigned long long serial = board.history.back().serial;
  board.withdrawSnapshot();
  std::erase_if(undoTallies, [serial](const TallyMark& m) { return m.serial == serial; });
}

void Game::restoreTally(unsigned long long serial) {
  const auto mark = std::find_if(undoTallies.begin(), undoTallies.end(),
                                 [serial](const TallyMark& m) { return m.serial == serial; });
  // A snapshot read from a file has none: its figures stay as they are.
  if (mark == undoTallies.end()) return;
  if (counting())
    for (int LevelTally::*f : kMoveFigures) tally.*f = mark->tally.*f;
  // Marks after it belong to snapshots the undo chain has already given back.
  undoTallies.erase(mark, undoTallies.end());
}

void Game::resetStats() {
  // The level being played keeps its tally: it counts into the fresh record when it ends.
  stats = store::Stats{};
  tallyBeforeEnd.open = false;
  store::saveStats(stats);
}

}  // namespace ui
