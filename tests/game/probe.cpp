// A helper program for the tests: the controller decides once per process whether its debug log
// is on and whether the solver is free, so those cases need a process of their own.
//   game_probe log        12 seconds of an idle menu; the log goes to standard error
//   game_probe autoplay   switches the solver on with 0 points and prints the result
//   game_probe restarts   switches the solver on with 1000 points, lets it restart a level by
//                         stalling and by a stuck board, and prints what each restart left
//   game_probe stats      a new game's first level with the solver asked for, played to its end;
//                         prints the screen, the statistics and whether stats.json was written
//   game_probe events     the menu, level 1 until its stones are down, the pause by hand and by a
//                         focus loss, and lines told from four threads at once to the event stream;
//                         prints the level's stones as "id a|b row,col rotation" lines
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "ui/ctx.h"
#include "game/events.h"
#include "game/game.h"

namespace {

// A level where no two stones can ever match, with nothing left in the stack and nothing moving.
void unmatchable(ui::Game& game) {
  int k = 0;
  for (const auto& s : game.board.stones) {
    s->pips = {10 * k + 1, 10 * k + 2};
    s->dropTime = s->dropDelay = 0;
    ++k;
  }
  game.board.stack.clear();
}

void report(const char* what, const ui::Game& game) {
  std::printf("%s active=%d assisted=%d fresh=%d\n", what, game.autoActive, game.board.assisted,
              game.board.stones[0]->pips[0] < 7);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  ui::Game game;
  ui::Ctx ctx;
  ctx.width = 800;
  ctx.height = 600;
  ctx.dt = 0.125;  // exact in binary, so the reports fall on whole seconds
  if (std::strcmp(argv[1], "log") == 0) {
    for (int i = 0; i < 96; ++i) {
      ctx.time += ctx.dt;
      game.update(ctx);
      game.finishFrame(ctx);
    }
    return 0;
  }
  if (std::strcmp(argv[1], "autoplay") == 0) {
    game.layout(ctx);
    game.startLevel(1);
    game.board.score = 0;
    game.toggleAuto();
    std::printf("active=%d paid=%d assisted=%d score=%d\n", game.autoActive, game.autoPaid, game.board.assisted,
                game.board.score);
    return 0;
  }
  if (std::strcmp(argv[1], "restarts") == 0) {
    game.layout(ctx);
    game.startLevel(2);
    game.board.score = 1000;
    game.toggleAuto();
    unmatchable(game);
    for (int i = 0; i < 34; ++i) game.autoSolveStep();
    report("stall", game);
    unmatchable(game);
    game.undoGrace = 0;
    game.updatePlaying(ctx);
    report("stuck", game);
    return 0;
  }
  if (std::strcmp(argv[1], "stats") == 0) {
    game.layout(ctx);
    game.startGame(1);
    game.toggleAuto();
    for (int i = 0; i < 4000 && game.screen == ui::Game::Playing; ++i) {
      ctx.time += ctx.dt;
      game.update(ctx);
      game.finishFrame(ctx);
    }
    const store::Stats s = store::loadStats();
    std::printf("screen=%d games=%d played=%d file=%d\n", static_cast<int>(game.screen), s.gamesStarted,
                s.levelsPlayed, std::filesystem::exists(store::dataDir() + "/stats.json") ? 1 : 0);
    return 0;
  }
  if (std::strcmp(argv[1], "events") == 0) {
    for (int i = 0; i < 2; ++i) {
      ctx.time += ctx.dt;
      game.update(ctx);
      game.finishFrame(ctx);
    }
    game.startGame(1);
    for (const auto& s : game.board.stones)
      std::printf("%d %d|%d %d,%d %d\n", s->id, s->pips[0], s->pips[1], s->row, s->col, s->rotation);
    for (int i = 0; i < 40; ++i) {
      ctx.time += ctx.dt;
      game.update(ctx);
      game.finishFrame(ctx);
    }
    game.togglePause();
    game.togglePause();
    game.pauseForFocusLoss();
    // Each line must come out whole, however the threads interleave; the text needs escaping.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([t] {
        for (int k = 0; k < 200; ++k)
          ui::Event("burst").add("thread", t).add("n", k).add("text", "\"quoted\" \\ line\nbreak \u00fc\t");
      });
    for (std::thread& t : threads) t.join();
    return 0;
  }
  return 2;
}
