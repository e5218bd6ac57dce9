// Saves that fail part-way, stale temporary files, and a saving process killed at random moments.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/json.h"
#include "store/storage.h"
#include "tests/store/files.h"
#include "tests/store/hostile_files.h"

namespace {

using storetest::exists;
using storetest::goodFile;
using storetest::goodRecord;
using storetest::loaded;

const char* const kFiles[] = {"settings.json", "progress.json", "scores.json"};

class WriteFaults : public testing::Test {
 protected:
  static void SetUpTestSuite() { storetest::useScratchDataHome(); }
  void SetUp() override {
    std::filesystem::remove_all(store::dataDir());
    store::ensureDataDirs();
  }
  static std::string path(const std::string& file) { return store::dataDir() + "/" + file; }
  static void put(const std::string& file, const std::string& bytes) { storetest::writeBytes(path(file), bytes); }
  static std::string get(const std::string& file) { return storetest::readBytes(path(file)); }
  static std::string failed(const std::string& file) {
    return "[store] konnte " + path(file) + " nicht schreiben\n";
  }
};

// [SECTION] A full disk part-way through each of the game's saves

// Runs save with every file of the process limited to its first few bytes, so that each write
// fails part-way. Standard error goes through a pipe meanwhile, which no file size limit touches,
// and is passed on once the limit is lifted.
void withFullDisk(const std::function<void()>& save) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) std::abort();
  const int err = ::dup(2);
  ::dup2(pipeFds[1], 2);
  ::close(pipeFds[1]);
  ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
  rlimit lim{};
  ::getrlimit(RLIMIT_FSIZE, &lim);
  const rlim_t before = lim.rlim_cur;
  lim.rlim_cur = 8;
  if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) std::abort();
  save();
  lim.rlim_cur = before;
  ::setrlimit(RLIMIT_FSIZE, &lim);
  ::dup2(err, 2);
  ::close(err);
  char buf[4096];  // the few lines fit the pipe, which therefore never blocked the save
  ssize_t n;
  while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) {
    if (::write(2, buf, static_cast<size_t>(n)) != n) break;
  }
  ::close(pipeFds[0]);
}

TEST_F(WriteFaults, FullDiskPartWayKeepsEveryOldFile) {
  store::Settings changed;
  changed.language = "fr";
  struct Case {
    const char* name;
    std::function<void()> save;
    std::vector<std::string> refused;  // the files whose save fails, in the order they are tried
  } cases[] = {
      {"settings", [&changed] { store::saveSettings(changed); }, {"settings.json"}},
      {"progress", [] { store::saveMaxLevel(38); }, {"progress.json"}},
      {"highscores", [] { store::recordScore(99999, 40); }, {"progress.json", "scores.json"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* f : kFiles) put(f, goodFile(f));
    storetest::ChildRun run = storetest::inChild([&c] {
      withFullDisk(c.save);
      // The game carries on, and reads what was there before.
      std::string now;
      for (const char* f : kFiles) now += loaded(f) + "\n";
      return now;
    });
    ASSERT_TRUE(run.exitedNormally);
    std::string expectedErr, expectedLoad;
    for (const std::string& f : c.refused) expectedErr += failed(f);
    for (const char* f : kFiles) expectedLoad += goodRecord(f) + "\n";
    EXPECT_EQ(run.err, expectedErr);
    EXPECT_EQ(run.result, expectedLoad);
    for (const char* f : kFiles) {
      EXPECT_EQ(get(f), goodFile(f)) << f;
      EXPECT_FALSE(exists(path(f) + ".tmp")) << f;
    }
  }
}

// [SECTION] Temporary files left by an earlier crash

TEST_F(WriteFaults, StaleTemporaryFilesAreNeverReadAndTheNextSaveClearsThem) {
  for (const char* f : kFiles) put(std::string(f) + ".tmp", goodFile(f));
  for (const char* f : kFiles) EXPECT_EQ(loaded(f), storetest::defaultRecord(f)) << f;

  store::saveSettings(store::Settings{});
  store::recordScore(10, 2);
  for (const char* f : kFiles) EXPECT_FALSE(exists(path(f) + ".tmp")) << f;
  EXPECT_EQ(loaded("progress.json"), storetest::describe(2));
  EXPECT_EQ(store::loadScores().size(), 1u);
}

// [SECTION] The kill loop

// Two versions of the settings that differ in length, so a torn write could not pass for either;
// the window's x position tells which round of saves wrote them.
store::Settings version(int round) {
  store::Settings s;
  const bool odd = round % 2 != 0;
  s.language = odd ? std::string(300, 'x') : "de";
  s.musicVolume = odd ? 0.125 : 0.875;
  s.fullscreen = odd;
  s.windowW = odd ? 1920 : 800;
  s.windowX = round;
  return s;
}

// One round: the settings, then a result worth its round number in that level, which raises the
// progress first and then rewrites the highscores. The files therefore always hold the rounds
// (k, k-1, k-1), (k, k, k-1) or (k, k, k) for settings, progress and highscores.
void saveRound(int round) {
  store::saveSettings(version(round));
  store::recordScore(round, round);
}

[[noreturn]] void keepSaving() {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test that died
  const std::vector<store::ScoreEntry> table = store::loadScores();
  int round = table.front().score + 1;  // go on from the last round that completed
  for (int i = 0; i < 100000; ++i) saveRound(round++);
  ::_exit(0);
}

struct Rounds {
  int settings = 0, progress = 0, scores = 0;
};

// Every file parses, holds one whole version, and the three agree with one moment of the rounds.
Rounds checkFiles(const std::string& dir) {
  Rounds r;
  for (const char* f : kFiles) {
    doc::Value v;
    EXPECT_TRUE(doc::parseFile(dir + "/" + f, &v)) << f << " does not parse: " << storetest::readBytes(dir + "/" + f);
  }
  const store::Settings s = store::loadSettings();
  r.settings = s.windowX;
  EXPECT_TRUE(s == version(s.windowX)) << storetest::describe(s);
  r.progress = store::loadMaxLevel();
  const std::vector<store::ScoreEntry> table = store::loadScores();
  if (table.empty()) {
    ADD_FAILURE() << "no highscores";
    return r;
  }
  r.scores = table.front().score;
  // Rounds 2, 3, ... each left one result; the ten latest are the best.
  EXPECT_EQ(table.size(), std::min<size_t>(10, static_cast<size_t>(r.scores - 1)));
  for (size_t i = 0; i < table.size(); ++i) {
    const int round = r.scores - static_cast<int>(i);
    EXPECT_EQ(table[i].score, round);
    EXPECT_EQ(table[i].level, round);
    EXPECT_EQ(table[i].date.size(), 8u);
  }
  EXPECT_TRUE(r.progress == r.scores || r.progress == r.settings);
  EXPECT_TRUE(r.settings == r.scores || r.settings == r.scores + 1);
  return r;
}

TEST_F(WriteFaults, KilledWhileSavingLeavesTheOldOrTheNewVersionOfEveryFile) {
  const std::string dir = store::dataDir();
  // Round 1 would write no progress (1 is what no file means), so the game's files start at 2.
  // The first rounds also tell how long a round takes here, which sets the range of kill moments.
  const auto t0 = std::chrono::steady_clock::now();
  for (int round = 2; round <= 4; ++round) saveRound(round);
  const double roundUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / 3;
  const int maxDelayUs = std::max(200, static_cast<int>(3 * roundUs));

  std::mt19937 rng(20250307);
  std::uniform_int_distribution<int> delay(0, maxDelayUs);
  constexpr int kKills = 300;
  Rounds last = checkFiles(dir);
  int staleTemporaries = 0, killedMidRound = 0;
  for (int kill = 0; kill < kKills && !HasFailure(); ++kill) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) keepSaving();
    ::usleep(static_cast<useconds_t>(delay(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saving child ended by itself";

    SCOPED_TRACE("kill " + std::to_string(kill));
    const Rounds now = checkFiles(dir);
    // Nothing ever goes back to an older version.
    EXPECT_GE(now.settings, last.settings);
    EXPECT_GE(now.progress, last.progress);
    EXPECT_GE(now.scores, last.scores);
    last = now;
    if (now.settings != now.scores) ++killedMidRound;
    for (const char* f : kFiles) staleTemporaries += exists(dir + "/" + f + ".tmp");
  }
  EXPECT_GT(last.scores, 4) << "no child ever completed a round";
  std::printf("kill loop: %d kills within %d us of the start, %d rounds completed, %d kills between two "
              "files of a round, %d temporary files left behind\n",
              kKills, maxDelayUs, last.scores - 4, killedMidRound, staleTemporaries);

  // The next complete round clears whatever temporary files the kills left.
  saveRound(last.scores + 1);
  for (const char* f : kFiles) EXPECT_FALSE(exists(dir + "/" + f + ".tmp")) << f;
  checkFiles(dir);
}

}  // namespace
