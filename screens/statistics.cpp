// The statistics page: totals and streaks, the helps bought, and a paged table of bests per level.
//
// [SECTION] Layout: one column in a tall window, totals beside the tables in a wide one
// [SECTION] Totals
// [SECTION] Tables: helps and levels
// [SECTION] The page and its RESET question
#include "screens/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "ui/ctx.h"
#include "game/game.h"
#include "i18n/i18n.h"
#include "screens/page.h"
#include "screens/screens.h"
#include "store/stats.h"
#include "ui/draw.h"
#include "ui/focus.h"
#include "ui/widgets.h"

namespace screens {

namespace {

int g_page = 0;
bool g_asking = false;

constexpr unsigned kGold = 0xffd700;
constexpr unsigned kLabel = 0xbbbbdd;
constexpr unsigned kValue = 0xffffff;
constexpr unsigned kFaint = 0x667799;

ui::TextStyle style(double size, unsigned colour, bool bold, int align = 0) {
  ui::TextStyle st;
  st.size = size;
  st.color = colour;
  st.bold = bold;
  st.align = align;
  return st;
}

// Texts are placed by their vertical centre, as the highscores' cells are.
void textAt(cairo_t* cr, double x, double cy, const std::string& text, ui::TextStyle st) {
  double w = 0, h = 0;
  ui::measureText(cr, text, st, &w, &h);
  ui::drawText(cr, x, cy - h / 2, text, st);
}

std::string count(int n) { return std::to_string(n); }

// "M:SS", or "H:MM:SS" from an hour on.
std::string clockText(double seconds) {
  const long long s = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0;
  char buf[48];
  if (s >= 3600)
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
  return buf;
}

// [SECTION] Layout

struct Column {
  double x, y, w, h;
};

struct Layout {
  bool twoColumns;
  Column totals;
  Column tables;  // the helps, then the levels below them
  double rowPitch;   // of the totals
  double tablePitch;
};

Layout layoutFor(double W, double H, double u) {
  Layout l;
  // A window nearly as wide as tall still has room for two columns side by side.
  l.twoColumns = W >= 0.75 * H;
  const double top = (l.twoColumns ? 0.15 : 0.09) * H;
  const double bottom = H - 24 * u;
  l.tablePitch = 5.5 * u;
  if (l.twoColumns) {
    l.totals = {0.04 * W, top, 0.42 * W, bottom - top};
    l.tables = {0.52 * W, top, 0.44 * W, bottom - top};
    l.rowPitch = std::min(7 * u, l.totals.h / 16);
  } else {
    l.rowPitch = l.tablePitch;
    const double totalsH = 16 * l.rowPitch;
    l.totals = {0.05 * W, top, 0.9 * W, totalsH};
    const double y = top + totalsH + l.rowPitch;
    l.tables = {0.05 * W, y, 0.9 * W, bottom - y};
  }
  return l;
}

// [SECTION] Totals

void drawTotals(cairo_t* cr, const store::Stats& s, const Column& c, double pitch, double u) {
  const double winRate = s.levelsPlayed > 0 ? std::min(100.0, 100.0 * s.levelsWon / s.levelsPlayed) : -1;
  char rate[16];
  std::snprintf(rate, sizeof rate, "%d%%", static_cast<int>(std::lround(winRate)));
  struct Line {
    const char* key;
    std::string value;
    bool indent;
  };
  const Line lines[16] = {
      {"statistics.games", count(s.gamesStarted), false},
      {"statistics.levels", count(s.levelsPlayed), false},
      {"statistics.won", count(s.levelsWon), true},
      {"statistics.lostTime", count(s.levelsLostTime), true},
      {"statistics.lostStuck", count(s.levelsLostStuck), true},
      {"statistics.givenUp", count(s.levelsGivenUp), true},
      {"statistics.winRate", winRate < 0 ? std::string("-") : std::string(rate), false},
      {"statistics.playTime", clockText(s.playSeconds), false},
      {"statistics.streak", count(s.streak), false},
      {"statistics.bestStreak", count(s.bestStreak), false},
      {"statistics.bestPoints", count(s.bestLevelPoints), false},
      {"statistics.longestChain", count(s.longestChain), false},
      {"statistics.jokers", count(s.jokersUsed), false},
      {"statistics.diamonds", count(s.diamondsSetOff), false},
      {"statistics.fuses", count(s.fusesPutOut), false},
      {"statistics.exploded", count(s.stonesExploded), false},
  };
  const double size = std::min(4.5 * u, 0.62 * pitch);
  for (int i = 0; i < 16; ++i) {
    const Line& line = lines[i];
    const double top = c.y + i * pitch;
    const double cy = top + pitch / 2;
    if (i % 2 == 0) ui::fillRect(cr, {c.x - u, top, c.w + 2 * u, pitch}, 0xffffff, 0.03);
    const ui::TextStyle value = style(size, i == 6 ? kGold : kValue, true, 2);
    double vw = 0, vh = 0;
    ui::measureText(cr, line.value, value, &vw, &vh);
    textAt(cr, c.x + c.w, cy, line.value, value);
    // The label gives way to the value: long words shrink rather than run into the number.
    const double indent = line.indent ? 4 * u : 0;
    ui::TextStyle label = style(line.indent ? 0.9 * size : size, kLabel, !line.indent);
    label.maxWidth = c.w - indent - vw - 3 * u;
    label.minScale = 0.5;
    textAt(cr, c.x + indent, cy, i18n::tr(line.key), label);
  }
}

// [SECTION] Tables

// A table's columns: centres and widths as fractions of the column's width.
struct TableColumn {
  double x, w;
  const char* key;  // the header, none when null
};

// A header row in gold over a thin gold rule; returns the top of the first row.
double drawHeader(cairo_t* cr, const Column& c, double y, double pitch, const TableColumn* cols, int n, double u) {
  for (int i = 0; i < n; ++i) {
    const char* key = cols[i].key;
    if (!key) continue;
    ui::TextStyle st = style(3.6 * u, kGold, true);
    // Each header keeps to its own column: long words shrink rather than meet their neighbours.
    st.maxWidth = 0.9 * cols[i].w * c.w;
    st.minScale = 0.5;
    ui::drawTextCentered(cr, c.x + cols[i].x * c.w, y + pitch / 2, i18n::tr(key), st);
  }
  ui::fillRect(cr, {c.x, y + pitch - 0.5 * u, c.w, 0.5 * u}, kGold, 0.31);
  return y + pitch;
}

double drawHelps(cairo_t* cr, const store::Stats& s, const Column& c, double pitch, double u) {
  static constexpr TableColumn kCols[3] = {
      {0.18, 0.36, nullptr}, {0.62, 0.22, "statistics.bought"}, {0.86, 0.22, "statistics.spent"}};
  static constexpr const char* kNames[store::kHelpCount] = {"hud.undo", "hud.hint", "hud.retry",
                                                           "hud.time", "hud.water", "hud.auto"};
  double y = drawHeader(cr, c, c.y, pitch, kCols, 3, u);
  const double size = std::min(4 * u, 0.7 * pitch);
  for (int h = 0; h < store::kHelpCount; ++h, y += pitch) {
    if (h % 2 == 0) ui::fillRect(cr, {c.x, y, c.w, pitch}, 0xffffff, 0.03);
    ui::TextStyle name = style(size, kLabel, true);
    name.maxWidth = 0.45 * c.w;
    textAt(cr, c.x + u, y + pitch / 2, i18n::tr(kNames[h]), name);
    ui::drawTextCentered(cr, c.x + kCols[1].x * c.w, y + pitch / 2, count(s.helps[h].bought),
                         style(size, kValue, true));
    ui::drawTextCentered(cr, c.x + kCols[2].x * c.w, y + pitch / 2, count(s.helps[h].points),
                         style(size, kGold, true));
  }
  return y;
}

// How many level rows fit below the helps, with the header and the pager.
int levelRowsFitting(const Column& c, double top, double pitch) {
  return std::max(1, static_cast<int>((c.y + c.h - top - 2.6 * pitch) / pitch));
}

// The rows of one page, and below them the pager when one page cannot hold them all. live is false
// while the RESET question covers the page.
void drawLevels(ui::Ctx& ctx, const store::Stats& s, const Column& c, double top, double pitch, double u,
                bool live) {
  cairo_t* cr = ctx.cr;
  // The two bests have the longest headers; the counts need little room.
  static constexpr TableColumn kCols[5] = {{0.08, 0.15, "highscores.level"},
                                           {0.22, 0.13, "statistics.played"},
                                           {0.35, 0.13, "statistics.wonColumn"},
                                           {0.57, 0.25, "statistics.fewestMoves"},
                                           {0.84, 0.29, "statistics.mostTime"}};
  double kXs[5];
  for (int i = 0; i < 5; ++i) kXs[i] = kCols[i].x;
  const double first = drawHeader(cr, c, top, pitch, kCols, 5, u);
  const int perPage = levelRowsFitting(c, top, pitch);
  const int rows = static_cast<int>(s.levels.size());
  const int pages = std::max(1, (rows + perPage - 1) / perPage);
  g_page = std::clamp(g_page, 0, pages - 1);
  const double size = std::min(4 * u, 0.7 * pitch);

  if (rows == 0) {
    for (int i = 0; i < 5; ++i)
      ui::drawTextCentered(cr, c.x + kXs[i] * c.w, first + pitch / 2, "-", style(size, kFaint, true));
  }
  for (int i = 0; i < perPage; ++i) {
    const int k = g_page * perPage + i;
    if (k >= rows) break;
    const store::LevelFigures& row = s.levels[static_cast<size_t>(k)];
    const double y = first + i * pitch;
    const double cy = y + pitch / 2;
    if (i % 2 == 0) ui::fillRect(cr, {c.x, y, c.w, pitch}, 0xffffff, 0.03);
    ui::drawTextCentered(cr, c.x + kXs[0] * c.w, cy, count(row.level), style(size, kGold, true));
    ui::drawTextCentered(cr, c.x + kXs[1] * c.w, cy, count(row.played), style(size, kValue, true));
    ui::drawTextCentered(cr, c.x + kXs[2] * c.w, cy, count(row.won), style(size, kValue, true));
    const bool best = row.fewestMoves >= 0;
    ui::drawTextCentered(cr, c.x + kXs[3] * c.w, cy, best ? count(row.fewestMoves) : "-",
                         style(size, best ? kValue : kFaint, true));
    const bool time = row.mostTimeLeft >= 0;
    ui::drawTextCentered(cr, c.x + kXs[4] * c.w, cy, time ? clockText(row.mostTimeLeft) : "-",
                         style(size, time ? kValue : kFaint, true));
  }

  if (pages <= 1) return;
  const double py = first + perPage * pitch + 0.3 * pitch;
  const double bw = 12 * u, bh = 1.3 * pitch;
  const double mid = c.x + c.w / 2;
  char label[32];
  std::snprintf(label, sizeof label, "%d/%d", g_page + 1, pages);
  ui::drawTextCentered(cr, mid, py + bh / 2, label, style(size, kLabel, true));
  ui::ButtonStyle arrow;
  arrow.fill = 0x1565c0;
  arrow.border = 0x42a5f5;
  arrow.fontSize = 4;
  arrow.radius = 2 * u;
  arrow.disabled = !live || g_page == 0;
  if (ui::button(ctx, {mid - 14 * u - bw, py, bw, bh}, "\u25c0", arrow)) --g_page;
  arrow.disabled = !live || g_page >= pages - 1;
  if (ui::button(ctx, {mid + 14 * u, py, bw, bh}, "\u25b6", arrow)) ++g_page;
}

// [SECTION] The page and its RESET question

ui::Rect resetButtonRect(const ui::Ctx& ctx) {
  const double u = ui::unitOf(ctx);
  return {ctx.width / 2 - 24 * u - 40 * u, ctx.height - 20 * u, 40 * u, 12 * u};
}

// The question over the dimmed page: CLEAR empties the statistics, CANCEL or a click elsewhere
// keeps them.
void drawQuestion(ui::Game& game, ui::Ctx& ctx, double u) {
  cairo_t* cr = ctx.cr;
  const double W = ctx.width, H = ctx.height;
  ui::dimBackground(ctx, 0x000000, 0.55);
  const double bw = std::min(W - 16 * u, 140 * u), bh = 54 * u;
  const ui::Rect box{(W - bw) / 2, (H - bh) / 2, bw, bh};
  ui::fillRoundedRect(cr, box, 4 * u, 0x1a1a2e, 0.97);
  ui::strokeRoundedRect(cr, box, 4 * u, 0.8 * u, kGold, 0.8);

  ui::TextStyle ask = style(6 * u, kValue, true);
  ask.maxWidth = bw - 10 * u;
  ui::drawTextCentered(cr, W / 2, box.y + 12 * u, i18n::tr("statistics.resetAsk"), ask);
  ui::TextStyle keeps = style(4 * u, kLabel, false);
  keeps.maxWidth = bw - 10 * u;
  ui::drawTextCentered(cr, W / 2, box.y + 22 * u, i18n::tr("statistics.resetKeeps"), keeps);

  const double w = (bw - 18 * u) / 2, h = 12 * u, y = box.y + bh - 18 * u;
  ui::ButtonStyle clear;
  clear.fill = 0xc62828;
  clear.border = 0xef5350;
  clear.fontSize = 5;
  if (ui::button(ctx, {box.x + 6 * u, y, w, h}, i18n::tr("statistics.resetYes"), clear)) {
    game.resetStats();
    g_asking = false;
    g_page = 0;
    ctx.focus.resetTo(resetButtonRect(ctx));
    return;
  }
  ui::ButtonStyle cancel;
  cancel.fill = 0x2e7d32;
  cancel.border = 0x4caf50;
  cancel.fontSize = 5;
  if (ui::button(ctx, {box.x + bw - 6 * u - w, y, w, h}, i18n::tr("statistics.resetNo"), cancel) ||
      ctx.takeAnyClick()) {
    g_asking = false;
    ctx.focus.resetTo(resetButtonRect(ctx));
  }
}

}  // namespace

ui::Rect statisticsButtonRect(const ui::Ctx& ctx) {
  const double u = ui::unitOf(ctx);
  return {ctx.width / 2 + 24 * u, ctx.height - 20 * u, 40 * u, 12 * u};
}

int statisticsPage() { return g_page; }

void openStatistics(ui::Game& game) {
  g_page = 0;
  g_asking = false;
  game.screen = ui::Game::Statistics;
}

void drawStatistics(ui::Game& game, ui::Ctx& ctx) {
  cairo_t* cr = ctx.cr;
  const double W = ctx.width, H = ctx.height;
  const double u = ui::unitOf(ctx);
  const Layout l = layoutFor(W, H, u);
  const store::Stats& s = game.stats;

  drawPageBackground(game, ctx);
  ui::shadowText(cr, 0.5 * W, (l.twoColumns ? 0.08 : 0.05) * H, i18n::tr("statistics.title"), 12 * u, kGold, 1,
                 true);

  drawTotals(cr, s, l.totals, l.rowPitch, u);
  const double levelsTop = drawHelps(cr, s, l.tables, l.tablePitch, u) + l.tablePitch;
  drawLevels(ctx, s, l.tables, levelsTop, l.tablePitch, u, !g_asking);

  // Escape closes the innermost layer: the question, and only then the page.
  const bool escape = ctx.in.hasKey(ui::key::kEscape);
  if (g_asking && escape) {
    g_asking = false;
    ctx.focus.resetTo(resetButtonRect(ctx));
  } else if (escape) {
    game.screen = ui::Game::Highscores;
    return;
  }
  if (g_asking) {
    drawQuestion(game, ctx, u);
    return;
  }
  ui::ButtonStyle reset;
  reset.fill = 0xc62828;
  reset.border = 0xef5350;
  reset.fontSize = 5;
  if (ui::button(ctx, resetButtonRect(ctx), i18n::tr("statistics.reset"), reset)) {
    g_asking = true;
    ctx.focus.resetTo(1);  // CANCEL: Return alone must not empty the statistics
    return;
  }
  if (ui::backButton(ctx)) game.screen = ui::Game::Highscores;
}

}  // namespace screens
