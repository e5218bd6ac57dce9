// The obstacles: a rock's look by its id and its fading, a diamond's glow by its angle.
#include "ui/obstacles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "tests/ui/canvas.h"

namespace {

using uitest::Canvas;

TEST(Obstacle, ARockFadesAndKeepsItsLookById) {
  const double c = 100, u = 1;
  auto paint = [&](int id, double vanish) {
    auto cv = std::make_unique<Canvas>(100, 100);
    mi::Obstacle o;
    o.id = id;
    o.vanishTime = vanish;
    ui::drawObstacle(cv->cr, o, 0, 0, c, u);
    return cv;
  };
  auto full = paint(1003, 0);
  auto other = paint(1004, 0);
  auto again = paint(1003, 0);
  EXPECT_EQ(full->bytes(), again->bytes());
  EXPECT_NE(full->bytes(), other->bytes());

  // Where the plain block shows, a rock fading out at 0.25 s is at half opacity.
  auto faded = paint(1003, 0.25);
  int checked = 0;
  for (int y = 10; y < 90; y += 3)
    for (int x = 10; x < 90; x += 3) {
      uint32_t p = full->at(x, y);
      if ((p >> 24) != 255) continue;
      unsigned rgb = p & 0xFFFFFF;
      if (rgb != 0x5d4e37 && rgb != 0x4a5568 && rgb != 0x5c3a21) continue;  // base colours
      EXPECT_NEAR(double(faded->at(x, y) >> 24), 127.5, 1.5);
      ++checked;
    }
  EXPECT_GT(checked, 5);
}

TEST(Obstacle, DiamondGlowFollowsTheSpinAngle) {
  const double c = 100, u = 1;
  double m = 0.06 * c, S = c - 2 * m, cx = m + S / 2;
  int px = int(cx + 0.25 * S), py = int(cx + 0.25 * S);  // inside the glow, outside the gem
  struct Case {
    double angle, alpha;
  } cases[] = {{0, 0.14}, {M_PI / 2, 0.2}};
  for (const Case& k : cases) {
    Canvas cv(100, 100);
    mi::Obstacle o;
    o.diamond = true;
    o.angle = k.angle;
    ui::drawObstacle(cv.cr, o, 0, 0, c, u);
    EXPECT_NEAR(double(cv.at(px, py) >> 24), k.alpha * 255, 1.5) << k.angle;
  }
}

}  // namespace
