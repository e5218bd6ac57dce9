// Pictures of the page screens in landscape, in portrait and in Japanese, written to the build
// tree for looking at after a change of layout or texts.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "audio/audio.h"
#include "i18n/i18n.h"
#include "screens/settings.h"
#include "ui/appearance.h"
#include "tests/screens/pages_fixture.h"

namespace {

using pagetest::PageTest;

struct Picture {
  const char* name;
  ui::Game::Screen screen;
  bool languageGrid;
  double volumes = 0.35;
  int maxLevel = 57;
};

const Picture kPictures[] = {
    {"help", ui::Game::Help, false},
    {"settings", ui::Game::Settings, false},
    {"settings-languages", ui::Game::Settings, true},
    // The knobs at either end, where they come nearest the captions of the next row.
    {"settings-silent", ui::Game::Settings, false, 0},
    {"settings-loud", ui::Game::Settings, false, 1},
    {"highscores", ui::Game::Highscores, false},
    {"trophies", ui::Game::Trophies, false},
    // Three-digit levels make the widest trophy labels.
    {"trophies-many", ui::Game::Trophies, false, 0.35, 130},
};

struct Variant {
  const char* name;
  int w, h;
  const char* language;
  bool highContrast = false;
};

const Variant kVariants[] = {
    {"1280x720", 1280, 720, "en"}, {"720x1280", 720, 1280, "en"}, {"ja-1280x720", 1280, 720, "ja"},
    {"ja-720x1280", 720, 1280, "ja"}, {"fr-1280x720", 1280, 720, "fr"},  // French: long words
    {"high-1280x720", 1280, 720, "en", true}, {"high-720x1280", 720, 1280, "en", true}};

TEST_F(PageTest, PicturesOfEveryPage) {
  pagetest::writeScores(10);
  for (const Variant& v : kVariants) {
    for (const Picture& p : kPictures) {
      SCOPED_TRACE(testing::Message() << p.name << " " << v.name);
      i18n::setLanguage(v.language);
      ui::setAppearance({.highContrast = v.highContrast});
      pagetest::writeMaxLevel(p.maxLevel);
      screens::setLanguagePickerOpen(p.languageGrid);
      audio::setMusicVolume(p.volumes);
      audio::setSfxVolume(p.volumes);
      open(p.screen, v.w, v.h);
      frame();
      const std::string path =
          pagetest::pictureFolder() + "/" + p.name + "-" + v.name + ".png";
      EXPECT_TRUE(harness->writePng(path));
      // A page, not one flat colour: backdrop, texts and buttons give many shades.
      std::set<uint32_t> colours;
      for (int y = 0; y < v.h; y += 7)
        for (int x = 0; x < v.w; x += 7) colours.insert(harness->pixel(x, y));
      EXPECT_GT(colours.size(), 50u);
    }
  }
  ui::setAppearance({});
}

}  // namespace
