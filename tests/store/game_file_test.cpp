// The running level's file: every saved level of the format loads to the record it always gave and
// saves to the same bytes, and the members that bound each other are held to each other.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>

#include "store/game_file.h"
#include "store/storage.h"
#include "store/json.h"
#include "tests/store/files.h"
#include "tests/store/saved_level_files.h"

namespace storetest {
namespace {

// [SECTION] The record as text, every member, one line a thing: the fixtures' descriptions

std::string real(double x) {
  // Seventeen significant digits tell any two different doubles apart, so a value that changes in
  // its last bit on the way through the file changes this text too; 0.1 prints as
  // 0.10000000000000001. The longest such text, with sign and three-digit exponent, has 24
  // characters and fits the buffer.
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", x);
  return b;
}
// Gives "[1 2 3]", and "[]" for an empty list: the blank goes in front of each item but the first.
std::string ints(const std::vector<int>& v) {
  std::string s = "[";
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s += ' ';
    s += std::to_string(v[i]);
  }
  return s + "]";
}
// Used for the board's stones and for those of an undo step, so it may name only members that both
// have. What an undo step is not asked for is added by stone().
template <class S>
std::string kept(const S& s) {
  return "id " + std::to_string(s.id) + " shape " + std::to_string(static_cast<int>(s.shape)) + " pips " + ints(s.pips) +
         " at " + std::to_string(s.row) + "," + std::to_string(s.col) + " rotation " + std::to_string(s.rotation) +
         " inStack " + std::to_string(s.inStack) + " dynamite " + std::to_string(s.dynamite) + " fuse " +
         real(s.fuseLeft) + "/" + real(s.fuseTotal) + " fixed " + std::to_string(s.fixed) + " joker " +
         std::to_string(s.joker);
}
// Adds the animation times to the members shared with undo steps, which everything() prints
// through kept() alone.
std::string stone(const mi::Stone& s) {
  return kept(s) + " vanish " + real(s.vanishTime) + " rotate " + real(s.rotateTime) + " drop " + real(s.dropTime) +
         " delay " + real(s.dropDelay) + " from " + real(s.flyFromX) + "," + real(s.flyFromY) + " deny " +
         real(s.denyTime);
}
// The same split as for stones: hit, vanish time and angle are added by the caller for the board's
// own obstacles.
template <class O>
std::string obstacleKept(const O& o) {
  return "id " + std::to_string(o.id) + " at " + std::to_string(o.row) + "," + std::to_string(o.col) + " delta " +
         std::to_string(o.multiplierDelta) + " diamond " + std::to_string(o.diamond);
}

// Every member of the record, one per line.
std::string everything(const store::SavedLevel& l) {
  // The result is compared byte for byte with the stored descriptions, so a changed word, blank or
  // order here makes each of those files differ. One line a thing lets gtest show a mismatch as a
  // difference of lines.
  std::string s;
  auto line = [&s](const std::string& t) { s += t + "\n"; };
  line("level " + std::to_string(l.level));
  line("grid " + std::to_string(l.rows) + "x" + std::to_string(l.cols));
  line("moves " + std::to_string(l.moves) + " resolvedPairs " + std::to_string(l.resolvedPairs) + " totalPairs " +
       std::to_string(l.totalPairs) + " score " + std::to_string(l.score) + " multiplier " + std::to_string(l.multiplier) +
       " assisted " + std::to_string(l.assisted) + " activeStoneId " + std::to_string(l.activeStoneId) +
       " lastFactor " + std::to_string(l.lastFactor));
  for (const mi::Stone& st : l.stones) line("stone " + stone(st));
  for (const mi::Stone& st : l.stack) line("waiting " + stone(st));
  for (const mi::Obstacle& o : l.obstacles)
    line("obstacle " + obstacleKept(o) + " hit " + std::to_string(o.hit) + " vanish " + real(o.vanishTime) + " angle " +
         real(o.angle));
  // Steps appear in their stored order, and the two blanks in front of the following lines tie the
  // stones and obstacles to the step above them.
  for (const mi::Board::Snapshot& snap : l.history) {
    line("undo step: moves " + std::to_string(snap.moves) + " resolvedPairs " + std::to_string(snap.resolvedPairs) +
         " score " + std::to_string(snap.score) + " multiplier " + std::to_string(snap.multiplier));
    for (const auto& st : snap.stones) line("  stone " + kept(st));
    for (const auto& st : snap.stack) line("  waiting " + kept(st));
    for (const auto& o : snap.obstacles) line("  obstacle " + obstacleKept(o));
  }
  line("time " + real(l.timeLeft) + "/" + real(l.timeTotal) + " lastTickSecond " + std::to_string(l.lastTickSecond));
  line("dynamiteTimer " + real(l.dynamiteTimer) + " undoGrace " + real(l.undoGrace));
  line("hint " + std::to_string(l.hintIdA) + "," + std::to_string(l.hintIdB) + " for " + real(l.hintTime));
  line("movePending " + std::to_string(l.movePending) + " waterAiming " + std::to_string(l.waterAiming));
  line("auto " + std::to_string(l.autoActive) + " paid " + std::to_string(l.autoPaid) + " timer " + real(l.autoTimer) +
       " stall " + real(l.autoStallTime));
  line("dissolving " + ints(l.dissolving));
  // A standard engine streams out its whole state, so equal text means that both engines go on to
  // give the same numbers.
  std::ostringstream rng;
  rng << l.rng;
  line("rng " + rng.str());
  // A level without figures gets a line of its own, so it cannot be mistaken for one whose figures
  // are all zero.
  if (!l.tally) {
    line("no figures");
  } else {
    const store::SavedTally& t = *l.tally;
    line("figures: firstOfGame " + std::to_string(t.firstOfGame) + " freeSolver " + std::to_string(t.freeSolver) +
         " seconds " + real(t.seconds) + " pointsWon " + std::to_string(t.pointsWon) + " longestChain " +
         std::to_string(t.longestChain) + " jokersUsed " + std::to_string(t.jokersUsed) + " diamondsSetOff " +
         std::to_string(t.diamondsSetOff) + " fusesPutOut " + std::to_string(t.fusesPutOut) + " stonesExploded " +
         std::to_string(t.stonesExploded));
    // The index h serves both the name table and the helps, so the two must keep the same order.
    for (int h = 0; h < store::kHelpCount; ++h)
      line(std::string("  help ") + store::kHelpNames[h] + " " + std::to_string(t.helps[h].bought) + "/" +
           std::to_string(t.helps[h].points));
  }
  return s;
}

// [SECTION] Round trips

TEST(GameFile, EverySavedLevelLoadsAsItDidAndSavesToTheSameBytes) {
  // The store takes its folder once per program: another suite of this one may have named it first.
  scratchDataFolder();
  // Asked for after scratchDataFolder() has run, since the first call fixes the folder for the
  // rest of the program.
  const std::string data = store::dataDir();
  store::ensureDataDirs();
  const std::vector<std::string> files = savedLevelFiles();
  // With no files the loop below would check nothing and the test would still pass.
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::string bytes = readBytes(file);
    const std::string expected = readBytes(savedLevelDescriptionPath(file));
    // readBytes() answers "<missing>" for a file it cannot open; stopping here names that cause
    // instead of showing a long mismatch.
    ASSERT_NE(expected, "<missing>");

    store::SavedLevel l;
    std::string why;
    ASSERT_TRUE(store::decodeLevel(doc::parse(bytes), &l, &why)) << why;
    EXPECT_EQ(everything(l), expected);
    // Comparing bytes holds the writer to the order of members and the spelling of numbers, not
    // just to their values.
    EXPECT_EQ(store::encodeLevel(l).dump(), bytes);

    // And through the data folder, as the game continues a level and leaves it again.
    writeBytes(data + "/game.json", bytes);
    // A fresh record, so a member that loadLevel() left unfilled could not be hidden by what the
    // first decoding put into l.
    store::SavedLevel loaded;
    ASSERT_TRUE(store::loadLevel(&loaded));
    EXPECT_EQ(everything(loaded), expected);
    // The file must be gone before saving, or the bytes written above would satisfy the last
    // comparison even if saveLevel() wrote nothing.
    store::removeSavedLevel();
    store::saveLevel(loaded);
    store::finishSavingLevel();
    EXPECT_EQ(readBytes(data + "/game.json"), bytes);
  }
  // The folder is shared by the whole program, so no level is left behind for another test to
  // find.
  store::removeSavedLevel();
}

// [SECTION] Members that bound each other

doc::Value num(double x) {
  doc::Value v;
  v.kind = doc::Value::Number;
  v.number = x;
  return v;
}

// A level at the edges of what ties its members together: its clock full, one fuse unburnt.
doc::Value edgeLevel() { return doc::parse(readBytes(MIRELTO_SOURCE_DIR "/tests/store/game_files/every-member.json")); }

// Each case edits one copy of the same level, decodes it and compares the reason given. Cases just
// inside a limit stand beside cases just outside it, so a shifted limit shows up on one side or
// the other.
TEST(GameFile, MembersThatBoundEachOtherAreCheckedTogether) {
  // The written return type matters in these three lambdas: with a deduced one they would return
  // copies, and the edits would never reach the document.
  auto board = [](doc::Value& v) -> doc::Value& { return v.members["board"]; };
  // Stones are picked by position, so the cases rest on the order in every-member.json, where
  // stone 2 has to carry the fuse.
  auto stone = [board](doc::Value& v, size_t i) -> doc::Value& { return board(v).members["stones"].items[i]; };
  auto undoStone = [](doc::Value& v) -> doc::Value& { return v.members["history"].items[0].members["stones"].items[0]; };
  struct Case {
    const char* name;
    std::function<void(doc::Value&)> edit;
    const char* why;  // empty: the level loads
  };
  const Case cases[] = {
      {"the clock full, a fuse unburnt", [](doc::Value&) {}, ""},
      {"a moment more left than the level had",
       [](doc::Value& v) { v.members["timeLeft"] = num(v["timeTotal"].number + 0.25); }, "timeLeft liegt ueber timeTotal"},
      {"the level's whole time run out", [](doc::Value& v) { v.members["timeLeft"] = num(0); }, ""},
      {"a fuse longer than its total",
       [stone](doc::Value& v) { stone(v, 2).members["fuseLeft"] = num(stone(v, 2)["fuseTotal"].number + 0.5); },
       "fuseLeft liegt ueber fuseTotal"},
      {"a fuse without its total", [stone](doc::Value& v) { stone(v, 2).members.erase("fuseTotal"); },
       "fuseLeft liegt ueber fuseTotal"},
      {"a waiting stone's fuse longer than its total", [board](doc::Value& v) {
         // Both times are set, 2 left of 1, so the case does not depend on whether this stone had
         // a fuse before.
         doc::Value& s = board(v).members["stack"].items[0];
         s.members["fuseTotal"] = num(1);
         s.members["fuseLeft"] = num(2);
       }, "fuseLeft liegt ueber fuseTotal"},
      {"an undo step's fuse without its total", [undoStone](doc::Value& v) {
         // The time left is set by hand as well, so there is something to exceed the absent total.
         undoStone(v).members.erase("fuseTotal");
         undoStone(v).members["fuseLeft"] = num(3);
       },
       "fuseLeft liegt ueber fuseTotal"},
      {"an undo step's domino with three pips", [undoStone](doc::Value& v) {
         undoStone(v).members["shape"] = num(mi::Domino);
         undoStone(v).members["pips"].items = {num(1), num(2), num(3)};
       }, "ein Stein hat nicht so viele Augenzahlen wie Felder"},
      {"a grid of as many cells as a board may have", [board](doc::Value& v) {
         board(v).members["rows"] = num(1024);
         board(v).members["cols"] = num(1024);
       }, ""},
      {"a grid of one row more", [board](doc::Value& v) {
         // 1025 × 1024 = 1,049,600 cells, against 1,048,576 in the accepted case above.
         board(v).members["rows"] = num(1025);
         board(v).members["cols"] = num(1024);
       }, "das Brett ist zu gross"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Parsed anew for each case, so no edit carries over into the next one.
    doc::Value v = edgeLevel();
    c.edit(v);
    store::SavedLevel l;
    l.level = 4242;  // what a refused file must leave as it was
    std::string why;
    const bool ok = store::decodeLevel(v, &l, &why);
    // An empty reason compares equal to 0 at its first character, so the level must load exactly
    // when the case names no reason.
    EXPECT_EQ(ok, *c.why == 0) << why;
    if (ok) continue;
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(l.level, 4242);
  }
}

}  // namespace
}  // namespace storetest
