// What the player sees does not depend on the frame saving: every screen is played twice from
// the same seed and the same clock, once with every frame composed and uploaded whole, once as
// the loop does it (unchanged frames not composed, only changed tiles uploaded, the window
// redrawn only inside the damage), and every frame's picture must be the same. Built twice: on
// the software renderer, and with MIRELTO_SAVING_ON_WINDOW on SDL's OpenGL renderer in a window
// of a private X server (Mesa), read back before each present as the window shows it.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
#include "ui/decoration.h"
#include "ui/focus.h"
#include "ui/gpu.h"
#include "tests/support/guide_seen.h"

#if defined(MIRELTO_SAVING_ON_WINDOW)
#include <SDL.h>

#include "tests/support/xvfb.h"
#endif

namespace screentest {
namespace {

struct Scenario {
  const char* name;
  std::function<void()> setup;
  // Frame i's input and whatever else happens to the window before it.
  std::function<ui::Input(int)> step;
  int frames;
  // Frames of the saving run that must have been skipped or uploaded in part: the still
  // stretches were really saved on, or the row would prove nothing.
  int saved = 0;
};

struct Played {
  std::vector<std::vector<uint32_t>> pictures;
  int skipped = 0;        // frames found unchanged and not composed
  int partial = 0;        // frames that uploaded less than their whole image
};

class FrameSaving : public ScreenTest {
 protected:
#if defined(MIRELTO_SAVING_ON_WINDOW)
  // The largest frame the rows use, the fixture's own included.
  static constexpr int kWindowW = 1280, kWindowH = 720;
  // How far apart the target's and the window's drawing may lie: one pixel in kWindowNear by one
  // level, one in kWindowFar by more.
  static constexpr int kWindowNear = 1000, kWindowFar = 10000;

  void SetUp() override {
    ASSERT_TRUE(xvfb_.ok());
    xvfb_.exportDisplay();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // as the frame loop asks
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    video_ = true;
    window_ = SDL_CreateWindow("saving", 0, 0, kWindowW, kWindowH, SDL_WINDOW_SHOWN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    window = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(window, &info), 0);
    ASSERT_EQ(std::string(info.name), "opengl");
    ScreenTest::SetUp();
  }
  void TearDown() override {
    ScreenTest::TearDown();
    if (window) SDL_DestroyRenderer(window);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_Quit();
  }
  testsupport::Xvfb xvfb_{kWindowW, kWindowH};
  SDL_Window* window_ = nullptr;
  bool video_ = false;
#endif

  void restart() {
    std::error_code ec;
    for (const char* f : {"/scores.json", "/progress.json", "/settings.json", "/stats.json", "/game.json"})
      std::filesystem::remove(dataFolder() + f, ec);
    game.reset();
    resize(640, 480);
    testsupport::markGuideSeen(dataFolder());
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

  // A picture of the frame size now (every row's last frames are of that size) as a PNG.
  void writePicture(const std::vector<uint32_t>& px, const std::string& name) const {
    const int w = harness->deviceWidth(), h = harness->deviceHeight();
    if (px.size() != size_t(w) * h) return;
    std::vector<uint32_t> copy = px;
    cairo_surface_t* img = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(copy.data()), CAIRO_FORMAT_ARGB32, w, h, w * 4);
    cairo_surface_write_to_png(img, (pictureFolder() + "/" + name + ".png").c_str());
    cairo_surface_destroy(img);
  }

  // Plays the scenario both ways and compares every frame's picture.
  void expectSamePictures(const Scenario& sc) {
    const Played whole = play(sc, false);
    const Played saving = play(sc, true);
    EXPECT_EQ(whole.skipped, 0) << sc.name;
    for (size_t i = 0; i < whole.pictures.size() && i < saving.pictures.size(); ++i) {
      const auto& a = whole.pictures[i];
      const auto& b = saving.pictures[i];
      int differ = a.size() == b.size() ? 0 : -1, worst = 0, beyondOne = 0;
      for (size_t k = 0; differ >= 0 && k < a.size(); ++k) {
        int apart = 0;
        for (int shift : {0, 8, 16})
          apart = std::max(apart, std::abs(int((a[k] >> shift) & 0xFF) - int((b[k] >> shift) & 0xFF)));
        differ += apart > 0;
        beyondOne += apart > 1;
        worst = std::max(worst, apart);
      }
#if defined(MIRELTO_SAVING_ON_WINDOW)
      // A frame changed in part is drawn on the kept target, one changed nearly all over straight
      // on the window; GL rasterizes a texture target upside down, so a turned picture's filtered
      // inside may land one level apart here and there, and its edge take a pixel more or less.
      const int n = int(a.size());
      const bool same = differ >= 0 && differ <= n / kWindowNear && beyondOne <= n / kWindowFar;
#else
      const bool same = differ == 0;
#endif
      EXPECT_TRUE(same) << sc.name << ": frame " << i << ", " << differ << " pixels differ, by up to " << worst;
      if (!same) {
        writePicture(a, std::string("failed-saving-") + sc.name + "-whole");
        writePicture(b, std::string("failed-saving-") + sc.name + "-saving");
        break;
      }
    }
    EXPECT_EQ(saving.pictures.size(), size_t(sc.frames)) << sc.name;
    // Pictures that could not be read would be equal too: the last one shows the screen.
    const std::vector<uint32_t>& last = whole.pictures.back();
    EXPECT_GT(std::count_if(last.begin(), last.end(), [&](uint32_t p) { return p != last.front(); }),
              int64_t(last.size()) / 10)
        << sc.name;
    EXPECT_GE(saving.skipped + saving.partial, sc.saved) << sc.name;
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
  // A level of its own, started from the menu, as the player starts one.
  std::function<void()> level(int n) {
    return [this, n] {
      frame();
      game->startLevel(n);
    };
  }

  std::vector<Scenario> screens() {
    return {
        {"menu", [] {}, hovering(), 40, 10},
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
        {"playing: fly-in, stillness, a drag, pause", level(3),
         [this](int i) {
           if (i == 70) harness->mustPresent();  // the window came back
           const mi::Stone* s = game->board.stones.empty() ? nullptr : game->board.stones.front().get();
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
         160, 20},
        {"the clock's last seconds",
         [this] {
           playPicture({"a1 a2 .. ..", ".. .. .. ..", ".. .. b2 b1"});
           settleLevel();
           game->timeLeft = 2.5;
         },
         still(), 200},
        {"won with fireworks",
         [this] {
           game->level = 20;
           game->screen = ui::Game::Won;
           game->fireworks.start(60);
         },
         still(), 40},
        // The won screen has the next level's decoration painted ahead; the level's first frame
        // takes it and must show what painting it on the spot shows.
        {"the next level from its decoration painted ahead",
         [this] {
           game->level = 4;
           game->board.score = 700;
           game->screen = ui::Game::Won;
         },
         [this](int i) {
           // The decoration's painter has finished before the level starts, as when a player
           // reads the won screen for a moment.
           if (i == 5) {
             const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
             while (!ui::prepareDecoration(5, W, H, game->boardTop()) &&
                    std::chrono::steady_clock::now() < until)
               std::this_thread::sleep_for(std::chrono::milliseconds(5));
             EXPECT_TRUE(ui::prepareDecoration(5, W, H, game->boardTop())) << "never painted ahead";
           }
           if (i == 20) game->startLevel(5);
           return pointer(3, 3);
         },
         50},
        {"game over",
         [this] {
           game->level = 6;
           game->board.score = 1200;
           game->screen = ui::Game::GameOver;
         },
         hovering(), 40},
        // The picture size changes in the middle: both runs resize at the same frame.
        {"resized", level(2),
         [this](int i) {
           if (i == 40) resize(800, 600);
           return pointer(3, 3);
         },
         60},
        {"settings by keys",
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
         40, 20},
        {"playing by keys", level(3),
         [](int i) {
           for (auto [at, code] : {std::pair{80, ui::key::kDown}, {85, ui::key::kReturn},
                                   {90, ui::key::kLeft}, {95, 'e'}, {100, ui::key::kReturn},
                                   {110, 's'}, {115, ui::key::kDown}})
             if (i == at) return key(code);
           return pointer(3, 3);
         },
         140},
    };
  }
};

// The two programs name their suites apart: ctest knows a test by its name, and two of one name
// would share one entry's properties and fixtures.
#if defined(MIRELTO_SAVING_ON_WINDOW)
using FrameSavingOnGl = FrameSaving;
TEST_F(FrameSavingOnGl, EveryScreenShowsWhatItsFullRedrawShows) {
#else
TEST_F(FrameSaving, EveryScreenShowsWhatItsFullRedrawShows) {
#endif
  for (const Scenario& sc : screens()) expectSamePictures(sc);
}

}  // namespace
}  // namespace screentest
