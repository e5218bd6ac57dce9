// Test fixture for the screens: a fresh controller in a scratch data folder, drawn frame by frame
// into the headless frame harness with synthetic input.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/ctx.h"
#include "game/game.h"
#include "screens/ready.h"
#include "tests/support/frame_harness.h"
#include "tests/support/input.h"

struct SDL_Renderer;

namespace screentest {

// One scratch data folder per test process, set before the store first looks for it.
const std::string& dataFolder();
// Where the pictures of the screens go, inside the build folder.
std::string pictureFolder();

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new frame size: a new harness, so the compositor starts empty.
  void resize(int width, int height);
  double unit() const { return std::min(W, H) / 160.0; }

  // One frame of ui::Game::update with this input, composed as the frame loop composes it.
  void frame(const ui::Input& in = {}, double dt = 1.0 / 60);
  void frames(int n, double dt = 1.0 / 60);
  // A left click (press and release in one frame) at (x, y).
  void click(double x, double y);
  void click(const ui::Rect& r) { click(r.x + r.w / 2, r.y + r.h / 2); }
  // The menu as it is laid out now: with CONTINUE while the game offers it.
  screens::MenuLayout menu() const;
  // The left button pressed at (x0, y0), moved in four held frames to (x1, y1) and let go there.
  void drag(double x0, double y0, double x1, double y1);

  // Draws one screen function on its own, without the controller's update around it.
  template <typename F>
  void drawOnly(F&& draw, const ui::Input& in = {}) {
    harness->ctx.in = in;
    ui::Ctx& c = harness->begin(time, 1.0 / 60);
    game->layout(c);
    draw(*game, c);
    clickTaken = c.clickTaken;
    harness->end();
  }

  // A level drawn as a board picture (tests/core/picture.h), laid out and ready to play.
  void playPicture(const std::vector<std::string>& rows, const std::string& marks = "",
                   int level = 1);
  // Ends the fly-in of a real level at once, so it can be played from the next frame.
  void settleLevel();

  // Screen centre of a grid cell.
  double cellX(int col) const { return game->boardX + (col + 0.5) * game->cell; }
  double cellY(int row) const { return game->boardY + (row + 0.5) * game->cell; }

  uint32_t rgb(double x, double y) const;
  // Writes the last frame to the picture folder as name.png.
  void savePicture(const std::string& name) const;
  // Saves the frame when the test failed, so the failure can be looked at.
  void keepPictureOnFailure(const std::string& name) const;

  int W = 1280, H = 720;
  // Set before SetUp, frames are composed on this window's renderer instead of the software one.
  SDL_Renderer* window = nullptr;
  double time = 1.0;
  bool clickTaken = false;
  std::unique_ptr<testsupport::FrameHarness> harness;
  std::unique_ptr<ui::Game> game;
};

using testsupport::key;
using testsupport::pointer;

// True when the two colours differ by at most tol in every channel.
bool near(uint32_t a, uint32_t b, int tol = 6);

}  // namespace screentest
