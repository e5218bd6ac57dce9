// Stones: cells of every shape in every rotation.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "core/stone.h"

namespace {

// Checks the geometry and the small helpers of mi::Stone. cellsText writes cells in the order
// received, so comparing texts checks positions and order together. The tests cover the rotations
// of each shape, rotation numbers outside 0 to 3, pip lists shorter than the shape, and the timers
// that make a stone count as animating.
std::string cellsText(const std::vector<mi::Cell>& cells) {
  std::ostringstream s;
  for (std::size_t k = 0; k < cells.size(); ++k) s << (k ? " (" : "(") << cells[k].dr << ',' << cells[k].dc << ')';
  return s.str();
}

TEST(Stone, CellsOfEveryShapeInEveryRotation) {
  struct Case {
    mi::Shape shape;
    const char* byRotation[4];
  };
  // Order matters, as the k-th cell carries the k-th pip count. A quarter turn of L moves (0,0) to
  // (0,1), (0,1) to (1,1) and (1,0) to (0,0), and the cells stay listed in that sequence.
  const Case cases[] = {
      {mi::Domino, {"(0,0) (0,1)", "(0,0) (1,0)", "(0,1) (0,0)", "(1,0) (0,0)"}},
      {mi::Line3, {"(0,0) (0,1) (0,2)", "(0,0) (1,0) (2,0)", "(0,2) (0,1) (0,0)", "(2,0) (1,0) (0,0)"}},
      {mi::L, {"(0,0) (0,1) (1,0)", "(0,1) (1,1) (0,0)", "(1,1) (1,0) (0,1)", "(1,0) (0,0) (1,1)"}},
      {mi::T,
       {"(0,0) (0,1) (0,2) (1,1)", "(0,1) (1,1) (2,1) (1,0)", "(1,2) (1,1) (1,0) (0,1)",
        "(2,0) (1,0) (0,0) (1,1)"}},
  };
  for (const Case& c : cases) {
    for (int rot = 0; rot < 4; ++rot) {
      // Four counts are enough for T, the largest shape; the smaller ones ignore the rest.
      const std::vector<mi::Cell> cells = mi::cellsForOrientation(c.shape, rot, {1, 2, 3, 4});
      EXPECT_EQ(cellsText(cells), c.byRotation[rot]) << "shape " << c.shape << " rotation " << rot;
      // The k-th cell carries the k-th count wherever the rotation moved it.
      for (std::size_t k = 0; k < cells.size(); ++k) EXPECT_EQ(cells[k].pips, static_cast<int>(k) + 1);
      // Normalised to the bounding box.
      auto minDr = std::min_element(cells.begin(), cells.end(), [](auto& a, auto& b) { return a.dr < b.dr; });
      auto minDc = std::min_element(cells.begin(), cells.end(), [](auto& a, auto& b) { return a.dc < b.dc; });
      EXPECT_EQ(minDr->dr, 0);
      EXPECT_EQ(minDc->dc, 0);
    }
  }
}

TEST(Stone, RotationWrapsAndUnknownShapesAreDominoes) {
  // Too short for L and T, which does not matter here because cellsText leaves out the pips.
  const std::vector<int> pips = {3, 5};
  EXPECT_EQ(cellsText(mi::cellsForOrientation(mi::L, 4, pips)), cellsText(mi::cellsForOrientation(mi::L, 0, pips)));
  EXPECT_EQ(cellsText(mi::cellsForOrientation(mi::T, -1, pips)), cellsText(mi::cellsForOrientation(mi::T, 3, pips)));
  // Negative turns wrap upwards: -6 + 8 = 2. The plain remainder -6 % 4 would be -2 in C++.
  EXPECT_EQ(cellsText(mi::cellsForOrientation(mi::T, -6, pips)), cellsText(mi::cellsForOrientation(mi::T, 2, pips)));
  EXPECT_EQ(cellsText(mi::cellsForOrientation(static_cast<mi::Shape>(7), 1, pips)), "(0,0) (1,0)");
}

// Three cells with {2, 5} read 2, 5, 2. An empty list has no first count, so each cell gets 1.
TEST(Stone, ShortPipListsRepeatTheFirstCount) {
  auto pipsOf = [](const std::vector<mi::Cell>& cells) {
    std::vector<int> v;
    for (const mi::Cell& c : cells) v.push_back(c.pips);
    return v;
  };
  EXPECT_EQ(pipsOf(mi::cellsForOrientation(mi::Line3, 0, {2, 5})), (std::vector<int>{2, 5, 2}));
  EXPECT_EQ(pipsOf(mi::cellsForOrientation(mi::Line3, 1, {})), (std::vector<int>{1, 1, 1}));
  // Half a turn swaps the positions but not the order of the counts.
  EXPECT_EQ(pipsOf(mi::cellsForOrientation(mi::Domino, 2, {4, 6})), (std::vector<int>{4, 6}));
}

TEST(Stone, SumAndAnimating) {
  mi::Stone s;
  EXPECT_EQ(mi::pipSum(s), 0);
  s.pips = {2, 6};
  EXPECT_EQ(mi::pipSum(s), 8);
  EXPECT_FALSE(mi::isAnimating(s));
  // Fuses and the refusal shake do not hold up play; the four move timers do.
  s.fuseLeft = 3;
  s.denyTime = 0.5;
  EXPECT_FALSE(mi::isAnimating(s));
  // Pointers to members let one loop set each timer in turn.
  for (double mi::Stone::*timer : {&mi::Stone::vanishTime, &mi::Stone::rotateTime, &mi::Stone::dropTime,
                                   &mi::Stone::dropDelay}) {
    // A new copy each time, so that only the timer under test is running; even 0.01 left must
    // count.
    mi::Stone t = s;
    t.*timer = 0.01;
    EXPECT_TRUE(mi::isAnimating(t));
  }
}

}  // namespace
