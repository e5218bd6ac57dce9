// Damaged and hostile data files load as the defaults or as their valid part, and never crash.
#include "tests/store/hostile_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/store/files.h"

namespace {

using storetest::loaded;

class HostileFiles : public testing::Test {
 protected:
  static void SetUpTestSuite() { storetest::useScratchDataHome(); }
  void SetUp() override {
    std::filesystem::remove_all(store::dataDir());
    store::ensureDataDirs();
  }
  static void put(const std::string& file, const std::string& bytes) {
    storetest::writeBytes(store::dataDir() + "/" + file, bytes);
  }
};

TEST_F(HostileFiles, LoadAsTheDefaultsOrTheValidPart) {
  for (const storetest::HostileFile& row : storetest::hostileFiles()) {
    put(row.file, row.bytes());
    EXPECT_EQ(loaded(row.file), row.expected) << row.file << ": " << row.name;
  }
}

// A file cut off anywhere, as a crash during a careless write would leave it, is no file at all.
// Cases of their own, so that CTest runs them side by side: the level file, with its undo
// history far the largest, in four slices of its lengths.
struct Slice {
  const char* file;
  int part, parts;  // this case tries the lengths n with n % parts == part
};

class Truncated : public HostileFiles, public testing::WithParamInterface<Slice> {};

TEST_P(Truncated, EveryTruncationLoadsTheDefaults) {
  const Slice slice = GetParam();
  const std::string file = slice.file;
  const std::string good = storetest::goodFile(file);
  put(file, good);
  ASSERT_EQ(loaded(file), storetest::goodRecord(file));
  ASSERT_NE(storetest::goodRecord(file), storetest::defaultRecord(file));
  // In a child: each refused level says so on standard error, thousands of lines here.
  const storetest::ChildRun run = storetest::inChild([&] {
    std::string wrong;
    for (size_t n = static_cast<size_t>(slice.part); n < good.size(); n += static_cast<size_t>(slice.parts)) {
      put(file, good.substr(0, n));
      if (loaded(file) != storetest::defaultRecord(file)) wrong.append(1, ' ').append(std::to_string(n));
    }
    return wrong;
  });
  EXPECT_TRUE(run.exitedNormally);
  EXPECT_EQ(run.result, "") << file << " cut to these sizes loads something";
}

INSTANTIATE_TEST_SUITE_P(EveryDataFile, Truncated,
                         testing::Values(Slice{"settings.json", 0, 1}, Slice{"progress.json", 0, 1},
                                         Slice{"scores.json", 0, 1}, Slice{"game.json", 0, 4},
                                         Slice{"game.json", 1, 4}, Slice{"game.json", 2, 4},
                                         Slice{"game.json", 3, 4}),
                         // Test names take letters and digits only.
                         [](const testing::TestParamInfo<Slice>& info) {
                           const std::string file = info.param.file;
                           const std::string name = file.substr(0, file.find('.'));
                           return info.param.parts == 1 ? name : name + std::to_string(info.param.part);
                         });

// A data file that is no regular file is never opened: a link to /dev/zero would be read until
// memory ran out, and a pipe would block the game for good. The alarm ends a child that hangs.
TEST_F(HostileFiles, SomethingOtherThanAFileLoadsTheDefaults) {
  struct Case {
    const char* name;
    int (*make)(const char* path);
  } cases[] = {
      {"link to /dev/zero", [](const char* path) { return ::symlink("/dev/zero", path); }},
      {"pipe", [](const char* path) { return ::mkfifo(path, 0644); }},
      {"folder", [](const char* path) { return ::mkdir(path, 0755); }},
      {"dangling link", [](const char* path) { return ::symlink("nowhere.json", path); }},
  };
  for (const Case& c : cases) {
    for (const std::string file : {"settings.json", "progress.json", "scores.json", "game.json"}) {
      SCOPED_TRACE(std::string(c.name) + " as " + file);
      SetUp();
      ASSERT_EQ(c.make((store::dataDir() + "/" + file).c_str()), 0);
      storetest::ChildRun run = storetest::inChild([&file] {
        ::alarm(1);
        return loaded(file);
      });
      EXPECT_TRUE(run.exitedNormally);
      EXPECT_EQ(run.result, storetest::defaultRecord(file));
    }
  }
}

// A saved level that is refused says so in exactly one line, naming the file; one that is taken,
// or none at all, says nothing.
TEST_F(HostileFiles, ARefusedLevelIsOneStoreLine) {
  std::vector<storetest::HostileFile> rows;
  for (const storetest::HostileFile& row : storetest::hostileFiles())
    if (row.file == "game.json") rows.push_back(row);
  rows.push_back({"no file", "game.json", nullptr, "no level"});
  rows.push_back({"a folder", "game.json", nullptr, "no level"});
  for (const storetest::HostileFile& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    if (row.name == "a folder")
      ASSERT_EQ(::mkdir((store::dataDir() + "/game.json").c_str(), 0755), 0);
    else if (row.bytes)
      put(row.file, row.bytes());
    const storetest::ChildRun run = storetest::inChild([] { return loaded("game.json"); });
    EXPECT_EQ(run.result, row.expected);
    if (row.expected != "no level" || row.name == "no file") {
      EXPECT_EQ(run.err, "");
    } else {
      std::string line = "[store] ";
      line += store::dataDir();
      line += "/game.json nicht fortgesetzt: ";
      EXPECT_EQ(run.err.rfind(line, 0), 0u) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
  }
}

}  // namespace
