// Match events: the matching rules as a table of board pictures.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <set>

#include "core/board.h"
#include "tests/core/picture.h"

namespace {

using testcore::buildBoard;
using testcore::namesOf;

// Checks the board's match event on small boards drawn as text. A table of rule cases and four
// standalone tests build a board with buildBoard, set the state that matters, run
// checkAndRemoveMatches with a seeded generator, and compare the MatchResult and the changed
// board. The table test also lists the direct pairs with findAllMatches, and has to do so before
// the event, because the event marks stones as vanishing. A last test checks the pairing rule
// canTheorMatch without a board.
struct MatchCase {
  const char* name;
  std::vector<std::string> picture;
  std::string marks;
  char active;  // the last stone moved, '.' for none
  int multiplier;
  bool assisted;
  // Expected:
  std::string direct;  // pair entries of the direct matches, in the order found
  // Each stone appears once, where it first joined, even when several entries name it: direct
  // entries "ac ac ab" give "acb".
  std::string vanish;  // the vanish set in order
  // Counts entries, not stones: "ac ac ab" counts 3. A stone taken along by the chain, twin or
  // defusing rule adds one, and so does a pair cleared by a diamond.
  int pairCount;
  // In these rows two stones pay 50 and three or more pay 100. Hitting obstacles adds 100 once, so
  // even the row with two obstacles has 150.
  int basePoints;
  // The obstacle changes are added to the multiplier first, with 1 as the floor. Two stones use
  // that value as it is: 1 + 3 gives 4. From three stones on, the count plus the multiplier minus
  // one is used: 3 + (1 + 2) - 1 gives 5.
  int factor;
  // The product of basePoints and factor, such as 150 * 4 = 600, or 0 for an assisted event.
  int points;
};

// The first rows cover the direct rules: 3 meets 3; a sums to 2 + 2 = 4 and meets b's 4; a's 5
// meets b, which sums to 2 + 3 = 5. Only touching cells count, but the sum takes in the whole
// stone. In the chain rows the touching 3 and 3 make 6, which takes along a neighbour showing 6
// there.
const MatchCase kCases[] = {
    {"same dots touching", {"a5 a3 b3 b2"}, "", '.', 1, false, "ab", "ab", 1, 50, 1, 50},
    {"my side equals the neighbour's sum", {"a2 a2 b4 b1"}, "", '.', 1, false, "ab", "ab", 1, 50, 1, 50},
    {"neighbour's side equals my sum", {"a1 a5 b2 b3"}, "", '.', 1, false, "ab", "ab", 1, 50, 1, 50},
    {"vertical stones touch too", {"a4 ..", "a1 b1", ".. b6"}, "", '.', 1, false, "ab", "ab", 1, 50, 1, 50},
    {"nothing matches", {"a1 a2 b4 b5"}, "", '.', 1, false, "", "", 0, 0, 1, 0},
    {"a negative neighbour cell never matches", {"a2 a3 b- b4"}, "", '.', 1, false, "", "", 0, 0, 1, 0},
    // a's sum 3 equals b's touching 3, but a touches with its negative cell.
    {"a stone's own negative cell never matches", {"a4 a- b3 b2"}, "", '.', 1, false, "", "", 0, 0, 1, 0},
    {"joker outside the last move uses its pips", {"a1 a2 b4 b5"}, "joker:a", '.', 1, false, "", "", 0, 0, 1, 0},
    {"joker that was just moved", {"a1 a2 b4 b5"}, "joker:a", 'a', 1, false, "ab", "ab", 1, 50, 1, 50},
    {"stone just laid against a joker", {"a1 a2 b4 b5"}, "joker:a", 'b', 1, false, "ab", "ab", 1, 50, 1, 50},
    {"joker while a third stone moved", {"a1 a2 b4 b5 .. c6 c6"}, "joker:a", 'c', 1, false, "", "", 0, 0, 1, 0},
    {"two matching cell pairs give two entries", {"a3 a4", "b3 b4"}, "", '.', 1, false, "ab ab", "ab", 2, 50, 1, 50},
    {"ids join the vanish set in the order found",
     {"a2 a5 b1 b4", "c2 c3 .. .."}, "", '.', 1, false, "ac ac ab", "acb", 3, 100, 3, 300},
    {"a vanishing neighbour is skipped", {"a5 a3 b3 b2"}, "vanishing:b", '.', 1, false, "", "", 0, 0, 1, 0},
    {"a turning neighbour is skipped", {"a5 a3 b3 b2"}, "turning:b", '.', 1, false, "", "", 0, 0, 1, 0},
    {"a lifted stone touches nothing", {"a5 a3 b3 b2"}, "lifted:a", '.', 1, false, "", "", 0, 0, 1, 0},
    {"chain: a 6 touching a resolved 3|3",
     {"a1 a3 b3 b2", ".. c6 .. ..", ".. c1 .. .."}, "", '.', 1, false, "ab", "abc", 2, 100, 3, 300},
    {"chain from the second stone of the pair",
     {"a1 a3 b3 b2", ".. .. c6 ..", ".. .. c1 .."}, "", '.', 1, false, "ab", "abc", 2, 100, 3, 300},
    {"twin rule takes an unmatchable twin along (reversed pips)",
     {"a1 a3 b3 b2 ..", ".. .. .. .. ..", "c3 c1 .. .. .."}, "", '.', 1, false, "ab", "abc", 2, 100, 3, 300},
    {"twin rule leaves a twin something else could match",
     {"a1 a3 b3 b2 .. ..", ".. .. .. .. .. ..", "c3 c1 .. d4 d6 .."}, "", '.', 1, false, "ab", "ab", 1, 50, 1, 50},
    {"identical stones shield each other from the twin rule",
     {"a1 a3 b3 b2 ..", ".. .. .. .. ..", "c1 c3 .. d1 d3"}, "", '.', 1, false, "ab", "ab", 1, 50, 1, 50},
    {"defusing takes a burning neighbour along",
     {"a5 a3 b3 b2", ".. .. .. c4", ".. .. .. c4"}, "dynamite:c", '.', 1, false, "ab", "abc", 2, 100, 3, 300},
    {"obstacle +3 raises the factor", {"a5 a3 b3 b2 +3"}, "", '.', 1, false, "ab", "ab", 1, 150, 4, 600},
    {"obstacle -2 never takes the multiplier below 1", {"a5 a3 b3 b2 -2"}, "", '.', 1, false, "ab", "ab", 1, 150, 1, 150},
    {"obstacle -2 on a raised multiplier", {"-2 a5 a3 b3 b2"}, "", '.', 4, false, "ab", "ab", 1, 150, 2, 300},
    {"two obstacles add up", {"+2 a5 a3 b3 b2 +5"}, "", '.', 1, false, "ab", "ab", 1, 150, 8, 1200},
    {"three stones: count plus multiplier minus one",
     {"a1 a3 b3 b2 +2", ".. c6 .. .. ..", ".. c1 .. .. .."}, "", '.', 1, false, "ab", "abc", 2, 200, 5, 1000},
    {"diamond without matchable pairs clears nothing",
     {"a5 a3 b3 b2 <>", ".. .. .. .. ..", "c1 c2 .. d4 d5"}, "", '.', 1, false, "ab", "ab", 1, 150, 1, 150},
    {"diamond clears its one matchable pair",
     {"a5 a3 b3 b2 <>", ".. .. .. .. ..", "c1 c2 .. d4 d1"}, "", '.', 1, false, "ab", "abdc", 2, 200, 4, 800},
    {"assisted events score nothing", {"a5 a3 b3 b2 +3"}, "", '.', 1, true, "ab", "ab", 1, 150, 4, 0},
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class MatchTable : public ::testing::TestWithParam<MatchCase> {};

// Runs each row in two stages: the direct pairs alone, then the whole event with its chain, twin,
// defusing, obstacle and scoring rules.
TEST_P(MatchTable, Event) {
  const MatchCase& tc = GetParam();
  mi::Board board;
  buildBoard(board, tc.picture, tc.marks);
  // Stone ids start at 0, so -1 stands for no moved stone. The joker rows depend on this value:
  // joker a matches b when a or b was moved, but not when c was.
  board.activeStoneId = tc.active == '.' ? -1 : testcore::idOf(tc.active);
  board.multiplier = tc.multiplier;
  board.assisted = tc.assisted;
  // Starting values other than zero show that the event adds to the score and the pair count
  // instead of overwriting them.
  board.score = 1000;
  board.resolvedPairs = 7;

  std::vector<std::pair<int, int>> pairs;
  std::vector<int> vanish;
  // All three lists carry over from stone to stone. A pair is reachable from both of its stones,
  // yet the table expects a single "ab", with no second entry from b's side.
  std::vector<long long> examined;
  // No search starts from a stone that is vanishing or turning. The rows marking b that way also
  // expect a not to find it as a neighbour.
  for (const auto& s : board.stones)
    if (!mi::isAnimating(*s)) board.findAllMatches(*s, &pairs, &vanish, &examined);
  EXPECT_EQ(testcore::pairsText(pairs), tc.direct);

  // The seed does not matter in this table: its diamond rows offer no pair or just one, so there
  // is nothing to choose between.
  std::mt19937 rng(1);
  const mi::MatchResult r = board.checkAndRemoveMatches(rng);
  EXPECT_EQ(namesOf(r.vanishedIds), tc.vanish);
  EXPECT_EQ(r.pairCount, tc.pairCount);
  EXPECT_EQ(r.basePoints, tc.basePoints);
  EXPECT_EQ(r.factor, tc.factor);
  EXPECT_EQ(r.points, tc.points);
  EXPECT_EQ(board.score, 1000 + tc.points);
  // Pairs count even when the event is assisted: that row adds 1 here while its score stays at
  // 1000.
  EXPECT_EQ(board.resolvedPairs, 7 + tc.pairCount);
  // Base points of 150 or 200 contain the 100 for an obstacle, so they double as the expected hit
  // flag.
  EXPECT_EQ(r.obstacleHit, tc.basePoints == 150 || tc.basePoints == 200);
  if (!tc.vanish.empty()) {
    // A match uses up the multiplier, and lastFactor keeps what was applied. The row starting at 4
    // with a -2 obstacle ends with multiplier 1 and lastFactor 2.
    EXPECT_EQ(board.multiplier, 1);
    EXPECT_EQ(board.lastFactor, tc.factor);
  } else {
    EXPECT_EQ(board.multiplier, tc.multiplier);
  }
  // Exactly the vanish set is marked (besides stones that were vanishing already), and
  // nothing is deleted by the event itself.
  if (tc.marks.find("vanishing:") == std::string::npos) {
    for (const auto& s : board.stones) {
      const bool vanishing = tc.vanish.find(static_cast<char>('a' + s->id)) != std::string::npos;
      EXPECT_EQ(s->vanishTime > 0, vanishing) << "stone " << static_cast<char>('a' + s->id);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, MatchTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MatchCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and needs them unique, so two case names must differ in more
                           // than punctuation. "obstacle +3 raises the factor" becomes
                           // "obstacle__3_raises_the_factor".
                           std::string n;
                           for (const char* p = info.param.name; *p; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

// The stones sum to 3 and 9 and share no pip, so nothing matches. The +3 obstacle touches b and b
// is burning, yet neither may react, since obstacles and fuses respond only to vanishing stones.
TEST(Match, NothingMatchedLeavesTheBoardAlone) {
  mi::Board board;
  buildBoard(board, {"a1 a2 b4 b5 +3", ".. .. .. .. <>"}, "dynamite:b");
  board.multiplier = 2;
  board.score = 40;
  std::mt19937 rng(3);
  const mi::MatchResult r = board.checkAndRemoveMatches(rng);
  EXPECT_TRUE(r.vanishedIds.empty());
  EXPECT_EQ(board.score, 40);
  // The saved multiplier has to survive an event without a match, so it starts at 2 rather than at
  // the value a match resets it to.
  EXPECT_EQ(board.multiplier, 2);
  EXPECT_EQ(board.lastFactor, 1);
  for (const auto& s : board.stones) EXPECT_EQ(s->vanishTime, 0);
  for (const auto& o : board.obstacles) EXPECT_FALSE(o.hit);
  EXPECT_TRUE(board.byId(1)->dynamite);
}

// The 3s of a and b match, and c burns directly below b, so it is taken along although its own
// pips match nothing there.
TEST(Match, DefusingClearsTheFuseAndHitObstaclesStartVanishing) {
  mi::Board board;
  buildBoard(board, {"a5 a3 b3 b2 ..", ".. .. .. c4 +1", ".. .. .. c4 .."}, "dynamite:c");
  std::mt19937 rng(3);
  const mi::MatchResult r = board.checkAndRemoveMatches(rng);
  EXPECT_EQ(namesOf(r.vanishedIds), "abc");
  const mi::Stone* c = board.byId(2);
  EXPECT_FALSE(c->dynamite);
  EXPECT_EQ(c->fuseLeft, 0);
  EXPECT_DOUBLE_EQ(c->vanishTime, 0.4);
  // The obstacle touches only the defused stone, which vanishes too, so it is hit.
  EXPECT_TRUE(r.obstacleHit);
  EXPECT_TRUE(board.obstacles[0].hit);
  // The obstacle gets its own time, a little longer than the stones' 0.4.
  EXPECT_DOUBLE_EQ(board.obstacles[0].vanishTime, 0.5);
  // Vanishing stones keep their cells until the controller removes them.
  EXPECT_EQ(board.cellAt(0, 0), 0);
}

TEST(Match, AnObstacleAlreadyHitPaysOnlyOnce) {
  mi::Board board;
  buildBoard(board, {"a5 a3 b3 b2 +3"});
  // Stands for an obstacle hit by an earlier event whose animation is still running. It still
  // blocks its cell beside b, but its +3 must not count again, so the factor stays 1.
  board.obstacles[0].hit = true;
  board.obstacles[0].vanishTime = 0.1;
  std::mt19937 rng(3);
  const mi::MatchResult r = board.checkAndRemoveMatches(rng);
  EXPECT_EQ(namesOf(r.vanishedIds), "ab");
  EXPECT_FALSE(r.obstacleHit);
  EXPECT_EQ(r.factor, 1);
}

// The distances noted below are rows plus columns from the diamond at (0,4) to a stone's first
// cell: c at (2,3) gives 2 + 1 = 3. Within a pair the nearer stone comes first, hence f (7) before
// e (8).
TEST(Match, DiamondClearsBetweenOneAndAllPairsNearestFirst) {
  // Three matchable pairs at growing distance from the diamond: c|d, e|f, g|h.
  const std::vector<std::string> picture = {
      "a5 a3 b3 b2 <> .. .. ..",
      ".. .. .. .. .. .. .. ..",
      ".. .. .. c1 c2 .. .. ..",
      ".. .. .. .. .. .. d1 d4",
      "e6 e5 .. .. .. .. .. ..",
      ".. .. .. .. .. .. f6 f3",
      "g2 g2 .. .. .. .. .. ..",
      ".. .. .. .. .. .. h2 h1",
  };
  // Gathers how many extra pairs were cleared over all seeds.
  std::set<int> seen;
  for (unsigned seed = 0; seed < 40; ++seed) {
    // Each seed needs a new board, because the event leaves its stones marked as vanishing.
    mi::Board board;
    buildBoard(board, picture);
    std::mt19937 rng(seed);
    const mi::MatchResult r = board.checkAndRemoveMatches(rng);
    const std::string v = namesOf(r.vanishedIds);
    // Two letters make a pair, and the directly matched a|b is not the diamond's work: "abcdfe"
    // gives 6 / 2 - 1 = 2.
    const int cleared = static_cast<int>(v.size()) / 2 - 1;
    // Pairs by distance: c|d (3), then f|e (7 and 8), then h|g (9 and 10).
    ASSERT_TRUE(v == "abcd" || v == "abcdfe" || v == "abcdfehg") << v;
    seen.insert(cleared);
    EXPECT_EQ(r.pairCount, 1 + cleared);
    // The base stays at 100 plus 100 for the diamond however many pairs go. Only the factor grows,
    // and with multiplier 1 it equals the stone count.
    EXPECT_EQ(r.basePoints, 200);
    EXPECT_EQ(r.factor, static_cast<int>(v.size()));
    for (const auto& s : board.stones)
      EXPECT_EQ(s->vanishTime > 0, v.find(static_cast<char>('a' + s->id)) != std::string::npos);
  }
  // Each amount must turn up at least once in the 40 runs. Which seed gives which amount is left
  // open.
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

// Neither stone is on a board, so the answer can rest only on the pips, the joker flag and the sum
// handed in for the first stone.
TEST(Match, CanTheorMatchIgnoresPlace) {
  struct Case {
    std::vector<int> a, b;
    bool jokerB;
    bool expected;
  };
  const Case cases[] = {
      {{1, 2}, {3, 5}, false, true},   // 3 is the sum of a
      {{1, 2}, {4, 5}, false, false},  // sums 3 and 9, no shared pip
      {{1, 4}, {2, 3}, false, false},  // equal sums alone are no match
      {{1, 2}, {4, 5}, true, true},    // a joker matches anything
      {{6, 6}, {2, 6}, false, true},   // same dots
      {{1, 1}, {5, 2}, false, true},   // 2 is the sum of a
  };
  for (const Case& c : cases) {
    mi::Stone a = testcore::domino(0, c.a[0], c.a[1]);
    mi::Stone b = testcore::domino(1, c.b[0], c.b[1]);
    b.joker = c.jokerB;
    EXPECT_EQ(mi::Board::canTheorMatch(a, mi::pipSum(a), b), c.expected) << c.a[0] << c.a[1] << " " << c.b[0] << c.b[1];
  }
}

}  // namespace
