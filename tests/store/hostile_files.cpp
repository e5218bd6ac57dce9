// Damaged and hostile data files: the table, and the records the loaders make of them.
#include "tests/store/hostile_files.h"

#include <stdlib.h>

#include <climits>
#include <cstdio>
#include <utility>

#include "core/generator.h"
#include "store/json.h"
#include "tests/store/files.h"

namespace storetest {

// The initialiser runs once, at the first call; later calls return the same path. Inside it the
// order counts: the variable must be set before the store is asked for anything, because the store
// fixes its data folder at its first use.
const std::string& useScratchDataHome() {
  static const std::string dir = [] {
    static TempDir home;  // lives until the program ends, like the store's data folder
    ::setenv("XDG_DATA_HOME", home.path.c_str(), 1);
    store::ensureDataDirs();
    return store::dataDir();
  }();
  return dir;
}

// [SECTION] Records as text

std::string describe(const store::Settings& s) {
  // The language can be of any length, so it is joined outside the buffer, where snprintf cannot
  // cut it off. The two enum values index the name tables and rely on the tables having the same
  // order.
  char buf[256];
  std::snprintf(buf, sizeof buf, "music %.17g sfx %.17g fullscreen %d maximized %d window %dx%d at %d,%d motion %s contrast %s",
                s.musicVolume, s.sfxVolume, s.fullscreen, s.maximized, s.windowW, s.windowH,
                s.windowX, s.windowY, store::kMotionNames[static_cast<int>(s.motion)],
                store::kContrastNames[static_cast<int>(s.contrast)]);
  return "language \"" + s.language + "\" " + buf;
}

std::string describe(int maxLevel) { return "maxLevel " + std::to_string(maxLevel); }

// Each entry reads score/level/date, followed by # and the game when there is one, such as "
// 8700/11/07.03.25#21". An empty table gives just "scores".
std::string describe(const std::vector<store::ScoreEntry>& table) {
  std::string s = "scores";
  for (const store::ScoreEntry& e : table) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " %d/%d/", e.score, e.level);
    s += buf + e.date;
    if (e.game != 0) s += "#" + std::to_string(e.game);
  }
  return s;
}

// A summary, not the full record: the engine, the clock and the fuses of single stones are left
// out, so two levels that differ only there give the same text. Helps never bought are left out as
// well.
std::string describe(const store::SavedLevel& l) {
  char buf[192];
  std::snprintf(buf, sizeof buf, "level %d: %dx%d, points %d, moves %d, %zu on the grid, %zu waiting, %zu obstacles, "
                "%zu undo steps", l.level, l.rows, l.cols, l.score, l.moves, l.stones.size(), l.stack.size(),
                l.obstacles.size(), l.history.size());
  std::string s = buf;
  if (!l.tally) return s + ", no figures";
  const store::SavedTally& t = *l.tally;
  std::snprintf(buf, sizeof buf, ", figures %.17g s, %d points won, chain %d, jokers %d, diamonds %d, fuses %d, exploded %d%s%s",
                t.seconds, t.pointsWon, t.longestChain, t.jokersUsed, t.diamondsSetOff, t.fusesPutOut, t.stonesExploded,
                t.firstOfGame ? ", first of a game" : "", t.freeSolver ? ", free solver" : "");
  s += buf;
  for (int h = 0; h < store::kHelpCount; ++h)
    if (t.helps[h].bought) s += std::string(", ") + store::kHelpNames[h] + " " + std::to_string(t.helps[h].bought) + "/" +
                                std::to_string(t.helps[h].points);
  return s;
}

// Goes through the store's own loaders, so the file must already lie in the data folder. A name
// other than the three tested here is taken for the score table.
std::string loaded(const std::string& file) {
  if (file == "settings.json") return describe(store::loadSettings());
  if (file == "progress.json") return describe(store::loadMaxLevel());
  if (file == "game.json") {
    store::SavedLevel l;
    return store::loadLevel(&l) ? describe(l) : "no level";
  }
  return describe(store::loadScores());
}

// [SECTION] The game's own files

namespace {

// The same settings stand as text in goodFile(); the two must be changed together.
store::Settings goodSettings() {
  store::Settings s;
  s.language = "de";
  s.musicVolume = 0.5;
  s.sfxVolume = 0.25;
  s.fullscreen = true;
  s.windowW = 1280;
  s.windowH = 720;
  s.windowX = 10;
  s.windowY = 20;
  s.motion = store::Motion::Reduced;
  s.contrast = store::Contrast::High;
  return s;
}

// Several progress rows in the table spell this 37 out in their text and expect goodRecord(), so a
// new value has to go there too.
constexpr int kGoodLevel = 37;

// Ten results, best first, as a finished table holds them.
std::vector<store::ScoreEntry> goodScores() {
  std::vector<store::ScoreEntry> t;
  // Scores fall from 9800 to -100 and levels from 12 to 3, while two neighbours share each date,
  // from 07.03.25 down to 03.03.25. Entries with an odd i carry a game, 21 to 29.
  for (int i = 0; i < 10; ++i) {
    char date[16];
    std::snprintf(date, sizeof date, "%02d.03.25", 7 - i / 2);
    // Every other entry of a game told apart, the rest as files before games were.
    t.push_back({9800 - 1100 * i, 12 - i, date, i % 2 ? 20 + i : 0});
  }
  return t;
}

// Writes the text by hand, so the loader is tested against a fixed spelling and not against the
// store's own writer. Dates are not escaped and must hold no quotes or backslashes. Game 0 is left
// out, as in an entry without a game.
std::string scoresFile(const std::vector<store::ScoreEntry>& table) {
  std::string s = R"({"scores":[)";
  for (size_t i = 0; i < table.size(); ++i) {
    const store::ScoreEntry& e = table[i];
    if (i) s += ",";
    s += R"({"date":")" + e.date + R"(",)";
    if (e.game != 0) s += R"("game":)" + std::to_string(e.game) + ",";
    s += R"("level":)" + std::to_string(e.level) + R"(,"score":)" + std::to_string(e.score) + "}";
  }
  return s + "]}";
}

std::string repeat(const std::string& piece, size_t times) {
  std::string s;
  // Some rows ask for 10 MB in pieces of four bytes; reserving once avoids copying the text again
  // and again as it grows.
  s.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) s += piece;
  return s;
}

// 10 MB of the four whitespace bytes in a mix.
std::string whitespace() { return repeat(" \t\r\n", 10 * 1024 * 1024 / 4); }

// Depth 3 with square brackets gives "[[[]]]". Both halves have the same count, so the result is
// well formed and depth is its one peculiarity.
std::string nested(size_t depth, const std::string& open, const std::string& close) {
  return repeat(open, depth) + repeat(close, depth);
}

// Also the mark that separates the two sizes in the "entries" rows, and one of the sizes that must
// be a power of ten there.
constexpr size_t kEntries = 100000;
// The bracket rows come to about 16,000 bytes and the longer ones to about 48,000, while rows of
// more than 60,000 bytes further down are still read. Size therefore cannot be what refuses them.
constexpr size_t kDeep = 8000;  // deep, yet small enough a file that the parser itself must refuse it

// The good level's document with one change, as text.
std::string levelFile(const std::function<void(doc::Value&)>& edit) {
  // Starts from a document that loads, so a refusal can be put down to the edit. The edit works on
  // the document and not on the record, which lets it build kinds and gaps that a SavedLevel could
  // not hold.
  doc::Value v = store::encodeLevel(goodLevel());
  edit(v);
  return v.dump();
}

doc::Value num(double x) {
  doc::Value v;
  v.kind = doc::Value::Number;
  v.number = x;
  return v;
}

// Both helpers return references into the document, so assigning through them changes the document
// itself.
doc::Value& boardOf(doc::Value& v) { return v.members["board"]; }
doc::Value& stoneOf(doc::Value& v, size_t i) { return boardOf(v).members["stones"].items[i]; }

}  // namespace

// Builds a real generated board and copies it into a record, then adds what a fresh board lacks:
// undo steps, a waiting stone, a burning fuse and figures. The seed is fixed because goodFile(),
// goodRecord() and levelFile() each call this anew and must all get the same level.
store::SavedLevel goodLevel() {
  constexpr int kLevel = 12;
  mi::Board b;
  const int n = mi::stonesForLevel(kLevel);
  const auto [rows, cols] = mi::boardSizeFor(1000, 800, 48, n);
  b.resize(rows, cols);
  std::mt19937 rng(77);
  mi::generate(b, n, kLevel, rng);
  b.score = 4321;
  // Saves the board before each turn, which gives the history up to three steps. The undo rows of
  // the table edit the first step and its first two stones, so this loop must leave at least one
  // step.
  for (size_t i = 0; i < 3 && i < b.stones.size(); ++i) {
    b.saveSnapshot();
    b.tryRotate(b.stones[i].get());
  }
  store::SavedLevel l;
  l.level = kLevel;
  l.rows = b.rows;
  l.cols = b.cols;
  l.moves = b.moves;
  l.totalPairs = b.totalPairs;
  l.score = b.score;
  l.multiplier = 3;
  // The board owns its stones through pointers; the record takes copies, which outlive the board.
  for (const auto& s : b.stones) l.stones.push_back(*s);
  for (const auto& s : b.stack) l.stack.push_back(*s);
  // The last grid stone waits in the stack instead, on the cell of the first.
  mi::Stone waiting = l.stones.back();
  // The stone was copied before this removes it. At least one other must remain, for the lines
  // below read the new list's front.
  l.stones.pop_back();
  waiting.inStack = true;
  waiting.row = l.stones.front().row;
  waiting.col = l.stones.front().col;
  l.stack.push_back(waiting);
  // The table relies on these numbers: its overlong fuse has 15 left against the total of 14 set
  // here, and its overfull clock 241 against the 240 below.
  l.stones.front().dynamite = true;
  l.stones.front().fuseLeft = 7.25;
  l.stones.front().fuseTotal = 14;
  l.obstacles = b.obstacles;
  l.history = b.history;
  l.timeTotal = 240;
  l.timeLeft = 187.5;
  l.dynamiteTimer = 12.5;
  // Taken after the generator has drawn from it, so the saved state is one from the middle of a
  // sequence.
  l.rng = rng;
  store::SavedTally& t = l.tally.emplace();
  t.firstOfGame = true;
  // Matches the clock: 240 in total less 187.5 left.
  t.seconds = 52.5;
  t.pointsWon = 600;
  t.longestChain = 3;
  // Each pair is the number bought and the points spent, here two undos for 100 points together.
  t.helps[store::HelpUndo] = {2, 100};
  t.helps[store::HelpTime] = {1, 500};
  t.fusesPutOut = 1;
  return l;
}

// The running level is written by the store's own encoder, for its text is too long to keep by
// hand; the other files are spelled out here.
std::string goodFile(const std::string& file) {
  if (file == "game.json") return store::encodeLevel(goodLevel()).dump();
  if (file == "settings.json")
    return R"({"contrast":"high","fullscreen":true,"language":"de","maximized":false,"motion":"reduced",)"
           R"("musicVolume":0.5,"sfxVolume":0.25,"windowH":720,"windowW":1280,"windowX":10,"windowY":20})";
  if (file == "progress.json") return R"({"maxLevel":)" + std::to_string(kGoodLevel) + "}";
  return scoresFile(goodScores());
}

// Describes records built in memory without going through a loader, so comparing them with
// loaded() puts the loader to the test.
std::string goodRecord(const std::string& file) {
  if (file == "game.json") return describe(goodLevel());
  if (file == "settings.json") return describe(goodSettings());
  if (file == "progress.json") return describe(kGoodLevel);
  return describe(goodScores());
}

// What a loader must answer when it refuses a file: no level, the default settings, level 1 or an
// empty table.
std::string defaultRecord(const std::string& file) {
  if (file == "game.json") return "no level";
  if (file == "settings.json") return describe(store::Settings{});
  if (file == "progress.json") return describe(1);
  return describe(std::vector<store::ScoreEntry>{});
}

// [SECTION] The table

std::vector<HostileFile> hostileFiles() {
  const std::string S = "settings.json", P = "progress.json", H = "scores.json", G = "game.json";
  std::vector<HostileFile> rows;
  auto add = [&rows](std::string name, const std::string& file, std::function<std::string()> bytes,
                     std::string expected) {
    // The row keeps a function, not the bytes, so the files of many megabytes are built only when
    // they are asked for. That happens after hostileFiles() has returned, which is why the
    // functions capture by value.
    rows.push_back({std::move(name), file, std::move(bytes), std::move(expected)});
  };

  for (const std::string& f : {S, P, H, G}) {
    add("empty", f, [] { return std::string(); }, defaultRecord(f));
    // Half a document leaves its outer brace open. Members that were complete before the cut do
    // not count either: the defaults are expected throughout.
    add("truncated", f, [f] { const std::string g = goodFile(f); return g.substr(0, g.size() / 2); },
        defaultRecord(f));
    add("zero bytes", f, [] { return std::string(65536, '\0'); }, defaultRecord(f));
    // Zero bytes behind a complete document do no harm, unlike the file above that consists of
    // nothing else.
    add("zero byte after the document", f, [f] { return goodFile(f) + std::string(1024, '\0'); },
        goodRecord(f));
    add("10 MB of whitespace", f, [] { return whitespace(); }, defaultRecord(f));
    add("document after 10 MB of whitespace", f, [f] { return whitespace() + goodFile(f); },
        defaultRecord(f));  // far larger than any file the game writes: refused whole
    // 4 × 4096 = 16,384 bytes of whitespace, small enough to be read, so the document behind it
    // counts in full.
    add("document after some whitespace", f, [f] { return repeat(" \t\r\n", 4096) + goodFile(f); },
        goodRecord(f));
  }

  // Wrong kinds: every member that the loader reads holds a kind it does not take.
  add("wrong kinds everywhere", S, [] {
    // Near misses are included: a 1 is not taken for true, nor the number 2 for a motion setting.
    return R"({"language":["de"],"musicVolume":"0.5","sfxVolume":true,"fullscreen":1,"maximized":"yes",)"
           R"("windowW":{"w":1},"windowH":null,"windowX":"10","windowY":[20],"motion":2,"contrast":["high"]})";
  }, defaultRecord(S));
  add("wrong kinds everywhere", P, [] { return R"({"maxLevel":[37]})"; }, defaultRecord(P));
  // The right number without its object around it is not accepted as a level.
  add("wrong top-level kind", P, [] { return "37"; }, defaultRecord(P));
  add("wrong kinds everywhere", H, [] {
    // Of the six items only the last is an object, and it alone becomes an entry, with 0, 0 and
    // the placeholder date for its unusable members. The object inside the inner list is not
    // searched for.
    return R"({"scores":[5,"x",null,true,[{"score":9}],{"score":"9","level":{},"date":9,"game":[1]}]})";
  }, describe(std::vector<store::ScoreEntry>{{0, 0, "--.--.--"}}));

  // Enormous numbers: out-of-range values saturate, infinite ones too; volumes are taken as they
  // are while finite, for the audio layer clamps them when it applies them.
  {
    store::Settings s;
    s.musicVolume = 1e308;
    s.sfxVolume = -1e308;
    s.windowW = INT_MAX;
    s.windowH = INT_MAX;
    s.windowX = INT_MIN;
    s.windowY = INT_MAX;
    add("enormous numbers", S, [] {
      // 4294967296 is 2 to the power 32 and would become 0 if its upper bits were cut off;
      // expecting INT_MAX shows that it saturates. The 1 with a thousand zeros is beyond a double
      // and arrives as infinity.
      return R"({"musicVolume":1e308,"sfxVolume":-1e308,"windowW":1e999,"windowH":4294967296,)"
             R"("windowX":-1e308,"windowY":1)" + std::string(1000, '0') + "}";
    }, describe(s));
  }
  // The level saturates at the store's own bound and not at INT_MAX.
  add("enormous numbers", P, [] { return R"({"maxLevel":1e308})"; }, describe(store::kMaxStoredLevel));
  add("enormous numbers", H, [] {
    // Scores and levels saturate in both directions. The game numbers do not: the expected entries
    // name no game, though 2147483648 is just one above INT_MAX.
    return R"({"scores":[{"score":1e999,"level":-1e999,"date":"a","game":1e999},)"
           R"({"score":-3e9,"level":3e9,"date":"b","game":2147483648}]})";
  }, describe(std::vector<store::ScoreEntry>{{INT_MAX, INT_MIN, "a"}, {INT_MIN, INT_MAX, "b"}}));

  // Not-a-number, and the infinities that strtod reads beside it: a volume or position that is no
  // number keeps its default.
  add("not-a-number", S, [] {
    return R"({"musicVolume":NaN,"sfxVolume":-Infinity,"windowX":NaN,"windowY":-NaN,"windowW":NAN})";
  }, defaultRecord(S));
  add("not-a-number", P, [] { return R"({"maxLevel":NaN})"; }, defaultRecord(P));
  add("not-a-number", H, [] { return R"({"scores":[{"score":NaN,"level":nan,"date":"a"}]})"; },
      defaultRecord(H));  // a lowercase "nan" is no literal: the whole file is malformed
  // This file parses, so the entry and its date survive and both numbers that are none become 0.
  add("not-a-number, capitalised or signed", H,
      [] { return R"({"scores":[{"score":NaN,"level":-nan,"date":"a"}]})"; },
      describe(std::vector<store::ScoreEntry>{{0, 0, "a"}}));

  // Many entries: unknown members and long lists beside the real ones. A thousand are read; a
  // hundred thousand make a file far larger than any the game writes, which is refused whole.
  for (size_t n : {size_t{1000}, kEntries}) {
    const bool read = n < kEntries;
    const std::string name = read ? "1,000 entries" : "100,000 entries";
    add(name, S, [n] {
      std::string s = "{";
      // The unknown members go in front, and the good file follows without its opening brace, so
      // the whole is still one object.
      for (size_t i = 0; i < n; ++i) s += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
      return s + goodFile("settings.json").substr(1);
    }, read ? goodRecord(S) : defaultRecord(S));
    // n - 1 repeats and the closing 12 make n numbers without a trailing comma. The level stands
    // behind the list, so the parser has to get past it first.
    add(name, P, [n] { return R"({"history":[)" + repeat("12,", n - 1) + R"(12],"maxLevel":37})"; },
        read ? goodRecord(P) : defaultRecord(P));
    // Scores (i * 7919) mod n visit every number below n once (n is a power of ten); the best ten
    // are the top ten numbers.
    std::vector<store::ScoreEntry> best;
    // For n = 1000 these are the scores 999 down to 990, with levels 50 down to 41 from s % 50 +
    // 1.
    for (int s = static_cast<int>(n) - 1; s >= static_cast<int>(n) - 10; --s) best.push_back({s, s % 50 + 1, "01.01.25"});
    add(name, H, [n] {
      std::vector<store::ScoreEntry> all;
      all.reserve(n);
      for (size_t i = 0; i < n; ++i) {
        // Mixes the order: for n = 1000 the scores start 0, 919, 838. A loader that kept the first
        // ten entries without sorting would be found out. The largest product, about 792 million,
        // stays clear of overflow.
        const int s = static_cast<int>(i * 7919 % n);
        all.push_back({s, s % 50 + 1, "01.01.25"});
      }
      return scoresFile(all);
    }, read ? describe(best) : defaultRecord(H));
  }

  // The shapes that cost the parser most per byte, filling nearly all of what is read.
  add("small numbers up to the size limit", P,
      [] { return R"({"history":[)" + repeat("1,", 30000) + R"(1],"maxLevel":37})"; }, goodRecord(P));
  // 20,001 empty objects each count as an entry with default members, and the table is then cut to
  // ten.
  add("empty entries up to the size limit", H,
      [] { return R"({"scores":[)" + repeat("{},", 20000) + "{}]}"; },
      describe(std::vector<store::ScoreEntry>(10, {0, 0, "--.--.--"})));

  // Deep nesting: past the parser's limit the whole file is malformed.
  add("deep nesting", S, [] {
    // The nesting sits in a member the loader has no use for, yet it costs the good language in
    // front of it too.
    return R"({"language":"de","x":)" + nested(kDeep, "[", "]") + "}";
  }, defaultRecord(S));
  // Here objects are nested, not lists, and the level lies in the innermost one.
  add("deep nesting", P, [] {
    return repeat(R"({"a":)", kDeep) + R"({"maxLevel":37})" + repeat("}", kDeep);
  }, defaultRecord(P));
  add("deep nesting", H, [] {
    return R"({"scores":[)" + nested(kDeep, "[", "]") + "]}";
  }, defaultRecord(H));
  // Each piece opens a list and an object, and the text ends with all of them open.
  add("unclosed deep nesting", H, [] { return repeat("[{\"s\":", kDeep); }, defaultRecord(H));
  // One level inside the limit the rest of the file still counts.
  add("nesting at the limit", P, [] {
    // The outer object is one level itself, so kMaxDepth - 1 lists inside it reach the limit
    // exactly.
    return R"({"maxLevel":37,"x":)" + nested(static_cast<size_t>(doc::kMaxDepth - 1), "[", "]") + "}";
  }, goodRecord(P));
  // The running level: every member is checked against the rules of a board, and any fault loses
  // the whole file rather than install a board that play could not have made.
  const std::string none = defaultRecord(G);
  // Adds a row that changes the good level and expects it to be refused. The edit is copied into
  // the row, since it runs after this function has returned.
  auto level = [&](std::string name, std::function<void(doc::Value&)> edit) {
    add(std::move(name), G, [edit] { return levelFile(edit); }, none);
  };
  add("unknown members beside the real ones", G,
      [] { return levelFile([](doc::Value& v) { v.members["comment"] = num(1); stoneOf(v, 0).members["x"] = num(2); }); },
      goodRecord(G));
  level("version 2", [](doc::Value& v) { v.members["version"] = num(2); });
  level("no version", [](doc::Value& v) { v.members.erase("version"); });
  level("wrong top-level kind", [](doc::Value& v) { v = v.members["board"].members["stones"]; });
  level("level as text", [](doc::Value& v) { v.members["level"].kind = doc::Value::String; });
  level("stone as a number", [](doc::Value& v) { stoneOf(v, 1) = num(3); });
  level("pips as text", [](doc::Value& v) { stoneOf(v, 0).members["pips"].kind = doc::Value::String; });
  level("board as a list", [](doc::Value& v) { boardOf(v).kind = doc::Value::Array; });
  level("flag as a number", [](doc::Value& v) { v.members["autoActive"] = num(1); });
  // Rows count from 0, so the number of rows is the first one below the grid.
  level("a stone below the grid", [](doc::Value& v) { stoneOf(v, 0).members["row"] = num(boardOf(v)["rows"].number); });
  // The stone's own cell, in the last column, is still on the grid; lying at rotation 0 it reaches
  // past the edge. Setting the rotation keeps the case independent of how the generator turned the
  // stone.
  level("a stone over the right edge", [](doc::Value& v) {
    stoneOf(v, 0).members["rotation"] = num(0);
    stoneOf(v, 0).members["col"] = num(boardOf(v)["cols"].number - 1);
  });
  level("a negative cell", [](doc::Value& v) { stoneOf(v, 0).members["col"] = num(-1); });
  // Copying the position and the rotation brings the two together wherever the generator had put
  // them.
  level("two stones on one cell", [](doc::Value& v) {
    for (const char* k : {"row", "col", "rotation"}) stoneOf(v, 1).members[k] = stoneOf(v, 0)[k];
  });
  level("an obstacle under a stone", [](doc::Value& v) {
    doc::Value& o = boardOf(v).members["obstacles"].items[0];
    o.members["row"] = stoneOf(v, 0)["row"];
    o.members["col"] = stoneOf(v, 0)["col"];
  });
  // A waiting stone may share a cell with a grid stone, as the one in goodLevel() does, but its
  // cell must exist.
  level("a waiting stone off the grid", [](doc::Value& v) {
    boardOf(v).members["stack"].items[0].members["row"] = num(boardOf(v)["rows"].number);
  });
  level("a repeated stone id", [](doc::Value& v) { stoneOf(v, 1).members["id"] = stoneOf(v, 0)["id"]; });
  // Ids must differ across the grid and the stack together, not just within each list.
  level("a waiting stone with a grid stone's id", [](doc::Value& v) {
    boardOf(v).members["stack"].items[0].members["id"] = stoneOf(v, 0)["id"];
  });
  // Reaches for a second obstacle, so goodLevel() must go on yielding at least two.
  level("a repeated obstacle id", [](doc::Value& v) {
    doc::Value& list = boardOf(v).members["obstacles"];
    list.items[1].members["id"] = list.items[0]["id"];
  });
  level("an unknown vanishing stone", [](doc::Value& v) { v.members["dissolving"].items.push_back(num(999)); });
  // The boards inside the undo steps are held to the same rule as the current one.
  level("an undo step with two stones on one cell", [](doc::Value& v) {
    doc::Value& stones = v.members["history"].items[0].members["stones"];
    for (const char* k : {"row", "col", "rotation"}) stones.items[1].members[k] = stones.items[0][k];
  });
  level("an undo step off the grid", [](doc::Value& v) {
    v.members["history"].items[0].members["stones"].items[0].members["row"] = num(4095);
  });
  // Fills up with copies of a step that loads, so their number is the only thing wrong.
  level("51 undo steps", [](doc::Value& v) {
    doc::Value& h = v.members["history"];
    while (h.items.size() < 51) h.items.push_back(h.items[0]);
  });
  level("shape 4", [](doc::Value& v) { stoneOf(v, 0).members["shape"] = num(4); });
  level("rotation 4", [](doc::Value& v) { stoneOf(v, 0).members["rotation"] = num(4); });
  level("three pips on a domino", [](doc::Value& v) { stoneOf(v, 0).members["pips"].items.push_back(num(2)); });
  level("no pips", [](doc::Value& v) { stoneOf(v, 0).members["pips"].items.clear(); });
  level("twelve pips", [](doc::Value& v) { stoneOf(v, 0).members["pips"].items[0] = num(12); });
  level("negative points", [](doc::Value& v) { boardOf(v).members["score"] = num(-5); });
  level("multiplier 0", [](doc::Value& v) { boardOf(v).members["multiplier"] = num(0); });
  // A count must be a whole number; it is refused, not rounded.
  level("half a move", [](doc::Value& v) { boardOf(v).members["moves"] = num(2.5); });
  // Above INT_MAX, which is 2,147,483,647. The score table saturates such a value, but the running
  // level is refused for it.
  level("enormous points", [](doc::Value& v) { boardOf(v).members["score"] = num(3e9); });
  level("enormous grid", [](doc::Value& v) { boardOf(v).members["rows"] = num(4096); boardOf(v).members["cols"] = num(4096); });
  level("enormous level", [](doc::Value& v) { v.members["level"] = num(1e300); });
  level("a fuse longer than its total", [](doc::Value& v) { stoneOf(v, 0).members["fuseLeft"] = num(15); });
  level("more time left than the level had", [](doc::Value& v) { v.members["timeLeft"] = num(241); });
  level("a negative clock", [](doc::Value& v) { v.members["timeLeft"] = num(-1); });
  // The text of this engine's state holds more than 600 numbers, so three cannot fill it.
  level("an engine that does not read back", [](doc::Value& v) { v.members["rng"].text = "1 2 3"; });
  // Reading an engine from a stream stops once its state is complete, so the loader has to look
  // for leftovers itself.
  level("an engine with a tail", [](doc::Value& v) { v.members["rng"].text += " 7"; });
  level("no engine", [](doc::Value& v) { v.members.erase("rng"); });
  add("not-a-number on the clock", G, [] {
    // The literal is put in as text: a number that is easy to find is dumped first and then
    // replaced. 123456.5 is exact in binary and prints in these eight characters. The total is
    // raised above it, so the clock would be in order but for the NaN. If the number were not
    // found, replace() would throw.
    std::string s = levelFile([](doc::Value& v) { v.members["timeLeft"] = num(123456.5); v.members["timeTotal"] = num(234567.5); });
    s.replace(s.find("123456.5"), 8, "NaN");
    return s;
  }, none);
  add("infinite fuse", G, [] {
    // An infinite total lies above any time left, so comparing the two cannot catch it; the value
    // itself has to be checked.
    std::string s = levelFile([](doc::Value& v) { stoneOf(v, 0).members["fuseTotal"] = num(123456.5); });
    s.replace(s.find("123456.5"), 8, "Infinity");
    return s;
  }, none);
  // The level's figures for the statistics: whatever they hold is added to them at its end.
  {
    // Leaving out all the figures is allowed, and the rest of the level loads. The rows below show
    // that figures which are present must be complete and in range.
    store::SavedLevel without = goodLevel();
    without.tally.reset();
    add("a level without its figures, as older games saved it", G,
        [] { return levelFile([](doc::Value& v) { v.members.erase("tally"); }); }, describe(without));
  }
  auto tallyOf = [](doc::Value& v) -> doc::Value& { return v.members["tally"]; };
  level("figures as a list", [tallyOf](doc::Value& v) { tallyOf(v).kind = doc::Value::Array; });
  level("a figure missing", [tallyOf](doc::Value& v) { tallyOf(v).members.erase("jokersUsed"); });
  level("a negative figure", [tallyOf](doc::Value& v) { tallyOf(v).members["stonesExploded"] = num(-1); });
  level("enormous points spent on a help", [tallyOf](doc::Value& v) {
    tallyOf(v).members["helps"].members["time"].members["points"] = num(3e9);
  });
  level("a help without its figures", [tallyOf](doc::Value& v) { tallyOf(v).members["helps"].members.erase("water"); });
  // 2e12 seconds are roughly 63,000 years.
  level("ten thousand years and more played", [tallyOf](doc::Value& v) { tallyOf(v).members["seconds"] = num(2e12); });
  add("not-a-number of seconds played", G, [] {
    std::string s = levelFile([](doc::Value& v) { v.members["tally"].members["seconds"] = num(123456.5); });
    s.replace(s.find("123456.5"), 8, "NaN");
    return s;
  }, none);
  // goodLevel() leaves the list of dissolving stones empty, so this stone has a vanish time
  // without being named there.
  level("a stone vanishing unseen", [](doc::Value& v) { stoneOf(v, 0).members["vanishTime"] = num(0.3); });
  level("a fall an hour away", [](doc::Value& v) { stoneOf(v, 0).members["dropDelay"] = num(3600); });
  level("a turn of a minute", [](doc::Value& v) { stoneOf(v, 0).members["rotateTime"] = num(60); });
  level("5000 waiting stones", [](doc::Value& v) {
    doc::Value& stack = boardOf(v).members["stack"];
    for (int i = 0; i < 5000; ++i) {
      doc::Value s = stack.items[0];
      // Without ids of their own the copies would already be refused for repeating one.
      s.members["id"] = num(10000 + i);
      stack.items.push_back(std::move(s));
    }
  });
  add("deep nesting in a stone", G, [] {
    // Uses the same replacement in the text, so the nesting lands where a stone's pips belong.
    std::string s = levelFile([](doc::Value& v) { stoneOf(v, 0).members["pips"] = num(123456.5); });
    s.replace(s.find("123456.5"), 8, nested(kDeep, "[", "]"));
    return s;
  }, none);
  add("megabytes of stones", G, [] {
    return levelFile([](doc::Value& v) {
      doc::Value& stones = boardOf(v).members["stones"];
      while (stones.items.size() < 60000) stones.items.push_back(stones.items[0]);
    });
  }, none);
  return rows;
}

}  // namespace storetest
