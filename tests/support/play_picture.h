// Puts a board picture into play on a controller: the common start of the game and screen tests.
#pragma once

#include <string>
#include <vector>

#include "ui/ctx.h"
#include "game/game.h"
#include "tests/core/picture.h"

namespace testsupport {

// Laid out for the context's frame size, playing, with a long clock and no random dynamite soon.
inline void playPicture(ui::Game& g, const ui::Ctx& frame, const std::vector<std::string>& rows,
                        const std::string& marks, int level) {
  g.layout(frame);
  testcore::buildBoard(g.board, rows, marks);
  g.level = level;
  g.recomputeBoardGeometry();
  g.screen = ui::Game::Playing;
  g.timeLeft = g.timeTotal = 100;
  g.dynamiteTimer = 1000;
}

}  // namespace testsupport
