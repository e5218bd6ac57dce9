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
    }
    // A new game keeps points left over from an abandoned one.
    EXPECT_EQ(game->board.score, 345);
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
    for (const Shape& sh : shapes) {
      SCOPED_TRACE(testing::Message() << lang.code << " " << sh.w << "x" << sh.h);
      const std::vector<screens::MenuText> texts = screens::menuTextExtents(cr, sh.w, sh.h);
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
