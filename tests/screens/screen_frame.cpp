// Test fixture for the screens.
#include "tests/screens/screen_frame.h"

#include <cstdlib>
#include <filesystem>

#include "i18n/i18n.h"
#include "tests/core/picture.h"
#include "tests/support/play_picture.h"
#include "tests/store/files.h"

namespace screentest {

// Drives the game's screens one frame at a time with synthetic input and reads back the composed
// pixels. SetUp empties the data folder, builds the harness through resize and only then creates
// the seeded game. Clicks, drags and idle runs all go through frame, which advances the shared
// clock, hands the input to the harness context and plays the game once.
const std::string& dataFolder() { return storetest::scratchDataFolder(); }

std::string pictureFolder() {
  const std::string dir = std::string(MIRELTO_BINARY_DIR) + "/screens-pictures";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

void ScreenTest::SetUp() {
  // Every test starts from an empty data folder, so that none sees what an earlier one in the same
  // process saved (statistics, a level left running, the records).
  std::error_code ec;
  // A folder that cannot be opened yields an end iterator, so the loop is skipped instead of
  // throwing.
  for (const auto& entry : std::filesystem::directory_iterator(dataFolder(), ec))
    std::filesystem::remove_all(entry.path(), ec);
  i18n::setLanguage("en");
  resize(W, H);
  game = std::make_unique<ui::Game>();
  game->rng.seed(20240601);
}

void ScreenTest::TearDown() {
  game.reset();
  harness.reset();
}

void ScreenTest::resize(int width, int height) {
  W = width;
  H = height;
  // Assigning the new harness alone would construct it while the old one still lived.
  harness.reset();  // only one harness may own the compositor at a time
  harness = window ? std::make_unique<testsupport::FrameHarness>(window, width, height)
                   : std::make_unique<testsupport::FrameHarness>(width, height);
  ASSERT_TRUE(harness->ok());
}

void ScreenTest::frame(const ui::Input& in, double dt) {
  time += dt;
  harness->ctx.in = in;
  harness->play(*game, time, dt);
  // Copied out after the play, so a test can ask whether this frame's click was taken.
  clickTaken = harness->ctx.clickTaken;
}

void ScreenTest::frames(int n, double dt) {
  for (int i = 0; i < n; ++i) frame({}, dt);
}

screens::MenuLayout ScreenTest::menu() const {
  // One pixel is enough: the context is only handed to the layout, which gets the frame size from
  // W and H.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  const screens::MenuLayout m = screens::menuLayout(cr, W, H, game->continuable());
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return m;
}

void ScreenTest::click(double x, double y) {
  ui::Input in = pointer(x, y);
  in.pressed = true;
  in.released = true;
  frame(in);
}

void ScreenTest::drag(double x0, double y0, double x1, double y1) {
  ui::Input down = pointer(x0, y0, true);
  down.pressed = true;
  frame(down);
  // From x 100 to 180 the held frames stand at 120, 140, 160 and 180, each reporting a movement of
  // 20.
  for (int i = 1; i <= 4; ++i) {
    ui::Input held = pointer(x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4, true);
    held.mouseDX = (x1 - x0) / 4;
    held.mouseDY = (y1 - y0) / 4;
    frame(held);
  }
  ui::Input up = pointer(x1, y1);
  up.released = true;
  frame(up);
}

void ScreenTest::playPicture(const std::vector<std::string>& rows, const std::string& marks,
                             int level) {
  ui::Ctx c;
  c.width = W;
  c.height = H;
  testsupport::playPicture(*game, c, rows, marks, level);
}

void ScreenTest::settleLevel() {
  for (auto& s : game->board.stones) s->dropTime = s->dropDelay = 0;
  for (auto& s : game->board.stack) s->dropTime = s->dropDelay = 0;
  game->dynamiteTimer = 1000;
}

// Coordinates are truncated to a pixel, so 10.9 reads column 10, and the top byte is dropped.
uint32_t ScreenTest::rgb(double x, double y) const {
  return harness->pixel(static_cast<int>(x), static_cast<int>(y)) & 0xFFFFFF;
}

void ScreenTest::savePicture(const std::string& name) const {
  harness->writePng(pictureFolder() + "/" + name + ".png");
}

// HasFailure counts failed EXPECTs too, so call this after the checks it should cover.
void ScreenTest::keepPictureOnFailure(const std::string& name) const {
  if (::testing::Test::HasFailure()) savePicture("failed-" + name);
}

bool near(uint32_t a, uint32_t b, int tol) {
  // With a tolerance of 6, 0x102030 matches 0x102036 but not 0x102037; bits above the low 24 are
  // ignored.
  for (int shift : {0, 8, 16}) {
    const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > tol) return false;
  }
  return true;
}

}  // namespace screentest
