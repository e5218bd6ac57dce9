// Fuzzes the running level's loader: whatever the file holds, a level it takes is a sound board
// that every undo step keeps sound, matching on it is safe, and saving it loads back the same.
// The bytes go to the decoder as the loader hands them on after its file checks: the loader
// itself would print a line for every refused input, which is most of them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/board.h"
#include "fuzz/loader_fuzz.h"
#include "store/game_file.h"
#include "store/json.h"

namespace {

// The grid holds exactly the cells of the grid stones and the obstacles, and nothing else.
void checkGrid(const mi::Board& b) {
  int expected = 0;
  for (const auto& s : b.stones) {
    for (const mi::Cell& c : mi::orientedCells(*s)) {
      if (!b.inBounds(s->row + c.dr, s->col + c.dc) || b.cellAt(s->row + c.dr, s->col + c.dc) != s->id)
        fuzzstore::fail("a stone does not hold its cells");
      ++expected;
    }
  }
  for (const mi::Obstacle& o : b.obstacles) {
    if (b.cellAt(o.row, o.col) != mi::kBlocked) fuzzstore::fail("an obstacle does not hold its cell");
    ++expected;
  }
  int used = 0;
  for (const auto& row : b.grid)
    for (int v : row) used += v != mi::kEmpty;
  if (used != expected) fuzzstore::fail("the grid holds more than its stones and obstacles");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const doc::Value v = doc::parse(std::string(reinterpret_cast<const char*>(data), size));
  store::SavedLevel l;
  if (!store::decodeLevel(v, &l)) return 0;

  // Installed as the controller installs it.
  mi::Board b;
  store::restoreBoard(l, &b);
  checkGrid(b);
  std::mt19937 rng = l.rng;
  b.checkAndRemoveMatches(rng);
  checkGrid(b);
  while (b.undo()) checkGrid(b);

  const std::string text = store::encodeLevel(l).dump();
  store::SavedLevel again;
  if (!store::decodeLevel(doc::parse(text), &again)) fuzzstore::fail("an encoded level is refused");
  if (store::encodeLevel(again).dump() != text) fuzzstore::fail("an encoded level decodes differently");
  store::saveLevel(l);
  store::SavedLevel loaded;
  if (!store::loadLevel(&loaded) || store::encodeLevel(loaded).dump() != text)
    fuzzstore::fail("a saved level loads differently");
  return 0;
}
