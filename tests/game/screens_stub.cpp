// Stand-ins for the screen functions: the controller's tests drive play and state without
// drawing, and stay independent of the real screens, which are built and tested on their own.
#include "screens/screens.h"

namespace screens {

void drawReady(ui::Game&, ui::Ctx&) {}
void drawPlaying(ui::Game&, ui::Ctx&) {}
void drawPlayingHud(ui::Game&, ui::Ctx&) {}
void drawWon(ui::Game&, ui::Ctx&) {}
void drawGameOver(ui::Game&, ui::Ctx&) {}
void drawHelp(ui::Game&, ui::Ctx&) {}
void drawSettings(ui::Game&, ui::Ctx&) {}
void drawHighscores(ui::Game&, ui::Ctx&, bool) {}
void drawTrophies(ui::Game&, ui::Ctx&, bool) {}
void drawStatistics(ui::Game&, ui::Ctx&) {}

}  // namespace screens
