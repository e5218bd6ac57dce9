// Pages of titled rules set to fill a band of the window: UTF-8 words and wide-script
// characters as the pieces a row may break before, rows wrapped and shrunk to their column, the
// sections split over one column or two, at the largest size that fits.
//
// [SECTION] Words
// [SECTION] Columns
#include "ui/text_layout.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ui/draw.h"

namespace ui {

namespace {

// Section titles stand at 6 units against the rules' 4.8; the advances are multiples of the sizes:
// after a title, after a rule, after a row that a rule wraps onto the next, between sections.
constexpr double kTitleToLine = 6 / 4.8;
// Rows stand 1.4 apart and sections 1.0: the help page holds 31 rules, and the roomier 1.5 and 1.2
// left its text under 10 px in a 640×480 window.
constexpr double kAfterTitle = 1.8;
constexpr double kAfterLine = 1.4;
constexpr double kAfterWrap = 1.3;
// A rule a little too wide for its column is drawn that little smaller rather than given a row
// of its own for a word.
constexpr double kSqueeze = 0.97;
constexpr double kBetweenSections = 1.0;

//-----------------------------------------------------------------------------
// [SECTION] Words
//-----------------------------------------------------------------------------

// Widths are measured once at a reference size and scaled: text width grows with the size, and
// the layout below checks the chosen size against real measurements before it is used.
constexpr double kReference = 100;

// A piece a row may break before: a word with the spaces before it, or one wide (CJK)
// character, which those scripts break between.
struct Piece {
  std::string text;
  bool spaceBefore = false;
  double width = 0;  // at the reference size, without the space
};

struct Rule {
  std::vector<Piece> pieces;
  double space = 0;  // width of one space at the reference size
};

// Code point of the UTF-8 sequence at s[i], and its length.
uint32_t codePoint(const std::string& s, size_t i, size_t* len) {
  const auto b = static_cast<unsigned char>(s[i]);
  int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  if (i + n > s.size()) n = 1;
  uint32_t cp = n == 1 ? b : b & (0x3F >> (n - 1));
  for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  *len = static_cast<size_t>(n);
  return cp;
}

bool isWide(uint32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
         (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6);
}

// Closing marks stay with what they close: no row starts with one.
bool closes(uint32_t cp) {
  return cp == 0x3001 || cp == 0x3002 || cp == 0xFF0C || cp == 0xFF1A || cp == 0xFF1B ||
         cp == 0xFF01 || cp == 0xFF1F || cp == 0xFF09 || cp == 0x300D || cp == 0x300F;
}

Rule splitRule(cairo_t* cr, const std::string& line, const ui::TextStyle& ref) {
  Rule r;
  double h = 0;
  ui::measureText(cr, " ", ref, &r.space, &h);
  // Leading spaces indent the rule (a hint under the rule it belongs to) and stay with its
  // first word.
  size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  std::string current = line.substr(0, i);
  bool pendingSpace = false;
  auto flush = [&] {
    if (current.empty()) return;
    r.pieces.push_back({current, pendingSpace && !r.pieces.empty(), 0});
    current.clear();
    pendingSpace = false;
  };
  while (i < line.size()) {
    size_t len = 1;
    const uint32_t cp = codePoint(line, i, &len);
    if (cp == ' ') {
      flush();
      pendingSpace = true;
    } else if (isWide(cp) && !closes(cp)) {
      if (!current.empty() && current.back() != ' ') flush();
      current.append(line, i, len);
    } else {
      current.append(line, i, len);
    }
    i += len;
    // A wide character is a piece of its own unless a closing mark follows it.
    if (isWide(cp) && i < line.size()) {
      size_t nlen = 1;
      const uint32_t next = codePoint(line, i, &nlen);
      if (!closes(next)) flush();
    }
  }
  flush();
  for (Piece& p : r.pieces) ui::measureText(cr, p.text, ref, &p.width, &h);
  return r;
}

// Rows of the rule at a width given in reference pixels; a rule only the squeeze too wide stays
// on one row.
std::vector<std::string> wrapRule(const Rule& r, double width) {
  double whole = 0;
  for (const Piece& p : r.pieces) whole += (p.spaceBefore ? r.space : 0) + p.width;
  std::vector<std::string> rows;
  std::string row;
  double used = 0;
  for (const Piece& p : r.pieces) {
    const double add = (row.empty() || !p.spaceBefore ? 0 : r.space) + p.width;
    if (!row.empty() && used + add > width && whole > width / kSqueeze) {
      rows.push_back(row);
      row = p.text;
      used = p.width;
      continue;
    }
    if (!row.empty() && p.spaceBefore) row += ' ';
    row += p.text;
    used += add;
  }
  if (!row.empty() || rows.empty()) rows.push_back(row);
  return rows;
}

double measured(cairo_t* cr, const std::string& text, double size, bool bold) {
  double w = 0, h = 0;
  ui::measureText(cr, text, ui::textStyle(size, 0xffffff, bold), &w, &h);
  return w;
}

// The largest size up to s at which the text's real width fits w. Hinting rounds glyph advances
// to whole pixels, so the width does not shrink in step with the size: step down until it fits.
double fittedSize(cairo_t* cr, const std::string& text, double s, double w, bool bold) {
  double width = measured(cr, text, s, bold);
  if (width <= w) return s;
  double size = s * w / width;
  for (int i = 0; i < 40 && (width = measured(cr, text, size, bold)) > w; ++i) size *= 0.995;
  return size;
}

struct RealRow {
  std::string text;
  double size;
};

// The rule's rows at size s as they really measure, each within w: a rule that fits on one row
// at no less than the squeeze of s is drawn that much smaller; otherwise it breaks wherever the
// next piece would overflow.
std::vector<RealRow> realRows(cairo_t* cr, const Rule& r, double s, double w) {
  std::string whole;
  for (const Piece& p : r.pieces) {
    if (!whole.empty() && p.spaceBefore) whole += ' ';
    whole += p.text;
  }
  const double one = fittedSize(cr, whole, s, w, false);
  if (one >= kSqueeze * s) return {{whole, one}};
  std::vector<RealRow> rows;
  std::string row;
  for (const Piece& p : r.pieces) {
    std::string longer = row;
    if (!longer.empty() && p.spaceBefore) longer += ' ';
    longer += p.text;
    if (!row.empty() && measured(cr, longer, s, false) > w) {
      rows.push_back({row, fittedSize(cr, row, s, w, false)});
      row = p.text;
      continue;
    }
    row = std::move(longer);
  }
  rows.push_back({row, fittedSize(cr, row, s, w, false)});
  return rows;
}

// The widest piece and the width of the whole rule on one row, in reference pixels.
double widestPiece(const Rule& r) {
  double w = 0;
  for (const Piece& p : r.pieces) w = std::max(w, p.width);
  return w;
}

//-----------------------------------------------------------------------------
// [SECTION] Columns
//-----------------------------------------------------------------------------

struct Measured {
  std::vector<TextSection> page;
  std::vector<std::vector<Rule>> rules;  // per section, per item
  std::vector<double> titleWidths;       // at the reference title size
  std::string sample;                    // every rule on one line
  double sampleWidth = 0;                // at the reference size
};

Measured measurePage(cairo_t* cr, std::vector<TextSection> page) {
  Measured m;
  m.page = std::move(page);
  ui::TextStyle ref;
  ref.size = kReference;
  ui::TextStyle title = ref;
  title.size = kReference * kTitleToLine;
  title.bold = true;
  for (const TextSection& s : m.page) {
    double w = 0, h = 0;
    ui::measureText(cr, s.title, title, &w, &h);
    m.titleWidths.push_back(w);
    std::vector<Rule> rules;
    for (const std::string& item : s.items) {
      rules.push_back(splitRule(cr, item, ref));
      m.sample += item;
    }
    m.rules.push_back(std::move(rules));
  }
  double h = 0;
  ui::measureText(cr, m.sample, ref, &m.sampleWidth, &h);
  return m;
}

// Reference widths to real ones at line size s. Hinting rounds each glyph's advance to whole
// pixels, so text at 16 px can come out 3 % wider than a sixth of its width at 100 px; the
// whole page measured at s carries that rounding.
double widthScale(cairo_t* cr, const Measured& m, double s) {
  ui::TextStyle st;
  st.size = s;
  double w = 0, h = 0;
  ui::measureText(cr, m.sample, st, &w, &h);
  return m.sampleWidth > 0 ? w / m.sampleWidth : s / kReference;
}

// Height of sections [from, to) at line size s (k its width scale) and column width w; −1 when a
// title or a word does not fit the width.
double columnHeight(const Measured& m, size_t from, size_t to, double s, double k, double w) {
  const double ts = kTitleToLine * s;
  double h = 0;
  for (size_t i = from; i < to; ++i) {
    if (m.titleWidths[i] * k * 1.05 > w) return -1;  // bold and larger: a margin for hinting
    h += kAfterTitle * ts;
    for (const Rule& r : m.rules[i]) {
      if (widestPiece(r) * k > w) return -1;
      const size_t rows = wrapRule(r, w / k).size();
      h += kAfterLine * s + static_cast<double>(rows - 1) * kAfterWrap * s;
    }
    if (i + 1 < to) h += kBetweenSections * s;
  }
  return h;
}

struct Plan {
  int columns = 1;
  size_t split = 0;  // first section of the second column
  double size = 0;
  double height = 0;  // from the top of the first title to the foot of the lowest row
};

// Text reaches about 0.6 of its size above and below its centre: the page's height is that
// much above the first title's centre and below the last row's, not the advance after it.
constexpr double kHalfRow = 0.62;

double pageHeight(double advances, double s) {
  return advances - (kAfterLine - kHalfRow) * s + kHalfRow * kTitleToLine * s;
}

// The tallest column of the best split at size s, or −1 when nothing fits the width.
Plan bestSplit(cairo_t* cr, const Measured& m, int columns, double s, double w) {
  Plan best{columns, m.page.size(), s, -1};
  const double k = widthScale(cr, m, s);
  if (columns == 1) {
    const double h = columnHeight(m, 0, m.page.size(), s, k, w);
    best.height = h < 0 ? -1 : pageHeight(h, s);
    return best;
  }
  for (size_t j = 1; j < m.page.size(); ++j) {
    const double a = columnHeight(m, 0, j, s, k, w);
    const double b = columnHeight(m, j, m.page.size(), s, k, w);
    if (a < 0 || b < 0) continue;
    const double h = std::max(a, b);
    if (best.height < 0 || pageHeight(h, s) < best.height) {
      best.split = j;
      best.height = pageHeight(h, s);
    }
  }
  return best;
}

// Two columns keep a gutter of 0.03·W: wide enough to tell them apart, narrow enough that the
// longer key rules of most languages stay on one row at 640×480.
double columnWidth(double W, int columns) { return columns == 1 ? 0.96 * W : 0.47 * W; }
double columnCentre(double W, int columns, int index) {
  return columns == 1 ? 0.5 * W : (index == 0 ? 0.25 * W : 0.75 * W);
}

// The largest size up to the given one at which the page fits the band, by bisection.
Plan largestPlan(cairo_t* cr, const Measured& m, int columns, double W, double band,
                 double largest) {
  const double w = columnWidth(W, columns);
  auto fits = [&](double s) {
    const Plan p = bestSplit(cr, m, columns, s, w);
    return p.height >= 0 && p.height <= band;
  };
  double lo = 1, hi = largest;
  if (fits(hi)) return bestSplit(cr, m, columns, hi, w);
  if (!fits(lo)) return bestSplit(cr, m, columns, lo, w);
  // A twentieth of a pixel is finer than the hinting can show.
  while (hi - lo > 0.05) {
    const double mid = 0.5 * (lo + hi);
    (fits(mid) ? lo : hi) = mid;
  }
  return bestSplit(cr, m, columns, lo, w);
}

// The rows at the plan's size as they really measure, centred in the band; the height they
// take is returned through *height.
PageLayout rowsFor(cairo_t* cr, const Measured& m, const Plan& p, double W, double top,
                   double band, double* height) {
  PageLayout out;
  out.columns = p.columns;
  out.lineSize = p.size;
  out.titleSize = kTitleToLine * p.size;
  out.columnWidth = columnWidth(W, p.columns);
  const double s = p.size, ts = out.titleSize, w = out.columnWidth;
  double tallest = 0;
  for (int c = 0; c < p.columns; ++c) {
    const size_t from = c == 0 ? 0 : p.split, to = c == 0 ? p.split : m.page.size();
    const double x = columnCentre(W, p.columns, c);
    double y = kHalfRow * ts, last = 0;
    for (size_t i = from; i < to; ++i) {
      out.rows.push_back({m.page[i].title, x, y, fittedSize(cr, m.page[i].title, ts, w, true),
                          true});
      y += kAfterTitle * ts;
      for (const Rule& r : m.rules[i]) {
        const std::vector<RealRow> rows = realRows(cr, r, s, w);
        for (size_t j = 0; j < rows.size(); ++j) {
          out.rows.push_back({rows[j].text, x, y, rows[j].size, false});
          last = y;
          y += j + 1 < rows.size() ? kAfterWrap * s : kAfterLine * s;
        }
      }
      if (i + 1 < to) y += kBetweenSections * s;
    }
    tallest = std::max(tallest, last + kHalfRow * s);
  }
  const double shift = top + std::max(0.0, (band - tallest) / 2);
  for (PageRow& r : out.rows) r.y += shift;
  *height = tallest;
  return out;
}

}  // namespace

PageLayout layOutPage(cairo_t* cr, std::vector<TextSection> sections, double W, double top,
                      double band, double largestLine, bool mayTwoColumns) {
  const Measured m = measurePage(cr, std::move(sections));
  Plan best = largestPlan(cr, m, 1, W, band, largestLine);
  if (mayTwoColumns) {
    const Plan two = largestPlan(cr, m, 2, W, band, largestLine);
    if (two.height >= 0 && two.size > best.size) best = two;
  }
  // The plan came from scaled widths; the real rows may break differently. Where they no
  // longer fit the band, or a row had to shrink beyond the squeeze, the page goes down a step.
  double height = 0;
  PageLayout l = rowsFor(cr, m, best, W, top, band, &height);
  for (int tries = 0; tries < 20; ++tries) {
    double smallest = best.size;
    for (const PageRow& r : l.rows)
      if (!r.title) smallest = std::min(smallest, r.size);
    if (height <= band && smallest >= kSqueeze * best.size * 0.999) break;
    const Plan smaller =
        bestSplit(cr, m, best.columns, best.size * 0.99, columnWidth(W, best.columns));
    if (smaller.height < 0) break;
    best = smaller;
    l = rowsFor(cr, m, best, W, top, band, &height);
  }
  return l;
}

}  // namespace ui
