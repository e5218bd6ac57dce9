// The statistics file: round trips, and damaged or hostile files that load as the defaults or as
// their valid members with one "[store]" line.
#include "store/stats.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "store/json.h"
#include "store/storage.h"
#include "tests/store/files.h"
#include "tests/store/stats_text.h"

namespace {

using storetest::describe;

// Joins the file name to the scratch folder that fresh() empties, so a file written or loaded
// through this path belongs to the current case only once fresh() has run.
std::string statsPath() { return storetest::scratchDataFolder() + "/stats.json"; }

// Clears the folder and then has the store make it again. Both steps matter: a file left by the
// case before would be loaded in place of the new one, and symlink, mkfifo and mkdir below fail
// when their parent folder is not there.
void fresh() {
  std::filesystem::remove_all(storetest::scratchDataFolder());
  store::ensureDataDirs();
}

// A record in which every member differs from its default.
store::Stats rich() {
  // The outcomes add up to the levels played: 8 won, 2 lost on time, 1 lost stuck and 1 given up
  // make 12.
  store::Stats s;
  s.gamesStarted = 3;
  s.levelsPlayed = 12;
  s.levelsWon = 8;
  s.levelsLostTime = 2;
  s.levelsLostStuck = 1;
  s.levelsGivenUp = 1;
  s.streak = 2;
  s.bestStreak = 5;
  s.playSeconds = 1234.5678;
  s.bestLevelPoints = 4200;
  s.longestChain = 4;
  // Gives each help its own pair of figures, so the third gets 3 bought and 150 points; two helps
  // exchanged by a save or a load would show in the comparison.
  for (int h = 0; h < store::kHelpCount; ++h) s.helps[h] = {h + 1, 50 * (h + 1)};
  s.jokersUsed = 6;
  s.diamondsSetOff = 7;
  s.fusesPutOut = 9;
  s.stonesExploded = 10;
  // Rows rise by level, the order levelRow() keeps. The -1 figures are what a row loaded without
  // those members gets, so the last two rows check that such a row survives a save.
  s.levels = {{1, 4, 3, 11, 27}, {2, 5, 4, 14, 33}, {3, 3, 0, -1, -1}, {40, 1, 1, -1, -1}};
  return s;
}

// Loads in a child, so that standard error can be told apart.
storetest::ChildRun load() {
  // The child hands back only text, so callers compare it with describe() of the record they
  // expect and find what the loader printed in err.
  return storetest::inChild([] { return describe(store::loadStats()); });
}

TEST(StatsFile, RoundTrip) {
  storetest::scratchDataFolder();
  // Every figure at its largest and the whole level table: the file must still be one the loader
  // accepts, or the next start would lose it all.
  store::Stats huge;
  // Visits the int figures by address. One added to the record must be added to this list too, or
  // it keeps its default here and is not tried at its largest.
  for (int* f : {&huge.gamesStarted, &huge.levelsPlayed, &huge.levelsWon, &huge.levelsLostTime,
                 &huge.levelsLostStuck, &huge.levelsGivenUp, &huge.streak, &huge.bestStreak,
                 &huge.bestLevelPoints, &huge.longestChain, &huge.jokersUsed, &huge.diamondsSetOff,
                 &huge.fusesPutOut, &huge.stonesExploded})
    *f = INT_MAX;
  // The fraction .875 is exact in binary and the whole number still fits a double's precision, so
  // the value must come back unchanged.
  huge.playSeconds = 999999999999.875;
  for (store::HelpFigures& h : huge.helps) h = {INT_MAX, INT_MAX};
  // Uses the highest level numbers that can be stored: the first row is kMaxStoredLevel -
  // kMaxLevelRows + 1, the last is kMaxStoredLevel itself.
  for (int i = 0; i < store::kMaxLevelRows; ++i)
    huge.levels.push_back({store::kMaxStoredLevel - store::kMaxLevelRows + 1 + i, INT_MAX, INT_MAX, INT_MAX, INT_MAX});

  for (const auto& [name, record] : {std::pair{"defaults", store::Stats{}}, std::pair{"rich", rich()},
                                     std::pair{"largest", huge}}) {
    SCOPED_TRACE(name);
    fresh();
    store::saveStats(record);
    const doc::Value v = doc::parse(storetest::readBytes(statsPath()));
    EXPECT_EQ(v["version"].number, 1);
    const storetest::ChildRun run = load();
    EXPECT_EQ(run.result, describe(record));
    EXPECT_EQ(run.err, "");
    // The text comparison above rounds the seconds to three decimals, so 1234.5678 shows as
    // 1234.568. Only this comparison of the records themselves notices digits lost beyond that.
    EXPECT_TRUE(store::loadStats() == record);
  }
}

TEST(StatsFile, LevelRowsStayInOrderUpToTheirLimit) {
  store::Stats s;
  // Level 2 comes twice: the first call inserts its row before that of level 5, the second finds
  // it again. That leaves rows 2, 5 and 9, with 2 played for level 2.
  for (int level : {5, 2, 9, 2}) store::levelRow(s, level)->played += 1;
  ASSERT_EQ(s.levels.size(), 3u);
  EXPECT_EQ(s.levels[0].level, 2);
  EXPECT_EQ(s.levels[0].played, 2);
  EXPECT_EQ(s.levels[2].level, 9);
  // Fills the table from level 100 upwards, which leaves 99 without a row for the next check.
  for (int level = 100; s.levels.size() < static_cast<size_t>(store::kMaxLevelRows); ++level) store::levelRow(s, level);
  // A full table refuses a new level even where it would sort before rows already there, so
  // callers must expect a null pointer.
  EXPECT_EQ(store::levelRow(s, 99), nullptr);
  EXPECT_NE(store::levelRow(s, 5), nullptr);  // rows already there are still found
  // The plain sum would overflow an int, so the result stops at INT_MAX.
  EXPECT_EQ(store::addCapped(INT_MAX - 1, 5), INT_MAX);
}

TEST(StatsFile, DamagedAndHostileFilesLoadTheDefaultsOrTheirValidMembers) {
  struct Case {
    const char* name;
    std::string bytes;
    store::Stats expected;
    bool line;  // one "[store]" line on standard error, else none
  };
  // Leaves the object open, so each case that uses it has to bring its own closing brace unless it
  // is meant to be truncated.
  const std::string v1 = R"({"version":1,)";
  store::Stats won5;
  won5.levelsWon = 5;
  store::Stats undo50;
  // The bought figure of -1 is refused while the 50 points beside it stay: members of one help are
  // judged separately.
  undo50.helps[store::HelpUndo].points = 50;
  store::Stats rows;
  // Sorted although the file has level 7 first. The second row for level 7, with 99 played, is
  // dropped, and figures a row lacks become 0 for won and -1 for the last two.
  rows.levels = {{3, 1, 0, -1, -1}, {7, 2, 1, 9, -1}};
  store::Stats many;
  for (int i = 1; i <= store::kMaxLevelRows; ++i) many.levels.push_back({i, 0, 0, -1, -1});
  std::string manyRows = v1 + R"("levels":[)";
  // Writes one row more than the limit; the surplus row, the one with the highest level, is the
  // one expected to go.
  for (int i = 1; i <= store::kMaxLevelRows + 1; ++i) {
    if (i > 1) manyRows += ',';
    manyRows += R"({"level":)";
    manyRows += std::to_string(i);
    manyRows += '}';
  }
  manyRows += "]}";

  const Case cases[] = {
      {"empty", "", {}, true},
      {"truncated", v1 + R"("levelsWon":5,"lev)", {}, true},
      {"not an object", "[1,2,3]", {}, true},
      {"no version", R"({"levelsWon":5})", {}, true},
      {"a later version", R"({"version":2,"levelsWon":5})", {}, true},
      {"version as text", R"({"version":"1","levelsWon":5})", {}, true},
      {"an earlier file lacking members", v1 + R"("levelsWon":5})", won5, false},
      {"unknown members", v1 + R"("levelsWon":5,"confetti":[1,{"a":2}]})", won5, false},
      {"wrong kinds", v1 + R"("levelsWon":5,"gamesStarted":"3","streak":true,"playSeconds":"9","helps":[],"levels":{}})",
       won5, true},
      {"negative, fractional, not-a-number and enormous",
       v1 + R"("levelsWon":5,"gamesStarted":-1,"streak":2.5,"bestStreak":NaN,"jokersUsed":1e308,"playSeconds":-3})",
       won5, true},
      {"helps of the wrong shape", v1 + R"("helps":{"undo":{"bought":-1,"points":50},"hint":7}})", undo50, true},
      {"level rows: bad, repeated and unsorted",
       v1 + R"("levels":[{"level":7,"played":2,"won":1,"fewestMoves":9},5,{"played":3},{"level":0},)"
            R"({"level":20000},{"level":3,"played":1},{"level":7,"played":99}]})",
       rows, true},
      {"more level rows than are kept", manyRows, many, true},
      {"deep nesting", v1 + R"("levels":)" + std::string(5000, '[') + std::string(5000, ']') + "}", {}, true},
      {"larger than any file the game writes", v1 + R"("x":")" + std::string(100000, 'x') + R"("})", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    storetest::writeBytes(statsPath(), c.bytes);
    const storetest::ChildRun run = load();
    EXPECT_TRUE(run.exitedNormally);
    EXPECT_EQ(run.result, describe(c.expected));
    if (c.line) {
      EXPECT_EQ(run.err.rfind("[store] stats.json", 0), 0u) << run.err;
      // One line per file, not per bad member: the "wrong kinds" case has five of them and still
      // reports once.
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    } else {
      EXPECT_EQ(run.err, "");
    }
  }
}

// Nothing there is the first start: defaults, and nothing said. Something there that is no file is
// never opened (a link to /dev/zero would never end, a pipe would block) and is reported.
TEST(StatsFile, MissingFilesAndThingsThatAreNoFiles) {
  struct Case {
    const char* name;
    int (*make)(const char* path);
    bool line;
  } cases[] = {
      {"missing", [](const char*) { return 0; }, false},
      {"link to /dev/zero", [](const char* path) { return ::symlink("/dev/zero", path); }, true},
      {"pipe", [](const char* path) { return ::mkfifo(path, 0644); }, true},
      {"folder", [](const char* path) { return ::mkdir(path, 0755); }, true},
      {"dangling link", [](const char* path) { return ::symlink("nowhere.json", path); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    // Without this check a failed call would leave nothing at the path, and the case would merely
    // repeat the missing file.
    ASSERT_EQ(c.make(statsPath().c_str()), 0);
    // Does not use load(), because the child needs an alarm: a loader that hangs is ended by the
    // signal after two seconds and fails exitedNormally, instead of stalling the whole run.
    const storetest::ChildRun run = storetest::inChild([] {
      ::alarm(2);
      return describe(store::loadStats());
    });
    EXPECT_TRUE(run.exitedNormally);
    EXPECT_EQ(run.result, describe(store::Stats{}));
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), c.line ? 1 : 0) << run.err;
  }
}

}  // namespace
