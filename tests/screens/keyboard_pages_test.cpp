// The pages played with keys alone: the settings' sliders and language grid, the records and the
// statistics with its RESET question, the trophies' new games, the help page and the way back;
// and a still ring costs no frames.
#include <gtest/gtest.h>

#include "audio/audio.h"
#include "i18n/i18n.h"
#include "screens/settings.h"
#include "store/storage.h"
#include "tests/screens/pages_fixture.h"
#include "ui/focus.h"

namespace {

using pagetest::PageTest;
using ui::Game;
namespace keys = ui::key;

class PageKeys : public PageTest {
 protected:
  void shift(int code) {
    ui::Input in;
    in.keys.push_back(code);
    in.shift = true;
    frame(in);
  }
  bool ringShown() const { return harness->ctx.focus.shown; }
  const ui::Rect& focused() const { return harness->ctx.focus.rect; }
};

TEST_F(PageKeys, SettingsSlidersStepByFivePercentAndTheLanguageGridIsWalked) {
  open(Game::Settings);
  frame();
  key(keys::kDown);  // shows the ring on the music slider
  ASSERT_TRUE(ringShown());
  key(keys::kRight);
  EXPECT_DOUBLE_EQ(audio::musicVolume(), 0.4);
  savePicture("keys-settings-slider");
  key(keys::kLeft);
  key(keys::kLeft);
  EXPECT_DOUBLE_EQ(audio::musicVolume(), 0.3);
  EXPECT_DOUBLE_EQ(store::loadSettings().musicVolume, 0.3);  // saved as a drag saves
  key(keys::kDown);
  key(keys::kRight);  // already full: stays
  key(keys::kLeft);
  EXPECT_DOUBLE_EQ(audio::sfxVolume(), 0.95);
  EXPECT_DOUBLE_EQ(audio::musicVolume(), 0.3);

  // The language box opens the grid with the current language focused; Right walks on.
  key(keys::kDown);
  key(keys::kReturn);
  ASSERT_TRUE(screens::languagePickerOpen());
  frame();
  key(keys::kRight);
  savePicture("keys-settings-languages");
  // Right goes to the next language, from a row's end to the next row's start.
  const auto& langs = i18n::languages();
  size_t en = 0;
  while (en < langs.size() && langs[en].code != "en") ++en;
  ASSERT_LT(en, langs.size());
  const std::string next = langs[(en + 1) % langs.size()].code;
  key(keys::kReturn);
  EXPECT_FALSE(screens::languagePickerOpen());
  EXPECT_EQ(i18n::currentLanguage(), next);
  EXPECT_EQ(game->settings.language, next);
  frame();
  // Back on the box; below it the motion and contrast rows, QUIT, then BACK, which leaves the page.
  for (int i = 0; i < 4; ++i) key(keys::kDown);
  key(keys::kReturn);
  EXPECT_EQ(game->screen, Game::Ready);
  EXPECT_FALSE(harness->ctx.quit);
  i18n::setLanguage("en");
}

TEST_F(PageKeys, RecordsStatisticsAndTheResetQuestion) {
  pagetest::writeScores(3);
  open(Game::Highscores);
  frame();
  key(keys::kTab);  // shows the ring on BACK, the first as the page reads
  savePicture("keys-records");
  key(keys::kRight);
  key(keys::kReturn);
  ASSERT_EQ(game->screen, Game::Statistics);
  frame();
  savePicture("keys-statistics");
  game->stats.gamesStarted = 4;
  key(keys::kReturn);  // RESET asks; the focus waits on CANCEL
  frame();
  savePicture("keys-statistics-question");
  key(keys::kReturn);
  EXPECT_EQ(game->stats.gamesStarted, 4);
  frame();
  key(keys::kReturn);  // the focus came back to RESET
  frame();
  key(keys::kLeft);  // CLEAR
  key(keys::kReturn);
  EXPECT_EQ(game->stats.gamesStarted, 0);
  frame();
  key(keys::kTab);
  key(keys::kReturn);  // BACK
  EXPECT_EQ(game->screen, Game::Highscores);
  key(keys::kEscape);
  EXPECT_EQ(game->screen, Game::Ready);
}

TEST_F(PageKeys, TrophiesStartFromTheCheckpointOrGoBack) {
  struct Case {
    int downs;
    Game::Screen screen;
    int level;
  };
  for (const Case c : {Case{0, Game::Playing, 1}, Case{1, Game::Playing, 30}, Case{2, Game::Ready, 0}}) {
    SCOPED_TRACE(c.downs);
    pagetest::writeMaxLevel(34);
    open(Game::Trophies);
    game->board.score = 700;
    frame();
    key(keys::kDown);
    for (int i = 0; i < c.downs; ++i) key(keys::kDown);
    if (c.downs == 1) savePicture("keys-trophies");
    key(keys::kReturn);
    EXPECT_EQ(game->screen, c.screen);
    if (c.screen == Game::Playing) {
      EXPECT_EQ(game->level, c.level);
      EXPECT_EQ(game->board.score, 0);
    }
  }
}

TEST_F(PageKeys, HelpGoesBackByReturnAndAStillRingCostsNoFrames) {
  open(Game::Help);
  frame();
  shift(keys::kTab);
  ASSERT_TRUE(ringShown());
  frame();
  savePicture("keys-help");
  // The ring is part of the frame image; standing still it changes no tile of it (the drifting
  // stones behind are the compositor's), and asks for no frames of its own.
  for (int i = 0; i < 10; ++i) {
    frame();
    EXPECT_EQ(harness->lastChange().tiles, 0) << "frame " << i;
    EXPECT_FALSE(harness->ctx.animating);
  }
  key(keys::kReturn);
  EXPECT_EQ(game->screen, Game::Ready);
  // In portrait the page's last line stands clear of the ring round BACK.
  open(Game::Help, 800, 1200);
  frame();
  shift(keys::kTab);
  frame();
  savePicture("keys-help-800x1200");
}

}  // namespace
