// Fireworks of the level-won screen: rockets with trails that burst into sparks, salvo after salvo.
#pragma once

#include <random>
#include <vector>

namespace ui {

class Fireworks {
 public:
  struct Point {
    double x = 0, y = 0;
  };
  struct Rocket {
    double x = 0, y = 0;
    double vy = 0;      // negative: upwards
    double burstY = 0;  // height at which it bursts
    unsigned color = 0;
    std::vector<Point> trail;  // up to 12 earlier positions, oldest first
  };
  struct Spark {
    double x = 0, y = 0, vx = 0, vy = 0;
    double life = 0, maxLife = 0;
    unsigned color = 0;
    double size = 0;
  };

  static constexpr unsigned kColors[8] = {0xff1744, 0xffd700, 0x00e5ff, 0x76ff03,
                                          0xe040fb, 0xff9100, 0x448aff, 0xff4081};

  std::vector<Rocket> rockets;
  std::vector<Spark> sparks;
  double launchTimer = 0;
  bool active = false;
  int remaining = 0;  // rockets still to launch in this salvo
  std::mt19937 rng{std::random_device{}()};

  // n is the points scored; the first salvo has between 5 and 200 rockets.
  void start(int n);
  void stop();
  // Returns how many rockets burst: the caller, not the drawing, makes their sound.
  int update(double dt, double width, double height);
  void draw() const;

 private:
  double frand();
};

}  // namespace ui
