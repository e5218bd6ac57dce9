// The screens: one function each that draws its screen and handles its input in the same pass.
#pragma once

#include <string>

#include "ui/rect.h"

namespace ui {
struct Game;
struct Ctx;
}  // namespace ui

namespace screens {

// The screen the controller shows now, drawn and handling this frame's input: the part of a frame
// between the controller's update and its finishFrame.
void draw(ui::Game& game, ui::Ctx& ctx);

void drawReady(ui::Game& game, ui::Ctx& ctx);
void drawPlaying(ui::Game& game, ui::Ctx& ctx);
void drawPlayingHud(ui::Game& game, ui::Ctx& ctx);
// The band of the demonstration's label on its level, as wide as the window: below the board,
// else above it, else over the HUD's help buttons, which the onlookers have no use for; never
// over the board, so it covers no stone.
ui::Rect demoLabelBand(const ui::Game& game, double W, double H);
void drawWon(ui::Game& game, ui::Ctx& ctx);
void drawGameOver(ui::Game& game, ui::Ctx& ctx);
void drawHelp(ui::Game& game, ui::Ctx& ctx);
void drawSettings(ui::Game& game, ui::Ctx& ctx);
// interactive is false while the menu's demonstration shows these pages without their buttons.
void drawHighscores(ui::Game& game, ui::Ctx& ctx, bool interactive);
// A record's date as the language writes a short date; the file keeps "dd.mm.yy" whatever the
// language, and text of any other shape is shown as it stands.
std::string shownDate(const std::string& stored);
void drawTrophies(ui::Game& game, ui::Ctx& ctx, bool interactive);
void drawStatistics(ui::Game& game, ui::Ctx& ctx);
// For the screen just before a level: paints the level's decoration ahead, off the frame (its
// first frame would otherwise paint a whole window's worth of it).
void prepareLevelStart(const ui::Game& game, int level, double W, double H);
// Draws the playing HUD once, off the screen, for each new window size: the first level's first
// frame would otherwise load the HUD's fonts at their sizes and lay out its texts, some 10 ms.
void warmPlayingHud(ui::Game& game, const ui::Ctx& ctx);

}  // namespace screens
