// The event stream as a script reads it: what the controller tells, in order and with the level's
// real stones, every line whole JSON even when threads write at once. The stream is decided once
// per process, so the game runs in game_probe.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "store/json.h"
#include "tests/game/harness.h"

namespace {

using gametest::dataFolder;
using gametest::runCommand;

const std::string kProbe = std::string(MIRELTO_BINARY_DIR) + "/tests/game/game_probe events";

std::vector<std::string> linesOf(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The probe's own account of the stones, in the form it prints them.
std::string stonesOf(const doc::Value& level) {
  std::string out;
  for (const doc::Value& s : level["stones"].items) {
    char line[96];
    std::snprintf(line, sizeof line, "%d %d|%d %d,%d %d\n", s["id"].asInt(-1), s["pips"][0].asInt(-1),
                  s["pips"][1].asInt(-1), s["row"].asInt(-1), s["col"].asInt(-1), s["rotation"].asInt(-1));
    out += line;
  }
  return out;
}

TEST(EventStream, TellsTheLevelWithItsStonesAndThePausesInOrderEveryLineWhole) {
  const std::string path = dataFolder() + "/events.jsonl";
  std::remove(path.c_str());
  const std::string printed =
      runCommand("env XDG_DATA_HOME=" + dataFolder() + " MIRELTO_EVENTS=" + path + " " + kProbe + " 2>/dev/null");
  const std::vector<std::string> lines = linesOf(path);
  ASSERT_FALSE(lines.empty()) << "no stream written";

  std::vector<doc::Value> told;  // the controller's own, in order
  int bursts[4] = {0, 0, 0, 0};
  double lastT = 0;
  for (const std::string& line : lines) {
    const doc::Value e = doc::parse(line);
    ASSERT_EQ(e.kind, doc::Value::Object) << "not a whole JSON object: " << line;
    ASSERT_EQ(e["event"].kind, doc::Value::String) << line;
    ASSERT_EQ(e["t"].kind, doc::Value::Number) << line;
    if (e["event"].text == "burst") {
      EXPECT_EQ(e["text"].text, "\"quoted\" \\ line\nbreak \u00fc\t") << line;
      const int t = e["thread"].asInt(-1);
      ASSERT_TRUE(t >= 0 && t < 4) << line;
      EXPECT_EQ(e["n"].asInt(-1), bursts[t]) << "a thread's lines out of order or lost: " << line;
      ++bursts[t];
      continue;
    }
    EXPECT_GE(e["t"].number, lastT) << "the clock ran backwards: " << line;
    lastT = e["t"].number;
    told.push_back(e);
  }
  for (int count : bursts) EXPECT_EQ(count, 200);

  struct Step {
    const char* event;
    const char* key;    // a member that tells this step apart, or null
    const char* value;
  } steps[] = {
      {"screen", "name", "menu"},  {"level", nullptr, nullptr},    {"screen", "name", "playing"},
      {"landed", nullptr, nullptr}, {"pause", "cause", "player"},  {"resume", "cause", "player"},
      {"pause", "cause", "focus"},
  };
  std::string seen;
  for (const doc::Value& e : told) seen += e.dump() + "\n";
  size_t at = 0;
  doc::Value level;
  for (const Step& step : steps) {
    while (at < told.size() && !(told[at]["event"].text == step.event &&
                                 (!step.key || told[at][step.key].text == step.value)))
      ++at;
    ASSERT_LT(at, told.size()) << "no " << step.event << " " << (step.value ? step.value : "") << " in order in\n"
                               << seen;
    if (std::string(step.event) == "level") level = told[at];
    ++at;
  }
  EXPECT_EQ(level["level"].number, 1) << level.dump();
  EXPECT_FALSE(level["resumed"].boolean);
  EXPECT_EQ(level["clock"].number, 40) << level.dump();
  EXPECT_EQ(stonesOf(level), printed) << level.dump();
  EXPECT_EQ(level["stones"].size(), 4u);
}

TEST(EventStream, AStreamThatCannotBeWrittenLeavesTheGameToPlayOn) {
  const std::string env = "env XDG_DATA_HOME=" + dataFolder() + " MIRELTO_EVENTS=";
  const std::string commands[] = {
      // A folder that does not exist, and a folder in place of the file.
      env + dataFolder() + "/no/such/folder/events.jsonl " + kProbe + "; echo $?",
      env + dataFolder() + " " + kProbe + "; echo $?",
      // A pipe whose reader has gone at once: the game's status, not the reader's.
      "bash -c '" + env + "/dev/fd/3 " + kProbe + " 3>&1 >&4 | true; echo ${PIPESTATUS[0]}' 4>&1",
  };
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const std::string out = runCommand(command);
    // Level 1's four stones, and an orderly end.
    size_t lines = 0;
    for (char c : out) lines += c == '\n';
    EXPECT_EQ(lines, 5u) << out;
    EXPECT_TRUE(out.ends_with("\n0\n")) << out;
    EXPECT_FALSE(std::filesystem::exists(dataFolder() + "/no"));
  }
}

}  // namespace
