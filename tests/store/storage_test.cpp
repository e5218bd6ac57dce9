// The data folder, settings, level progress and highscores, against files in a scratch folder.
#include "store/storage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <gtest/gtest.h>

#include "store/guide.h"
#include "store/json.h"
#include "tests/store/files.h"

namespace {

using storetest::exists;
using storetest::readBytes;
using storetest::writeBytes;

// [SECTION] Data folder: one forked child per environment, since the folder is fixed at first use.

struct EnvCase {
  // Printed when a check fails, so that the row at fault can be told from the others.
  const char* name;
  // Unset and empty are separate inputs: nullptr removes the variable, "" sets it to nothing. The
  // table expects the same fallback to HOME for both.
  const char* xdg;   // nullptr: unset
  const char* home;  // nullptr: unset
  std::string expected;
};

// XDG_DATA_HOME comes first, then HOME with /.local/share, then "." in place of HOME. The path is
// joined as plain text: "/srv/data/" plus "/Mirelto" keeps its double slash, and a relative folder
// stays relative.
TEST(DataDir, FollowsTheEnvironment) {
  const EnvCase cases[] = {
      {"xdg wins over home", "/srv/data", "/home/ann", "/srv/data/Mirelto"},
      {"no normalisation", "/srv/data/", "/home/ann", "/srv/data//Mirelto"},
      {"relative xdg", "rel/data", "/home/ann", "rel/data/Mirelto"},
      {"empty xdg is ignored", "", "/home/ann", "/home/ann/.local/share/Mirelto"},
      {"unset xdg", nullptr, "/home/ann", "/home/ann/.local/share/Mirelto"},
      {"empty home", nullptr, "", "./.local/share/Mirelto"},
      {"nothing set", nullptr, nullptr, "./.local/share/Mirelto"},
  };
  for (const EnvCase& c : cases) {
    // What the lambda returns comes back as run.result. The child's setenv calls end with it, so
    // one row's environment cannot reach the next.
    storetest::ChildRun run = storetest::inChild([&] {
      auto set = [](const char* key, const char* value) {
        if (value) ::setenv(key, value, 1); else ::unsetenv(key);
      };
      set("XDG_DATA_HOME", c.xdg);
      set("HOME", c.home);
      // Kept as a string of its own, so the comparison below is with what the first call gave and
      // not with whatever dataDir() holds later.
      std::string first = store::dataDir();
      ::setenv("XDG_DATA_HOME", "/elsewhere", 1);  // later changes have no effect
      // A changed folder comes back as a text that matches no expected path, so the failure
      // message shows where it moved to.
      return first == store::dataDir() ? first : "changed to " + store::dataDir();
    });
    EXPECT_TRUE(run.exitedNormally) << c.name;
    EXPECT_EQ(run.result, c.expected) << c.name;
  }
}

TEST(DataDir, WithoutHomeFoldersAreMadeBelowTheWorkingDirectory) {
  storetest::TempDir dir;
  storetest::ChildRun run = storetest::inChild([&] {
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    // The data folder is the relative ./.local/share/Mirelto here, so the working directory must
    // be the scratch folder before anything is created. The working directory belongs to the
    // process, so the test program's own stays as it was.
    if (::chdir(dir.path.c_str()) != 0) return std::string("chdir failed");
    store::ensureDataDirs();
    store::saveSettings(store::Settings{});
    return std::string("done");
  });
  EXPECT_EQ(run.result, "done");
  // Neither creating the folders nor saving into them may print anything when both variables are
  // missing.
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(storetest::isDirectory(dir / ".local/share/Mirelto"));
  EXPECT_TRUE(exists(dir / ".local/share/Mirelto/settings.json"));
}

TEST(DataDir, UnwritableFolderReportsEachFailedSaveAndCarriesOn) {
  // Permission bits do not stop root, so put a plain file where a folder must go.
  storetest::TempDir dir;
  // XDG_DATA_HOME will name this file, so blocker/Mirelto can't be created by any user, root
  // included.
  writeBytes(dir / "blocker", "not a folder");
  storetest::ChildRun run = storetest::inChild([&] {
    ::setenv("XDG_DATA_HOME", (dir / "blocker").c_str(), 1);
    // This fails without a message: the three lines expected below all belong to the saves.
    store::ensureDataDirs();
    store::Settings s;
    store::saveSettings(s);
    // The level has to be above 1, the value that a missing file stands for; otherwise nothing
    // would be written and no failure reported.
    store::saveMaxLevel(5);
    s.windowW = 1000;
    store::saveSettings(s);
    // Loading must still work after the failed saves. It gives the defaults, width 900 and level
    // 1, and not the 1000 and 5 that never reached the disk.
    return std::to_string(store::loadSettings().windowW) + " " + std::to_string(store::loadMaxLevel());
  });
  EXPECT_TRUE(run.exitedNormally);
  EXPECT_EQ(run.result, "900 1");
  const std::string folder = dir / "blocker/Mirelto";
  // One line for each failed save, in call order. The settings appear twice because a second
  // failure on the same file is reported again.
  EXPECT_EQ(run.err, "[store] konnte " + folder + "/settings.json nicht schreiben\n"
                     "[store] konnte " + folder + "/progress.json nicht schreiben\n"
                     "[store] konnte " + folder + "/settings.json nicht schreiben\n");
  EXPECT_EQ(readBytes(dir / "blocker"), "not a folder");
}

TEST(DataDir, DateStamp) {
  storetest::ChildRun run = storetest::inChild([] {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // Both times are noon UTC, and the zone is set first so that the machine's own can't shift the
    // day. The form is day, month and two-digit year, so 1741348800 gives 07.03.25.
    return store::dateString(1925035200) + " " + store::dateString(1741348800);  // 2031-01-01, 2025-03-07
  });
  EXPECT_EQ(run.result, "01.01.31 07.03.25");
}

// [SECTION] The files, in this process's own scratch data folder

class StoreFiles : public testing::Test {
 protected:
  // The variable must be set before this process first asks for the data folder, because the
  // answer then stays fixed. The DataDir tests above make their calls in children and so leave the
  // choice open.
  static void SetUpTestSuite() {
    static storetest::TempDir home;  // lives until the program ends, like the data folder
    ::setenv("XDG_DATA_HOME", home.path.c_str(), 1);
    // Makes sure the scratch folder is the one in force, since SetUp deletes whatever dataDir()
    // names.
    ASSERT_EQ(store::dataDir(), home.path + "/Mirelto");
  }
  // Each test starts with an existing but empty data folder, whatever the one before it left. The
  // guide test also calls this by hand between its cases.
  void SetUp() override {
    std::filesystem::remove_all(store::dataDir());
    store::ensureDataDirs();
  }
  static std::string file(const std::string& name) { return store::dataDir() + "/" + name; }
  static void put(const std::string& name, const std::string& text) { writeBytes(file(name), text); }
  static std::string get(const std::string& name) { return readBytes(file(name)); }
};

// [SECTION] Settings

TEST_F(StoreFiles, SettingsFromFile) {
  const store::Settings d;
  // Builds an expected record from the defaults plus the named changes, so a row also checks that
  // the members it doesn't mention kept their defaults.
  auto with = [&d](auto change) {
    store::Settings s = d;
    change(s);
    return s;
  };
  // Window sizes are rounded and raised to at least 640 by 480: 1023.5 becomes 1024, and 300
  // becomes 640. Positions are rounded and held within int, so -20.5 gives -20 and 1e300 gives
  // INT_MAX. Volumes outside 0 to 1 are kept as they are, but one that isn't finite gives the
  // default.
  struct Case {
    const char* text;  // nullptr: no file
    store::Settings expected;
  } cases[] = {
      {nullptr, d},
      {"{", d},
      {"[1,2]", d},
      {"\"x\"", d},
      {R"({"windowW":300,"windowH":200})", with([](auto& s) { s.windowW = 640; s.windowH = 480; })},
      {R"({"windowW":1023.5,"windowH":-1e300})", with([](auto& s) { s.windowW = 1024; s.windowH = 480; })},
      {R"({"windowX":-20.5,"windowY":1e300})", with([](auto& s) { s.windowX = -20; s.windowY = INT_MAX; })},
      {R"({"musicVolume":1.7,"sfxVolume":-0.25})", with([](auto& s) { s.musicVolume = 1.7; s.sfxVolume = -0.25; })},
      {R"({"musicVolume":NaN,"sfxVolume":-Infinity,"windowY":NaN})", d},
      {R"({"musicVolume":1e999})", d},
      // Each member of the wrong kind is ignored on its own.
      {R"({"language":5,"musicVolume":"0.5","sfxVolume":true,"fullscreen":1,"maximized":"yes",)"
       R"("windowW":"1000","windowH":null,"windowX":[1],"windowY":{"x":1}})", d},
      {R"({"language":"fr","musicVolume":"loud","fullscreen":true,"windowW":false,"windowH":800})",
       with([](auto& s) { s.language = "fr"; s.fullscreen = true; s.windowH = 800; })},
      {R"({"language":"xx-unknown","maximized":true,"extra":[1]})",
       with([](auto& s) { s.language = "xx-unknown"; s.maximized = true; })},
  };
  for (const Case& c : cases) {
    // Removed first so that the nullptr row really runs without a file.
    std::filesystem::remove(file("settings.json"));
    if (c.text) put("settings.json", c.text);
    EXPECT_TRUE(store::loadSettings() == c.expected) << (c.text ? c.text : "no file");
  }
}

// Motion and contrast are words; one that names no choice, or is no word, is damage: that member
// falls back to System and the load says so in one line, whichever of the two are damaged.
TEST_F(StoreFiles, MotionAndContrastFromFile) {
  using store::Contrast;
  using store::Motion;
  // The words are matched exactly, so "Reduced" counts as damage. A null is treated like an absent
  // member: System, and no message. When both members are damaged, one line names both, motion
  // first.
  struct Case {
    const char* text;
    Motion motion;
    Contrast contrast;
    const char* err;
  } cases[] = {
      {R"({})", Motion::System, Contrast::System, ""},
      {R"({"motion":"reduced","contrast":"high"})", Motion::Reduced, Contrast::High, ""},
      {R"({"motion":"full","contrast":"normal"})", Motion::Full, Contrast::Normal, ""},
      {R"({"motion":"system","contrast":"system"})", Motion::System, Contrast::System, ""},
      {R"({"motion":null,"contrast":"high"})", Motion::System, Contrast::High, ""},
      {R"({"motion":"Reduced","contrast":"high"})", Motion::System, Contrast::High,
       "[store] settings.json: motion ohne bekannten Wert, es gilt System\n"},
      {R"({"motion":"full","contrast":2})", Motion::Full, Contrast::System,
       "[store] settings.json: contrast ohne bekannten Wert, es gilt System\n"},
      {R"({"motion":["reduced"],"contrast":""})", Motion::System, Contrast::System,
       "[store] settings.json: motion, contrast ohne bekannten Wert, es gilt System\n"},
      {R"({"motion":true,"contrast":"high","windowW":1000})", Motion::System, Contrast::High,
       "[store] settings.json: motion ohne bekannten Wert, es gilt System\n"},
  };
  for (const Case& c : cases) {
    put("settings.json", c.text);
    // Captured around the load alone, so err holds just what this one row made it say.
    testing::internal::CaptureStderr();
    const store::Settings s = store::loadSettings();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.motion, c.motion) << c.text;
    EXPECT_EQ(s.contrast, c.contrast) << c.text;
    EXPECT_EQ(err, c.err) << c.text;
  }
  // The rest of a file with a damaged choice still counts.
  EXPECT_EQ(store::loadSettings().windowW, 1000);
}

TEST_F(StoreFiles, SettingsRoundTrip) {
  store::saveSettings(store::Settings{});
  // The exact bytes are compared: members in alphabetical order, and 17 significant digits for
  // doubles, which is why 0.35 appears as 0.34999999999999998. A change of member names or number
  // format shows up here.
  EXPECT_EQ(get("settings.json"),
            R"({"contrast":"system","fullscreen":false,"language":"","maximized":false,"motion":"system",)"
            R"("musicVolume":0.34999999999999998,"sfxVolume":1,"windowH":760,"windowW":900,"windowX":-1000000,)"
            R"("windowY":-1000000})");
  // A save goes through a temporary file beside the target, and a successful one must not leave it
  // behind.
  EXPECT_FALSE(exists(file("settings.json.tmp")));

  store::Settings s;
  // The quotes need escaping in JSON and the last three bytes are a single UTF-8 character; both
  // must come back unchanged.
  s.language = "zh \"\xE4\xB8\xAD\"";
  // This sum is 0.30000000000000004, not 0.3, so writing it with fewer than 17 digits would lose
  // the difference.
  s.musicVolume = 0.1 + 0.2;
  s.sfxVolume = 1.0 / 3.0;
  s.fullscreen = true;
  s.maximized = true;
  s.windowW = 3840;
  s.windowH = 2160;
  s.windowX = -1920;
  s.windowY = 0;
  s.motion = store::Motion::Reduced;
  s.contrast = store::Contrast::High;
  store::saveSettings(s);
  store::Settings back = store::loadSettings();
  EXPECT_TRUE(back == s);
  EXPECT_EQ(back.musicVolume, 0.1 + 0.2);  // bit for bit, not merely close
}

TEST_F(StoreFiles, SaveRecreatesADeletedFolder) {
  // Nothing calls ensureDataDirs() after this, so the save itself has to make the folder again.
  std::filesystem::remove_all(store::dataDir());
  store::Settings s;
  s.windowW = 1111;
  store::saveSettings(s);
  EXPECT_EQ(store::loadSettings().windowW, 1111);
}

// [SECTION] Level progress

TEST_F(StoreFiles, MaxLevelAndCheckpoints) {
  // Anything without a usable level of at least 1 counts as level 1, and 12.5 is rounded to 13.
  // Checkpoints are 1 and then every multiple of ten up to the level: 9 gives just 1, 10 gives 1
  // and 10, and 35 gives 1, 10, 20 and 30.
  struct Case {
    const char* text;  // nullptr: no file
    int maxLevel;
    std::vector<int> checkpoints;
  } cases[] = {
      {nullptr, 1, {1}},
      {"garbage", 1, {1}},
      {"[9]", 1, {1}},
      {R"({"level":30})", 1, {1}},
      {R"({"maxLevel":0})", 1, {1}},
      {R"({"maxLevel":-4})", 1, {1}},
      {R"({"maxLevel":"30"})", 1, {1}},
      {R"({"maxLevel":NaN})", 1, {1}},
      {R"({"maxLevel":9})", 9, {1}},
      {R"({"maxLevel":10})", 10, {1, 10}},
      {R"({"maxLevel":12.5})", 13, {1, 10}},
      {R"({"maxLevel":35})", 35, {1, 10, 20, 30}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(file("progress.json"));
    if (c.text) put("progress.json", c.text);
    EXPECT_EQ(store::loadMaxLevel(), c.maxLevel) << (c.text ? c.text : "no file");
    EXPECT_EQ(store::checkpoints(), c.checkpoints) << (c.text ? c.text : "no file");
  }
}

TEST_F(StoreFiles, AbsurdMaxLevelIsBounded) {
  put("progress.json", R"({"maxLevel":1e300})");
  // The bound also limits the checkpoint list, whose length grows with the stored level.
  EXPECT_EQ(store::loadMaxLevel(), store::kMaxStoredLevel);
  std::vector<int> c = store::checkpoints();
  // One entry for level 1 and one for each full ten up to the bound.
  ASSERT_EQ(c.size(), 1u + store::kMaxStoredLevel / 10);
  // The integer division drops the last digit, which gives the highest multiple of ten within the
  // bound.
  EXPECT_EQ(c.back(), store::kMaxStoredLevel / 10 * 10);
}

TEST_F(StoreFiles, SaveMaxLevelOnlyRaises) {
  const std::string edited = R"({"maxLevel":10,"note":"hand-edited"})";
  put("progress.json", edited);
  // A level equal to the stored one, or below it, must not touch the file at all.
  store::saveMaxLevel(10);
  store::saveMaxLevel(3);
  EXPECT_EQ(get("progress.json"), edited);  // any write would have dropped the note
  store::saveMaxLevel(11);
  EXPECT_EQ(get("progress.json"), R"({"maxLevel":11})");
  std::filesystem::remove(file("progress.json"));
  store::saveMaxLevel(1);
  EXPECT_FALSE(exists(file("progress.json")));  // 1 is what no file means already
  store::saveMaxLevel(2);
  EXPECT_EQ(store::loadMaxLevel(), 2);
}

// [SECTION] Highscores

std::string entries(const std::vector<store::ScoreEntry>& table) {
  // Writes each entry as score/level/date, then #id if it has a game id, then a space:
  // "5/2/01.02.03 " or "1/0/--.--.--#2 ". A whole table, order included, can so be compared as one
  // string.
  std::string s;
  for (const store::ScoreEntry& e : table) {
    s += std::to_string(e.score) + "/" + std::to_string(e.level) + "/" + e.date;
    // An id of 0 means the entry belongs to no known game.
    if (e.game != 0) s += "#" + std::to_string(e.game);
    s += " ";
  }
  return s;
}

TEST_F(StoreFiles, FirstScore) {
  // Without a game id the stored entry has no "game" member. The call also raises the level
  // progress, which is checked below.
  store::recordScore(1200, 4);
  EXPECT_EQ(get("scores.json"),
            R"({"scores":[{"date":")" + store::todayString() + R"(","level":4,"score":1200}]})");
  EXPECT_EQ(store::loadMaxLevel(), 4);
  EXPECT_FALSE(exists(file("scores.json.tmp")));
  EXPECT_FALSE(exists(file("progress.json.tmp")));
}

TEST_F(StoreFiles, LoadScoresFromFile) {
  // A bare array is read as well as the wrapped form. Elements that aren't objects are dropped,
  // while an object with unusable members stays with 0, 0 and --.--.--. Entries are sorted by
  // falling score, equal scores keep their file order, and the list is cut to ten. Of two entries
  // with the same game id the first in the file keeps it: score 1 stays #2, and score 4 loses its
  // id.
  struct Case {
    const char* text;
    std::string table;
  } cases[] = {
      {"{", ""},
      {R"({"scores":{"score":5}})", ""},
      {R"({"other":[{"score":5}]})", ""},
      {R"([{"score":5,"level":2,"date":"01.02.03"}])", "5/2/01.02.03 "},
      {R"({"scores":[{"score":99.5,"level":3}]})", "100/3/--.--.-- "},
      {R"({"scores":[1,"x",null,{"score":"7","level":true,"date":9},[{"score":8}]]})",
       "0/0/--.--.-- "},
      {R"({"scores":[{"score":1,"date":"a"},{"score":3,"date":"b"},{"score":1,"date":"c"}]})",
       "3/0/b 1/0/a 1/0/c "},
      {R"({"scores":[{"score":3},{"score":12},{"score":5},{"score":1},{"score":11},{"score":7},)"
       R"({"score":2},{"score":9},{"score":6},{"score":10},{"score":4},{"score":8}]})",
       "12/0/--.--.-- 11/0/--.--.-- 10/0/--.--.-- 9/0/--.--.-- 8/0/--.--.-- 7/0/--.--.-- "
       "6/0/--.--.-- 5/0/--.--.-- 4/0/--.--.-- 3/0/--.--.-- "},
      // A game id is a positive whole number held by one entry; any other makes an entry of its own.
      {R"({"scores":[{"score":1,"game":2},{"score":4,"game":2},{"score":3,"game":"2"},)"
       R"({"score":2,"game":-1},{"score":5,"game":1.5},{"score":6,"game":1e99},{"score":0,"game":7},)"
       R"({"score":7,"game":null},{"score":8,"game":2147483647}]})",
       "8/0/--.--.--#2147483647 7/0/--.--.-- 6/0/--.--.-- 5/0/--.--.-- 4/0/--.--.-- "
       "3/0/--.--.-- 2/0/--.--.-- 1/0/--.--.--#2 0/0/--.--.--#7 "},
  };
  for (const Case& c : cases) {
    put("scores.json", c.text);
    EXPECT_EQ(entries(store::loadScores()), c.table) << c.text;
  }
  std::filesystem::remove(file("scores.json"));
  EXPECT_TRUE(store::loadScores().empty());
}

TEST_F(StoreFiles, TheBestTenStayAndTiesKeepTheirOrder) {
  // The scores are 10 to 110, one more than fits, so the 10 drops out and 110 down to 20 remain.
  for (int i = 1; i <= 11; ++i) store::recordScore(i * 10, i);
  std::vector<store::ScoreEntry> table = store::loadScores();
  ASSERT_EQ(table.size(), 10u);
  EXPECT_EQ(table.front().score, 110);
  EXPECT_EQ(table.back().score, 20);
  EXPECT_EQ(store::loadMaxLevel(), 11);

  store::recordScore(20, 12);  // equals the tenth: stays out
  EXPECT_EQ(entries(store::loadScores()), entries(table));
  EXPECT_EQ(store::loadMaxLevel(), 12);  // the level counts even so

  store::recordScore(60, 13);  // ties with the 60 of level 6 and goes below it
  // The table was 110, 100, 90, 80, 70, 60, 50, 40, 30, 20. The new 60 goes in at index 6, right
  // behind the old one at index 5, and pushes out the 20, so the last is now 30.
  table = store::loadScores();
  ASSERT_EQ(table.size(), 10u);
  EXPECT_EQ(table[5].score, 60);
  EXPECT_EQ(table[5].level, 6);
  EXPECT_EQ(table[6].score, 60);
  EXPECT_EQ(table[6].level, 13);
  EXPECT_EQ(table.back().score, 30);
}

TEST_F(StoreFiles, AGameKeepsOneEntryReplacedAsItGoesOn) {
  const std::string today = store::todayString();
  // Entries of files from before games were told apart stay, each a game of its own.
  put("scores.json", R"({"scores":[{"score":250,"level":1,"date":"01.02.03"},{"score":250,"level":1}]})");
  // The two stored entries carry no id, so the first new one is 1. Both games are then recorded in
  // turns, to show that neither overwrites the other's entry.
  const int a = store::newGameId(), b = a + 1;
  EXPECT_EQ(a, 1);
  store::recordScore(100, 1, a);
  store::recordScore(120, 1, b);
  store::recordScore(300, 2, a);
  store::recordScore(280, 3, b);
  store::recordScore(90, 4, a);  // the points fell (bought help): the entry follows them down
  // Each game shows its latest result, not its best: game 1 went 100, 300, 90 and stands at 90
  // with level 4. The two entries of 250 have no id and are not merged, though their scores and
  // levels are equal.
  EXPECT_EQ(entries(store::loadScores()), "280/3/" + today + "#2 250/1/01.02.03 250/1/--.--.-- 90/4/" + today + "#1 ");
  // Ids 1 and 2 are in the table now, so a new game must get neither.
  EXPECT_EQ(store::newGameId(), 3);

  // A game that fell out of the ten comes back once its points are among them, still once.
  for (int i = 0; i < 10; ++i) store::recordScore(1000 + i, 1);
  // The ten scores from 1000 to 1009 have pushed out everything older, game 1 included.
  EXPECT_EQ(store::loadScores().back().score, 1000);
  // Game 1 has no entry left to replace, so this adds one; the next call must then replace it and
  // not add a second.
  store::recordScore(5000, 6, a);
  store::recordScore(6000, 7, a);
  const std::vector<store::ScoreEntry> table = store::loadScores();
  ASSERT_EQ(table.size(), 10u);
  EXPECT_EQ(entries({table.front()}), "6000/7/" + today + "#1 ");
  EXPECT_EQ(std::count_if(table.begin(), table.end(), [a](const store::ScoreEntry& e) { return e.game == a; }), 1);
}

TEST_F(StoreFiles, AnUnusableGameIdIsOneStoreLine) {
  // Two ids are unusable, "x" and -4; 9 is valid. The entries themselves all stay.
  put("scores.json", R"({"scores":[{"score":1,"game":"x"},{"score":2,"game":-4},{"score":3,"game":9}]})");
  const storetest::ChildRun run = storetest::inChild([] {
    std::string shown;
    // Loading the same file three times in one process must give one complaint, not three.
    for (int frame = 0; frame < 3; ++frame) shown = entries(store::loadScores());
    return shown;
  });
  EXPECT_EQ(run.result, "3/0/--.--.--#9 2/0/--.--.-- 1/0/--.--.-- ");
  // rfind with position 0 tests for a prefix. The 2 is the number of unusable ids; the wording
  // after it is left open.
  EXPECT_EQ(run.err.rfind("[store] scores.json: 2 ", 0), 0u) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  // A sound file says nothing.
  put("scores.json", R"({"scores":[{"score":1,"game":4},{"score":3}]})");
  EXPECT_EQ(storetest::inChild([] { return entries(store::loadScores()); }).err, "");
}

TEST_F(StoreFiles, RecordingRewritesOldFormsInTheWrappedForm) {
  put("scores.json", R"([{"score":500,"level":7}])");
  // Recording reads the old bare array, adds the entry and writes the whole table back as an
  // object with "scores". The missing date of the old entry is written out as --.--.--.
  store::recordScore(100, 2);
  EXPECT_EQ(get("scores.json"), R"({"scores":[{"date":"--.--.--","level":7,"score":500},)"
                                R"({"date":")" + store::todayString() + R"(","level":2,"score":100}]})");
  // Level 7 in the old table doesn't count towards progress; just the level passed to this call
  // does.
  EXPECT_EQ(store::loadMaxLevel(), 2);  // the progress file is its own business
}

TEST_F(StoreFiles, FailedScoreSaveReportsAndKeepsTheOldTable) {
  store::recordScore(300, 3);
  // Holds the bytes of a good table, to compare with after the failed save.
  const std::string before = get("scores.json");
  ::mkdir(file("scores.json.tmp").c_str(), 0755);  // the temporary file cannot be made
  testing::internal::CaptureStderr();
  store::recordScore(900, 5);
  const std::string err = testing::internal::GetCapturedStderr();
  // Exactly one line, and it names scores.json itself, not the temporary file that couldn't be
  // made.
  EXPECT_EQ(err, "[store] konnte " + file("scores.json") + " nicht schreiben\n");
  EXPECT_EQ(get("scores.json"), before);
  EXPECT_EQ(store::loadMaxLevel(), 5);  // progress is a separate file and was written
}

// [SECTION] The guide's record

std::string describeGuide(const store::GuideRecord& r) {
  // For example "on 0" for the defaults, or "off 4660".
  return std::string(r.enabled ? "on" : "off") + " " + std::to_string(r.seen);
}

TEST_F(StoreFiles, TheGuideRecordRoundTripsAndSurvivesAStartAgain) {
  // There is no file yet, so these are the defaults: enabled, with nothing seen.
  EXPECT_EQ(describeGuide(store::loadGuide()), "on 0");
  // 0x1234 is 4096 + 512 + 48 + 4 = 4660, the decimal number expected in the file.
  store::saveGuide({false, 0x1234});
  EXPECT_EQ(get("guide.json"), R"({"enabled":false,"seen":4660})");
  EXPECT_EQ(describeGuide(store::loadGuide()), "off 4660");
}

// A damaged or hostile file is the defaults, said in exactly one line; a missing one, or one
// without a member, says nothing.
TEST_F(StoreFiles, ADamagedGuideRecordIsTheDefaultsAndOneStoreLine) {
  // The valid range of "seen" is the whole numbers 0 to 65535. One bad member discards the whole
  // record, unlike in the settings: "enabled":false beside "seen":65536 gives "on 0", not "off 0".
  // An empty file is damaged, while a missing one is not.
  struct Case {
    const char* bytes;  // null: no file
    const char* want;
    bool damaged;
  } cases[] = {
      {nullptr, "on 0", false},
      {R"({"enabled":false})", "off 0", false},
      {R"({"seen":31})", "on 31", false},
      {R"({"enabled":true,"seen":65535})", "on 65535", false},
      {"", "on 0", true},
      {"{", "on 0", true},
      {"[1,2]", "on 0", true},
      {"true", "on 0", true},
      {R"({"enabled":"yes","seen":3})", "on 0", true},
      {R"({"enabled":false,"seen":65536})", "on 0", true},
      {R"({"enabled":false,"seen":-1})", "on 0", true},
      {R"({"enabled":false,"seen":2.5})", "on 0", true},
      {R"({"enabled":false,"seen":1e300})", "on 0", true},
      {R"({"enabled":false,"seen":"31"})", "on 0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes ? c.bytes : "no file");
    // Empties the data folder between rows, so no row can read the guide.json of another.
    SetUp();
    if (c.bytes) put("guide.json", c.bytes);
    // Loading in a child gives each row its own standard error to check, apart from that of the
    // other rows.
    const storetest::ChildRun run = storetest::inChild([] { return describeGuide(store::loadGuide()); });
    EXPECT_EQ(run.result, c.want);
    if (c.damaged) {
      // Just the start of the message is fixed; the reason that follows may differ from row to
      // row.
      EXPECT_EQ(run.err.rfind("[store] guide.json ", 0), 0u) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    } else {
      EXPECT_EQ(run.err, "");
    }
  }
  // Something other than a file is never opened, and counts as damaged.
  SetUp();
  // The folder had to be emptied first, since mkdir fails if the name is already taken. A
  // directory at this path is there but can't be read as a file.
  ASSERT_EQ(::mkdir(file("guide.json").c_str(), 0755), 0);
  const storetest::ChildRun run = storetest::inChild([] { return describeGuide(store::loadGuide()); });
  EXPECT_EQ(run.result, "on 0");
  // Unlike a missing file, which is silent, this has to be reported, and in one line.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

}  // namespace
