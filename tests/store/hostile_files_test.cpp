// Damaged and hostile data files load as the defaults or as their valid part, and never crash.
#include "tests/store/hostile_files.h"

#include <sys/stat.h>
#include <unistd.h>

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
TEST_F(HostileFiles, EveryTruncationLoadsTheDefaults) {
  for (const std::string file : {"settings.json", "progress.json", "scores.json"}) {
    const std::string good = storetest::goodFile(file);
    put(file, good);
    ASSERT_EQ(loaded(file), storetest::goodRecord(file));
    ASSERT_NE(storetest::goodRecord(file), storetest::defaultRecord(file));
    for (size_t n = 0; n < good.size(); ++n) {
      put(file, good.substr(0, n));
      EXPECT_EQ(loaded(file), storetest::defaultRecord(file)) << file << " cut to " << n << " bytes";
    }
  }
}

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
    for (const std::string file : {"settings.json", "progress.json", "scores.json"}) {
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

}  // namespace
