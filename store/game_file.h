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

// The record of one running level: the board with its stones, stack, obstacles and undo history,
// the controller's level state and the game's random engine. A stone held in the hand is not part
// of it: whoever fills the record puts that stone back where it came from first.
struct SavedLevel {
  int level = 1;
  int game = 0;  // the game's entry in the records; 0 in a file from before games were told apart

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

  // The controller's level state.
  double timeLeft = 0, timeTotal = 0;
  int lastTickSecond = -1;
  double dynamiteTimer = 0;
  double undoGrace = 0;
  int hintIdA = -1, hintIdB = -1;
  double hintTime = 0;
  bool movePending = false;
  bool waterAiming = false;
  bool autoActive = false, autoPaid = false;
  double autoTimer = 0, autoStallTime = 0;
  std::vector<int> dissolving;

  std::mt19937 rng;

  // Missing in a file of a game that kept no figures with the level; such a level counts from
  // its return on.
  std::optional<SavedTally> tally;
};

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
