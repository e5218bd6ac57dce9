// The veiled backdrops over the drifting stones: the full pages' and the end of a level's.
#pragma once

#include "game/game.h"
#include "ui/background.h"
#include "ui/ctx.h"
#include "ui/stones.h"
#include "ui/widgets.h"

namespace screens {

inline constexpr ui::Veil kPageVeil{0x1a1a2e, 0.87};

// ownBackground is false when the menu's demonstration lays a page over its own picture: then only
// the veil is drawn, so the menu shows through dimmed.
inline void drawPageBackground(ui::Game& game, ui::Ctx& ctx, bool ownBackground = true) {
  if (ownBackground)
    ui::drawVeiledBackdrop(ctx, game.backdrop, 0x2a3f6b, kPageVeil);
  else
    ui::dimBackground(ctx, kPageVeil.colour, kPageVeil.alpha);
}

// Won and game over veil the level's own ground; won sets its fireworks off beneath the veil.
// The veil of the won and game-over screens, which their texts stand on.
inline constexpr ui::Veil kLevelEndVeil{0x1e2a45, 0.73};

inline void drawLevelEndBackground(ui::Game& game, ui::Ctx& ctx, bool fireworks) {
  ui::drawVeiledBackdrop(ctx, game.backdrop, theme::kBackgrounds[theme::backgroundRow(game.level)],
                         kLevelEndVeil, fireworks ? &game.fireworks : nullptr);
}

}  // namespace screens
