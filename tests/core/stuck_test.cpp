// The stuck test: whether any two remaining dominoes could still match.
#include <gtest/gtest.h>

#include "core/board.h"
#include "tests/core/picture.h"

namespace {

// Draws small boards as pictures and compares Board::isStuck() with the answer written beside
// each. A letter names a stone and the digits its pips, so a1 a2 is one domino with pips 1 and 2.
// Two dominoes could match when they share a pip or when one has a pip equal to the other's sum:
// 1+2=3 meets the 3 of b3 b5.
TEST(Stuck, Cases) {
  struct Case {
    const char* name;
    std::vector<std::string> picture;
    std::string marks;
    bool withStack;
    bool stuck;
  };
  const Case cases[] = {
      {"no stones at all", {".. .."}, "", false, false},
      {"only other shapes", {"a1 a2 a3"}, "", false, false},
      {"a single domino", {"a1 a2 .. b1 b2 b3"}, "", false, true},
      {"a single joker domino", {"a1 a2"}, "joker:a", false, true},
      {"sums 3 and 9, no shared pip", {"a1 a2 .. b4 b5"}, "", false, true},
      {"a 3 equals the other's sum", {"a1 a2 .. b3 b5"}, "", false, false},
      {"the other way round", {"a3 a5 .. b1 b2"}, "", false, false},
      {"a shared pip", {"a1 a6 .. b6 b4"}, "", false, false},
      {"a joker among them", {"a1 a2 .. b4 b5"}, "joker:b", false, false},
      {"positions and animation do not matter", {"a1 a2 .. b3 b5"}, "vanishing:a lifted:b", false, false},
      {"the Line3 is ignored", {"a1 a2 .. b3 b3 b3", ".. .. .. .. .. ..", "c4 c5 .. .. .. .."}, "", false, true},
      {"stones wait in the stack", {"a1 a2 .. b4 b5"}, "", true, false},
      {"a stack and nothing on the grid", {".. .."}, "", true, false},
  };
  for (const Case& c : cases) {
    mi::Board b;
    testcore::buildBoard(b, c.picture, c.marks);
    // The same kind of pair that is stuck without a stack is not stuck with one stone waiting.
    if (c.withStack) b.addToStack(testcore::domino(9, 4, 5));
    EXPECT_EQ(b.isStuck(), c.stuck) << c.name;
  }
}

}  // namespace
