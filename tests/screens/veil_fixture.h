// What the veil tests share: the screens that veil their backdrop, one frame of each drawn with the
// veil laid as a quad and folded into the backdrop, and how far the two pictures lie apart.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "screens/screens.h"
#include "tests/screens/screen_frame.h"
#include "ui/background.h"
#include "ui/gpu.h"

namespace screentest {

using ui::Game;
using Draw = std::function<void(Game&, ui::Ctx&)>;

// Frames enough for a screen to paint all its dimmed pictures and fold its veil.
constexpr int kWarmFrames = 20;

struct Shot {
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, row by row
  int calls = 0;
};

// How far two pictures of one screen lie apart.
struct Difference {
  int worst = 0;       // the largest channel difference
  int x = 0, y = 0;    // where it is
  uint32_t a = 0, b = 0;
  int beyond2 = 0;     // pixels differing by more than 2 levels
};

inline Difference compare(const Shot& a, const Shot& b, int width) {
  Difference d;
  for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
    const uint32_t p = a.pixels[i], q = b.pixels[i];
    const int v = std::max({std::abs(testsupport::red(p) - testsupport::red(q)),
                            std::abs(testsupport::green(p) - testsupport::green(q)),
                            std::abs(testsupport::blue(p) - testsupport::blue(q))});
    d.beyond2 += v > 2;
    if (v > d.worst) {
      d.worst = v;
      d.x = static_cast<int>(i) % width;
      d.y = static_cast<int>(i) / width;
      d.a = p;
      d.b = q;
    }
  }
  return d;
}

inline std::string describe(const Difference& d) {
  char buf[160];
  std::snprintf(buf, sizeof buf,
                "%d levels at (%d, %d): %06x with the quad, %06x folded; %d pixels beyond 2", d.worst, d.x, d.y, d.a & 0xffffffu, d.b & 0xffffffu, d.beyond2);
  return buf;
}

// The screens drawn both ways: the veil as a quad over the plain backdrop, and folded into it.
struct Screen {
  const char* name;
  ui::Veil veil;
  std::function<void(Game&, double W, double H)> setup;
  Draw draw;
};

inline const Screen kScreens[] = {
    {"gameover", {0x1e2a45, 0.73},
     [](Game& g, double, double) {
       g.level = 7;
       g.lostByTime = true;
       g.screen = Game::GameOver;
     },
     screens::drawGameOver},
    {"help", {0x1a1a2e, 0.87}, [](Game& g, double, double) { g.screen = Game::Help; },
     screens::drawHelp},
    // Mid-show: rockets with their trails and sparks of every age, tilted and fading.
    {"won", {0x1e2a45, 0.73},
     [](Game& g, double W, double H) {
       g.level = 12;
       g.screen = Game::Won;
       g.fireworks.rng.seed(11);
       g.fireworks.start(60);
       for (int i = 0; i < 40; ++i) g.fireworks.update(0.05, W, H);
     },
     screens::drawWon},
};

class Veil : public ScreenTest {
 protected:
  void TearDown() override {
    ui::setVeilFolding(true);
    ui::gpuSetFrameSaving(true);
    ScreenTest::TearDown();
  }

  void prepare(const Screen& s) {
    playPicture({"a1 a2 .. ..", ".. .. b1 b2"});
    s.setup(*game, W, H);
    game->backdrop.init(W, H, unit());
  }

  // One frame of the screen on the software harness.
  Shot softwareShot(const Draw& draw, bool folding) {
    ui::setVeilFolding(folding);
    // Folded only once the dimmed pictures are painted, a few a frame.
    for (int i = 0; i < (folding ? kWarmFrames : 1); ++i) drawOnly(draw);
    ui::setVeilFolding(true);
    Shot s;
    s.calls = ui::gpuDrawCalls();
    for (int y = 0; y < harness->deviceHeight(); ++y)
      for (int x = 0; x < harness->deviceWidth(); ++x) s.pixels.push_back(harness->pixel(x, y));
    return s;
  }
};

}  // namespace screentest
