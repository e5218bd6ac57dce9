// One frame, as the window and the tests' headless frame both run it: the picture begun on the
// frame image and the compositor, the game's part, the picture compared and composed.
#pragma once

#include "ui/gpu.h"

struct SDL_Renderer;

namespace ui {
struct Ctx;
struct Game;
}  // namespace ui

namespace app {

// Starts the frame's picture on an image of pw × ph device pixels: ctx.cr draws on it, cleared and
// scaled to logical pixels, ctx.width and ctx.height are its logical size, and the compositor's
// frame is begun at the same scale.
void beginPicture(ui::Ctx& ctx, ui::FrameImage* image, int pw, int ph, double scale);
// The game's part: the controller's update, the screen it shows, the controller's finishFrame.
void playFrame(ui::Game& game, ui::Ctx& ctx);
// Ends the drawing and compares the picture with the one last composed.
ui::FrameChange endPicture(ui::Ctx& ctx, ui::FrameImage* image);
// Lays the picture on the renderer's target, over the compositor's calls; the caller presents.
void composePicture(ui::FrameImage* image, SDL_Renderer* renderer);

}  // namespace app
