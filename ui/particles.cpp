// Debris of the playing screen: sand, bursts and dynamite explosions as coloured quads.
#include "ui/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/gpu.h"

namespace ui {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

}  // namespace

// All randomness here comes from the member rng, so reseeding it replays a spawn only while the
// order of the draws stays the same.
double Particles::frand() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng); }

unsigned Particles::pick(const std::vector<unsigned>& colours) {
  if (colours.empty()) return 0xffffff;
  size_t n = colours.size();
  // The remainder keeps the index in range even if the product rounds up to n.
  return colours[static_cast<size_t>(frand() * n) % n];
}

void Particles::spawnSand(double x, double y, double w, double h,
                          const std::vector<unsigned>& colours, int count) {
  for (int i = 0; i < count; ++i) {
    Particle p;
    // Drawn first though used last: moving it would change what a given seed produces.
    double t = frand();
    p.x = x - w / 2 + frand() * w;
    p.y = y - h / 2 + frand() * h;
    p.vx = 120 * frand() - 60;
    p.vy = 150 * frand() + 50;
    p.size = 4 * frand() + 2;
    p.color = pick(colours);
    p.gravity = 300 * frand() + 400;
    p.angle = 360 * frand();
    p.spin = 400 * frand() - 200;
    // Both must be set together and above zero, since draw divides one by the other; sand lives
    // 0.6 to 1.6 seconds.
    p.life = p.maxLife = t + 0.6;
    items.push_back(p);
  }
}

void Particles::spawnExplosion(double x, double y, double w, double h,
                               const std::vector<unsigned>& colours, int count) {
  for (int i = 0; i < count; ++i) {
    Particle p;
    double a = kTwoPi * frand();
    double s = frand();
    double t = frand();
    p.x = x - w / 2 + frand() * w;
    p.y = y - h / 2 + frand() * h;
    p.size = 6 * frand() + 3;
    p.color = pick(colours);
    p.gravity = 400 * frand() + 600;
    p.angle = 360 * frand();
    p.spin = 600 * frand() - 300;
    // Speeds run from 150 to 550 in any direction, then 200 is taken off vy to throw the burst
    // upwards: a piece sent straight down at 150 still starts by rising at 50.
    double v = 400 * s + 150;
    p.vx = v * std::cos(a);
    p.vy = v * std::sin(a) - 200;
    p.life = p.maxLife = 0.5 + 0.8 * t;
    items.push_back(p);
  }
}

// Adds 90 particles in the order chunks, flames, smoke, sparks. draw goes through the list in that
// order, so later groups lie over earlier ones. Sizes and start offsets scale with d except for
// the sparks; speeds do not.
void Particles::spawnDynamite(double x, double y, double d, const std::vector<unsigned>& colours) {
  auto launch = [](Particle& p, double a, double speed, double lift) {
    p.vx = speed * std::cos(a);
    p.vy = speed * std::sin(a) - lift;
  };
  // Chunks: large ones fly far from the whole stick, small ones from its middle.
  for (int big = 1; big >= 0; --big) {
    for (int i = 0, n = big ? 8 : 15; i < n; ++i) {
      Particle p;
      // Separate declarators are evaluated left to right, which fixes the order of the draws; as
      // arguments of one call their order would be unspecified.
      double a = kTwoPi * frand(), h = frand(), l = frand(), o = frand(), g = frand(), t = frand();
      p.color = pick(colours);
      double c = frand(), dy = frand(), dx = frand();
      double spread = big ? d : d / 2;
      p.size = big ? d * (0.15 + 0.25 * c) : d * (0.06 + 0.12 * c);
      launch(p, a, big ? 500 * h + 300 : 600 * h + 200, big ? 400 : 300);
      p.life = p.maxLife = big ? t + 1 : 0.8 + 0.8 * t;
      p.gravity = big ? 300 * g + 500 : 400 * g + 600;
      p.spin = big ? 1000 * l - 500 : 800 * l - 400;
      p.angle = 360 * o;
      p.x = x + (dx - 0.5) * spread;
      p.y = y + (dy - 0.5) * spread;
      items.push_back(p);
    }
  }
  static constexpr unsigned kFlames[4] = {0xff4400, 0xffaa00, 0xffdd00, 0xff6600};
  for (int i = 0; i < 25; ++i) {
    Particle p;
    double a = kTwoPi * frand(), h = frand(), l = frand(), o = frand(), t = frand(), k = frand();
    double c = frand(), dy = frand(), dx = frand();
    p.size = (0.05 + 0.12 * c) * d;
    launch(p, a, 300 * h + 100, 250);
    p.life = p.maxLife = 0.3 + 0.5 * t;
    // Negative, so flames speed up as they rise.
    p.gravity = -200;
    p.spin = 400 * l - 200;
    p.angle = 360 * o;
    p.x = x + (dx - 0.5) * d;
    p.y = y + (dy - 0.5) * d;
    p.color = kFlames[static_cast<int>(4 * k) & 3];
    items.push_back(p);
  }
  // Smoke: the angle only sets the sideways drift, while vy is always upwards, between 50 and 150.
  // It is the one group with a lowered base opacity.
  for (int i = 0; i < 12; ++i) {
    Particle p;
    double a = kTwoPi * frand(), h = frand(), l = frand(), o = frand(), t = frand(), c = frand();
    double w = frand(), dy = frand(), dx = frand();
    p.size = d * (0.1 + 0.2 * c);
    p.vx = (80 * h + 30) * std::cos(a);
    p.vy = -50 - 100 * w;
    p.life = p.maxLife = t + 1.2;
    p.gravity = -30;
    p.spin = 100 * l - 50;
    p.angle = 360 * o;
    p.x = x + (dx - 0.5) * d;
    p.y = y + (dy - 0.5) * d / 2;
    p.color = 0x333333;
    p.alpha = 0.5;
    items.push_back(p);
  }
  // Sparks all leave the very centre and keep the default angle and spin of 0.
  for (int i = 0; i < 30; ++i) {
    Particle p;
    double a = kTwoPi * frand(), h = frand(), l = frand(), o = frand();
    p.size = 4 * o + 2;
    launch(p, a, 800 * h + 400, 200);
    p.life = p.maxLife = 0.3 + 0.4 * l;
    p.gravity = 400;
    p.x = x;
    p.y = y;
    p.color = 0xffdd00;
    items.push_back(p);
  }
}

void Particles::update(double dt) {
  // One pass that keeps the survivors in order: a particle dies before it would move.
  size_t out = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    Particle& p = items[i];
    p.life -= dt;
    if (p.life <= 0) continue;
    // Velocity changes before position, so a step already moves at the new speed.
    p.vy += p.gravity * dt;
    p.x += p.vx * dt;
    p.y += p.vy * dt;
    // Drag acts sideways only: a step of 0.016 keeps 0.968 of vx, while vy is left to gravity.
    p.vx *= 1 - 2 * dt;
    p.angle += p.spin * dt;
    if (out != i) items[out] = p;
    ++out;
  }
  items.resize(out);
}

// Opacity falls linearly with the life left: smoke halfway through shows at 0.5 × 0.5 = 0.25.
void Particles::draw() const {
  for (const Particle& p : items)
    gpuQuad(p.x, p.y, p.size, p.size, p.angle, p.color,
            std::clamp(p.life / p.maxLife, 0.0, 1.0) * p.alpha);
}

}  // namespace ui
