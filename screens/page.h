// The backdrop shared by the full-page screens: navy fill, drifting stones, and the dark veil.
#pragma once

#include "ui/ctx.h"
#include "ui/background.h"
#include "game/game.h"
#include "ui/gpu.h"
#include "ui/widgets.h"

namespace screens {

// ownBackground is false when the menu's demonstration lays a page over its own picture: then only
// the veil is drawn, so the menu shows through dimmed. Over its own backdrop the veil is folded
// into the fill and the stones instead.
inline void drawPageBackground(ui::Game& game, ui::Ctx& ctx, bool ownBackground = true) {
  if (ownBackground) {
    const ui::Veil veil{0x1a1a2e, 0.87};
    const ui::Veil folded = game.backdrop.foldable(ui::unitOf(ctx), veil);
    ui::gpuQuad(0.5 * ctx.width, 0.5 * ctx.height, ctx.width, ctx.height, 0,
                ui::veiledColour(0x2a3f6b, folded), 1);
    game.backdrop.draw(ui::unitOf(ctx), folded);
    if (folded.alpha == 0) ui::dimBackdrop(ctx, veil.colour, veil.alpha);
  } else {
    ui::dimBackground(ctx, 0x1a1a2e, 0.87);
  }
}

}  // namespace screens
