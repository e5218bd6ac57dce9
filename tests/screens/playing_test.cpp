// The playing screen and its HUD: the pause overlay, the help buttons' states and clicks, the
// clock's colours and flash, the auto button's three faces, the drop preview and the stone in
// the hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "screens/screens.h"
#include "tests/core/picture.h"
#include "tests/screens/screen_frame.h"

namespace {

using screentest::near;
using screentest::pointer;
using screentest::ScreenTest;
using ui::Game;

constexpr unsigned kGrey = 0x4a5580;

// A small level that is neither won nor stuck: two twins apart.
const std::vector<std::string> kTwins = {
    "a1 a2 .. ..",
    ".. .. .. ..",
    ".. .. b1 b2",
};

class Playing : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    playPicture(kTwins);
  }

  // HUD slot rectangles: column 0..2, row 0..1.
  ui::Rect slot(int col, int row) const {
    const double u = unit();
    const double bw = (W - 14 * u) / 3;
    return {(3 + 4 * col) * u + col * bw, (row == 0 ? 16 : 28) * u, bw, 9 * u};
  }
  // A point of a button's face left of its centred label.
  uint32_t face(int col, int row) const {
    const ui::Rect r = slot(col, row);
    return rgb(r.x + 4 * unit(), r.y + unit());
  }
  void drawHud(const ui::Input& in = {}) { drawOnly(screens::drawPlayingHud, in); }
  static ui::Input clickInput(const ui::Rect& r) {
    ui::Input in = screentest::pointer(r.x + r.w / 2, r.y + r.h / 2);
    in.pressed = in.released = true;
    return in;
  }
};

TEST_F(Playing, HelpButtonsAreGreyedUntilThePlayerCanPayAndTheActionCanWork) {
  struct Case {
    int points;
    bool history, fuse;
    bool undo, retry, hint, autoOn, water, time;
  };
  const Case cases[] = {
      {49, true, true, false, false, false, false, false, false},
      {50, false, false, false, false, false, false, false, false},
      {50, true, false, true, false, false, false, false, false},
      {100, true, false, true, true, false, false, false, false},
      {250, true, false, true, true, true, false, false, false},
      {250, true, true, true, true, true, false, true, false},
      {500, false, true, false, true, true, false, true, true},
      {1000, true, true, true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.points << " points, history " << c.history << ", fuse "
                                    << c.fuse);
    playPicture(kTwins, c.fuse ? "dynamite:a" : "");
    if (c.history) game->board.saveSnapshot();
    game->board.score = c.points;
    drawHud();
    const struct {
      int col, row;
      bool on;
      unsigned colour;
    } slots[] = {{0, 0, c.undo, 0x1565c0},  {1, 0, c.retry, 0x2e7d32}, {2, 0, c.hint, 0xff6f00},
                 {0, 1, c.autoOn, 0x8b0000}, {1, 1, c.water, 0x0277bd}, {2, 1, c.time, 0x6a1b9a}};
    for (const auto& s : slots) {
      SCOPED_TRACE(testing::Message() << "slot " << s.col << "," << s.row);
      EXPECT_TRUE(near(face(s.col, s.row), s.on ? s.colour : kGrey, 2))
          << std::hex << face(s.col, s.row);
    }
    keepPictureOnFailure("hud-states");
  }
}

TEST_F(Playing, HelpButtonClicksReachTheActionsWhichRefuseWhatCannotBePaid) {
  game->board.saveSnapshot();
  game->board.score = 49;
  click(slot(0, 0));
  EXPECT_EQ(game->board.score, 49);
  EXPECT_EQ(game->board.history.size(), 1u);

  game->board.score = 50;
  click(slot(0, 0));
  EXPECT_EQ(game->board.score, 0);
  EXPECT_TRUE(game->board.history.empty());

  game->board.score = 600;
  click(slot(2, 1));  // ten more seconds
  EXPECT_EQ(game->board.score, 100);
  EXPECT_NEAR(game->timeTotal, 110, 1e-9);
  click(slot(2, 0));  // a hint at 250 cannot be paid with 100
  EXPECT_EQ(game->board.score, 100);
  EXPECT_LT(game->hintTime, 1e-9);
}

TEST_F(Playing, AutoButtonShowsItsPriceOnlyUntilPaid) {
  struct Case {
    const char* name;
    bool active, paid;
    unsigned colour;
  };
  const Case cases[] = {
      {"not bought", false, false, 0x8b0000},
      {"paid, switched off", false, true, 0x1565c0},
      {"running", true, true, 0xff1744},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game->board.score = 5000;
    game->autoActive = c.active;
    game->autoPaid = c.paid;
    drawHud();
    EXPECT_TRUE(near(face(0, 1), c.colour, 2)) << std::hex << face(0, 1);
  }
  // Switching a paid solver back on costs nothing.
  game->autoActive = false;
  game->autoPaid = true;
  game->board.score = 10;
  drawHud(clickInput(slot(0, 1)));
  EXPECT_TRUE(game->autoActive);
  EXPECT_EQ(game->board.score, 10);
}

TEST_F(Playing, ClockBarColourFollowsTheTimeLeftAndFlashesOverTheLastSeconds) {
  const double u = unit();
  // sin(6t) = 1: the flash at its strongest.
  time = std::acos(-1.0) / 12;
  struct Case {
    double left;
    unsigned fill;
    bool flash;
  };
  const Case cases[] = {
      {60, 0x4caf50, false}, {50, 0xffc107, false}, {26, 0xffc107, false}, {25, 0xff1744, false},
      {16.0, 0xff1744, false}, {15.9, 0xff1744, true}, {1.0, 0xff1744, true}, {0.4, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    game->timeTotal = 100;
    game->timeLeft = c.left;
    drawHud();
    const uint32_t start = rgb(6 * u, 43 * u);
    const uint32_t empty = rgb(W - 20 * u, 43 * u);
    if (c.fill != 0 && !c.flash) {
      EXPECT_TRUE(near(start, c.fill, 2)) << std::hex << start;
    }
    if (c.flash) {
      EXPECT_GT(testsupport::red(empty), 0x80) << std::hex << empty;
      EXPECT_FALSE(near(start, c.fill, 2)) << std::hex << start;
    } else {
      EXPECT_TRUE(near(empty, 0x333344, 2)) << std::hex << empty;
    }
  }
}

TEST_F(Playing, MultiplierIsShownOnlyFromTwo) {
  // The gold points text grows by " ×2" when the multiplier is 2.
  auto goldWidth = [&] {
    int lo = -1, hi = -1;
    for (int x = 0; x < W; ++x) {
      const uint32_t p = rgb(x, 6 * unit());
      if (testsupport::red(p) > 200 && testsupport::green(p) > 150 && testsupport::blue(p) < 80) {
        if (lo < 0) lo = x;
        hi = x;
      }
    }
    return lo < 0 ? 0 : hi - lo + 1;
  };
  game->board.score = 1250;
  game->board.multiplier = 1;
  drawHud();
  const int plain = goldWidth();
  game->board.multiplier = 2;
  drawHud();
  const int times = goldWidth();
  EXPECT_GT(plain, 0);
  EXPECT_GT(times, plain + 2 * unit());
}

TEST_F(Playing, PairCountersShowWhatLeftTheBoardNotWhatTheMatchesCounted) {
  // The counter band as pixels, for comparing what two boards show.
  auto band = [&] {
    std::vector<uint32_t> px;
    for (int y = 0; y < 12 * unit(); y += 2)
      for (int x = 0; x < W; x += 2) px.push_back(rgb(x, y));
    return px;
  };
  game->board.totalPairs = 1;  // the twins a and b
  drawHud();
  const std::vector<uint32_t> none = band();
  game->board.resolvedPairs = 3;  // a twin pair touching twice, a chain's sweep
  drawHud();
  EXPECT_EQ(band(), none);
  game->board.removeStone(game->board.byId(testcore::idOf('b')));  // one stone gone: no pair yet
  drawHud();
  EXPECT_EQ(band(), none);
  game->board.removeStone(game->board.byId(testcore::idOf('a')));
  drawHud();
  EXPECT_NE(band(), none);
}

TEST_F(Playing, PauseOverlayHidesTheHudAndAnyClickButQuitResumes) {
  const double u = unit();
  const ui::Rect quit{(W - 60 * u) / 2, 0.58 * H, 60 * u, 14 * u};
  const ui::Rect pauseButton{W - 11 * u, 39 * u, 8 * u, 8 * u};

  frame();
  EXPECT_TRUE(near(rgb(2, 2), 0x1a4a7a, 2));

  click(pauseButton);
  EXPECT_TRUE(game->paused);
  frame();
  EXPECT_FALSE(near(rgb(2, 2), 0x1a4a7a, 8)) << "HUD drawn under the pause";
  savePicture("pause-1280x720");

  // A click on where the undo button was resumes and buys nothing.
  game->board.saveSnapshot();
  game->board.score = 500;
  click(slot(0, 0));
  EXPECT_FALSE(game->paused);
  EXPECT_EQ(game->board.score, 500);
  EXPECT_EQ(game->screen, Game::Playing);

  frame(screentest::key(27));
  EXPECT_TRUE(game->paused);
  click(quit);
  EXPECT_EQ(game->screen, Game::Ready);
  EXPECT_FALSE(game->paused);
}

// The paused clock must not buy time to study the board: of the level only its ground shows.
// Two boards of different sizes and stones, paused at the same moment, give the same picture.
TEST_F(Playing, PauseShowsNothingOfTheBoard) {
  auto pausedPicture = [&](const std::vector<std::string>& rows, const std::string& marks) {
    playPicture(rows, marks);
    game->paused = false;
    frame();
    game->togglePause();
    EXPECT_TRUE(game->paused);
    time = 5;
    frame();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < H; y += 2)
      for (int x = 0; x < W; x += 2) pixels.push_back(harness->pixel(x, y));
    return pixels;
  };
  const std::vector<uint32_t> a = pausedPicture(kTwins, "dynamite:a");
  savePicture("pause-no-stones");
  const std::vector<uint32_t> b = pausedPicture({"c1 c2 d3 d3 .. ..", ".. e4 e5 .. f5 f6"}, "joker:c fixed:e");
  ASSERT_EQ(a.size(), b.size());
  size_t differ = 0;
  for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
  EXPECT_EQ(differ, 0u) << "pixels that show the board through the pause";
}

// A score token flies towards the score display but never over the HUD.
TEST_F(Playing, ScoreTokensStayBelowTheHud) {
  const double u = unit();
  auto hudPixels = [&] {
    time = 3;
    game->timeLeft = 50;  // the clock in the same place each time
    frame();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < static_cast<int>(48 * u); ++y)
      for (int x = 0; x < W; x += 2) pixels.push_back(harness->pixel(x, y));
    return pixels;
  };
  const std::vector<uint32_t> plain = hudPixels();
  for (const double y : {6 * u, 30 * u, 45 * u, game->boardTop()}) {
    SCOPED_TRACE(y);
    ui::FloatToken token;
    token.x = token.fromX = token.toX = W / 2;
    token.y = token.fromY = token.toY = y;
    token.text = "+800 \u00d74!";
    token.color = 0xffd700;
    token.duration = 10;
    token.life = 9;  // fully shown, near its largest
    game->tokens = {token};
    const std::vector<uint32_t> now = hudPixels();
    ASSERT_EQ(now.size(), plain.size());
    int first = -1;
    for (size_t i = 0; i < now.size() && first < 0; ++i)
      if (now[i] != plain[i]) first = static_cast<int>(i);
    EXPECT_EQ(first, -1) << "the token shows in the HUD, first at row " << first / ((W + 1) / 2) << " of "
                         << static_cast<int>(48 * u);
    savePicture("token-below-hud");
    game->tokens.clear();
  }
}

// The demonstration's label lies off the board, whatever level it shows in whatever window.
TEST_F(Playing, TheDemonstrationLabelCoversNoStone) {
  struct Shape {
    int w, h;
  };
  for (const Shape sh : {Shape{1280, 720}, Shape{640, 480}, Shape{1920, 1080}, Shape{720, 1280}, Shape{480, 800},
                         Shape{800, 800}}) {
    resize(sh.w, sh.h);
    frame();
    for (const int level : {3, 5, 8, 10, 15, 20, 30}) {
      SCOPED_TRACE(testing::Message() << sh.w << "x" << sh.h << " level " << level);
      game->attract = true;
      game->startLevel(level);
      frame();
      const ui::Rect band = screens::demoLabelBand(*game, W, H);
      EXPECT_TRUE(band.y >= 0 && band.y + band.h <= H);
      const bool clear = band.y + band.h <= game->boardY || game->boardY + game->boardH <= band.y;
      EXPECT_TRUE(clear) << "label band " << band.y << ".." << band.y + band.h << ", board " << game->boardY << ".."
                         << game->boardY + game->boardH;
      if (level == 30) {
        settleLevel();
        frame();
        savePicture("demo-level-" + std::to_string(sh.w) + "x" + std::to_string(sh.h));
      }
    }
    game->attract = false;
  }
}

// A stone let go over a button, or a drag's release after a pause came, is the drag's end and
// no click: nothing is bought, the pause neither comes nor goes, and the drop is the drop.
TEST_F(Playing, ADragsReleaseIsNoClickForAnyButton) {
  const double u = unit();
  struct Case {
    const char* name;
    ui::Rect target;
  };
  const Case cases[] = {
      {"UNDO", slot(0, 0)},  {"RETRY", slot(1, 0)}, {"HINT", slot(2, 0)},
      {"AUTO", slot(0, 1)},  {"WATER", slot(1, 1)}, {"TIME", slot(2, 1)},
      {"pause", {W - 11 * u, 39 * u, 8 * u, 8 * u}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    playPicture(kTwins, "dynamite:b");  // a burning fuse, so WATER is live too
    game->board.score = 5000;
    game->takeSnapshot();  // something to undo, so UNDO is live
    const double clock = game->timeLeft;
    drag(cellX(0), cellY(0), c.target.x + c.target.w / 2, c.target.y + c.target.h / 2);
    EXPECT_EQ(game->screen, Game::Playing);
    EXPECT_FALSE(game->paused);
    EXPECT_EQ(game->heldId, -1);
    EXPECT_EQ(game->board.score, 5000);
    EXPECT_LT(game->timeLeft, clock + 1);
    EXPECT_LE(game->hintTime, 0);
    EXPECT_FALSE(game->autoActive || game->waterAiming);
    // Let go over the HUD, far off the board: back where it came from, no move.
    EXPECT_EQ(game->board.moves, 0);
    EXPECT_EQ(game->board.history.size(), 1u);
    const mi::Stone* a = game->board.byId(testcore::idOf('a'));
    EXPECT_EQ(game->board.cellAt(0, 0), a->id);
    EXPECT_EQ(game->board.cellAt(0, 1), a->id);
    EXPECT_EQ(a->rotation, 0);
  }
}

TEST_F(Playing, ADragsReleaseAfterThePauseCameResumesNothing) {
  const double u = unit();
  struct Case {
    const char* name;
    double x, y;
  };
  const Case cases[] = {
      {"the middle", 0.5 * W, 0.5 * H},
      {"the way back into play", 0.5 * W, 0.4 * H},
      {"QUIT GAME", 0.5 * W, 0.58 * H + 7 * u},
      {"a corner", 2, H - 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    playPicture(kTwins);
    ui::Input down = pointer(cellX(0), cellY(0), true);
    down.pressed = true;
    frame(down);
    frame(pointer(cellX(1), cellY(1), true));
    ASSERT_GE(game->heldId, 0);
    ui::Input space = pointer(cellX(1), cellY(1), true);
    space.keys.push_back(' ');
    frame(space);  // pausing drops the stone where it is
    ASSERT_TRUE(game->paused);
    EXPECT_EQ(game->board.moves, 1);
    frame(pointer(c.x, c.y, true));
    ui::Input up = pointer(c.x, c.y);
    up.released = true;
    frame(up);
    EXPECT_TRUE(game->paused);
    EXPECT_EQ(game->screen, Game::Playing);
    // A click of its own still resumes.
    click(0.5 * W, 0.5 * H);
    EXPECT_FALSE(game->paused);
  }
}

// A pointer dragged out of the window goes on reporting where it is; the stone in the hand
// waits at the window's edge, in view, and goes back where it came from when let go out there.
TEST_F(Playing, TheStoneInTheHandStaysInViewWhereverThePointerGoes) {
  const auto light = [](uint32_t p) {
    return testsupport::red(p) > 200 && testsupport::green(p) > 200 && testsupport::blue(p) > 180;
  };
  struct Case {
    const char* name;
    double x, y;  // where the pointer went, far out of the window
    double seenX, seenY;  // a point of the frame the stone then covers
  };
  const Case cases[] = {
      {"far left", -600, 0.5 * H, 20, 0.5 * H},
      {"far right", W + 600.0, 0.5 * H, W - 20.0, 0.5 * H},
      {"far below", 0.5 * W, H + 600.0, 0.5 * W, H - 20.0},
      {"far above", 0.5 * W, -600, 0.5 * W, 20},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    playPicture(kTwins);
    ui::Input down = pointer(cellX(0) + 10, cellY(0), true);
    down.pressed = true;
    frame(down);
    frame(pointer(cellX(0) + 40, cellY(0), true));
    frame(pointer(k.x, k.y, true));
    ASSERT_EQ(game->heldId, testcore::idOf('a'));
    EXPECT_TRUE(light(rgb(k.seenX, k.seenY))) << std::hex << rgb(k.seenX, k.seenY);
    keepPictureOnFailure(std::string("held-out-of-view-") + k.name);
    ui::Input up = pointer(k.x, k.y);
    up.released = true;
    frame(up);
    EXPECT_EQ(game->heldId, -1);
    EXPECT_EQ(game->board.moves, 0);
    EXPECT_EQ(game->board.cellAt(0, 0), testcore::idOf('a'));
  }
}

TEST_F(Playing, DropPreviewTakesTheNearestFreePlaceUpperRowsAndLeftFirst) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int targetRow, targetCol;
    std::vector<std::pair<int, int>> lit, dark;
  };
  const Case cases[] = {
      {"free target",
       {".. .. .. .. ..", ".. .. .. .. ..", ".. .. .. .. ..", ".. .. .. a3 a4"},
       1, 1, {{1, 1}, {1, 2}}, {{0, 1}, {2, 1}}},
      {"target blocked: the row above wins",
       {".. .. .. .. ..", ".. +1 .. .. ..", ".. .. .. .. ..", ".. .. .. a3 a4"},
       1, 1, {{0, 1}, {0, 2}}, {{1, 2}, {2, 1}, {1, 0}}},
      {"upright stone, target and row above blocked: left before right",
       {".. .. .. .. a3", ".. +1 .. .. a4", ".. .. .. .. ..", ".. .. .. .. .."},
       1, 1, {{1, 0}, {2, 0}}, {{1, 2}, {2, 2}, {0, 1}}},
      {"nothing within three steps", {".. ..", ".. a3", ".. a4"}, -9, -9, {}, {{0, 0}, {1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    playPicture(c.rows, "lifted:a");
    game->heldId = -1;
    drawOnly(screens::drawPlaying);
    std::vector<uint32_t> before;
    for (const auto& cells : {c.lit, c.dark})
      for (auto [r, col] : cells) before.push_back(rgb(cellX(col), cellY(r)));

    // The pointer far below the target with a grab offset to match: the preview lands on the
    // target while the held stone itself is drawn well above the board.
    const double far = 60 * game->cell;
    game->heldId = testcore::idOf('a');
    game->grabDX = game->grabDY = game->cell / 2;
    game->grabDY += far;
    game->dragX = cellX(c.targetCol);
    game->dragY = cellY(c.targetRow) + far;
    drawOnly(screens::drawPlaying);
    std::size_t i = 0;
    for (auto [r, col] : c.lit) {
      const int g = testsupport::green(rgb(cellX(col), cellY(r)));
      EXPECT_GT(g, testsupport::green(before[i++]) + 10) << "cell " << r << "," << col;
    }
    for (auto [r, col] : c.dark) {
      EXPECT_EQ(rgb(cellX(col), cellY(r)), before[i++]) << "cell " << r << "," << col;
    }
    keepPictureOnFailure("drop-preview");
  }
}

// A board with something of every drawing layer: a rock, a diamond, a joker, a weight, a hinted
// stone; stone a is in the hand, and the two right columns stay empty for comparison.
const std::vector<std::string> kUnderlays = {
    "a2 a5 .. .. .. .. .. ..",
    ".. .. .. .. .. .. .. ..",
    "+1 .. <> .. .. .. .. ..",
    ".. .. .. .. .. .. .. ..",
    "b3 b4 .. c4 c6 .. d1 d2",
    ".. .. .. .. .. .. .. ..",
};

class HeldStone : public Playing {
 protected:
  void SetUp() override {
    Playing::SetUp();
    playPicture(kUnderlays, "lifted:a joker:b fixed:c");
    game->heldId = testcore::idOf('a');
    game->grabDX = game->grabDY = 0;
  }
  // The picture of the stone in the hand with its corner at (x, y), inside a margin that leaves
  // its own rim and shadow out.
  std::vector<uint32_t> heldPicture(double x, double y) {
    game->dragX = std::round(x);
    game->dragY = std::round(y);
    drawOnly(screens::drawPlaying);
    const double c = 1.1 * game->cell, m = 0.15 * c;
    std::vector<uint32_t> px;
    for (double py = m; py < c - m; py += 1)
      for (double qx = m; qx < 2 * c - m; qx += 1)
        px.push_back(rgb(game->dragX + qx, game->dragY + py));
    return px;
  }
  double cornerX(int col) const { return game->boardX + col * game->cell; }
  double cornerY(int row) const { return game->boardY + row * game->cell; }
};

TEST_F(HeldStone, LiesAboveEverythingOnTheBoardAndTheHud) {
  // Over an empty corner of the board it shows as itself; wherever it goes, at most the tenth
  // that its 0.9 opacity lets through may differ.
  const std::vector<uint32_t> alone = heldPicture(cornerX(6), cornerY(0));
  const double c = game->cell, u = unit();
  struct Case {
    const char* name;
    double x, y;
  };
  const Case cases[] = {
      {"rock", cornerX(0) - 0.5 * c, cornerY(2)},
      {"diamond", cornerX(2) - 0.5 * c, cornerY(2)},
      {"joker", cornerX(0), cornerY(4)},
      {"weight with its padlock", cornerX(3), cornerY(4)},
      {"hint outline", cornerX(6) - 0.5 * c, cornerY(4)},
      {"score token", cornerX(0), cornerY(1)},
      {"HUD", W / 2 - c, 2 * u},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    game->hintTime = 1;
    game->hintIdA = game->hintIdB = testcore::idOf('d');
    game->tokens.clear();
    ui::FloatToken tk;
    tk.x = cornerX(1);
    tk.y = cornerY(1) + 0.5 * c;
    tk.text = "+120";
    tk.duration = 2;
    tk.life = 1;
    game->tokens.push_back(tk);
    const std::vector<uint32_t> there = heldPicture(cs.x, cs.y);
    ASSERT_EQ(there.size(), alone.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < there.size(); ++i) changed += near(there[i], alone[i], 40) ? 0 : 1;
    EXPECT_EQ(changed, 0u) << "of " << there.size() << " pixels";
    keepPictureOnFailure("held-stone-over");
  }
  savePicture("held-stone-over-hud");
}

TEST_F(HeldStone, JokerInTheHandKeepsItsStars) {
  // The joker b lifted: its star's upper arm shows the star's colour as on the board, where an
  // ordinary stone of 3 and 4 pips shows its bare face.
  const double t = time / 0.6;
  const double R = (0.22 + 0.02 * std::sin(1.5 * t)), c = game->cell;
  drawOnly(screens::drawPlaying);
  const uint32_t onBoard = rgb(cornerX(0) + 0.5 * c, cornerY(4) + (0.5 - 0.6 * R) * c);
  mi::Stone* b = game->board.byId(testcore::idOf('b'));
  game->board.removeFromGrid(b);
  game->heldId = b->id;
  game->dragX = cornerX(6);
  game->dragY = cornerY(0);
  drawOnly(screens::drawPlaying);
  const double h = 1.1 * c;
  const uint32_t inHand = rgb(game->dragX + 0.5 * h, game->dragY + (0.5 - 0.6 * R) * h);
  EXPECT_TRUE(near(inHand, onBoard, 40)) << std::hex << inHand << " " << onBoard;
  savePicture("held-joker");
}

}  // namespace
