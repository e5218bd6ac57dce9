// Fireworks of the level-won screen: rockets with trails that burst into sparks, salvo after salvo.
#include "ui/fireworks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/gpu.h"

namespace ui {

namespace {

// Runs a repeating rocket show in coordinates where y grows downwards. After start, each update
// launches, moves and bursts rockets and ages sparks, and draw only reads the two lists it leaves.
// Once a salvo is launched and both lists are empty, update picks a new count of 10 to 19, until
// stop.
constexpr size_t kTrail = 12;

}  // namespace

double Fireworks::frand() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng); }

void Fireworks::start(int n) {
  active = true;
  launchTimer = 0;
  remaining = std::clamp(n, 5, 200);
}

void Fireworks::stop() {
  active = false;
  rockets.clear();
  sparks.clear();
  remaining = 0;
}

int Fireworks::update(double dt, double W, double H) {
  if (!active) return 0;
  int bursts = 0;
  if (remaining > 0) {
    launchTimer -= dt;
    if (launchTimer <= 0) {
      double f = frand();
      int batch = remaining > 50   ? 3 + static_cast<int>(3 * f)
                  : remaining > 20 ? 2 + static_cast<int>(2 * f)
                                   : 1 + static_cast<int>(2 * f);
      launchTimer = 0.15 + 0.25 * frand();
      for (int i = std::min(remaining, batch); i > 0; --i) {
        Rocket r;
        r.x = (0.08 + 0.84 * frand()) * W;
        r.y = H + 20;
        r.vy = -(0.8 + 0.6 * frand()) * H;
        r.burstY = (0.05 + 0.4 * frand()) * H;
        // The mask keeps the index in range even if frand rounds up to 1.0: 8 & 7 gives 0.
        r.color = kColors[static_cast<int>(8 * frand()) & 7];
        r.trail.reserve(kTrail + 1);
        rockets.push_back(std::move(r));
        remaining -= 1;
      }
    }
  } else if (rockets.empty() && sparks.empty()) {
    // The show goes on until it is stopped.
    remaining = 10 + static_cast<int>(10 * frand());
  }

  size_t out = 0;
  for (size_t i = 0; i < rockets.size(); ++i) {
    Rocket& r = rockets[i];
    // Dropping the oldest point first keeps the trail at 12, and storing the position before the
    // move leaves the current one out.
    if (r.trail.size() >= kTrail) r.trail.erase(r.trail.begin());
    r.trail.push_back({r.x, r.y});
    r.y += r.vy * dt;
    if (r.y <= r.burstY) {
      bursts += 1;
      for (int k = 80 + static_cast<int>(50 * frand()); k > 0; --k) {
        Spark s;
        double a = 2 * std::numbers::pi * frand();
        double speed = 700 * frand() + 300;
        // The second draw covers only the other 85%, so about 15% are white, 21% gold and 64% the
        // rocket's colour.
        if (frand() < 0.15)
          s.color = 0xffffff;
        else if (frand() < 0.25)
          s.color = 0xffd700;
        else
          s.color = r.color;
        s.life = s.maxLife = 0.8 + 1.2 * frand();
        s.size = 5 + 10 * frand();
        s.x = r.x;
        s.y = r.y;
        s.vx = speed * std::cos(a);
        s.vy = speed * std::sin(a) - 150;
        sparks.push_back(s);
      }
      continue;
    }
    // Survivors close the gaps in launch order; the check avoids moving a rocket onto itself,
    // which could lose its trail.
    if (out != i) rockets[out] = std::move(r);
    ++out;
  }
  rockets.resize(out);

  out = 0;
  for (size_t i = 0; i < sparks.size(); ++i) {
    Spark& s = sparks[i];
    s.life -= dt;
    if (s.life <= 0) continue;
    s.vy += 200 * dt;
    s.x += s.vx * dt;
    s.y += s.vy * dt;
    // Drag acts sideways only: a dt of 0.016 keeps 96.8% of vx, while one above 0.5 would reverse
    // it.
    s.vx *= 1 - 2 * dt;
    if (out != i) sparks[out] = s;
    ++out;
  }
  sparks.resize(out);
  return bursts;
}

void Fireworks::draw() const {
  for (const Rocket& r : rockets) {
    double n = static_cast<double>(r.trail.size());
    for (size_t i = 0; i < r.trail.size(); ++i) {
      double side = 0.8 * i + 3;
      gpuQuad(r.trail[i].x, r.trail[i].y, 2 * side, side, 0, r.color, i / n);
    }
    gpuQuad(r.x, r.y - 4, 12, 16, 0, 0xffffff, 1);
    gpuQuad(r.x, r.y - 3, 8, 10, 0, r.color, 0.78);
  }
  for (const Spark& s : sparks) {
    // update removes sparks whose life reaches 0, so f stays above 0, and the side shrinks towards
    // 30% of its first value.
    double f = s.life / s.maxLife;
    double side = 2 * (0.3 + 0.7 * f) * s.size;
    gpuQuad(s.x, s.y, side, side, 300 * s.life, s.color, f);
  }
}

}  // namespace ui
