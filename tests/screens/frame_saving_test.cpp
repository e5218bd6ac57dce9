// What the player sees does not depend on the frame saving: every screen is played twice from
// the same seed and the same clock, once with every frame composed and uploaded whole, once as
// the loop does it (unchanged frames not composed, only changed tiles uploaded, steady frames
// redrawn only where they changed), and every frame's picture must be the same.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio.h"
#include "screens/settings.h"
#include "store/storage.h"
#include "tests/screens/screen_frame.h"
#include "ui/focus.h"
#include "ui/gpu.h"

namespace screentest {
namespace {

struct Scenario {
  const char* name;
  std::function<void()> setup;
  // Frame i's input and whatever else happens to the window before it.
  std::function<ui::Input(int)> step;
  int frames;
};

struct Played {
  std::vector<std::vector<uint32_t>> pictures;
  int skipped = 0;        // frames found unchanged and not composed
  int partial = 0;        // frames that uploaded less than their whole image
};

class FrameSaving : public ScreenTest {
 protected:
  void restart() {
    std::error_code ec;
    for (const char* f : {"/scores.json", "/progress.json", "/settings.json", "/stats.json", "/game.json"})
      std::filesystem::remove(dataFolder() + f, ec);
    game.reset();
    resize(640, 480);
    game = std::make_unique<ui::Game>();
    // Every engine seeded and the backdrop laid out as in the first run, so both runs repeat.
    game->rng.seed(20240601);
    game->particles.rng.seed(7);
    game->fireworks.rng.seed(11);
    game->backdrop.init(W, H, unit());
    if (backdrop.empty())
      backdrop = game->backdrop.stones;
    else
      game->backdrop.stones = backdrop;
    time = 1.0;
    screens::setLanguagePickerOpen(false);
  }

  std::vector<uint32_t> picture() const {
    std::vector<uint32_t> px(size_t(harness->deviceWidth()) * harness->deviceHeight());
    for (int y = 0; y < harness->deviceHeight(); ++y)
      for (int x = 0; x < harness->deviceWidth(); ++x)
        px[size_t(y) * harness->deviceWidth() + x] = harness->pixel(x, y);
    return px;
  }

  Played play(const Scenario& sc, bool saving) {
    restart();
    ui::gpuSetFrameSaving(saving);
    sc.setup();
    Played run;
    for (int i = 0; i < sc.frames; ++i) {
      const ui::Input in = sc.step(i);
      const int64_t before = ui::gpuUploadedBytes();
      frame(in);
      const int64_t whole = int64_t(harness->deviceWidth()) * harness->deviceHeight() * 4;
      run.skipped += !harness->presented();
      run.partial += ui::gpuUploadedBytes() - before < whole;
      run.pictures.push_back(picture());
    }
    ui::gpuSetFrameSaving(true);
    return run;
  }

  // Plays the scenario both ways; returns the saving run for its figures.
  Played expectSamePictures(const Scenario& sc) {
    const Played whole = play(sc, false);
    const Played saving = play(sc, true);
    EXPECT_EQ(whole.skipped, 0) << sc.name;
    for (size_t i = 0; i < whole.pictures.size() && i < saving.pictures.size(); ++i) {
      const auto& a = whole.pictures[i];
      const auto& b = saving.pictures[i];
      int differ = a.size() == b.size() ? 0 : -1;
      for (size_t k = 0; differ >= 0 && k < a.size(); ++k) differ += a[k] != b[k];
      if (getenv("DBGDIFF") && differ > 0) { int x0=1<<30,y0=1<<30,x1=-1,y1=-1,w=harness->deviceWidth(); int shown=0;
        for (size_t k = 0; k < a.size(); ++k) if (a[k]!=b[k]) { int x=int(k%w), y=int(k/w); x0=std::min(x0,x);y0=std::min(y0,y);x1=std::max(x1,x);y1=std::max(y1,y);
          if (shown++ < 5) fprintf(stderr, "  %d,%d whole %08x saving %08x\n", x, y, a[k], b[k]); }
        fprintf(stderr, "DIFF box %d,%d - %d,%d\n", x0,y0,x1,y1); }
      EXPECT_EQ(differ, 0) << sc.name << ": frame " << i;
      if (differ != 0) {
        savePicture(std::string("failed-saving-") + sc.name);
        break;
      }
    }
    return saving;
  }

  std::vector<ui::StoneBackdrop::BgStone> backdrop;

  std::function<ui::Input(int)> still() {
    return [](int) { return pointer(3, 3); };
  }

  // Over the menu's buttons for a while, then still.
  std::function<ui::Input(int)> hovering() {
    return [this](int i) {
      const double y = 0.42 * H + 6 * unit();
      return pointer(W / 2.0 + (i >= 10 && i < 20 ? 4 * (i - 10) : 40), y);
    };
  }
};

TEST_F(FrameSaving, MenuAndPages) {
  const std::vector<Scenario> pages = {
      {"menu", [] {}, hovering(), 40},
      {"help", [this] { game->screen = ui::Game::Help; }, hovering(), 30},
      {"records",
       [this] {
         for (int i = 0; i < 6; ++i) store::recordScore(900 + 111 * i, 3 + i);
         game->screen = ui::Game::Highscores;
       },
       hovering(), 30},
      {"trophies",
       [this] {
         store::saveMaxLevel(34);
         game->screen = ui::Game::Trophies;
       },
       hovering(), 30},
      {"statistics", [this] { game->screen = ui::Game::Statistics; }, hovering(), 30},
      {"settings with languages",
       [this] {
         game->screen = ui::Game::Settings;
         screens::setLanguagePickerOpen(true);
       },
       hovering(), 30},
  };
  for (const Scenario& sc : pages) expectSamePictures(sc);
}

TEST_F(FrameSaving, PlayingFromFlyInToStillnessDragPauseAndReturn) {
  const Scenario level{"playing",
                       [this] {
                         frame();
                         game->startLevel(3);
                       },
                       [this](int i) {
                         if (i == 70) harness->mustPresent();  // the window came back
                         const mi::Stone* s =
                             game->board.stones.empty() ? nullptr : game->board.stones.front().get();
                         if (i >= 90 && i < 100 && s) {
                           ui::Input in = pointer(cellX(s->col) + 2 * (i - 90), cellY(s->row));
                           in.mouseDown = true;
                           in.pressed = i == 90;
                           return in;
                         }
                         if (i == 100) {
                           ui::Input in = pointer(cellX(0), cellY(0));
                           in.released = true;
                           return in;
                         }
                         if (i == 130) return key(' ');
                         return pointer(3, 3);
                       },
                       160};
  const Played saving = expectSamePictures(level);
  // The still stretches were really saved on, or this test would prove nothing.
  EXPECT_GT(saving.skipped + saving.partial, 20);
}

TEST_F(FrameSaving, ClockRunningOutAndLevelWon) {
  const Scenario lastSeconds{"last seconds",
                             [this] {
                               playPicture({"a1 a2 .. ..", ".. .. .. ..", ".. .. b2 b1"});
                               settleLevel();
                               game->timeLeft = 2.5;
                             },
                             still(), 200};
  expectSamePictures(lastSeconds);
  const Scenario won{"won with fireworks",
                     [this] {
                       game->level = 20;
                       game->screen = ui::Game::Won;
                       game->fireworks.start(60);
                     },
                     still(), 40};
  expectSamePictures(won);
}

// The won screen has the next level's decoration painted ahead; the level's first frame takes
// it and must show what painting it on the spot shows.
TEST_F(FrameSaving, TheNextLevelStartingFromItsDecorationPaintedAhead) {
  const Scenario next{"next level",
                      [this] {
                        game->level = 4;
                        game->board.score = 700;
                        game->screen = ui::Game::Won;
                      },
                      [&](int i) {
                        // Time for the decoration's painter, so it is painted ahead in time.
                        if (i == 5) std::this_thread::sleep_for(std::chrono::milliseconds(300));
                        if (i == 20) game->startLevel(5);
                        return pointer(3, 3);
                      },
                      50};
  expectSamePictures(next);
}

TEST_F(FrameSaving, FirstFramesAfterAResize) {
  const Scenario resized{"resized",
                         [this] {
                           frame();
                           game->startLevel(2);
                         },
                         [this](int i) {
                           if (i == 40) resize(800, 600);
                           return pointer(3, 3);
                         },
                         60};
  // The picture size changes in the middle: both runs resize at the same frame.
  const Played saving = expectSamePictures(resized);
  EXPECT_GT(saving.pictures.size(), 40u);
}

TEST_F(FrameSaving, TheFocusRingAndTheBoardCursorMovingAndStandingStill) {
  const Scenario settings{"settings by keys",
                          [this] {
                            // The volume is the mixer's, not the controller's: both runs start from it.
                            audio::setMusicVolume(0.5);
                            game->screen = ui::Game::Settings;
                          },
                          [](int i) {
                            for (auto [at, code] : {std::pair{5, ui::key::kTab}, {10, ui::key::kRight},
                                                    {15, ui::key::kDown}, {20, ui::key::kDown}})
                              if (i == at) return key(code);
                            return pointer(3, 3);
                          },
                          40};
  const Played still = expectSamePictures(settings);
  EXPECT_GT(still.skipped + still.partial, 20);
  const Scenario level{"playing by keys",
                       [this] {
                         frame();
                         game->startLevel(3);
                       },
                       [](int i) {
                         for (auto [at, code] : {std::pair{80, ui::key::kDown}, {85, ui::key::kReturn},
                                                 {90, ui::key::kLeft}, {95, 'e'}, {100, ui::key::kReturn},
                                                 {110, 's'}, {115, ui::key::kDown}})
                           if (i == at) return key(code);
                         return pointer(3, 3);
                       },
                       140};
  expectSamePictures(level);
}

}  // namespace
}  // namespace screentest
