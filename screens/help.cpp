// The help screen: two pages of titled sections of short rules (play, then help and keys), laid
// out to fill the window; the guide's switch and its way back; the pager and the back button.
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
// The height of the guide's buttons on the first page, in units.
constexpr double kGuideRowUnits = 9;

ui::TextSection section(const char* title, std::initializer_list<const char*> keys) {
  ui::TextSection s{i18n::tr(title), {}};
  s.items.reserve(keys.size());
  for (const char* k : keys) s.items.push_back(i18n::tr(k));
  return s;
}

// The rules of play come first; what the points buy and the keys and buttons follow on a page of
// their own, so that every rule keeps its readable size in the smallest window.
std::vector<ui::TextSection> buildPage(int page) {
  std::vector<ui::TextSection> sections;
  if (page == 0) {
    sections.reserve(5);
    sections.push_back(section("help.section.controls",
                               {"help.controls.drag", "help.controls.tap", "help.controls.empty",
                                "help.controls.continue"}));
    sections.push_back(section("help.section.match",
                               {"help.match.touch", "help.match.sumNeighbor",
                                "help.match.neighborSum", "help.match.twin"}));
    sections.push_back(section("help.section.chain", {"help.chain.sumSides", "help.chain.hitsValue",
                                                      "help.chain.example"}));
    sections.push_back(section("help.section.special",
                               {"help.special.obstacle", "help.special.diamond",
                                "help.special.weight", "help.special.joker",
                                "help.special.dynamite", "help.special.dynamiteHint",
                                "help.special.stack"}));
    sections.push_back(section("help.section.level", {"help.level.win", "help.level.lose"}));
    return sections;
  }
  sections.reserve(3);
  sections.push_back(section("help.section.cost", {"help.cost.undo", "help.cost.retry",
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
  keys.items.push_back(i18n::tr("help.controls.appearance"));
  sections.push_back(std::move(keys));
  // The shoulder buttons do what U and H do, so they take the same labels.
  ui::TextSection pad = section("help.section.pad", {"help.pad.move", "help.pad.buttons"});
  pad.items.push_back(i18n::tr("help.pad.start") + dot + "LB = " + i18n::tr("hud.undo") + dot +
                      "RB = " + i18n::tr("hud.hint"));
  sections.push_back(std::move(pad));
  return sections;
}

int g_page = 0;

// The page's own buttons, as the statistics page draws its pager.
ui::ButtonStyle blueButton(double fontSize, double u) {
  ui::ButtonStyle st;
  st.fill = 0x1565c0;
  st.border = 0x42a5f5;
  st.fontSize = fontSize;
  st.radius = 2 * u;
  return st;
}

}  // namespace

int helpPage() { return g_page; }
void setHelpPage(int page) { g_page = std::clamp(page, 0, kHelpPages - 1); }

namespace {

}  // namespace

// The page stands in the band between the page title (0.11·H, or its ink and shadow where that
// ends higher, never inside them) and just above the focus rings of the buttons below it, at the
// largest size that fits, rules wrapping where they would not. A landscape window takes two
// columns when that lets the text be larger (one column left two thirds of its width empty and
// the text under half its size); a portrait one keeps a single column, which reads as a list
// where narrow columns would wrap nearly every rule.
HelpLayout helpPageLayout(cairo_t* cr, double W, double H, int page) {
  const double u = std::min(W, H) / 160;
  ui::TextStyle pageTitle;
  pageTitle.size = 12 * u;
  pageTitle.bold = true;
  const ui::Rect titleInk = ui::textInkBounds(cr, 0.5 * W, 0.07 * H, i18n::tr("help.title"),
                                              pageTitle);
  // A descender of the title (Щ of ПОМОЩЬ) can reach below 0.11·H.
  const double titleFoot = titleInk.y + titleInk.h + 0.06 * pageTitle.size;
  const double top = std::max(std::min(0.11 * H, titleFoot + 3.5 * u), titleFoot + u);
  const double foot = page == 0 ? guideRowTop(W, H) : H - 20 * u;
  // A button's focus ring lies 2u outside its face, with a halo of 1.2u more.
  const double band = foot - 3.4 * u - top;
  return ui::layOutPage(cr, buildPage(page), W, top, band, kLineUnits * u, W > H);
}

double guideRowTop(double W, double H) {
  const double u = std::min(W, H) / 160;
  // Above BACK's focus ring, with its own ring clear of it.
  return H - 20 * u - 3.4 * u - 3.4 * u - kGuideRowUnits * u;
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

  // Laying the page out measures every word, so it is kept until the window, the language or
  // the page changes.
  static HelpLayout layout;
  static double layoutW = -1, layoutH = -1;
  static int layoutPage = -1;
  static std::string layoutLanguage;
  if (layoutW != W || layoutH != H || layoutPage != g_page || layoutLanguage != i18n::currentLanguage()) {
    layout = helpPageLayout(cr, W, H, g_page);
    layoutW = W;
    layoutH = H;
    layoutPage = g_page;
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

  // BACK is the page's first focus stop, as on every page with one way out.
  const bool back = ui::backButton(ctx);
  if (g_page == 0) {
    // The guide's switch beside the way to see it again: both are about the same lines.
    const ui::ButtonStyle st = blueButton(3.6, u);
    const double bw = std::min(72 * u, (W - 12 * u) / 2), gy = guideRowTop(W, H);
    const bool on = game.guideRecord.enabled;
    if (ui::button(ctx, {W / 2 - 2 * u - bw, gy, bw, kGuideRowUnits * u},
                   i18n::tr(on ? "help.guide.on" : "help.guide.off"), st))
      game.setGuideEnabled(!on);
    if (ui::button(ctx, {W / 2 + 2 * u, gy, bw, kGuideRowUnits * u}, i18n::tr("help.guide.again"), st)) {
      game.showGuideAgain();
      g_page = 0;
      game.screen = ui::Game::Ready;
      return;
    }
  }

  // The pages turn beside BACK, as the statistics page's table does.
  ui::ButtonStyle arrow = blueButton(4, u);
  const double aw = 12 * u, ay = H - 20 * u;
  arrow.disabled = g_page == 0;
  if (ui::button(ctx, {W / 2 - 20 * u - 6 * u - aw, ay, aw, 12 * u}, "\u25c0", arrow)) --g_page;
  arrow.disabled = g_page >= kHelpPages - 1;
  if (ui::button(ctx, {W / 2 + 20 * u + 6 * u, ay, aw, 12 * u}, "\u25b6", arrow)) ++g_page;
  g_page = std::clamp(g_page, 0, kHelpPages - 1);

  if (back) {
    g_page = 0;
    game.screen = ui::Game::Ready;
  }
}

}  // namespace screens
