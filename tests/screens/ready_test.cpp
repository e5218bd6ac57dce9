// The menu: where its buttons and gear lie in both orientations, what each click does, that no
// text touches another at any window shape, and the demonstration pages that take the buttons'
// place.
#include <gtest/gtest.h>

#include <cairo.h>

#include "i18n/i18n.h"
#include "screens/ready.h"
#include "screens/screens.h"
#include "store/storage.h"
#include "tests/screens/screen_frame.h"

namespace {

using screentest::pointer;
using screentest::ScreenTest;
using ui::Game;

struct MenuLayout {
  ui::Rect newGame, records, trophies, help, gear;
};

// The buttons where the menu lays them out, and the gear in its corner.
MenuLayout menuLayout(double W, double H) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  const screens::MenuLayout l = screens::menuLayout(cr, W, H);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  const double u = std::min(W, H) / 160;
  const double g = 5 * u;
  return {l.newGame, l.records, l.trophies, l.help,
          {W - g - 8 * u - 1.8 * g, 8 * u + g - 1.8 * g, 3.6 * g, 3.6 * g}};
}

class Menu : public ScreenTest {};

TEST_F(Menu, EachButtonLeadsToItsScreenInBothOrientations) {
  struct Size {
    int w, h;
  };
  struct Target {
    const char* name;
    ui::Rect MenuLayout::*rect;
    Game::Screen screen;
  };
  const Target targets[] = {
      {"records", &MenuLayout::records, Game::Highscores},
      {"trophies", &MenuLayout::trophies, Game::Trophies},
      {"help", &MenuLayout::help, Game::Help},
      {"gear", &MenuLayout::gear, Game::Settings},
  };
  // A square window lays out as portrait.
  for (const Size s : {Size{1280, 720}, Size{720, 1280}, Size{800, 800}}) {
    resize(s.w, s.h);
    const MenuLayout m = menuLayout(W, H);
    for (const Target& t : targets) {
      SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " " << t.name);
      game->screen = Game::Ready;
      const ui::Rect r = m.*t.rect;
      // Near each corner, clear of the sway of the rotated face.
      click(r.x + 2, r.y + 2);
      EXPECT_EQ(game->screen, t.screen);
      game->screen = Game::Ready;
      click(r.x + r.w - 2, r.y + r.h - 2);
      EXPECT_EQ(game->screen, t.screen);
      // Just outside, below: the menu stays.
      game->screen = Game::Ready;
      click(r.x + r.w / 2, r.y + r.h + 1);
      EXPECT_EQ(game->screen, Game::Ready);
    }
    EXPECT_EQ(game->returnScreen, Game::Ready);
  }
}

TEST_F(Menu, NewGameStartsLevelOneOrOffersTheCheckpointsFromLevelTen) {
  struct Case {
    int maxLevel;
    Game::Screen screen;
  };
  for (const Case c : {Case{0, Game::Playing}, Case{9, Game::Playing}, Case{10, Game::Trophies}}) {
    SCOPED_TRACE(c.maxLevel);
    SetUp();
    if (c.maxLevel > 0) store::saveMaxLevel(c.maxLevel);
    game->board.score = 345;
    click(menuLayout(W, H).newGame);
    EXPECT_EQ(game->screen, c.screen);
    if (c.screen == Game::Playing) {
      EXPECT_EQ(game->level, 1);
      // A new game starts from nothing, whatever the last one left.
      EXPECT_EQ(game->board.score, 0);
    } else {
      // Nothing has started yet: the checkpoint chosen there starts the game.
      EXPECT_EQ(game->board.score, 345);
    }
  }
}

TEST_F(Menu, NewGameButtonInPortraitIsTaller) {
  resize(720, 1280);
  const MenuLayout m = menuLayout(W, H);
  // 16u high from 0.5·H: a point 14u down is still on the button.
  click(W / 2, m.newGame.y + 14 * unit());
  EXPECT_EQ(game->screen, Game::Playing);
}

TEST_F(Menu, DemonstrationPagesShowNoButtonsAndAClickEndsThem) {
  for (int section : {0, 2}) {
    SCOPED_TRACE(section);
    game->screen = Game::Ready;
    game->attract = true;
    game->attractSection = section;
    game->sectionTime = 0;
    const MenuLayout m = menuLayout(W, H);
    click(m.newGame);
    // The click ended the demonstration instead of starting a game.
    EXPECT_EQ(game->screen, Game::Ready);
    EXPECT_FALSE(game->attract);
    game->attract = true;
    game->attractSection = section;
    click(m.gear);
    EXPECT_EQ(game->screen, Game::Ready);
  }
}

TEST_F(Menu, GearBrightensUnderThePointer) {
  const MenuLayout m = menuLayout(W, H);
  const double cx = m.gear.x + m.gear.w / 2, cy = m.gear.y + m.gear.h / 2;
  const double u = unit();
  // A point on the gear's disc, between the hole (0.4·5u) and the rim (5u).
  frame(screentest::pointer(0, 0));
  const uint32_t idle = rgb(cx + 3 * u, cy);
  frame(screentest::pointer(cx, cy));
  const uint32_t hover = rgb(cx + 3 * u, cy);
  EXPECT_TRUE(screentest::near(idle, 0xaaaacc)) << std::hex << idle;
  EXPECT_TRUE(screentest::near(hover, 0xffffff)) << std::hex << hover;
}

// Where the demonstration is shown: its two menu pages, or the solver's level.
void showDemonstration(Game& game, int section) {
  game.screen = Game::Ready;
  game.attract = true;
  game.attractSection = section;
  game.sectionTime = 0;
}

TEST_F(Menu, ATapOnADemonstrationOnlyEndsIt) {
  store::saveMaxLevel(20);  // the trophies page shows both level buttons
  const double u = unit();
  const double bw = std::min(120 * u, W - 20 * u), bh = 11 * u;
  const ui::Rect fromStart{(W - bw) / 2, 0.62 * H, bw, bh};
  const ui::Rect next{fromStart.x, fromStart.y + bh + 6 * u, bw, bh};
  const ui::Rect pause{W - 11 * u, 39 * u, 8 * u, 8 * u};
  const ui::Rect back{(W - 40 * u) / 2, H - 20 * u, 40 * u, 12 * u};
  struct Case {
    const char* what;
    int section;
    ui::Rect where;
  };
  const Case cases[] = {
      {"from start on the trophies", 2, fromStart},
      {"continue on the trophies", 2, next},
      {"back button's place on the highscores", 0, back},
      {"pause button of the solver's level", 1, pause},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game->backToMenu();
    game->board.score = 345;
    if (c.section == 1) {
      showDemonstration(*game, 2);
      game->sectionTime = 10;
      frame();
      ASSERT_EQ(game->screen, Game::Playing);
      settleLevel();
    } else {
      showDemonstration(*game, c.section);
    }
    if (c.section == 2) {
      frame();
      savePicture("demo-trophies-1280x720");  // the level buttons are shown, only not working
    }
    const int level = game->level;
    click(c.where);
    EXPECT_FALSE(game->attract);
    EXPECT_EQ(game->screen, Game::Ready);
    EXPECT_EQ(game->board.score, 345);
    EXPECT_EQ(game->level, level);
    EXPECT_FALSE(game->paused);
  }
}

TEST_F(Menu, TheReleaseOfTheClickThatEndedADemonstrationDoesNothing) {
  const MenuLayout m = menuLayout(W, H);
  struct Case {
    const char* what;
    int section;
    ui::Rect where;
  };
  const Case cases[] = {
      {"new game under the highscores", 0, m.newGame},
      {"help under the trophies", 2, m.help},
      {"gear under the solver's level", 1, m.gear},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game->backToMenu();
    if (c.section == 1) {
      showDemonstration(*game, 2);
      game->sectionTime = 10;
      frame();
      ASSERT_EQ(game->screen, Game::Playing);
    } else {
      showDemonstration(*game, c.section);
    }
    const double x = c.where.x + c.where.w / 2, y = c.where.y + c.where.h / 2;
    ui::Input down = pointer(x, y, true);
    down.pressed = true;
    frame(down);
    EXPECT_FALSE(game->attract);
    frame(pointer(x, y, true));  // still held while the menu shows
    ui::Input up = pointer(x, y);
    up.released = true;
    frame(up);
    EXPECT_EQ(game->screen, Game::Ready);
    EXPECT_EQ(game->returnScreen, Game::Ready);
    // The next click is the player's own again; the earlier cases left no game to continue.
    game->forgetRunningLevel();
    click(c.where);
    EXPECT_NE(game->screen, Game::Ready);
  }
}

TEST_F(Menu, AReleaseLostOutsideTheWindowOwesTheMenuNothing) {
  const MenuLayout m = menuLayout(W, H);
  showDemonstration(*game, 0);
  ui::Input down = pointer(10, 10, true);
  down.pressed = true;
  frame(down);
  ASSERT_FALSE(game->attract);
  frame(pointer(10, 10));  // the button came up where the window never heard of it
  click(m.help);
  EXPECT_EQ(game->screen, Game::Help);
}

bool apart(const ui::Rect& a, const ui::Rect& b) {
  return a.x + a.w < b.x || b.x + b.w < a.x || a.y + a.h < b.y || b.y + b.h < a.y;
}

TEST(MenuTexts, NoTextTouchesAnotherAtAnyWindowShapeInAnyLanguage) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  struct Shape {
    int w, h;
  };
  const Shape shapes[] = {{640, 480},  {800, 600},   {1024, 768},  {1280, 720},  {1280, 1024},
                          {1366, 768}, {1920, 1080}, {2560, 1080}, {2560, 1440}, {3840, 2160},
                          {480, 800},  {600, 800},   {720, 1280},  {1080, 1920}, {1440, 3200},
                          {800, 800},  {768, 1024}};
  for (const i18n::Language& lang : i18n::languages()) {
    i18n::setLanguage(lang.code);
    for (const Shape& sh : shapes)
    for (const bool continuable : {false, true}) {
      SCOPED_TRACE(testing::Message() << lang.code << " " << sh.w << "x" << sh.h
                                      << (continuable ? " with CONTINUE" : ""));
      const std::vector<screens::MenuText> texts =
          screens::menuTextExtents(cr, sh.w, sh.h, continuable);
      for (std::size_t i = 0; i < texts.size(); ++i) {
        const ui::Rect& a = texts[i].box;
        EXPECT_TRUE(a.x >= 0 && a.x + a.w <= sh.w && a.y >= 0 && a.y + a.h <= sh.h)
            << texts[i].name << " leaves the window";
        for (std::size_t j = i + 1; j < texts.size(); ++j)
          EXPECT_TRUE(apart(a, texts[j].box)) << texts[i].name << " touches " << texts[j].name;
      }
    }
  }
  i18n::setLanguage("en");
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

TEST_F(Menu, PicturesOfThePortraitAndLandscapeMenus) {
  for (const auto& [w, h] : {std::pair{720, 1280}, {480, 800}, {640, 480}, {1920, 1080}}) {
    resize(w, h);
    game->screen = Game::Ready;
    frame();
    savePicture("menu-" + std::to_string(w) + "x" + std::to_string(h));
  }
}

}  // namespace
