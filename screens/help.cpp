// The help screen: six titled sections of short rules, fitted to the window, and the back button.
#include "screens/help.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "ui/ctx.h"
#include "game/game.h"
#include "i18n/i18n.h"
#include "screens/page.h"
#include "screens/screens.h"
#include "ui/draw.h"
#include "ui/widgets.h"

namespace screens {

namespace {

struct Section {
  std::string title;
  std::vector<std::string> items;
};

// Sizes in units before fitting, and the advances as multiples of them.
constexpr double kTitleUnits = 6;
constexpr double kLineUnits = 4.8;
constexpr double kAfterTitle = 1.8;
constexpr double kAfterLine = 1.5;
constexpr double kBetweenSections = 1.2;

Section section(const char* title, std::initializer_list<const char*> keys) {
  Section s{i18n::tr(title), {}};
  s.items.reserve(keys.size());
  for (const char* k : keys) s.items.push_back(i18n::tr(k));
  return s;
}

// Rebuilt from the catalogue every frame, so a language picked in the settings shows at once.
std::vector<Section> buildPage() {
  std::vector<Section> page;
  page.reserve(6);
  page.push_back(section("help.section.controls",
                         {"help.controls.drag", "help.controls.tap", "help.controls.empty"}));
  page.push_back(section("help.section.match", {"help.match.touch", "help.match.sumNeighbor",
                                                "help.match.neighborSum"}));
  page.push_back(section("help.section.chain", {"help.chain.sumSides", "help.chain.hitsValue",
                                                "help.chain.example"}));
  page.push_back(section("help.section.special",
                         {"help.special.dynamite", "help.special.dynamiteHint",
                          "help.special.weight", "help.special.joker", "help.special.diamond"}));
  page.push_back(section("help.section.cost", {"help.cost.undo", "help.cost.retry",
                                               "help.cost.hint", "help.cost.water",
                                               "help.cost.time", "help.cost.auto"}));
  // The key lines name the HUD's own button labels, so they read the same in every language.
  Section keys = section("help.section.keys", {"help.keys.pause"});
  keys.items.push_back("U = " + i18n::tr("hud.undo") + " \u00b7 H = " + i18n::tr("hud.hint") +
                       " \u00b7 R = " + i18n::tr("hud.retry"));
  keys.items.push_back("W = " + i18n::tr("hud.water") + " \u00b7 T = " + i18n::tr("hud.time") +
                       " \u00b7 A = " + i18n::tr("hud.auto"));
  keys.items.push_back(i18n::tr("help.keys.window"));
  page.push_back(std::move(keys));
  return page;
}

size_t lineCount(const std::vector<Section>& page) {
  size_t n = 0;
  for (const Section& s : page) n += s.items.size();
  return n;
}

// The page stands in the band between the page title (0.11·H) and the back button (H − 24u).
HelpFit fitPage(double W, double H, size_t sections, size_t lines) {
  const double u = (W < H ? W : H) / 160;
  const double S = static_cast<double>(sections), N = static_cast<double>(lines);
  const double ts = kTitleUnits * u, ls = kLineUnits * u;
  const double avail = H - 24 * u - 0.11 * H;
  double total = S * kAfterTitle * ts + N * kAfterLine * ls + (S - 1) * kBetweenSections * ls;
  HelpFit fit;
  if (total > avail) {
    fit.k = avail / total;
    total = avail;
  }
  fit.titleSize = fit.k * ts;
  fit.lineSize = fit.k * ls;
  fit.firstTitleY = 0.11 * H + (avail - total) / 2 + fit.titleSize;
  return fit;
}

}  // namespace

HelpFit helpPageFit(double width, double height) {
  const std::vector<Section> page = buildPage();
  return fitPage(width, height, page.size(), lineCount(page));
}

void drawHelp(ui::Game& game, ui::Ctx& ctx) {
  cairo_t* cr = ctx.cr;
  const double W = ctx.width, H = ctx.height;
  const double u = ui::unitOf(ctx);

  drawPageBackground(game, ctx);
  ui::shadowText(cr, 0.5 * W, 0.07 * H, i18n::tr("help.title"), 12 * u, 0xff9800, 1, true);

  const std::vector<Section> page = buildPage();
  const HelpFit fit = fitPage(W, H, page.size(), lineCount(page));

  ui::TextStyle line;
  line.color = 0xddddef;
  line.size = fit.lineSize;
  line.maxWidth = 0.94 * W;

  double y = fit.firstTitleY;
  for (size_t i = 0; i < page.size(); ++i) {
    ui::shadowText(cr, 0.5 * W, y, page[i].title, fit.titleSize, 0xffd700, 1, true);
    // The underline keeps its size: it marks the section, it is not part of the text.
    ui::fillRect(cr, {0.5 * W - 15 * u, y + 0.55 * fit.titleSize, 30 * u, 0.6 * u}, 0xffd700,
                 0.24);
    y += fit.k * kAfterTitle * kTitleUnits * u;
    for (const std::string& item : page[i].items) {
      ui::drawTextCentered(cr, 0.5 * W, y, item, line);
      y += fit.k * kAfterLine * kLineUnits * u;
    }
    if (i + 1 < page.size()) y += fit.k * kBetweenSections * kLineUnits * u;
  }

  if (ui::backButton(ctx)) game.screen = ui::Game::Ready;
}

}  // namespace screens
