// Debris of the playing screen: sand, bursts and dynamite explosions as coloured quads.
#pragma once

#include <random>
#include <vector>

namespace ui {

// Positions in logical pixels, velocities in pixels per second, y growing downwards.
class Particles {
 public:
  struct Particle {
    double x = 0, y = 0;  // centre
    double vx = 0, vy = 0;
    double size = 0;  // side of the square
    unsigned color = 0xffffff;
    double alpha = 1;  // base opacity
    double life = 0;   // seconds left
    double maxLife = 0;
    double gravity = 0;  // added to vy per second; negative rises
    double angle = 0;    // degrees
    double spin = 0;     // degrees per second
  };

  std::vector<Particle> items;
  // Seeded once from the system; tests reseed it to replay a spawn.
  std::mt19937 rng{std::random_device{}()};

  // Colours: one is picked per particle; an empty list gives white without a draw.
  void spawnSand(double x, double y, double w, double h, const std::vector<unsigned>& colours,
                 int count);
  void spawnExplosion(double x, double y, double w, double h, const std::vector<unsigned>& colours,
                      int count);
  void spawnDynamite(double x, double y, double size, const std::vector<unsigned>& colours);
  void update(double dt);
  void draw() const;

 private:
  double frand();
  unsigned pick(const std::vector<unsigned>& colours);
  void calm(std::size_t first);
};

}  // namespace ui
