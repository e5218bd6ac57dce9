// What the veil tests share: the screens that veil their backdrop, that backdrop drawn as the game
// veils it and plain with the veil mixed in here pixel by pixel, and how far two pictures lie apart.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "ui/stones.h"
#include "ui/widgets.h"

namespace screentest {

using ui::Game;
using Draw = std::function<void(Game&, ui::Ctx&)>;

struct Shot {
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, row by row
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
                "%d levels at (%d, %d): %06x veiled, %06x the reference; %d pixels beyond 2",
                d.worst, d.x, d.y, d.a & 0xffffffu, d.b & 0xffffffu, d.beyond2);
  return buf;
}

// Pixels alike in both pictures.
inline int alike(const Shot& a, const Shot& b) {
  int n = 0;
  for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
    n += (a.pixels[i] & 0xffffffu) == (b.pixels[i] & 0xffffffu);
  return n;
}

// A screen that veils its backdrop: the ground it fills, its veil, whether its fireworks play
// beneath the veil, the state it is shown in, and the screen itself.
struct Screen {
  const char* name;
  unsigned ground;
  ui::Veil veil;
  bool fireworks;
  std::function<void(Game&, double W, double H)> setup;
  Draw draw;
};

inline const Screen kScreens[] = {
    {"gameover", theme::kBackgrounds[theme::backgroundRow(7)], {0x1e2a45, 0.73}, false,
     [](Game& g, double, double) {
       g.level = 7;
       g.lostByTime = true;
       g.screen = Game::GameOver;
     },
     screens::drawGameOver},
    {"help", 0x2a3f6b, {0x1a1a2e, 0.87}, false,
     [](Game& g, double, double) { g.screen = Game::Help; }, screens::drawHelp},
    // Mid-show: rockets with their trails and sparks of every age, tilted and fading.
    {"won", theme::kBackgrounds[theme::backgroundRow(12)], {0x1e2a45, 0.73}, true,
     [](Game& g, double W, double H) {
       g.level = 12;
       g.screen = Game::Won;
       g.fireworks.rng.seed(11);
       g.fireworks.start(60);
       for (int i = 0; i < 40; ++i) g.fireworks.update(0.05, W, H);
     },
     screens::drawWon},
};

// The screen's backdrop as the game veils it.
inline Draw veiledBackdrop(const Screen& s) {
  return [&s](Game& g, ui::Ctx& ctx) {
    ui::drawVeiledBackdrop(ctx, g.backdrop, s.ground, s.veil, s.fireworks ? &g.fireworks : nullptr);
  };
}

// The same backdrop without its veil: the ground, the stones at their own alpha, the fireworks.
inline Draw plainBackdrop(const Screen& s) {
  return [&s](Game& g, ui::Ctx& ctx) {
    ui::gpuQuad(ctx.width / 2, ctx.height / 2, ctx.width, ctx.height, 0, s.ground, 1);
    g.backdrop.draw(ui::unitOf(ctx));
    if (s.fireworks) g.fireworks.draw();
  };
}

// The veil mixed into an opaque picture, each channel c to (1 − a)·c + a·V at the compositor's
// steps of 1/255: the reference a veiled backdrop is held to.
inline Shot veiled(Shot shot, const ui::Veil& veil) {
  const uint32_t level = static_cast<uint32_t>(std::lround(std::clamp(veil.alpha, 0.0, 1.0) * 255));
  for (uint32_t& p : shot.pixels) {
    uint32_t out = 0xff000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t c = (p >> shift) & 0xff, v = (veil.colour >> shift) & 0xff;
      out |= ((c * (255 - level) + v * level + 127) / 255) << shift;
    }
    p = out;
  }
  return shot;
}

class Veil : public ScreenTest {
 protected:
  void TearDown() override {
    ui::gpuSetFrameSaving(true);
    ScreenTest::TearDown();
  }

  void prepare(const Screen& s) {
    playPicture({"a1 a2 .. ..", ".. .. b1 b2"});
    s.setup(*game, W, H);
    game->backdrop.init(W, H, unit());
  }

  // One frame on the software harness.
  Shot softwareShot(const Draw& draw) {
    drawOnly(draw);
    Shot s;
    for (int y = 0; y < harness->deviceHeight(); ++y)
      for (int x = 0; x < harness->deviceWidth(); ++x) s.pixels.push_back(harness->pixel(x, y));
    return s;
  }
};

}  // namespace screentest
