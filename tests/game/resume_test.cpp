// The running level's file: a level comes back whole and plays on as if never left, a finished
// level leaves nothing behind, and a game killed at any moment leaves a level to continue.
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>

#include "store/game_file.h"
#include "tests/core/picture.h"
#include "tests/game/harness.h"
#include "tests/store/files.h"
#include "tests/store/saved_level_files.h"

namespace gametest {
namespace {

using testcore::domino;
using testcore::idOf;
using ui::Game;

std::string gameFile() { return dataFolder() + "/game.json"; }

// Everything the file would hold, the hand and the screen: two games in this state play alike.
std::string stateOf(const Game& g) {
  return store::encodeLevel(g.savedLevel()).dump() + " held " + std::to_string(g.heldId) + " screen " +
         std::to_string(static_cast<int>(g.screen));
}

// What the data folder holds for a return.
std::string saved() {
  store::finishSavingLevel();
  if (!storetest::exists(gameFile())) return "none";
  store::SavedLevel l;
  if (!store::loadLevel(&l)) return "unsound";
  return "level " + std::to_string(l.level) + ", points " + std::to_string(l.score) + ", moves " +
         std::to_string(l.moves);
}

// A seeded player: clicks that turn stones and drags that move them, with pauses between.
class Player {
 public:
  explicit Player(unsigned seed) : rng_(seed) {}
  // This frame's input for a game laid out like g.
  ui::Input next(const Game& g) {
    if (step_ < static_cast<int>(plan_.size())) return plan_[static_cast<size_t>(step_++)];
    plan_.clear();
    step_ = 0;
    auto cellCentre = [&](int* row, int* col) {
      *row = std::uniform_int_distribution<int>(0, g.board.rows - 1)(rng_);
      *col = std::uniform_int_distribution<int>(0, g.board.cols - 1)(rng_);
    };
    // Most presses go to a stone, on the grid or waiting in the stack; some miss.
    int r = 0, c = 0;
    cellCentre(&r, &c);
    const size_t n = g.board.stones.size() + g.board.stack.size();
    if (n > 0 && std::uniform_int_distribution<int>(0, 3)(rng_) > 0) {
      const size_t k = std::uniform_int_distribution<size_t>(0, n - 1)(rng_);
      const mi::Stone& s = k < g.board.stones.size() ? *g.board.stones[k] : *g.board.stack[k - g.board.stones.size()];
      r = s.row;
      c = s.col;
    }
    const double x = g.boardX + (c + 0.5) * g.cell, y = g.boardY + (r + 0.5) * g.cell;
    switch (std::uniform_int_distribution<int>(0, 2)(rng_)) {
      case 0:
        plan_ = {press(x, y), release(x, y)};
        break;
      case 1: {
        int r2 = 0, c2 = 0;
        cellCentre(&r2, &c2);
        const double x2 = g.boardX + (c2 + 0.5) * g.cell, y2 = g.boardY + (r2 + 0.5) * g.cell;
        plan_ = {press(x, y)};
        for (int i = 1; i <= 4; ++i) plan_.push_back(pointer(x + (x2 - x) * i / 4, y + (y2 - y) * i / 4, true));
        plan_.push_back(release(x2, y2));
        break;
      }
      default: break;
    }
    plan_.resize(plan_.size() + static_cast<size_t>(std::uniform_int_distribution<int>(5, 40)(rng_)));
    return next(g);
  }
  // Between two gestures: the hand is empty.
  bool idle() const { return step_ >= static_cast<int>(plan_.size()) || !plan_[static_cast<size_t>(step_)].mouseDown; }

 private:
  std::mt19937 rng_;
  std::vector<ui::Input> plan_;
  int step_ = 0;
};

// Every shape, a joker, a weight, a burning fuse, obstacles of both signs and a diamond, stones
// waiting in the stack and, after some play, an undo history and a hint showing.
TEST_F(GameTest, ASavedLevelComesBackWholeAndPlaysOnAsIfNeverLeft) {
  playPicture({"a1 a2 .. b3 b3 b3 .. +2 ..",
               ".. .. .. .. .. .. .. .. ..",
               "c4 c5 .. d1 d2 d3 .. <> ..",
               "c6 .. .. .. d4 .. .. -1 ..",
               "e2 e3 .. f5 f6 .. g1 g6 ..",
               ".. .. .. .. .. .. .. .. .."},
              "joker:e fixed:f dynamite:a", 5);
  game->openTally();  // as the level's start opens it: the statistics' figures come back too
  const int waiting[6][4] = {{20, 2, 5, 0}, {21, 3, 3, 4}, {22, 1, 4, 0}, {23, 5, 5, 2}, {24, 6, 2, 4}, {25, 4, 1, 2}};
  for (const auto& w : waiting) {
    mi::Stone s = domino(w[0], w[1], w[2]);
    s.row = w[3];
    s.col = w[3] == 4 ? 6 : 0;
    game->board.addToStack(s);
  }
  game->board.score = 5000;
  game->board.multiplier = 2;
  game->timeLeft = 90;
  game->board.byId(idOf('a'))->fuseLeft = 30;
  game->board.byId(idOf('a'))->fuseTotal = 40;
  game->dynamiteTimer = 2;  // a second fuse lights during the frames played

  Player player(2024);
  for (int i = 0; i < 240 || !player.idle() || game->heldId >= 0; ++i) frame(player.next(*game));
  ASSERT_EQ(game->screen, Game::Playing);
  ASSERT_FALSE(game->board.history.empty());
  ASSERT_FALSE(game->board.stack.empty());
  ASSERT_TRUE(game->hasBurningFuse());
  game->performHint();
  ASSERT_GT(game->hintTime, 0);

  // Through the file's text, into a controller that has never played.
  const std::string text = store::encodeLevel(game->savedLevel()).dump();
  store::SavedLevel rec;
  std::string why;
  ASSERT_TRUE(store::decodeLevel(doc::parse(text), &rec, &why)) << why;
  Game back;
  ui::Ctx backCtx = ctx;
  back.layout(backCtx);
  back.installSavedLevel(rec);
  EXPECT_TRUE(back.paused);
  EXPECT_EQ(back.screen, Game::Playing);
  EXPECT_EQ(back.board.grid, game->board.grid);
  EXPECT_EQ(back.cell, game->cell);
  EXPECT_EQ(back.rng, game->rng);
  EXPECT_EQ(stateOf(back), stateOf(*game));

  // Sparks are drawing, not play, and are not saved; they hold a win back while they fly, so both
  // games start from none and draw the same ones from here on.
  game->particles.items.clear();
  game->particles.rng.seed(5);
  back.particles.rng.seed(5);
  back.togglePause();
  Player again(77);
  for (int i = 0; i < 300; ++i) {
    const ui::Input in = again.next(*game);
    frame(in);
    backCtx.time = ctx.time;
    backCtx.dt = ctx.dt;
    backCtx.in = in;
    backCtx.clickTaken = false;
    back.update(backCtx);
    back.finishFrame(backCtx);
    ASSERT_EQ(stateOf(back), stateOf(*game)) << "frame " << i;
    ASSERT_EQ(back.board.grid, game->board.grid) << "frame " << i;
  }
  EXPECT_GT(game->board.moves, rec.moves) << "the frames after the save made no move";
}

// Every saved level of the format, continued by a controller and saved by it again, is the same
// file: nothing of the level is lost or changed on its way through the game. A file without figures
// comes back with fresh ones, which its next save holds.
TEST_F(GameTest, EverySavedLevelComesBackAndIsSavedAsItWas) {
  for (const std::string& file : storetest::savedLevelFiles()) {
    SCOPED_TRACE(file);
    store::SavedLevel rec;
    std::string why;
    ASSERT_TRUE(store::decodeLevel(doc::parse(storetest::readBytes(file)), &rec, &why)) << why;
    Game back;
    back.layout(ctx);
    back.installSavedLevel(rec);
    if (!rec.tally) rec.tally.emplace();
    EXPECT_EQ(store::encodeLevel(back.savedLevel()).dump(), store::encodeLevel(rec).dump());
  }
}

// A stone in the hand when the game ends goes back where it came from, its pick-up forgotten.
TEST_F(GameTest, AStoneInTheHandIsSavedWhereItWasTaken) {
  playPicture({"a1 a2 .. .. .."}, "", 1);
  mi::Stone waiting = domino(5, 3, 4);
  waiting.col = 1;
  game->board.addToStack(waiting);
  const std::string before = store::encodeLevel(game->savedLevel()).dump();
  for (int col : {0, 1}) {  // the grid stone, then the one waiting on the cell beside
    SCOPED_TRACE(col);
    frame(press(cx(col), cy(0)), 0);
    frame(pointer(cx(3), cy(0), true), 0);
    ASSERT_GE(game->heldId, 0);
    game->board.byId(game->heldId)->rotation = 1;  // turned in the hand
    EXPECT_EQ(store::encodeLevel(game->savedLevel()).dump(), before);
    // Let go below the one-row board: back where it was taken from, turn and all.
    frame(release(cx(3), cy(2)), 0);
    EXPECT_EQ(store::encodeLevel(game->savedLevel()).dump(), before);
    EXPECT_TRUE(game->board.history.empty());
  }
}

TEST_F(GameTest, AFinishedLevelLeavesNoReturnOrTheRightOne) {
  auto run = [this](int n) {
    for (int i = 0; i < n && game->screen == Game::Playing; ++i) frame({}, 0.05);
  };
  auto win = [&] {
    playPicture({"a1 a2 b2 b5"});
    game->board.activeStoneId = idOf('b');
    game->movePending = true;
    run(500);
    ASSERT_EQ(game->screen, Game::Won);
  };
  auto loseStuck = [&] {
    playPicture({"a1 a2 b4 b5"});
    run(5);
    ASSERT_EQ(game->screen, Game::GameOver);
  };
  struct Case {
    const char* name;
    std::function<void()> play;
    std::string left;  // what the data folder holds afterwards
  };
  const Case cases[] = {
      {"won", win, "none"},
      {"lost on time", [&] {
         game->startLevel(2);
         frame();
         game->timeLeft = 0.05;
         run(500);
         ASSERT_TRUE(game->screen == Game::GameOver && game->lostByTime);
       }, "none"},
      {"lost with no move left", loseStuck, "none"},
      {"retry", [&] {
         game->board.score = 700;
         game->startLevel(3);
         frame();
         frame(key('r'));
       }, "level 3, points 600, moves 0"},
      {"new game from the menu after a level left paused", [&] {
         game->board.score = 300;
         game->startLevel(5);
         frame();
         frame(key(27));
         game->backToMenu();
         frame();
         ASSERT_EQ(saved(), "level 5, points 300, moves 0");
         game->startLevel(1);
         frame();
       }, "level 1, points 300, moves 0"},
      {"next level from the won screen", [&] {
         win();
         game->startLevel(game->level + 1);
         frame();
       }, "level 2, points 50, moves 0"},
      {"restart from the won screen", [&] {
         win();
         game->board.score = 0;
         game->startLevel(1);
         frame();
       }, "level 1, points 0, moves 0"},
      {"menu from the game-over screen", [&] {
         loseStuck();
         game->board.score = 0;
         game->backToMenu();
         frame();
       }, "none"},
      {"a demonstration after a level was left", [&] {
         game->board.score = 900;
         game->startLevel(4);
         frame();
         game->backToMenu();
         store::finishSavingLevel();
         const std::string before = storetest::readBytes(gameFile());
         for (int i = 0; i < 2000 && !(game->attract && game->screen == Game::Playing); ++i) frame({}, 0.05);
         ASSERT_TRUE(game->attract && game->screen == Game::Playing);
         for (int i = 0; i < 2000 && game->attract; ++i) frame({}, 0.05);
         ASSERT_FALSE(game->attract);
         store::finishSavingLevel();
         ASSERT_EQ(storetest::readBytes(gameFile()), before);
       }, "level 4, points 900, moves 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(gameFile());
    game = std::make_unique<Game>();
    game->rng.seed(99);
    c.play();
    EXPECT_EQ(saved(), c.left);
  }
}

TEST_F(GameTest, PausingSavesTheClockAsItStands) {
  game->layout(ctx);
  game->startLevel(2);
  frames(90);
  frame(key(27));
  ASSERT_TRUE(game->paused);
  store::SavedLevel l;
  ASSERT_TRUE(store::loadLevel(&l));
  EXPECT_EQ(l.timeLeft, game->timeLeft);
  EXPECT_LT(l.timeLeft, l.timeTotal);
}

// [SECTION] The kill loop

// What the child last showed, in memory it shares with the test.
struct Shown {
  std::atomic<int> level{0}, moves{0}, screen{0}, frames{0};
  std::atomic<int> ending{0};  // a level has ended and the next one is not yet saved
};

void onSound(const ui::sound::Event& e, void* user) {
  // The endings stop the music before they give up the level's file.
  if (e.kind == ui::sound::Event::MusicStop) static_cast<Shown*>(user)->ending = 1;
}

// Plays through the program's own controller, which continues the saved level first, one move at
// a time as a player who waits for each to settle; a new level when one ends.
[[noreturn]] void playUntilKilled(Shown* shown) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test that died
  Game& g = *Game::instance();
  ui::Ctx c;
  c.width = 1000;
  c.height = 800;
  c.dt = 1.0 / 60;
  std::mt19937 pick(static_cast<unsigned>(::getpid()));
  auto frame = [&] {
    c.time += c.dt;
    g.update(c);
    g.finishFrame(c);
    shown->level = g.level;
    shown->moves = g.board.moves;
    shown->screen = static_cast<int>(g.screen);
    shown->frames = shown->frames + 1;
  };
  frame();
  if (g.screen == Game::Playing && g.paused) g.togglePause();
  ui::sound::setListener(onSound, shown);
  for (int i = 0; i < 1000000; ++i) {
    if (g.screen != Game::Playing) {
      g.startLevel(g.level % 6 + 1);
      frame();
      // The new level's first save is written by the writer thread; until it is on disk the
      // file is still the one the ending removed.
      store::finishSavingLevel();
      shown->ending = 0;
      continue;
    }
    if (!g.movePending && g.dissolving.empty() && !g.board.hasAnyAnimating() && !g.board.stones.empty()) {
      // A hand's moves lie at least a turn's 0.15 s apart, far longer than a save takes; this
      // player, faster than any hand, waits for the save instead.
      store::finishSavingLevel();
      mi::Stone* s = g.board.stones[pick() % g.board.stones.size()].get();
      g.rotateInPlace(s);
    }
    frame();
  }
  ::_exit(0);
}

TEST_F(GameTest, KilledAtAnyMomentTheFileHoldsALevelShownAtMostOneMoveEarlier) {
  game->layout(ctx);
  game->startLevel(3);
  frame();
  ASSERT_NE(saved(), "none");
  void* mem = ::mmap(nullptr, sizeof(Shown), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  Shown* shown = new (mem) Shown;
  shown->level = game->level;
  shown->moves = game->board.moves;
  shown->screen = Game::Playing;

  std::mt19937 rng(20251219);
  std::uniform_int_distribution<int> delay(0, 40000);
  constexpr int kKills = 200;
  int absent = 0, behind = 0, maxLevel = 0, frames = 0;
  Game probe;
  probe.layout(ctx);
  for (int kill = 0; kill < kKills && !HasFailure(); ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    store::finishSavingLevel();  // no save of this process is under way while it forks
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) playUntilKilled(shown);
    ::usleep(static_cast<useconds_t>(delay(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the playing child ended by itself";

    const int level = shown->level, moves = shown->moves;
    const bool ending = shown->ending != 0 || shown->screen != Game::Playing;
    frames += shown->frames;
    shown->frames = 0;
    maxLevel = std::max(maxLevel, level);
    store::SavedLevel l;
    const bool present = storetest::exists(gameFile());
    if (!present) {
      EXPECT_TRUE(ending) << "no level left while level " << level << " was shown";
      ++absent;
      shown->ending = 0;
      // The next child starts afresh, as the program would from the menu.
      game->startLevel(level % 6 + 1);
      frame();
      shown->level = game->level;
      shown->moves = 0;
      shown->screen = Game::Playing;
      continue;
    }
    ASSERT_TRUE(store::loadLevel(&l)) << storetest::readBytes(gameFile()).substr(0, 400);
    if (ending) {
      EXPECT_TRUE(l.level == level || l.level == level % 6 + 1) << l.level << " after " << level;
    } else {
      EXPECT_EQ(l.level, level);
      EXPECT_GE(l.moves, moves - 1);
      EXPECT_LE(l.moves, moves);
      behind += l.moves < moves;
    }
    probe.installSavedLevel(l);
    EXPECT_EQ(probe.screen, Game::Playing);
    EXPECT_TRUE(probe.paused);
  }
  std::printf("kill loop: %d kills within 40 ms, %d frames played, levels up to %d, %d kills found the file one "
              "move behind, %d between a level's end and the next level's save\n",
              kKills, frames, maxLevel, behind, absent);
  EXPECT_GT(frames, kKills) << "the children hardly played";
  shown->~Shown();
  ::munmap(mem, sizeof(Shown));
}

}  // namespace
}  // namespace gametest
