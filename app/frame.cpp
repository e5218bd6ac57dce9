// One frame's sequence around the drawing, shared by the window's loop and the headless frame.
#include "app/frame.h"

#include <cairo.h>

#include "game/game.h"
#include "screens/screens.h"
#include "ui/ctx.h"

namespace app {

void beginPicture(ui::Ctx& ctx, ui::FrameImage* image, int pw, int ph, double scale) {
  if (ctx.cr) cairo_destroy(ctx.cr);  // a picture begun and never ended is dropped
  ctx.cr = ui::gpuFrameImageBegin(image, scale);
  ctx.width = pw / scale;
  ctx.height = ph / scale;
  ui::gpuSetScale(scale);
  ui::gpuBeginFrame();
}

void playFrame(ui::Game& game, ui::Ctx& ctx) {
  game.update(ctx);
  screens::draw(game, ctx);
  game.finishFrame(ctx);
}

ui::FrameChange endPicture(ui::Ctx& ctx, ui::FrameImage* image) {
  if (ctx.cr) cairo_destroy(ctx.cr);
  ctx.cr = nullptr;
  return ui::gpuFrameCompare(image);
}

void composePicture(ui::FrameImage* image, SDL_Renderer* renderer) {
  // Whatever the order of the drawing calls, cairo's picture lies over everything the compositor drew.
  ui::gpuComposeFrame(image, renderer);
}

}  // namespace app
