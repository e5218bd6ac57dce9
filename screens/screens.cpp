// The screens as one call: the controller's screen picks which one draws this frame.
#include "screens/screens.h"

#include "game/game.h"

namespace screens {

void draw(ui::Game& game, ui::Ctx& ctx) {
  using ui::Game;
  switch (game.screen) {
    case Game::Ready: drawReady(game, ctx); break;
    case Game::Playing: drawPlaying(game, ctx); break;
    case Game::Won: drawWon(game, ctx); break;
    case Game::GameOver: drawGameOver(game, ctx); break;
    case Game::Highscores: drawHighscores(game, ctx, true); break;
    case Game::Help: drawHelp(game, ctx); break;
    case Game::Trophies: drawTrophies(game, ctx, true); break;
    case Game::Settings: drawSettings(game, ctx); break;
    case Game::Statistics: drawStatistics(game, ctx); break;
  }
}

}  // namespace screens
