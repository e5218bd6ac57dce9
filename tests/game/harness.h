// Test fixture for the controller: a fresh game in a scratch data folder, driven frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/ctx.h"
#include "game/game.h"
#include "game/sound.h"
#include "tests/support/input.h"

namespace gametest {

// Every test process gets one scratch data folder, set before the store first looks for it.
const std::string& dataFolder();

class GameTest : public ::testing::Test {
 protected:
  static constexpr double kW = 1000, kH = 800;  // unit 5, HUD 100, board area from y 260
  static constexpr double kDt = 1.0 / 60;

  void SetUp() override;
  void TearDown() override;

  // One frame of update with this input; the size and time of the frame are filled in.
  void frame(const ui::Input& in = {}, double dt = kDt);
  void frames(int n, double dt = kDt);
  // A still frame of the play update alone, skipping input and screens.
  void playFrame(double dt = kDt);

  // A level drawn as a picture (tests/core/picture.h), laid out in the 1000 x 800 view and
  // ready to play: screen Playing, clock running, nothing animating.
  void playPicture(const std::vector<std::string>& rows, const std::string& marks = "", int level = 1);

  // Screen centre of a grid cell.
  double cx(int col) const;
  double cy(int row) const;

  int count(audio::Sfx sfx) const;
  int musicStarts(int n) const;
  int musicStops() const;
  void clearSounds() { sounds.clear(); }

  std::unique_ptr<ui::Game> game;
  ui::Ctx ctx;
  std::vector<ui::sound::Event> sounds;
};

// Standard output of a shell command.
std::string runCommand(const std::string& command);

// Input helpers, one frame each.
using testsupport::key;
using testsupport::pointer;
using testsupport::press;
using testsupport::release;

}  // namespace gametest
