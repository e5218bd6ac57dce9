// The help screen: seven titled sections of short rules, laid out to fill the window, and the back
// button.
//
// [SECTION] The page
// [SECTION] Screen
#include "screens/help.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "ui/ctx.h"
#include "game/game.h"
#include "i18n/i18n.h"
#include "screens/page.h"
#include "screens/screens.h"
#include "ui/draw.h"
#include "ui/text_layout.h"
#include "ui/widgets.h"

namespace screens {

namespace {

//-----------------------------------------------------------------------------
// [SECTION] The page
//-----------------------------------------------------------------------------

// The largest size of a rule, in units.
constexpr double kLineUnits = 4.8;

ui::TextSection section(const char* title, std::initializer_list<const char*> keys) {
  ui::TextSection s{i18n::tr(title), {}};
  s.items.reserve(keys.size());
  for (const char* k : keys) s.items.push_back(i18n::tr(k));
  return s;
}

std::vector<ui::TextSection> buildPage() {
  std::vector<ui::TextSection> page;
  page.reserve(7);
  page.push_back(section("help.section.controls",
                         {"help.controls.drag", "help.controls.tap", "help.controls.empty",
                          "help.controls.continue"}));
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
  const std::string dot = " \u00b7 ";
  ui::TextSection keys = section("help.section.keys",
                         {"help.keys.pause", "help.keys.focus", "help.keys.board"});
  keys.items.push_back(i18n::tr("help.keys.turn") + dot + i18n::tr("help.keys.stack") + dot +
                       i18n::tr("help.keys.putBack"));
  keys.items.push_back("U = " + i18n::tr("hud.undo") + dot + "H = " + i18n::tr("hud.hint") + dot +
                       "R = " + i18n::tr("hud.retry"));
  keys.items.push_back("W = " + i18n::tr("hud.water") + dot + "T = " + i18n::tr("hud.time") + dot +
                       "A = " + i18n::tr("hud.auto"));
  keys.items.push_back(i18n::tr("help.keys.window"));
  page.push_back(std::move(keys));
  // The shoulder buttons do what U and H do, so they take the same labels.
  ui::TextSection pad = section("help.section.pad", {"help.pad.move", "help.pad.buttons"});
  pad.items.push_back(i18n::tr("help.pad.start") + dot + "LB = " + i18n::tr("hud.undo") + dot +
                      "RB = " + i18n::tr("hud.hint"));
  page.push_back(std::move(pad));
  return page;
}


}  // namespace

// The page stands in the band between the page title (0.11·H, or its ink and shadow where that
// ends higher, never inside them) and just above the back button's focus ring, at the largest size
// that fits, rules wrapping where they would not. A landscape window takes two columns when that
// lets the text be larger (one column left two thirds of its width empty and the text under half
// its size); a portrait one keeps a single column, which reads as a list where narrow columns
// would wrap nearly every rule.
HelpLayout helpPageLayout(cairo_t* cr, double W, double H) {
  const double u = std::min(W, H) / 160;
  ui::TextStyle pageTitle;
  pageTitle.size = 12 * u;
  pageTitle.bold = true;
  const ui::Rect titleInk = ui::textInkBounds(cr, 0.5 * W, 0.07 * H, i18n::tr("help.title"),
                                              pageTitle);
  // A descender of the title (Щ of ПОМОЩЬ) can reach below 0.11·H.
  const double titleFoot = titleInk.y + titleInk.h + 0.06 * pageTitle.size;
  const double top = std::max(std::min(0.11 * H, titleFoot + 3.5 * u), titleFoot + u);
  // BACK's face starts at H − 20u; its focus ring lies 2u outside, with a halo of 1.2u more.
  const double band = H - 23.4 * u - top;
  return ui::layOutPage(cr, buildPage(), W, top, band, kLineUnits * u, W > H);
}

//-----------------------------------------------------------------------------
// [SECTION] Screen
//-----------------------------------------------------------------------------

void drawHelp(ui::Game& game, ui::Ctx& ctx) {
  cairo_t* cr = ctx.cr;
  const double W = ctx.width, H = ctx.height;
  const double u = ui::unitOf(ctx);

  drawPageBackground(game, ctx);
  ui::shadowText(cr, 0.5 * W, 0.07 * H, i18n::tr("help.title"), 12 * u, 0xff9800, 1, true);

  // Laying the page out measures every word, so it is kept until the window or the language
  // changes.
  static HelpLayout layout;
  static double layoutW = -1, layoutH = -1;
  static std::string layoutLanguage;
  if (layoutW != W || layoutH != H || layoutLanguage != i18n::currentLanguage()) {
    layout = helpPageLayout(cr, W, H);
    layoutW = W;
    layoutH = H;
    layoutLanguage = i18n::currentLanguage();
  }

  ui::TextStyle line;
  line.color = 0xddddef;
  for (const HelpRow& r : layout.rows) {
    if (!r.title) {
      line.size = r.size;
      ui::drawTextCentered(cr, r.x, r.y, r.text, line);
      continue;
    }
    ui::shadowText(cr, r.x, r.y, r.text, r.size, 0xffd700, 1, true);
    // The underline keeps its size: it marks the section, it is not part of the text.
    ui::fillRect(cr, {r.x - 15 * u, r.y + 0.55 * r.size, 30 * u, 0.6 * u}, 0xffd700, 0.24);
  }

  if (ui::backButton(ctx)) game.screen = ui::Game::Ready;
}

}  // namespace screens
