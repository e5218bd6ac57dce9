// Tests of the help screen: the page laid out in every language and window shape with text large
// enough to read and no row touching another, the title or the back button; and the ways back
// to the menu.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "i18n/i18n.h"
#include "screens/help.h"
#include "tests/screens/pages_fixture.h"
#include "ui/draw.h"

namespace {

using pagetest::PageTest;

// A gold pixel of a section title; the page title is orange and the lines pale.
bool isTitleGold(uint32_t p) { return pagetest::colourDistance(p, 0xffd700) < 40; }

bool apart(const ui::Rect& a, const ui::Rect& b) {
  return a.x + a.w < b.x || b.x + b.w < a.x || a.y + a.h < b.y || b.y + b.h < a.y;
}

// A scratch context to measure with, as the frame's image is.
struct Measure {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  ~Measure() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
};

ui::TextStyle rowStyle(const screens::HelpRow& r) {
  ui::TextStyle st;
  st.size = r.size;
  st.bold = r.title;
  return st;
}

double rowWidth(cairo_t* cr, const screens::HelpRow& r) {
  double w = 0, h = 0;
  ui::measureText(cr, r.text, rowStyle(r), &w, &h);
  return w;
}

// What a row's glyphs cover; a section title's shadow lies below and right of it.
ui::Rect rowInk(cairo_t* cr, const screens::HelpRow& r) {
  const ui::TextStyle st = rowStyle(r);
  ui::Rect b = ui::textInkBounds(cr, r.x, r.y, r.text, st);
  if (r.title) {
    b.w += 0.06 * st.size;
    b.h += 0.06 * st.size;
  }
  return b;
}

// The rules of the page in reading order, as the page was before it told every rule of play, and
// its sections: the measure the old smallest text is taken by.
constexpr int kSections = 7;
std::vector<std::string> keyRules() {
  std::vector<std::string> rules;
  for (const char* key : {"help.keys.pause", "help.keys.focus", "help.keys.board"})
    rules.push_back(i18n::tr(key));
  rules.push_back(i18n::tr("help.keys.turn") + " \u00b7 " + i18n::tr("help.keys.stack") +
                  " \u00b7 " + i18n::tr("help.keys.putBack"));
  rules.push_back("U = " + i18n::tr("hud.undo") + " \u00b7 H = " + i18n::tr("hud.hint") +
                  " \u00b7 R = " + i18n::tr("hud.retry"));
  rules.push_back("W = " + i18n::tr("hud.water") + " \u00b7 T = " + i18n::tr("hud.time") +
                  " \u00b7 A = " + i18n::tr("hud.auto"));
  rules.push_back(i18n::tr("help.keys.window"));
  rules.push_back(i18n::tr("help.controls.appearance"));
  rules.push_back(i18n::tr("help.pad.move"));
  rules.push_back(i18n::tr("help.pad.buttons"));
  rules.push_back(i18n::tr("help.pad.start") + " \u00b7 LB = " + i18n::tr("hud.undo") +
                  " \u00b7 RB = " + i18n::tr("hud.hint"));
  return rules;
}

std::vector<std::string> translated(std::initializer_list<const char*> keys) {
  std::vector<std::string> rules;
  for (const char* key : keys) rules.push_back(i18n::tr(key));
  return rules;
}

const std::initializer_list<const char*> kCostKeys = {"help.cost.undo", "help.cost.retry",
                                                      "help.cost.hint", "help.cost.water",
                                                      "help.cost.time", "help.cost.auto"};

std::vector<std::string> oldPageRules() {
  std::vector<std::string> rules = translated(
      {"help.controls.drag", "help.controls.tap", "help.controls.empty",
       "help.controls.continue", "help.match.touch", "help.match.sumNeighbor",
       "help.match.neighborSum", "help.chain.sumSides", "help.chain.hitsValue",
       "help.chain.example", "help.special.dynamite", "help.special.dynamiteHint",
       "help.special.weight", "help.special.joker", "help.special.diamond"});
  for (const std::string& r : translated(kCostKeys)) rules.push_back(r);
  for (const std::string& r : keyRules()) rules.push_back(r);
  return rules;
}

// The rules of each page in reading order: every rule of play first, then what the points buy
// and the keys and buttons.
std::vector<std::string> pageRules(int page) {
  if (page == 0)
    return translated({"help.controls.drag", "help.controls.tap", "help.controls.empty",
                       "help.controls.continue", "help.match.touch", "help.match.sumNeighbor",
                       "help.match.neighborSum", "help.match.twin", "help.chain.sumSides",
                       "help.chain.hitsValue", "help.chain.example", "help.special.obstacle",
                       "help.special.diamond", "help.special.weight", "help.special.joker",
                       "help.special.dynamite", "help.special.dynamiteHint",
                       "help.special.stack", "help.level.win", "help.level.lose"});
  std::vector<std::string> rules = translated(kCostKeys);
  for (const std::string& r : keyRules()) rules.push_back(r);
  return rules;
}

// The smallest text of today's page as the page was drawn before it was laid out anew: one
// column scaled to the band (k = 4/9 in every landscape window for the six sections and 24 rules
// it had then), and a rule wider than the window shrunk to fit, down to 0.6 of its size. That
// column took 10.8u a title, 7.2u a rule and 5.76u between sections.
double oldSmallestText(cairo_t* cr, double W, double H) {
  const std::vector<std::string> rules = oldPageRules();
  const double u = std::min(W, H) / 160;
  const double total =
      (10.8 * kSections + 7.2 * static_cast<double>(rules.size()) + 5.76 * (kSections - 1)) * u;
  const double avail = H - 24 * u - 0.11 * H;
  ui::TextStyle st;
  st.size = 4.8 * u * std::min(1.0, avail / total);
  double smallest = st.size;
  for (const std::string& r : rules) {
    double w = 0, h = 0;
    ui::measureText(cr, r, st, &w, &h);
    if (w > 0.94 * W) smallest = std::min(smallest, st.size * std::max(0.6, 0.94 * W / w));
  }
  return smallest;
}

TEST(HelpLayout, ReadableInEveryLanguageAndShapeAndNothingTouches) {
  Measure m;
  struct Shape {
    int w, h;
    double minLine;  // px the rules must reach at least
  };
  const Shape shapes[] = {
      {1280, 720, 14}, {640, 480, 10}, {800, 600, 0},  {1024, 768, 0}, {1366, 768, 0},
      {1920, 1080, 0}, {3840, 2160, 0}, {2560, 1080, 0}, {800, 800, 0}, {480, 800, 0},
      {720, 1280, 0},  {720, 1600, 0},  {1080, 1920, 0}, {800, 1200, 0},
  };
  for (const i18n::Language& lang : i18n::languages()) {
    i18n::setLanguage(lang.code);
    for (int page = 0; page < screens::kHelpPages; ++page)
    for (const Shape& s : shapes) {
      SCOPED_TRACE(testing::Message() << lang.code << " " << s.w << "x" << s.h << " page " << page);
      const screens::HelpLayout l = screens::helpPageLayout(m.cr, s.w, s.h, page);
      const double u = std::min(s.w, s.h) / 160.0;
      double smallest = l.lineSize;
      for (const screens::HelpRow& r : l.rows)
        if (!r.title) smallest = std::min(smallest, r.size);
      EXPECT_GE(smallest, s.minLine);
      // Never smaller than before, portrait included.
      EXPECT_GE(smallest, oldSmallestText(m.cr, s.w, s.h) - 1e-9);
      EXPECT_EQ(l.columns, s.w > s.h ? 2 : 1);

      const ui::Rect title =
          ui::textInkBounds(m.cr, 0.5 * s.w, 0.07 * s.h, i18n::tr("help.title"), [&] {
            ui::TextStyle st;
            st.size = 12 * u;
            st.bold = true;
            return st;
          }());
      // BACK with its focus ring: 2u outside the face, and half the ring's 2.4u halo beyond.
      const double ring = 2 * u + 1.2 * u;
      const ui::Rect back{(s.w - 40 * u) / 2 - ring, s.h - 20 * u - ring, 40 * u + 2 * ring, 12 * u + 2 * ring};
      // The first page's guide buttons, side by side above BACK, with their rings.
      const double gy = screens::guideRowTop(s.w, s.h);
      const ui::Rect guideRow{0, gy - ring, static_cast<double>(s.w), 9 * u + 2 * ring};
      if (page == 0) {
        EXPECT_TRUE(apart(guideRow, back)) << "the guide's buttons touch BACK's ring";
      }
      ASSERT_FALSE(l.rows.empty());
      std::vector<ui::Rect> boxes;
      for (const screens::HelpRow& r : l.rows) {
        const double w = rowWidth(m.cr, r);
        EXPECT_LE(w, l.columnWidth) << '"' << r.text << '"';
        EXPECT_TRUE(r.x - w / 2 >= 0 && r.x + w / 2 <= s.w)
            << '"' << r.text << "\" leaves the window";
        const ui::Rect b = rowInk(m.cr, r);
        EXPECT_TRUE(apart(b, title)) << '"' << r.text << "\" touches the page title";
        EXPECT_TRUE(apart(b, back)) << '"' << r.text << "\" touches BACK's focus ring";
        if (page == 0) {
          EXPECT_TRUE(apart(b, guideRow)) << '"' << r.text << "\" touches the guide's buttons";
        }
        for (const ui::Rect& o : boxes)
          EXPECT_TRUE(apart(b, o)) << '"' << r.text << "\" touches a row";
        boxes.push_back(b);
      }
    }
  }
  i18n::setLanguage("en");
}

// Keys and buttons are named as keyboards and pads print them, in every language, each with the
// rule that tells what it does.
TEST(HelpLayout, KeyRulesNameTheKeysAndButtonsInEveryLanguage) {
  const std::pair<const char*, std::vector<std::string>> rules[] = {
      {"help.keys.focus", {"Tab / \u2190\u2191\u2192\u2193 = "}},
      {"help.keys.board", {"\u2190\u2191\u2192\u2193 = "}},
      {"help.keys.turn", {"E = "}},
      {"help.keys.stack", {"S = "}},
      {"help.keys.putBack", {"Esc = "}},
      {"help.pad.move", {"\u2190\u2191\u2192\u2193", "Back = Tab"}},
      {"help.pad.buttons", {"A = ", "B = Esc", "X = ", "Y = "}},
      {"help.pad.start", {"Start = "}},
  };
  for (const i18n::Language& lang : i18n::languages()) {
    i18n::setLanguage(lang.code);
    for (const auto& [key, names] : rules) {
      const std::string text = i18n::tr(key);
      for (const std::string& name : names)
        EXPECT_NE(text.find(name), std::string::npos)
            << lang.code << " " << key << " = \"" << text << "\" lacks \"" << name << '"';
    }
  }
  i18n::setLanguage("en");
}

std::string withoutSpaces(const std::string& s) {
  std::string out;
  for (char ch : s)
    if (ch != ' ') out += ch;
  return out;
}

TEST(HelpLayout, WrappedRulesKeepEveryCharacterInOrder) {
  Measure m;
  for (const char* code : {"hu", "zh", "ja", "en", "de"}) {
    i18n::setLanguage(code);
    for (int page = 0; page < screens::kHelpPages; ++page)
    for (const auto& [w, h] : {std::pair{640, 480}, {480, 800}}) {
      SCOPED_TRACE(testing::Message() << code << " " << w << "x" << h << " page " << page);
      const screens::HelpLayout l = screens::helpPageLayout(m.cr, w, h, page);
      // The rows read, in order and without their spaces, exactly as the rules do: nothing is
      // dropped, doubled or moved.
      std::string rows, rules;
      for (const screens::HelpRow& r : l.rows)
        if (!r.title) rows += withoutSpaces(r.text);
      for (const std::string& r : pageRules(page)) rules += withoutSpaces(r);
      EXPECT_EQ(rows, rules);
      // The space a rule breaks at goes with the break, not to the end of the row.
      for (const screens::HelpRow& r : l.rows) {
        if (r.title || r.text.empty()) continue;
        EXPECT_NE(r.text.back(), ' ') << '"' << r.text << '"';
      }
    }
  }
  i18n::setLanguage("en");
}

TEST_F(PageTest, HelpDrawsTheFirstSectionTitleWhereTheLayoutPutsIt) {
  Measure m;
  for (const auto& [w, h] : {std::pair{1280, 720}, {720, 1600}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    open(ui::Game::Help, w, h);
    frame();
    const screens::HelpLayout l = screens::helpPageLayout(m.cr, w, h);
    const screens::HelpRow& first = l.rows.front();
    ASSERT_TRUE(first.title);
    // The first row of gold below the page title belongs to the first section title, whose text
    // is centred on its row. A full page starts above 0.11·H, right under the title's ink.
    ui::TextStyle pageTitle;
    pageTitle.size = 12 * std::min(w, h) / 160.0;
    pageTitle.bold = true;
    const ui::Rect ink =
        ui::textInkBounds(m.cr, 0.5 * w, 0.07 * h, i18n::tr("help.title"), pageTitle);
    int firstGold = -1;
    for (int y = static_cast<int>(ink.y + ink.h) + 1; y < h && firstGold < 0; ++y)
      for (int x = static_cast<int>(first.x - 0.1 * w); x < first.x + 0.1 * w; ++x)
        if (isTitleGold(harness->pixel(x, y))) {
          firstGold = y;
          break;
        }
    EXPECT_GE(firstGold, first.y - 0.75 * l.titleSize);
    EXPECT_LE(firstGold, first.y);
  }
}

TEST_F(PageTest, HelpPictures) {
  for (const char* code : {"en", "de", "hu", "ja", "ru", "el", "fi"})
    for (const auto& [w, h] : {std::pair{1280, 720}, {640, 480}, {720, 1280}, {480, 800}}) {
      i18n::setLanguage(code);
      for (int page = 0; page < screens::kHelpPages; ++page) {
        open(ui::Game::Help, w, h);
        screens::setHelpPage(page);
        frame();
        savePicture("help-" + std::string(code) + "-" + std::to_string(w) + "x" + std::to_string(h) +
                    (page ? "-page" + std::to_string(page + 1) : ""));
      }
    }
  i18n::setLanguage("en");
}

TEST_F(PageTest, HelpLeavesOnlyByTheBackButtonOrEscape) {
  open(ui::Game::Help);
  // Page title, a section, the empty margins: clicks there change nothing.
  for (const auto& [x, y] : {std::pair{640.0, 50.0}, {320.0, 120.0}, {20.0, 700.0}, {1260, 400}}) {
    click(x, y);
    EXPECT_EQ(game->screen, ui::Game::Help) << x << "," << y;
  }
  // The back button spans ((W - 40u)/2, H - 20u, 40u, 12u).
  click(0.5 * W(), H() - 14 * u());
  EXPECT_EQ(game->screen, ui::Game::Ready);

  game->screen = ui::Game::Help;
  key(27);
  EXPECT_EQ(game->screen, ui::Game::Ready);
}

}  // namespace
