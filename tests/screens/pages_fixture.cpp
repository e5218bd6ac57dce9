// Fixture for the page screens.
#include "tests/screens/pages_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "audio/audio.h"
#include "i18n/i18n.h"
#include "screens/settings.h"
#include "tests/store/files.h"
#include "tests/support/input.h"

namespace pagetest {

// Prepares saved files and drives a game frame by frame for the page tests. The file helpers
// resolve each name inside the one scratch folder, so what a test writes there lasts until it is
// removed or overwritten. SetUp therefore deletes the three saved files and puts language, volumes
// and picker back to fixed values. A test then calls open() before any frame, click or pixel read,
// since those dereference the harness it creates.
const std::string& dataFolder() { return storetest::scratchDataFolder(); }

std::string dataFile(const std::string& name) { return dataFolder() + "/" + name; }

void writeDataFile(const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(dataFolder());
  storetest::writeBytes(dataFile(name), bytes);
}

std::string readDataFile(const std::string& name) { return storetest::readBytes(dataFile(name)); }

// The error_code overload keeps a file that is already absent from throwing.
void removeDataFile(const std::string& name) {
  std::error_code ec;
  std::filesystem::remove(dataFile(name), ec);
}

// With n = 3 the entries are level 10 with 3000 points, 11 with 2000 and 12 with 1000; n = 0
// writes an empty list.
void writeScores(int n) {
  std::string json = "{\"scores\":[";
  for (int i = 0; i < n; ++i) {
    if (i > 0) json += ",";
    json += "{\"date\":\"01.02.25\",\"level\":" + std::to_string(10 + i) +
            ",\"score\":" + std::to_string(1000 * (n - i)) + "}";
  }
  writeDataFile("scores.json", json + "]}");
}

void writeMaxLevel(int level) {
  writeDataFile("progress.json", "{\"maxLevel\":" + std::to_string(level) + "}");
}

std::string pictureFolder() {
  const std::string folder = std::string(MIRELTO_BINARY_DIR) + "/screens-pictures";
  std::filesystem::create_directories(folder);
  return folder;
}

void PageTest::SetUp() {
  dataFolder();
  for (const char* f : {"scores.json", "progress.json", "settings.json"}) removeDataFile(f);
  i18n::setLanguage("en");
  audio::setMusicVolume(0.35);
  audio::setSfxVolume(1.0);
  screens::setLanguagePickerOpen(false);
}

void PageTest::TearDown() {
  // The harness is still null if the test never called open(), and the picture must be taken
  // before the resets below.
  if (HasFailure() && harness) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    savePicture(std::string("failed-") + info->test_suite_name() + "-" + info->name());
  }
  game.reset();
  harness.reset();
}

void PageTest::open(ui::Game::Screen screen, int width, int height) {
  game.reset();
  harness.reset();  // one harness at a time: it owns the compositor
  harness = std::make_unique<testsupport::FrameHarness>(width, height);
  ASSERT_TRUE(harness->ok());
  game = std::make_unique<ui::Game>();
  // A fixed seed makes the game's random draws repeat from run to run.
  game->rng.seed(7);
  game->screen = screen;
}

void PageTest::frame(const ui::Input& in) {
  harness->ctx.in = in;
  // The clock runs on across open(), which does not reset it.
  time += 1.0 / 60;
  harness->play(*game, time);
}

void PageTest::click(double x, double y) {
  frame(testsupport::press(x, y));
  frame(testsupport::release(x, y));
}

void PageTest::hold(double x, double y) { frame(testsupport::press(x, y)); }

void PageTest::key(int code) { frame(testsupport::key(code)); }

uint32_t PageTest::pixel(double x, double y) const {
  // Floor, unlike a bare cast, sends -0.5 to -1 and not to pixel 0.
  return harness->pixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

void PageTest::savePicture(const std::string& name) const {
  harness->writePng(pictureFolder() + "/" + name + ".png");
}

// Channels 16, 32, 48 against 0x10282C differ by 0, 8 and 4, giving 8.
int colourDistance(uint32_t pixel, unsigned rgb) {
  const int dr = std::abs(testsupport::red(pixel) - static_cast<int>((rgb >> 16) & 0xFF));
  const int dg = std::abs(testsupport::green(pixel) - static_cast<int>((rgb >> 8) & 0xFF));
  const int db = std::abs(testsupport::blue(pixel) - static_cast<int>(rgb & 0xFF));
  return std::max(dr, std::max(dg, db));
}

}  // namespace pagetest
