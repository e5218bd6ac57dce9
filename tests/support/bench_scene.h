// The scene the benchmarks measure: a fresh controller in a scratch data folder, English texts and
// a seeded engine, drawn at 1920×1080 in the headless frame harness.
#pragma once

#include <memory>

#include "game/game.h"
#include "i18n/i18n.h"
#include "tests/store/files.h"
#include "tests/support/frame_harness.h"
#include "game/guide.h"

namespace testsupport {

struct BenchScene {
  FrameHarness harness{1920, 1080};
  std::unique_ptr<ui::Game> game;
  double time = 1;

  explicit BenchScene(unsigned seed) {
    storetest::scratchDataFolder();  // so measuring never touches the player's files
    i18n::setLanguage("en");
    game = std::make_unique<ui::Game>();
    game->guideRecord.seen = guide::kAllBits;  // measured as a returning player plays
    game->rng.seed(seed);
  }

  // The level must not end while it is measured.
  void holdClock() {
    game->dynamiteTimer = 1e9;
    game->timeLeft = game->timeTotal = 1e9;
  }
};

}  // namespace testsupport
