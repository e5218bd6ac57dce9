// Fixture for the page screens (help, settings, highscores, trophies): a fresh controller in a
// scratch data folder, drawn frame by frame into the headless frame harness.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/ctx.h"
#include "game/game.h"
#include "tests/support/frame_harness.h"
#include "ui/widgets.h"

namespace pagetest {

// One scratch data folder per test process, set before the store first looks for it.
const std::string& dataFolder();
std::string dataFile(const std::string& name);
void writeDataFile(const std::string& name, const std::string& bytes);
std::string readDataFile(const std::string& name);  // "<missing>" when absent
void removeDataFile(const std::string& name);

// A scores file holding n entries, the best first: 1000·(n − i) points in level 10 + i.
void writeScores(int n);
void writeMaxLevel(int level);

// Where pictures of the screens go: a folder of the build tree.
std::string pictureFolder();

class PageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A harness of that size and a fresh game showing the screen.
  void open(ui::Game::Screen screen, int width = 1280, int height = 720);

  // One frame of the controller's update with this input.
  void frame(const ui::Input& in = {});
  void click(double x, double y);  // a press and its release at (x, y), in two frames
  void hold(double x, double y);  // the left button held at (x, y), no release
  void key(int code);

  // The frame's logical size, known before its first frame.
  double W() const { return harness->deviceWidth() / harness->scale(); }
  double H() const { return harness->deviceHeight() / harness->scale(); }
  double u() const { return std::min(W(), H()) / 160; }
  uint32_t pixel(double x, double y) const;
  // Saves the last frame under the picture folder, for looking at and for failures.
  void savePicture(const std::string& name) const;

  std::unique_ptr<testsupport::FrameHarness> harness;
  std::unique_ptr<ui::Game> game;
  double time = 0;
};

// Colour distance of a composed pixel from 0xRRGGBB, the largest channel difference.
int colourDistance(uint32_t pixel, unsigned rgb);

}  // namespace pagetest
