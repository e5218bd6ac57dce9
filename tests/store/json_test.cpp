// The JSON library: parse and write tables, lookups, depth limits and atomic file writes.
#include "store/json.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <limits>

#include <gtest/gtest.h>

#include "tests/store/files.h"

namespace {

using doc::Value;
using storetest::exists;
using storetest::readBytes;
using storetest::writeBytes;

std::string nested(int depth, const std::string& open, const std::string& inner,
                   const std::string& close) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

std::string siblings(int count) {
  std::string s = "[";
  for (int i = 0; i < count; ++i) s += i ? ",[]" : "[]";
  return s + "]";
}

// [SECTION] Parsing

// Each text is parsed and written back; "" as the expected text means a parse error.
struct ParseCase {
  std::string text;
  std::string dump;
};

void checkParse(const std::vector<ParseCase>& cases) {
  for (const ParseCase& c : cases) {
    Value v = doc::parse(c.text);
    if (c.dump.empty())
      EXPECT_EQ(v.kind, Value::Null) << "should fail: " << c.text;
    else
      EXPECT_EQ(v.dump(), c.dump) << "text: " << c.text;
  }
}

TEST(JsonParse, Structure) {
  checkParse({
      {R"({"b":1,"a":[true,false,null]})", R"({"a":[true,false,null],"b":1})"},
      {" \t\r\n[ 1 ,\n2 ]\r\n ", "[1,2]"},
      {"[]", "[]"},
      {"{ }", "{}"},
      {R"([[],{"a":{}}])", R"([[],{"a":{}}])"},
      {"null", "null"},
      {R"({"ab":1,"a":2,"B":3})", R"({"B":3,"a":2,"ab":1})"},  // bytewise, prefix first
      {"[1,]", ""},
      {R"({"a":1,})", ""},
      {"[1 2]", ""},
      {R"({"a" 1})", ""},
      {"{a:1}", ""},
      {R"({"a":})", ""},
      {"[", ""},
      {"[1,2", ""},
      {R"({"a":1)", ""},
      {"", ""},
      {" \n ", ""},
      {"]", ""},
      {"tru", ""},
      {"nul", ""},
      {"fals", ""},
      {"nan", ""},  // a lowercase n is taken for null
      {"\v1", ""},  // only four bytes count as whitespace
      {"\x01", ""},
  });
}

TEST(JsonParse, TrailingBytesAndDuplicates) {
  checkParse({
      {R"({"a":1}xyz)", R"({"a":1})"},
      {"[1]]", "[1]"},
      {"1 2", "1"},
      {"truex", "true"},
      {R"({"a":1,"a":2})", R"({"a":2})"},
      {R"({"a":[1],"b":0,"a":"x"})", R"({"a":"x","b":0})"},
  });
}

TEST(JsonParse, Escapes) {
  checkParse({
      {R"("a\"b\\c\/d\b\f\n\r\t")", R"("a\"b\\c/d\u0008\u000c\n\r\t")"},
      {R"("\u00e9")", "\"\xC3\xA9\""},
      {R"("\u20AC")", "\"\xE2\x82\xAC\""},
      {R"("\ud83d\ude00")", "\"\xF0\x9F\x98\x80\""},
      {R"("\ud800x")", "\"\xED\xA0\x80x\""},             // lone high surrogate
      {R"("\ud800\u0041")", "\"\xED\xA0\x80" "A\""},     // the next escape stands alone
      {R"("\ude00")", "\"\xED\xB8\x80\""},               // lone low surrogate
      {R"("\u004g")", "\"@\""},                          // a stray digit counts as 0
      {R"("\u0000")", R"("\u0000")"},
      {"\"a\x01\x7f\xff\"", "\"a\\u0001\x7f\xff\""},      // raw bytes are copied
      {R"("\x")", ""},
      {R"("\u12")", ""},
      {R"("\ud83d\ude0")", ""},
      {R"("abc)", ""},
      {R"("\)", ""},
  });
}

TEST(JsonParse, Numbers) {
  checkParse({
      {"1e2", "100"},
      {"0.1", "0.10000000000000001"},
      {"-0", "0"},
      {"-2.5", "-2.5"},
      {"1e15", "1000000000000000"},
      {"123456789012345678", "1.2345678901234568e+17"},
      {"+5", "5"},
      {".5", "0.5"},
      {"0x10", "16"},
      {"[-1e-3,7]", "[-0.001,7]"},
      {"-", ""},
      {"abc", ""},
      {"[1,-]", ""},
      // Beyond what JSON has: read as numbers, but written as null so that the text reads back.
      {"Infinity", "null"},
      {"1e400", "null"},
      {"NaN", "null"},
  });
}

TEST(JsonParse, DepthLimit) {
  checkParse({
      {nested(doc::kMaxDepth, "[", "", "]"), nested(doc::kMaxDepth, "[", "", "]")},
      {nested(doc::kMaxDepth + 1, "[", "", "]"), ""},
      {nested(doc::kMaxDepth, "{\"a\":", "1", "}"), nested(doc::kMaxDepth, "{\"a\":", "1", "}")},
      {nested(doc::kMaxDepth + 1, "{\"a\":", "1", "}"), ""},
      {nested(doc::kMaxDepth / 2 + 1, "[{\"a\":", "1", "}]"), ""},
      // Depth is nesting, not count: many siblings at depth two are fine.
      {siblings(10000), siblings(10000)},
  });
  // A damaged file of nothing but brackets must fail quickly, not exhaust the stack.
  EXPECT_EQ(doc::parse(std::string(1000000, '[')).kind, Value::Null);
  EXPECT_EQ(doc::parse(std::string(1000000, '{')).kind, Value::Null);
  EXPECT_EQ(doc::parse(nested(500000, "{\"a\":[", "", "]}")).kind, Value::Null);
}

// [SECTION] Values and writing

TEST(JsonValue, Lookups) {
  Value v = doc::parse(R"({"a":{"b":[10,20]},"s":"x"})");
  EXPECT_EQ(v["a"]["b"][1].number, 20);
  EXPECT_EQ(&v["a"]["b"][2], &doc::kNull);
  EXPECT_EQ(&v["missing"]["deeper"][0], &doc::kNull);
  EXPECT_EQ(&v["s"]["x"], &doc::kNull);  // a string has no members
  EXPECT_EQ(&v[size_t{0}], &doc::kNull);  // an object has no elements
  EXPECT_EQ(v.size(), 2u);
  EXPECT_EQ(v["a"]["b"].size(), 2u);
  EXPECT_EQ(v["s"].size(), 0u);
  EXPECT_TRUE(v.has("s"));
  EXPECT_FALSE(v.has("b"));
  EXPECT_FALSE(v["a"]["b"].has("0"));
}

TEST(JsonValue, AsInt) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double number;
    int expected;
  } cases[] = {
      {2.5, 3},          {-2.5, -2},          {2.49, 2},           {-0.5, 0},
      {7, 7},            {NAN, 42},           {inf, INT_MAX},      {-inf, INT_MIN},
      {3e9, INT_MAX},    {-3e9, INT_MIN},     {2147483646.6, INT_MAX},
      {-2147483648.0, INT_MIN},               {1e300, INT_MAX},
  };
  for (const Case& c : cases) {
    Value v;
    v.kind = Value::Number;
    v.number = c.number;
    EXPECT_EQ(v.asInt(42), c.expected) << c.number;
  }
  EXPECT_EQ(doc::parse(R"("5")").asInt(42), 42);
  EXPECT_EQ(doc::parse("true").asInt(42), 42);
  EXPECT_EQ(doc::parse("[5]").asInt(42), 42);
  EXPECT_EQ(doc::kNull.asInt(42), 42);
}

Value number(double x) {
  Value v;
  v.kind = Value::Number;
  v.number = x;
  return v;
}

TEST(JsonWrite, NumberForms) {
  struct Case {
    double x;
    const char* text;
  } cases[] = {
      {3, "3"},
      {-1000000, "-1000000"},
      {-0.0, "0"},
      {0.35, "0.34999999999999998"},
      {999999999999999, "999999999999999"},
      {1e15, "1000000000000000"},
      {-1e15, "-1000000000000000"},
      {1e300, "1.0000000000000001e+300"},
      {5e-324, "4.9406564584124654e-324"},
      {std::numeric_limits<double>::infinity(), "null"},
      {NAN, "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(number(c.x).dump(), c.text) << c.x;
}

TEST(JsonWrite, StringsAndKeyOrder) {
  Value s;
  s.kind = Value::String;
  s.text = std::string("\t\n\r\"\\/\x08\x1f\x7f\xC3\xA9") + '\0';
  EXPECT_EQ(s.dump(), "\"\\t\\n\\r\\\"\\\\/\\u0008\\u001f\x7f\xC3\xA9\\u0000\"");
  EXPECT_EQ(doc::parse(s.dump()).text, s.text);

  Value o;
  o.kind = Value::Object;
  o.members["b"] = number(1);
  o.members["a"] = s;
  o.members["b"] = number(2);  // assignment replaces
  Value list;
  list.kind = Value::Array;
  list.items = {Value(), number(1)};
  o.members["\x7f"] = list;
  EXPECT_EQ(o.dump(), "{\"a\":" + s.dump() + ",\"b\":2,\"\x7f\":[null,1]}");
}

// A tree built by hand, deeper than the parser would ever build.
Value handNested(int depth) {
  Value root;
  Value* cur = &root;
  for (int i = 0; i < depth; ++i) {
    cur->kind = i % 2 ? Value::Object : Value::Array;
    cur = i % 2 ? &cur->members["k"] : &cur->items.emplace_back();
  }
  return root;
}

TEST(JsonWrite, RefusesWhatCannotBeReadBack) {
  EXPECT_EQ(doc::parse(handNested(doc::kMaxDepth).dump()).dump(), handNested(doc::kMaxDepth).dump());
  EXPECT_EQ(handNested(doc::kMaxDepth + 1).dump(), "");
}

TEST(JsonValue, DeepHandBuiltTreeIsDestroyedSafely) {
  // Recursive destruction of this many levels would overflow the stack.
  Value deep = handNested(200000);
  int depth = 0;
  for (const Value* v = &deep; v->size() != 0; v = v->kind == Value::Array ? &v->items[0] : &v->members.begin()->second)
    ++depth;
  EXPECT_EQ(depth, 200000);
  deep = Value();  // the old tree goes here
  EXPECT_EQ(deep.size(), 0u);
  { Value another = handNested(200000); }  // and here, at the end of its scope
}

// [SECTION] Files

TEST(JsonFiles, ParseFile) {
  storetest::TempDir dir;
  Value out = number(7);
  EXPECT_FALSE(doc::parseFile(dir / "missing.json", &out));
  writeBytes(dir / "null.json", " null ");
  EXPECT_FALSE(doc::parseFile(dir / "null.json", &out));
  writeBytes(dir / "broken.json", "{\"a\":");
  EXPECT_FALSE(doc::parseFile(dir / "broken.json", &out));
  EXPECT_FALSE(doc::parseFile(dir.path, &out));  // a folder
  EXPECT_EQ(out.dump(), "7");  // untouched by every failure
  writeBytes(dir / "good.json", "{\"a\":[1]}\n");
  ASSERT_TRUE(doc::parseFile(dir / "good.json", &out));
  EXPECT_EQ(out.dump(), "{\"a\":[1]}");
}

class AtomicWrite : public testing::TestWithParam<doc::Durability> {};

TEST_P(AtomicWrite, ReplacesTheTarget) {
  storetest::TempDir dir;
  const std::string path = dir / "f.json";
  ASSERT_TRUE(doc::writeFileAtomic(path, doc::parse(R"({"long":"an older and longer text"})"), GetParam()));
  ASSERT_TRUE(doc::writeFileAtomic(path, doc::parse("[1,2]"), GetParam()));
  EXPECT_EQ(readBytes(path), "[1,2]");  // no trailing line break, nothing of the old text
  EXPECT_FALSE(exists(path + ".tmp"));
}

TEST_P(AtomicWrite, MissingFolderCreatesNothing) {
  storetest::TempDir dir;
  EXPECT_FALSE(doc::writeFileAtomic(dir / "no/f.json", doc::parse("1"), GetParam()));
  EXPECT_FALSE(exists(dir / "no"));
}

// Every way a write can fail leaves the old file exactly as it was and no temporary file of ours.
TEST_P(AtomicWrite, FailedWriteKeepsTheOldFile) {
  const std::string old = R"({"maxLevel":17})";
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> breakIt;
    Value value;
  } cases[] = {
      {"temporary name is a folder",
       [](const std::string& path) { ::mkdir((path + ".tmp").c_str(), 0755); }, doc::parse("[1]")},
      {"disk full", [](const std::string& path) { ::symlink("/dev/full", (path + ".tmp").c_str()); },
       doc::parse("[1]")},
      {"tree too deep", [](const std::string&) {}, handNested(doc::kMaxDepth + 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    storetest::TempDir dir;
    const std::string path = dir / "progress.json";
    writeBytes(path, old);
    c.breakIt(path);
    EXPECT_FALSE(doc::writeFileAtomic(path, c.value, GetParam()));
    EXPECT_EQ(readBytes(path), old);
    EXPECT_TRUE(!exists(path + ".tmp") || storetest::isDirectory(path + ".tmp"));
  }
}

TEST_P(AtomicWrite, FailedRenameRemovesTheTemporaryFile) {
  storetest::TempDir dir;
  const std::string path = dir / "scores.json";
  ::mkdir(path.c_str(), 0755);
  writeBytes(path + "/inside", "x");  // a folder that is not empty cannot be replaced
  EXPECT_FALSE(doc::writeFileAtomic(path, doc::parse("[1]"), GetParam()));
  EXPECT_EQ(readBytes(path + "/inside"), "x");
  EXPECT_FALSE(exists(path + ".tmp"));
}

TEST_P(AtomicWrite, FullDiskKeepsTheOldFile) {
  storetest::TempDir dir;
  const std::string path = dir / "scores.json";
  const std::string old(100, 'o');
  writeBytes(path, "\"" + old + "\"");
  Value big;
  big.kind = Value::String;
  big.text = std::string(100000, 'n');
  const doc::Durability durability = GetParam();
  storetest::ChildRun run = storetest::inChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    rlimit lim{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return std::string("setrlimit failed");
    return std::string(doc::writeFileAtomic(path, big, durability) ? "written" : "refused");
  });
  ASSERT_TRUE(run.exitedNormally);
  EXPECT_EQ(run.result, "refused");
  EXPECT_EQ(readBytes(path), "\"" + old + "\"");
  EXPECT_FALSE(exists(path + ".tmp"));
}

INSTANTIATE_TEST_SUITE_P(Store, AtomicWrite,
                         testing::Values(doc::Durability::Fast, doc::Durability::Synced),
                         [](const auto& info) {
                           return info.param == doc::Durability::Fast ? "Fast" : "Synced";
                         });

}  // namespace
