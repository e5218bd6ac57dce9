// The running level in "game.json": all that continuing it exactly needs, checked whole on loading.
#pragma once

#include <array>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/board.h"
#include "store/json.h"
#include "store/stats.h"

namespace store {

// The statistics' figures of the running level gathered so far, kept with it so that a level
// continued after a restart counts once, whole, at its real end.
struct SavedTally {
  bool firstOfGame = false;  // its end also counts the game as started
  bool freeSolver = false;   // the free solver played in it: the level counts for nothing
  double seconds = 0;
  int pointsWon = 0;
  int longestChain = 0;
  std::array<HelpFigures, kHelpCount> helps{};
  int jokersUsed = 0;
  int diamondsSetOff = 0;
  int fusesPutOut = 0;
  int stonesExploded = 0;
};

// The controller's state of a running level beside its board, kept whole for a return. The
// controller and the saved level each hold it as their base, so that its members read alike in both
// (game.timeLeft, saved.timeLeft) and a save or a return copies it in one assignment. It lives
// here, below the controller, because the store may not look up to the game.
struct LevelState {
  int level = 1;
  // The game's entry in the records, kept with its level so that a game continued after a restart
  // stays one entry; 0 before its first start, and in a file from before games were told apart.
  int gameId = 0;
  double timeLeft = 0, timeTotal = 0;
  int lastTickSecond = -1;
  double dynamiteTimer = 0;
  double undoGrace = 0;  // the stuck test waits this long after an undo
  int hintIdA = -1, hintIdB = -1;
  double hintTime = 0;
  bool movePending = false;  // matches are looked for once nothing animates
  bool waterAiming = false;  // the next click on a burning stone puts it out
  bool autoActive = false, autoPaid = false;
  double autoTimer = 0, autoStallTime = 0;
  std::vector<int> dissolving;  // ids whose vanish animation runs, in arrival order, no duplicates
  std::mt19937 rng;             // all randomness of play; seed it and a run repeats exactly
};

// The record of one running level: the controller's level state, the board with its stones,
// stack, obstacles and undo history, and the statistics' figures. A stone held in the hand is not
// part of it: whoever fills the record puts that stone back where it came from first.
struct SavedLevel : LevelState {
  // The board.
  int rows = 1, cols = 1;
  int moves = 0, resolvedPairs = 0, totalPairs = 0, score = 0, multiplier = 1;
  bool assisted = false;
  int activeStoneId = -1;
  int lastFactor = 1;
  std::vector<mi::Stone> stones;  // on the grid, in board order
  std::vector<mi::Stone> stack;   // bottom first
  std::vector<mi::Obstacle> obstacles;
  std::vector<mi::Board::Snapshot> history;  // oldest first

  // Missing in a file of a game that kept no figures with the level; such a level counts from
  // its return on.
  std::optional<SavedTally> tally;
};

// The board's part of the record, both ways: taken from a board as it stands (a lifted stone as it
// lies, see above), and laid onto a board, which is resized to the record's grid and holds nothing
// else afterwards.
void recordBoard(const mi::Board& board, SavedLevel* out);
void restoreBoard(const SavedLevel& level, mi::Board* board);

constexpr int kGameFileVersion = 1;
// A level with more stones than this is not saved: no player gets near it, and the file of one
// would outgrow what the loader reads.
constexpr size_t kMaxSavedStones = 4096;
// The undo history is saved from the newest snapshot back while the stone states it holds stay
// within this, so that a long level's file stays far below the size limit.
constexpr size_t kMaxSavedHistoryStones = 16384;

// Every member of the document, checked against the rules of a board: cells on the grid, no two
// things on one cell, unique ids, counters and timers in their ranges, finite numbers, an engine
// state that reads back. On any fault *out is untouched, *why (if given) names the fault, and the
// result is false.
bool decodeLevel(const doc::Value& v, SavedLevel* out, std::string* why = nullptr);
doc::Value encodeLevel(const SavedLevel& level);

// The saved level of the data folder. False when there is none; a file that is there but unsound
// (damaged, foreign, hostile, no regular file, too large) prints one "[store]" line and is false
// too. *out is changed only for a sound file.
bool loadLevel(SavedLevel* out);
// Atomic and flushed to disk, like the level progress, but written on a thread of its own so that
// the frame that saves does not wait for the disk. A save overtaken by a newer one before it is
// begun is dropped. Loading and removing wait for a save on its way, and so does the program's end.
void saveLevel(const SavedLevel& level);
void saveLevel(SavedLevel&& level);
// Waits until every save asked for so far is on disk.
void finishSavingLevel();
// A finished level leaves nothing to continue; a save still on its way is dropped first.
void removeSavedLevel();

}  // namespace store
