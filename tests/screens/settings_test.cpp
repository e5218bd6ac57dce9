// Tests of the settings screen: volume sliders that save as they move, the language grid, quitting.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "audio/audio.h"
#include "i18n/i18n.h"
#include "screens/settings.h"
#include "store/storage.h"
#include "tests/screens/pages_fixture.h"
#include "tests/support/input.h"

namespace {

using pagetest::PageTest;

// The screen's layout, recomputed here from the window so a test reads like the layout rules.
struct Layout {
  double u, cw, x0, y1, y2, y3, boxH, titleSize;
  bool landscape;

  Layout(double W, double H) {
    u = std::min(W, H) / 160;
    landscape = W > H;
    cw = std::min(140 * u, W - 20 * u);
    x0 = (W - cw) / 2;
    y1 = (landscape ? 0.32 : 0.3) * H;
    const double rs = (landscape ? 17 : 22) * u;
    y2 = y1 + rs;
    y3 = y2 + 5 * u + 1.2 * rs;
    boxH = (landscape ? 8 : 10) * u;
    titleSize = (landscape ? 10 : 12) * u;
  }
  // The slider's x for a value.
  double at(double v) const { return x0 + v * cw; }
};

// Centre of language k's button in the open grid.
std::pair<double, double> languageCentre(double W, double H, int k) {
  const Layout l(W, H);
  const int cols = l.landscape ? 5 : 4;
  const int n = static_cast<int>(i18n::languages().size());
  const int rows = (n + cols - 1) / cols;
  const double g = 2 * l.u, bh = l.titleSize;
  const double bw = (W - 20 * l.u - (cols - 1) * g) / cols;
  const double top = (H - ((rows - 1) * g + rows * bh)) / 2;
  return {10 * l.u + (k % cols) * (bw + g) + bw / 2, top + (k / cols) * (bh + g) + bh / 2};
}

class SettingsTest : public PageTest {
 protected:
  void openSettings(int w = 1280, int h = 720) {
    open(ui::Game::Settings, w, h);
    frame();
  }
  void openGrid() {
    const Layout l(W(), H());
    click(l.x0 + l.cw / 2, l.y3 + l.boxH / 2);
    ASSERT_TRUE(screens::languagePickerOpen());
  }
};

TEST(VolumePercent, ShowsTheWholePercentTheVolumeMeans) {
  const std::pair<double, int> cases[] = {
      {0.355, 35}, {0.35, 35}, {0.29, 29}, {0.57, 57}, {0.58, 58}, {0, 0}, {1, 100}, {0.999, 99}};
  for (const auto& [volume, percent] : cases) EXPECT_EQ(screens::volumePercent(volume), percent) << volume;
}

TEST_F(SettingsTest, DraggingASliderSetsTheVolumeAndSavesEveryFrameItChanges) {
  for (const auto& [w, h] : {std::pair{1280, 720}, {720, 1280}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    audio::setMusicVolume(0.35);
    audio::setSfxVolume(1.0);
    pagetest::removeDataFile("settings.json");
    openSettings(w, h);
    const Layout l(W(), H());

    hold(l.at(0.25), l.y1 + 2 * l.u);
    EXPECT_DOUBLE_EQ(audio::musicVolume(), 0.25);
    EXPECT_DOUBLE_EQ(game->settings.musicVolume, 0.25);
    EXPECT_NE(pagetest::readDataFile("settings.json").find("\"musicVolume\":0.25"), std::string::npos);

    // A frame of the same value writes nothing; the next move writes again.
    pagetest::removeDataFile("settings.json");
    hold(l.at(0.25), l.y1 + 2 * l.u);
    EXPECT_EQ(pagetest::readDataFile("settings.json"), "<missing>");
    hold(l.at(0.75), l.y1 + 2 * l.u);
    EXPECT_NE(pagetest::readDataFile("settings.json").find("\"musicVolume\":0.75"), std::string::npos);

    // Past either end the value stops at 0 and 1; the knob's reach extends 4.5u around the track.
    hold(l.x0 - 4 * l.u, l.y1 - 4 * l.u);
    EXPECT_EQ(audio::musicVolume(), 0);
    hold(l.x0 + l.cw + 4 * l.u, l.y1);
    EXPECT_EQ(audio::musicVolume(), 1);

    // A press beyond that reach does nothing.
    hold(l.at(0.5), l.y1 - 5 * l.u);
    EXPECT_EQ(audio::musicVolume(), 1);

    // The effects row is the same, one row step lower, and leaves the music alone.
    hold(l.at(0.5), l.y2 + 2 * l.u);
    EXPECT_DOUBLE_EQ(audio::sfxVolume(), 0.5);
    EXPECT_DOUBLE_EQ(game->settings.sfxVolume, 0.5);
    EXPECT_EQ(audio::musicVolume(), 1);
    EXPECT_NE(pagetest::readDataFile("settings.json").find("\"sfxVolume\":0.5"), std::string::npos);
  }
}

TEST_F(SettingsTest, TheLanguageGridHasFiveColumnsInLandscapeAndFourInPortrait) {
  // Language k sits in column k mod c and row k div c; the last of the twenty closes the grid's
  // bottom-right corner in both layouts (4 rows of 5, 5 rows of 4).
  struct Case {
    int w, h, k;
  };
  const Case cases[] = {{1280, 720, 0},  {1280, 720, 4},  {1280, 720, 7},  {1280, 720, 19},
                        {720, 1280, 3},  {720, 1280, 4},  {720, 1280, 13}, {720, 1280, 19},
                        {1000, 1000, 5}};  // a square window counts as portrait
  ASSERT_EQ(i18n::languages().size(), 20u);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " language " << c.k);
    i18n::setLanguage("en");
    openSettings(c.w, c.h);
    openGrid();
    const auto [x, y] = languageCentre(W(), H(), c.k);
    click(x, y);
    const std::string code = i18n::languages()[c.k].code;
    EXPECT_EQ(i18n::currentLanguage(), code);
    EXPECT_EQ(game->settings.language, code);
    EXPECT_NE(pagetest::readDataFile("settings.json").find("\"language\":\"" + code + "\""),
              std::string::npos);
    EXPECT_FALSE(screens::languagePickerOpen());
    EXPECT_EQ(game->screen, ui::Game::Settings);
  }
}

TEST_F(SettingsTest, ChoosingTheCurrentLanguageStillSavesAndCloses) {
  openSettings();
  openGrid();
  const int en = static_cast<int>(
      std::find_if(i18n::languages().begin(), i18n::languages().end(),
                   [](const i18n::Language& l) { return l.code == "en"; }) -
      i18n::languages().begin());
  const auto [x, y] = languageCentre(W(), H(), en);
  click(x, y);
  EXPECT_EQ(i18n::currentLanguage(), "en");
  EXPECT_NE(pagetest::readDataFile("settings.json").find("\"language\":\"en\""), std::string::npos);
  EXPECT_FALSE(screens::languagePickerOpen());
}

TEST_F(SettingsTest, AClickBesideTheGridClosesItAndReachesNothingBeneath) {
  openSettings();
  openGrid();
  // The quit button lies under the dimmed page: with the grid open it neither draws nor acts.
  click(0.5 * W(), H() - 30 * u());
  EXPECT_FALSE(harness->ctx.quit);
  EXPECT_FALSE(screens::languagePickerOpen());
  EXPECT_EQ(i18n::currentLanguage(), "en");
  EXPECT_EQ(pagetest::readDataFile("settings.json"), "<missing>");
}

TEST_F(SettingsTest, PressingALanguageOverASliderLeavesTheVolume) {
  // The open grid lies over the sliders; holding the button down on a language must not drag the
  // volume beneath it. Language 7 (second row in landscape) lies within the effects knob's reach.
  openSettings();
  openGrid();
  const Layout l(W(), H());
  const auto [x, y] = languageCentre(W(), H(), 7);
  ASSERT_GE(y, l.y2 - 4.5 * l.u);
  ASSERT_LT(y, l.y2 + 5 * l.u + 4.5 * l.u);
  hold(x, y);
  hold(x, y);
  EXPECT_EQ(audio::sfxVolume(), 1.0);
  EXPECT_EQ(audio::musicVolume(), 0.35);
  EXPECT_EQ(pagetest::readDataFile("settings.json"), "<missing>");
  click(x, y);
  EXPECT_EQ(i18n::currentLanguage(), i18n::languages()[7].code);
  EXPECT_EQ(audio::sfxVolume(), 1.0);
}

TEST_F(SettingsTest, ASliderDragLetGoOverTheLanguageBoxOpensNothing) {
  // The release ends the drag and is no click, even over a button the press never touched.
  openSettings();
  const Layout l(W(), H());
  const double boxY = l.y3 + l.boxH / 2;
  frame(testsupport::press(l.at(0.35), l.y1 + 2 * l.u));
  frame(testsupport::pointer(l.at(0.6), l.y1 + 2 * l.u, true));
  frame(testsupport::pointer(l.x0 + l.cw / 2, boxY, true));
  frame(testsupport::release(l.x0 + l.cw / 2, boxY));
  EXPECT_FALSE(screens::languagePickerOpen());
  EXPECT_NEAR(audio::musicVolume(), 0.6, 0.01);
  click(l.x0 + l.cw / 2, boxY);  // a click of its own opens it
  EXPECT_TRUE(screens::languagePickerOpen());
}

TEST_F(SettingsTest, EscapeLeavesTheGridOpenForTheNextVisit) {
  openSettings();
  openGrid();
  key(27);
  EXPECT_EQ(game->screen, ui::Game::Ready);  // the menu opened it
  game->screen = ui::Game::Settings;
  frame();
  EXPECT_TRUE(screens::languagePickerOpen());
  const auto [x, y] = languageCentre(W(), H(), 1);
  click(x, y);
  EXPECT_EQ(i18n::currentLanguage(), i18n::languages()[1].code);
}

TEST_F(SettingsTest, QuitAndBackSaveTheSettings) {
  openSettings();
  // Quit: ((W − 40u)/2, H − 35u, 40u, 11u).
  click(0.5 * W(), H() - 30 * u());
  EXPECT_TRUE(harness->ctx.quit);
  EXPECT_EQ(game->screen, ui::Game::Settings);
  EXPECT_NE(pagetest::readDataFile("settings.json"), "<missing>");

  pagetest::removeDataFile("settings.json");
  click(0.5 * W(), H() - 14 * u());
  EXPECT_EQ(game->screen, ui::Game::Ready);
  EXPECT_NE(pagetest::readDataFile("settings.json"), "<missing>");
}

// Motion and contrast: each of the three choices is taken and saved at once, the other row stays.
TEST_F(SettingsTest, MotionAndContrastChoicesAreTakenAndSaved) {
  using store::Contrast;
  using store::Motion;
  struct Case {
    int row, option;
    Motion motion;
    Contrast contrast;
  } cases[] = {
      {0, 2, Motion::Reduced, Contrast::System}, {1, 2, Motion::Reduced, Contrast::High},
      {0, 1, Motion::Full, Contrast::High},      {1, 1, Motion::Full, Contrast::Normal},
      {0, 0, Motion::System, Contrast::Normal},  {1, 0, Motion::System, Contrast::System},
  };
  for (const auto& [w, h] : {std::pair{1280, 720}, {720, 1280}, {1000, 1000}}) {
    openSettings(w, h);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << w << "x" << h << " row " << c.row << " option " << c.option);
      const ui::Rect r = screens::choiceRect(W(), H(), c.row, c.option);
      click(r.x + r.w / 2, r.y + r.h / 2);
      EXPECT_EQ(game->settings.motion, c.motion);
      EXPECT_EQ(game->settings.contrast, c.contrast);
      const store::Settings saved = store::loadSettings();
      EXPECT_EQ(saved.motion, c.motion);
      EXPECT_EQ(saved.contrast, c.contrast);
      EXPECT_EQ(game->screen, ui::Game::Settings);
    }
  }
}

// The rows lie between the language box and QUIT in every shape, the tight square one too, with
// room to tell the choices apart: nothing overlaps, nothing leaves the window.
TEST(SettingsChoices, FitBetweenTheLanguageBoxAndQuitInEveryShape) {
  for (const auto& [w, h] : {std::pair{1280, 720}, {720, 1280}, {1000, 1000}, {640, 480}, {1900, 1020},
                             {2560, 1080}, {480, 800}, {800, 600}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    const Layout l(w, h);
    const double quitTop = h - 35 * l.u;
    double lastBottom = l.y3 + l.boxH;
    for (int row = 0; row < screens::kChoiceRows; ++row) {
      double lastRight = l.x0;
      for (int k = 0; k < screens::kChoiceOptions; ++k) {
        const ui::Rect r = screens::choiceRect(w, h, row, k);
        EXPECT_GT(r.y, lastBottom);
        EXPECT_GT(r.x, lastRight);
        EXPECT_LE(r.x + r.w, l.x0 + l.cw + 1e-9);
        EXPECT_GE(r.h, 4 * l.u);  // a button, not a line
        lastRight = r.x + r.w;
      }
      lastBottom = screens::choiceRect(w, h, row, 0).y + screens::choiceRect(w, h, row, 0).h;
    }
    EXPECT_LT(lastBottom, quitTop);
  }
}

}  // namespace
