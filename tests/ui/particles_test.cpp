// Particles and fireworks as tables of behaviour: spawns, draw orders, lives, salvos.
#include "ui/particles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "tests/support/frame_harness.h"
#include "ui/appearance.h"
#include "ui/fireworks.h"
#include "ui/gpu.h"

namespace {

// The fractions a freshly seeded engine hands out, to check which draw fed which field.
std::vector<double> fractions(unsigned seed, int n) {
  std::mt19937 rng(seed);
  std::vector<double> out;
  for (int i = 0; i < n; ++i) out.push_back(std::uniform_real_distribution<double>(0, 1)(rng));
  return out;
}

TEST(Particles, SandDrawsItsColourOnlyFromANonEmptyList) {
  std::vector<double> r = fractions(7, 10);
  struct Case {
    std::vector<unsigned> colours;
    unsigned color;
    int gravityDraw;  // index of the draw that set gravity
  } cases[] = {
      {{}, 0xffffff, 6},
      {{0x123456, 0xabcdef}, r[6] < 0.5 ? 0x123456u : 0xabcdefu, 7},
  };
  for (const Case& k : cases) {
    ui::Particles p;
    p.rng.seed(7);
    p.spawnSand(100, 50, 20, 10, k.colours, 1);
    ASSERT_EQ(p.items.size(), 1u);
    const auto& g = p.items[0];
    EXPECT_EQ(g.color, k.color);
    EXPECT_DOUBLE_EQ(g.life, r[0] + 0.6);
    EXPECT_DOUBLE_EQ(g.x, 100 - 10 + r[1] * 20);
    EXPECT_DOUBLE_EQ(g.size, 4 * r[5] + 2);
    EXPECT_DOUBLE_EQ(g.gravity, 300 * r[k.gravityDraw] + 400);
    EXPECT_DOUBLE_EQ(g.spin, 400 * r[k.gravityDraw + 2] - 200);
    EXPECT_EQ(g.alpha, 1);
  }
}

TEST(Particles, SpawnCounts) {
  ui::Particles p;
  p.spawnSand(0, 0, 10, 10, {0xff0000}, 12);
  EXPECT_EQ(p.items.size(), 12u);
  p.spawnExplosion(0, 0, 10, 10, {}, 30);
  EXPECT_EQ(p.items.size(), 42u);
  for (size_t i = 12; i < 42; ++i) {
    EXPECT_GE(p.items[i].life, 0.5);
    EXPECT_LT(p.items[i].life, 1.3);
  }
}

TEST(Particles, DynamiteBurstsInFiveGroupsInOrder) {
  ui::Particles p;
  const std::vector<unsigned> colours = {0x112233};
  p.spawnDynamite(200, 100, 40, colours);
  ASSERT_EQ(p.items.size(), 8u + 15 + 25 + 12 + 30);
  const std::set<unsigned> flames = {0xff4400, 0xffaa00, 0xffdd00, 0xff6600};
  for (size_t i = 0; i < p.items.size(); ++i) {
    const auto& q = p.items[i];
    if (i < 23) {  // chunks, large then small, in the stone's colours
      EXPECT_EQ(q.color, 0x112233u) << i;
      double lo = i < 8 ? 0.15 * 40 : 0.06 * 40, hi = i < 8 ? 0.4 * 40 : 0.18 * 40;
      EXPECT_GE(q.size, lo) << i;
      EXPECT_LT(q.size, hi) << i;
    } else if (i < 48) {
      EXPECT_TRUE(flames.count(q.color)) << i;
      EXPECT_EQ(q.gravity, -200) << i;
    } else if (i < 60) {
      EXPECT_EQ(q.color, 0x333333u) << i;
      EXPECT_EQ(q.alpha, 0.5) << i;
      EXPECT_LT(q.vy, -49) << i;  // smoke always rises
    } else {
      EXPECT_EQ(q.color, 0xffdd00u) << i;
      EXPECT_EQ(q.x, 200);
      EXPECT_EQ(q.y, 100);
      EXPECT_EQ(q.angle, 0);
      EXPECT_EQ(q.spin, 0);
    }
    EXPECT_EQ(q.life, q.maxLife);
  }
}

TEST(Particles, UpdateRemovesAtLifeZeroBeforeMovingAndKeepsOrder) {
  ui::Particles p;
  auto make = [](double life, double x) {
    ui::Particles::Particle q;
    q.x = x;
    q.vx = 10;
    q.vy = 20;
    q.gravity = 100;
    q.spin = 90;
    q.life = q.maxLife = life;
    return q;
  };
  p.items = {make(1, 1), make(0.25, 2), make(1, 3), make(0.2, 4)};
  p.update(0.25);
  ASSERT_EQ(p.items.size(), 2u);
  EXPECT_EQ(p.items[0].x, 1 + 10 * 0.25);
  EXPECT_EQ(p.items[1].x, 3 + 10 * 0.25);
  const auto& q = p.items[0];
  EXPECT_DOUBLE_EQ(q.vy, 20 + 100 * 0.25);
  EXPECT_DOUBLE_EQ(q.y, (20 + 100 * 0.25) * 0.25);  // moved with the new speed
  EXPECT_DOUBLE_EQ(q.vx, 10 * (1 - 0.5));            // drag on the horizontal speed only
  EXPECT_DOUBLE_EQ(q.angle, 90 * 0.25);
  EXPECT_DOUBLE_EQ(q.life, 0.75);
}

TEST(Particles, DrawIsOneFadingQuadEach) {
  testsupport::FrameHarness h(40, 20);
  ui::Particles p;
  ui::Particles::Particle q;
  q.x = 10;
  q.y = 10;
  q.size = 6;
  q.color = 0xffffff;
  q.life = 0.5;
  q.maxLife = 1;
  p.items = {q, q};
  p.items[1].x = 30;
  p.items[1].alpha = 0.5;  // smoke-like: half of the life fade again
  h.begin();
  p.draw();
  EXPECT_EQ(ui::gpuDrawCalls(), 2);
  h.end();
  EXPECT_NEAR(testsupport::red(h.pixel(10, 10)), 128, 3);
  EXPECT_NEAR(testsupport::red(h.pixel(30, 10)), 64, 3);
}

// Rockets launched in the last update: their trail holds only the launch point.
int launchedNow(const ui::Fireworks& f) {
  int n = 0;
  for (const auto& r : f.rockets) n += r.trail.size() == 1;
  return n;
}

TEST(Fireworks, FirstSalvoSizeIsClamped) {
  struct Case {
    int points, rockets;
  } cases[] = {{3, 5}, {1000, 200}, {42, 42}};
  for (const Case& k : cases) {
    ui::Fireworks f;
    f.rng.seed(1);
    f.start(k.points);
    int launched = 0;
    for (int frame = 0; frame < 5000 && f.remaining > 0; ++frame) {
      f.update(1.0 / 60, 800, 600);
      launched += launchedNow(f);
    }
    EXPECT_EQ(f.remaining, 0);
    EXPECT_EQ(launched, k.rockets) << k.points;
  }
}

TEST(Fireworks, OneDrawSetsTheBatchSize) {
  // The first fraction sizes the batch in every band and the second sets the next launch, so
  // a launch costs the same draws however many rockets are left.
  const unsigned seed = 5;
  std::vector<double> r = fractions(seed, 2);
  ASSERT_NE(int(3 * r[0]), int(3 * r[1]));  // the seed tells the two draws apart
  ASSERT_NE(int(2 * r[0]), int(2 * r[1]));
  struct Case {
    int points, base, spread;
  } cases[] = {{100, 3, 3}, {30, 2, 2}, {10, 1, 2}};
  for (const Case& k : cases) {
    ui::Fireworks f;
    f.rng.seed(seed);
    f.start(k.points);
    f.update(1.0 / 60, 800, 600);
    EXPECT_EQ(int(f.rockets.size()), k.base + int(k.spread * r[0])) << k.points;
    EXPECT_DOUBLE_EQ(f.launchTimer, 0.15 + 0.25 * r[1]) << k.points;
  }
}

TEST(Fireworks, InactiveFireworksDoNothing) {
  ui::Fireworks f;
  f.start(10);
  for (int i = 0; i < 30; ++i) f.update(1.0 / 60, 800, 600);
  ASSERT_FALSE(f.rockets.empty());
  f.active = false;
  auto rockets = f.rockets;
  size_t sparks = f.sparks.size();
  int remaining = f.remaining;
  f.update(0.1, 800, 600);
  ASSERT_EQ(f.rockets.size(), rockets.size());
  for (size_t i = 0; i < rockets.size(); ++i) EXPECT_EQ(f.rockets[i].y, rockets[i].y);
  EXPECT_EQ(f.sparks.size(), sparks);
  EXPECT_EQ(f.remaining, remaining);
  f.stop();
  EXPECT_TRUE(f.rockets.empty());
  EXPECT_TRUE(f.sparks.empty());
  EXPECT_EQ(f.remaining, 0);
}

TEST(Fireworks, RocketsBurstIntoSparksAndANewSalvoFollowsTheLastSpark) {
  ui::Fireworks f;
  f.rng.seed(3);
  f.start(5);
  bool burst = false;
  int frame = 0;
  for (; frame < 2000; ++frame) {
    size_t before = f.sparks.size();
    f.update(1.0 / 60, 800, 600);
    if (f.sparks.size() > before) {
      burst = true;
      EXPECT_GE(f.sparks.size() - before, 80u);
    }
    for (const auto& r : f.rockets) EXPECT_LE(r.trail.size(), 12u);
    if (f.remaining == 0 && f.rockets.empty() && f.sparks.empty()) break;
  }
  ASSERT_TRUE(burst);
  ASSERT_LT(frame, 2000);
  // The next update sets up a new salvo of 10 to 19; its rockets leave on later frames.
  f.update(1.0 / 60, 800, 600);
  EXPECT_GE(f.remaining, 10);
  EXPECT_LE(f.remaining, 19);
  EXPECT_TRUE(f.rockets.empty());
  for (int i = 0; i < 60 && f.rockets.empty(); ++i) f.update(1.0 / 60, 800, 600);
  EXPECT_FALSE(f.rockets.empty());
}

TEST(Fireworks, DrawOrderTrailsThenHeadsThenSparks) {
  testsupport::FrameHarness h(100, 100);
  ui::Fireworks f;
  ui::Fireworks::Rocket r;
  r.x = 50;
  r.y = 50;
  r.color = 0xff0000;
  r.trail = {{50, 70}, {50, 60}};
  f.rockets = {r};
  ui::Fireworks::Spark s;
  s.x = 20;
  s.y = 20;
  s.life = s.maxLife = 1;
  s.size = 5;
  s.color = 0x00ff00;
  f.sparks = {s};
  h.begin();
  f.draw();
  EXPECT_EQ(ui::gpuDrawCalls(), 2 + 2 + 1);
  h.end();
  // The core at 0.78 lies over the white head; the trail fades in from the oldest point, and the
  // spark is a full square of side 10.
  uint32_t core = h.pixel(50, 47);
  EXPECT_EQ(testsupport::red(core), 255);
  EXPECT_NEAR(testsupport::green(core), 56, 3);
  EXPECT_EQ(h.pixel(50, 40), 0xFFFFFFFFu);
  EXPECT_NEAR(testsupport::red(h.pixel(50, 60)), 128, 3);
  EXPECT_EQ(h.pixel(50, 70), 0xFF000000u);
  EXPECT_EQ(h.pixel(24, 20), 0xFF00FF00u);
}

// Under reduced motion every kind of debris comes thinner and shorter-lived, from the same draws;
// fireworks do not start at all.
TEST(Particles, ReducedMotionThinsAndShortensEverySpawnAndStopsFireworks) {
  using Spawn = void (*)(ui::Particles&);
  const Spawn spawns[] = {
      [](ui::Particles& p) { p.spawnSand(100, 50, 20, 10, {0x123456}, 20); },
      [](ui::Particles& p) { p.spawnExplosion(100, 50, 20, 10, {0x123456}, 50); },
      [](ui::Particles& p) { p.spawnDynamite(100, 50, 40, {0x123456}); },
  };
  for (const Spawn spawn : spawns) {
    ui::Particles full, calm;
    full.rng.seed(11);
    calm.rng.seed(11);
    spawn(full);
    ui::setAppearance({.reducedMotion = true});
    spawn(calm);
    ui::setAppearance({});
    ASSERT_FALSE(calm.items.empty());
    EXPECT_LE(2 * calm.items.size(), full.items.size());
    double fullLongest = 0, calmLongest = 0;
    for (const auto& q : full.items) fullLongest = std::max(fullLongest, q.maxLife);
    for (const auto& q : calm.items) calmLongest = std::max(calmLongest, q.maxLife);
    EXPECT_LE(calmLongest, 0.5 * fullLongest);
  }
  ui::Fireworks fw;
  ui::setAppearance({.reducedMotion = true});
  fw.start(100);
  EXPECT_EQ(fw.update(5, 800, 600), 0);
  ui::setAppearance({});
  EXPECT_TRUE(fw.rockets.empty() && fw.sparks.empty());
}

}  // namespace
