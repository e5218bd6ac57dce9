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

// A style whose ink keeps within maxWidth, not only its advance: the ink of bold capitals and of
// letters from a fallback font reaches past the advance the text is fitted by.
ui::TextStyle fittedByInk(cairo_t* cr, const std::string& text, ui::TextStyle st, double maxWidth) {
  st.maxWidth = maxWidth;
  const double ink = ui::textInkBounds(cr, 0, 0, text, st).w;
  if (ink > maxWidth) st.maxWidth = maxWidth * maxWidth / ink;
  return st;
}

// One line of the totals: its label on the left, its value on the right.
struct TotalLine {
  double top = 0, cy = 0;
  std::string label, value;
  double labelX = 0, valueX = 0;
  ui::TextStyle labelStyle, valueStyle;
};

// Calls f(line) for each of the sixteen lines as placed in the column: the one place they are laid
// out, for drawing them and for measuring where their ink reaches.
template <typename F>
void forEachTotal(cairo_t* cr, const store::Stats& s, const Column& c, double pitch, double u, F f) {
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
    TotalLine t;
    t.top = c.y + i * pitch;
    t.cy = t.top + pitch / 2;
    t.value = lines[i].value;
    t.valueStyle = ui::textStyle(size, i == 6 ? kGold : kValue, true, 2);
    t.valueX = c.x + c.w;
    double vw = 0, vh = 0;
    ui::measureText(cr, t.value, t.valueStyle, &vw, &vh);
    // The label gives way to the value: long words shrink rather than run into the number.
    const double indent = lines[i].indent ? 4 * u : 0;
    t.label = i18n::tr(lines[i].key);
    t.labelX = c.x + indent;
    ui::TextStyle label = ui::textStyle(lines[i].indent ? 0.9 * size : size, kLabel, !lines[i].indent);
    label.minScale = 0.5;
    t.labelStyle = fittedByInk(cr, t.label, label, c.w - indent - vw - 5 * u);
    f(t);
  }
}

void drawTotals(cairo_t* cr, const store::Stats& s, const Column& c, double pitch, double u) {
  int i = 0;
  forEachTotal(cr, s, c, pitch, u, [&](const TotalLine& t) {
    if (i++ % 2 == 0) ui::fillRect(cr, {c.x - u, t.top, c.w + 2 * u, pitch}, 0xffffff, 0.03);
    textAt(cr, t.valueX, t.cy, t.value, t.valueStyle);
    textAt(cr, t.labelX, t.cy, t.label, t.labelStyle);
  });
}

// [SECTION] Tables

// A table's columns: centres and widths as fractions of the column's width.
struct TableColumn {
  double x, w;
  const char* key;  // the header, none when null
};

constexpr TableColumn kHelpCols[3] = {
    {0.18, 0.36, nullptr}, {0.62, 0.22, "statistics.bought"}, {0.86, 0.22, "statistics.spent"}};
// The two bests have the longest headers but take two lines; the counts' headers are single
// words of up to ten letters, and need nearly as much room.
constexpr TableColumn kLevelCols[5] = {{0.08, 0.16, "highscores.level"},
                                       {0.255, 0.19, "statistics.played"},
                                       {0.445, 0.19, "statistics.wonColumn"},
                                       {0.65, 0.22, "statistics.fewestMoves"},
                                       {0.88, 0.24, "statistics.mostTime"}};

// One header: a line, or two split at a space when one line would have to shrink. Shrunk to half
// its size, "FEWEST MOVES" still ran into its neighbour in a small window and in long words.
struct HeaderCell {
  std::string lines[2];
  int count = 0;
  double cx = 0;
  ui::TextStyle st;
};

struct Header {
  HeaderCell cells[5];
  int n = 0;
  double y = 0, h = 0;  // h: one pitch, or more when a header takes two lines
};

HeaderCell headerCell(cairo_t* cr, const std::string& text, double cx, double maxWidth, double u) {
  HeaderCell cell;
  cell.cx = cx;
  cell.st = ui::textStyle(3.6 * u, kGold, true);
  double w = 0, h = 0;
  ui::measureText(cr, text, cell.st, &w, &h);
  // Each header keeps to its own column: what still does not fit on its lines shrinks.
  cell.st.maxWidth = maxWidth;
  cell.st.minScale = 0.5;
  cell.lines[0] = text;
  cell.count = 1;
  if (w <= maxWidth) return cell;
  // The space that leaves the longer of the two lines shortest.
  double best = w;
  for (size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1)) {
    double w1 = 0, w2 = 0;
    ui::measureText(cr, text.substr(0, at), ui::textStyle(3.6 * u, kGold, true), &w1, &h);
    ui::measureText(cr, text.substr(at + 1), ui::textStyle(3.6 * u, kGold, true), &w2, &h);
    if (std::max(w1, w2) < best) {
      best = std::max(w1, w2);
      cell.lines[0] = text.substr(0, at);
      cell.lines[1] = text.substr(at + 1);
      cell.count = 2;
    }
  }
  // Both lines in one size: the one that must shrink most sets it.
  const ui::TextStyle first = fittedByInk(cr, cell.lines[0], cell.st, maxWidth);
  cell.st = first;
  if (cell.count == 2) {
    const ui::TextStyle second = fittedByInk(cr, cell.lines[1], cell.st, maxWidth);
    if (second.maxWidth < first.maxWidth) cell.st = second;
  }
  return cell;
}

Header layoutHeader(cairo_t* cr, const Column& c, double y, double pitch, const TableColumn* cols, int n,
                    double u) {
  Header hd;
  hd.y = y;
  hd.h = pitch;
  for (int i = 0; i < n; ++i) {
    if (!cols[i].key) continue;
    // Two units of the column's width stay clear between two headers: the ink of bold capitals
    // reaches a little past the width the text is fitted to.
    hd.cells[hd.n] = headerCell(cr, i18n::tr(cols[i].key), c.x + cols[i].x * c.w, cols[i].w * c.w - 2 * u, u);
    if (hd.cells[hd.n].count == 2) hd.h = 1.8 * pitch;
    ++hd.n;
  }
  return hd;
}

// Calls f(text, cx, cy, style) for each line of the header, where it is drawn.
template <typename F>
void forEachHeaderLine(const Header& hd, double pitch, F f) {
  for (int i = 0; i < hd.n; ++i) {
    const HeaderCell& cell = hd.cells[i];
    for (int k = 0; k < cell.count; ++k) {
      const double offset = cell.count == 2 ? (k == 0 ? -0.42 : 0.42) * pitch : 0;
      f(cell.lines[k], cell.cx, hd.y + hd.h / 2 + offset, cell.st);
    }
  }
}

// The header in gold over a thin gold rule; returns the top of the first row.
double drawHeader(cairo_t* cr, const Header& hd, const Column& c, double pitch, double u) {
  forEachHeaderLine(hd, pitch, [cr](const std::string& text, double cx, double cy, const ui::TextStyle& st) {
    ui::drawTextCentered(cr, cx, cy, text, st);
  });
  ui::fillRect(cr, {c.x, hd.y + hd.h - 0.5 * u, c.w, 0.5 * u}, kGold, 0.31);
  return hd.y + hd.h;
}

// The helps' table lies at the top of the tables' column, the levels' one row below its end.
Header helpsHeader(cairo_t* cr, const Layout& l, double u) {
  return layoutHeader(cr, l.tables, l.tables.y, l.tablePitch, kHelpCols, 3, u);
}

double levelsTop(const Header& helps, double pitch) { return helps.y + helps.h + (store::kHelpCount + 1) * pitch; }

void drawHelps(cairo_t* cr, const store::Stats& s, const Column& c, const Header& hd, double pitch, double u) {
  static constexpr const char* kNames[store::kHelpCount] = {"hud.undo", "hud.hint", "hud.retry",
                                                           "hud.time", "hud.water", "hud.auto"};
  double y = drawHeader(cr, hd, c, pitch, u);
  const double size = std::min(4 * u, 0.7 * pitch);
  for (int h = 0; h < store::kHelpCount; ++h, y += pitch) {
    if (h % 2 == 0) ui::fillRect(cr, {c.x, y, c.w, pitch}, 0xffffff, 0.03);
    ui::TextStyle name = ui::textStyle(size, kLabel, true);
    name.maxWidth = 0.45 * c.w;
    textAt(cr, c.x + u, y + pitch / 2, i18n::tr(kNames[h]), name);
    ui::drawTextCentered(cr, c.x + kHelpCols[1].x * c.w, y + pitch / 2, count(s.helps[h].bought),
                         ui::textStyle(size, kValue, true));
    ui::drawTextCentered(cr, c.x + kHelpCols[2].x * c.w, y + pitch / 2, count(s.helps[h].points),
                         ui::textStyle(size, kGold, true));
  }
}

// How many level rows fit from the first row's top, with the pager below them.
int levelRowsFitting(const Column& c, double first, double pitch) {
  return std::max(1, static_cast<int>((c.y + c.h - first - 1.6 * pitch) / pitch));
}

// The rows of one page, and below them the pager when one page cannot hold them all. live is false
// while the RESET question covers the page.
void drawLevels(ui::Ctx& ctx, const store::Stats& s, const Column& c, double top, double pitch, double u,
                bool live) {
  cairo_t* cr = ctx.cr;
  double kXs[5];
  for (int i = 0; i < 5; ++i) kXs[i] = kLevelCols[i].x;
  const double first = drawHeader(cr, layoutHeader(cr, c, top, pitch, kLevelCols, 5, u), c, pitch, u);
  const int perPage = levelRowsFitting(c, first, pitch);
  const int rows = static_cast<int>(s.levels.size());
  const int pages = std::max(1, (rows + perPage - 1) / perPage);
  g_page = std::clamp(g_page, 0, pages - 1);
  const double size = std::min(4 * u, 0.7 * pitch);

  if (rows == 0) {
    for (int i = 0; i < 5; ++i)
      ui::drawTextCentered(cr, c.x + kXs[i] * c.w, first + pitch / 2, "-", ui::textStyle(size, kFaint, true));
  }
  for (int i = 0; i < perPage; ++i) {
    const int k = g_page * perPage + i;
    if (k >= rows) break;
    const store::LevelFigures& row = s.levels[static_cast<size_t>(k)];
    const double y = first + i * pitch;
    const double cy = y + pitch / 2;
    if (i % 2 == 0) ui::fillRect(cr, {c.x, y, c.w, pitch}, 0xffffff, 0.03);
    ui::drawTextCentered(cr, c.x + kXs[0] * c.w, cy, count(row.level), ui::textStyle(size, kGold, true));
    ui::drawTextCentered(cr, c.x + kXs[1] * c.w, cy, count(row.played), ui::textStyle(size, kValue, true));
    ui::drawTextCentered(cr, c.x + kXs[2] * c.w, cy, count(row.won), ui::textStyle(size, kValue, true));
    const bool best = row.fewestMoves >= 0;
    ui::drawTextCentered(cr, c.x + kXs[3] * c.w, cy, best ? count(row.fewestMoves) : "-",
                         ui::textStyle(size, best ? kValue : kFaint, true));
    const bool time = row.mostTimeLeft >= 0;
    ui::drawTextCentered(cr, c.x + kXs[4] * c.w, cy, time ? clockText(row.mostTimeLeft) : "-",
                         ui::textStyle(size, time ? kValue : kFaint, true));
  }

  if (pages <= 1) return;
  const double py = first + perPage * pitch + 0.3 * pitch;
  const double bw = 12 * u, bh = 1.3 * pitch;
  const double mid = c.x + c.w / 2;
  char label[32];
  std::snprintf(label, sizeof label, "%d/%d", g_page + 1, pages);
  ui::drawTextCentered(cr, mid, py + bh / 2, label, ui::textStyle(size, kLabel, true));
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

  ui::TextStyle ask = ui::textStyle(6 * u, kValue, true);
  ask.maxWidth = bw - 10 * u;
  ui::drawTextCentered(cr, W / 2, box.y + 12 * u, i18n::tr("statistics.resetAsk"), ask);
  ui::TextStyle keeps = ui::textStyle(4 * u, kLabel, false);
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

std::vector<ui::Rect> statisticsTextInk(cairo_t* cr, double W, double H, const store::Stats& s) {
  const double u = std::min(W, H) / 160;
  const Layout l = layoutFor(W, H, u);
  std::vector<ui::Rect> out;
  // A text anchored at one edge is centred on its advance.
  auto inkAt = [cr](double x, double cy, const std::string& text, const ui::TextStyle& st) {
    double w = 0, h = 0;
    ui::measureText(cr, text, st, &w, &h);
    const double left = st.align == 2 ? x - w : x;
    return ui::textInkBounds(cr, left + w / 2, cy, text, st);
  };
  forEachTotal(cr, s, l.totals, l.rowPitch, u, [&](const TotalLine& t) {
    out.push_back(inkAt(t.labelX, t.cy, t.label, t.labelStyle));
    out.push_back(inkAt(t.valueX, t.cy, t.value, t.valueStyle));
  });
  const Header helps = helpsHeader(cr, l, u);
  const Header levels = layoutHeader(cr, l.tables, levelsTop(helps, l.tablePitch), l.tablePitch, kLevelCols, 5, u);
  for (const Header* hd : {&helps, &levels})
    forEachHeaderLine(*hd, l.tablePitch, [&](const std::string& text, double cx, double cy, const ui::TextStyle& st) {
      out.push_back(ui::textInkBounds(cr, cx, cy, text, st));
    });
  return out;
}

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
  const Header helps = helpsHeader(cr, l, u);
  drawHelps(cr, s, l.tables, helps, l.tablePitch, u);
  drawLevels(ctx, s, l.tables, levelsTop(helps, l.tablePitch), l.tablePitch, u, !g_asking);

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
