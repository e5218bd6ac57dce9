// The highscores screen: the ten best results as a table with trophies for the first three.
#include <cctype>
#include <string>
#include <vector>

#include "ui/ctx.h"
#include "game/game.h"
#include "i18n/i18n.h"
#include "screens/page.h"
#include "screens/screens.h"
#include "screens/statistics.h"
#include "store/storage.h"
#include "ui/draw.h"
#include "ui/widgets.h"

namespace screens {

namespace {

// Column centres as fractions of the width: the columns spread with the window.
constexpr double kRankX = 0.12, kPointsX = 0.4, kLevelX = 0.65, kDateX = 0.87;
constexpr int kRows = 10;
constexpr unsigned kPodium[3] = {0xffd700, 0xc0c0c0, 0xcd7f32};

}  // namespace

std::string shownDate(const std::string& stored) {
  const auto digits = [&stored](size_t at) {
    return std::isdigit(static_cast<unsigned char>(stored[at])) &&
           std::isdigit(static_cast<unsigned char>(stored[at + 1]));
  };
  if (stored.size() != 8 || stored[2] != '.' || stored[5] != '.' || !digits(0) || !digits(3) ||
      !digits(6))
    return stored;
  return i18n::tr("highscores.dateFormat",
                  {{"d", stored.substr(0, 2)}, {"m", stored.substr(3, 2)}, {"y", stored.substr(6, 2)}});
}

void drawHighscores(ui::Game& game, ui::Ctx& ctx, bool interactive) {
  cairo_t* cr = ctx.cr;
  const double W = ctx.width, H = ctx.height;
  const double u = ui::unitOf(ctx);

  drawPageBackground(game, ctx, game.screen == ui::Game::Highscores);
  ui::shadowText(cr, 0.5 * W, 0.08 * H, i18n::tr("highscores.title"), 12 * u, 0xffd700, 1, true);

  // Read every frame: a result recorded while the page is open shows at once.
  const std::vector<store::ScoreEntry> scores = store::loadScores();
  const size_t count = scores.size();

  const double headY = 0.14 * H + 3.5 * u;
  const ui::TextStyle head = ui::textStyle(5.5 * u, 0xffd700, true);
  ui::drawTextCentered(cr, kRankX * W, headY, i18n::tr("highscores.rank"), head);
  ui::drawTextCentered(cr, kPointsX * W, headY, i18n::tr("highscores.points"), head);
  ui::drawTextCentered(cr, kLevelX * W, headY, i18n::tr("highscores.level"), head);
  ui::drawTextCentered(cr, kDateX * W, headY, i18n::tr("highscores.date"), head);
  ui::fillRect(cr, {0.05 * W, 0.14 * H + 8 * u, 0.9 * W, u}, 0xffd700, 0.31);

  const double top0 = 0.14 * H + 11 * u;
  const double rh = (H - 24 * u - top0) / kRows;
  for (int i = 0; i < kRows; ++i) {
    const double top = top0 + i * rh;
    const double cy = top + rh / 2;
    const bool filled = static_cast<size_t>(i) < count;
    if (i % 2 == 0) ui::fillRect(cr, {0.03 * W, top, 0.94 * W, rh}, 0xffffff, 0.03);

    if (i < 3) {
      ui::drawTrophy(cr, kRankX * W, cy - 4 * u, 9 * u, kPodium[i], filled);
    } else {
      ui::TextStyle rank = ui::textStyle(5.5 * u, 0x666699, true);
      rank.alpha = filled ? 1 : 0.16;
      ui::drawTextCentered(cr, kRankX * W, cy, std::to_string(i + 1), rank);
    }
    if (filled) {
      const store::ScoreEntry& e = scores[i];
      ui::drawTextCentered(cr, kPointsX * W, cy, std::to_string(e.score),
                           ui::textStyle(5.5 * u, 0xffffff, true));
      ui::drawTextCentered(cr, kLevelX * W, cy, std::to_string(e.level),
                           ui::textStyle(5.5 * u, 0xbbbbdd, true));
      ui::drawTextCentered(cr, kDateX * W, cy, shownDate(e.date),
                           ui::textStyle(4 * u, 0x9999bb, true));
    } else {
      ui::drawTextCentered(cr, kPointsX * W, cy, "- - -", ui::textStyle(5.5 * u, 0x333355, true));
      ui::drawTextCentered(cr, kLevelX * W, cy, "-", ui::textStyle(5.5 * u, 0x667799, true));
      ui::drawTextCentered(cr, kDateX * W, cy, "---", ui::textStyle(4 * u, 0x333355, true));
    }
  }

  if (!interactive) return;
  // BACK first, as the page is read: the keys come to it before the button on its right.
  if (ui::backButton(ctx)) {
    game.screen = ui::Game::Ready;
    return;
  }
  // Beside BACK, so the page keeps its table and the menu its buttons.
  ui::ButtonStyle more;
  more.fill = 0x1565c0;
  more.border = 0x42a5f5;
  more.fontSize = 5;
  if (ui::button(ctx, statisticsButtonRect(ctx), i18n::tr("statistics.title"), more)) openStatistics(game);
}

}  // namespace screens
