// Test fixture for the controller.
#include "tests/game/harness.h"

#include <cstdio>
#include <filesystem>

#include "tests/core/picture.h"
#include "tests/store/files.h"
#include "tests/support/play_picture.h"

namespace gametest {

// Builds the world each controller test runs in and records what the game does there. SetUp
// deletes the saved files before it creates the game, so nothing an earlier test stored is there
// to load, and seeds the generator with a constant. The listener appends each sound event to the
// fixture's vector, which the counting methods scan. Tests then lay out a board and advance time
// by hand, since the clock moves only through the frame methods.
const std::string& dataFolder() { return storetest::scratchDataFolder(); }

namespace {

void record(const ui::sound::Event& e, void* user) { static_cast<std::vector<ui::sound::Event>*>(user)->push_back(e); }

}  // namespace

void GameTest::SetUp() {
  dataFolder();
  std::error_code ec;
  // The error_code overload does not throw, and a file that is not there is no error.
  std::filesystem::remove(dataFolder() + "/scores.json", ec);
  std::filesystem::remove(dataFolder() + "/progress.json", ec);
  std::filesystem::remove(dataFolder() + "/stats.json", ec);
  game = std::make_unique<ui::Game>();
  game->rng.seed(12345);
  ctx = ui::Ctx{};
  ctx.width = kW;
  ctx.height = kH;
  ui::sound::setListener(record, &sounds);
}

// The listener holds a pointer to this fixture's sounds, so it must be gone before the fixture is
// destroyed.
void GameTest::TearDown() { ui::sound::setListener(nullptr, nullptr); }

void GameTest::frame(const ui::Input& in, double dt) {
  ctx.width = kW;
  ctx.height = kH;
  ctx.dt = dt;
  ctx.time += dt;
  ctx.in = in;
  ctx.clickTaken = false;
  // The controller alone, no screen drawn between its update and finishFrame.
  game->update(ctx);
  game->finishFrame(ctx);
}

void GameTest::frames(int n, double dt) {
  for (int i = 0; i < n; ++i) frame({}, dt);
}

// Leaves clickTaken and the view size as the last frame set them, and does not call finishFrame.
void GameTest::playFrame(double dt) {
  ctx.dt = dt;
  ctx.time += dt;
  ctx.in = {};
  game->updatePlaying(ctx);
}

void GameTest::playPicture(const std::vector<std::string>& rows, const std::string& marks, int level) {
  ui::Game& g = *game;
  testsupport::playPicture(g, ctx, rows, marks, level);
  // What a previous case of a table left behind.
  g.dissolving.clear();
  g.tokens.clear();
  g.particles.items.clear();
  // Ids start at 0, so -1 stands for no stone.
  g.heldId = g.pressedId = g.hintIdA = g.hintIdB = -1;
  g.hintTime = g.undoGrace = 0;
  g.pressActive = g.movePending = g.paused = g.waterAiming = g.autoActive = g.autoPaid = false;
  g.lastTickSecond = -1;
}

// With boardX 100 and cell 100, column 1 gives 100 + 1.5 * 100 = 250.
double GameTest::cx(int col) const { return game->boardX + (col + 0.5) * game->cell; }
double GameTest::cy(int row) const { return game->boardY + (row + 0.5) * game->cell; }

int GameTest::count(audio::Sfx sfx) const {
  int n = 0;
  for (const ui::sound::Event& e : sounds) n += e.kind == ui::sound::Event::Effect && e.sfx == sfx;
  return n;
}

int GameTest::musicStarts(int n) const {
  int k = 0;
  for (const ui::sound::Event& e : sounds) k += e.kind == ui::sound::Event::MusicStart && e.music == n;
  return k;
}

int GameTest::musicStops() const {
  int k = 0;
  for (const ui::sound::Event& e : sounds) k += e.kind == ui::sound::Event::MusicStop;
  return k;
}

// Returns an empty string if the shell cannot be started; the exit status is dropped.
std::string runCommand(const std::string& command) {
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buf[512];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

}  // namespace gametest
