// Fuzzes the highscores loader: any file gives a sorted table of at most ten, and recording a
// result below every other one writes the same table back, with that result added if there is room;
// game ids stay one to a game, and a new game's is free.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/loader_fuzz.h"
#include "store/storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzstore::putFile("scores.json", data, size);
  std::vector<store::ScoreEntry> table = store::loadScores();
  if (table.size() > store::kMaxScores) fuzzstore::fail("more than ten scores");
  for (size_t i = 1; i < table.size(); ++i)
    if (table[i - 1].score < table[i].score) fuzzstore::fail("scores not sorted");
  // A game keeps one entry, and a new game's id is none of theirs.
  const int id = store::newGameId();
  if (id <= 0) fuzzstore::fail("a new game id that is no id");
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].game < 0 || table[i].game == id) fuzzstore::fail("game id negative or handed out again");
    for (size_t j = i + 1; j < table.size(); ++j)
      if (table[i].game != 0 && table[i].game == table[j].game) fuzzstore::fail("a game with two entries");
  }
  // Level 0 leaves the progress file alone; INT_MIN ranks below every loaded entry, ties included.
  store::recordScore(INT_MIN, 0);
  if (table.size() < store::kMaxScores) table.push_back({INT_MIN, 0, store::todayString()});
  if (store::loadScores() != table) fuzzstore::fail("recorded table loads differently");
  return 0;
}
