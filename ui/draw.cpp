// Drawing primitives and single-line text on cairo, with the program's colour convention.
#include "ui/draw.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace ui {

namespace {

// [SECTION] Laid-out texts
//
// Screens are immediate-mode and draw the same few dozen texts every frame; laying each out
// again (itemising, shaping, font lookup) was most of a frame's allocations. Laid-out texts are
// kept in a small pool keyed by everything that decides their glyphs, and layouts share one pango
// context per kind of transformation, so a layout is only laid out again when its own context's
// matrix or font options really change.

// Hinting snaps glyphs to the pixel grid, which a tilted line of text does not have; it only
// makes every new angle run the font's hinting program again, each frame, for swaying labels.
// Unhinted glyphs do not depend on the angle either, so tilted text is laid out without it: the
// angle is applied when the layout is shown, and swaying labels keep their layouts.
struct TextContext {
  PangoContext* context = nullptr;
  // The surface whose font options were last merged in; every surface text is drawn on is an
  // image surface, so a new one at a recycled address brings the same options.
  cairo_surface_t* target = nullptr;
  cairo_font_options_t* surfaceOptions = nullptr;
};

struct LaidOutText {
  PangoLayout* layout = nullptr;
  std::size_t hash = 0;
  std::string text;
  std::string family;
  double px = -1;
  bool bold = false, italic = false, tilted = false;
  unsigned long lastUse = 0;
};

// Enough for the busiest page, settings with the language grid open, whose shrunk labels take two
// layouts each, with room for changing clocks and scores; 192 made that page lay out every frame.
constexpr std::size_t kLaidOutTexts = 384;

struct TextCache {
  TextContext straight, tilted;
  std::vector<LaidOutText> texts;
  unsigned long uses = 0;
};

TextCache& textCache() {
  static TextCache cache;
  return cache;
}

void mergeFontOptions(TextContext& tc, cairo_surface_t* target, bool tilted) {
  if (!tc.surfaceOptions) tc.surfaceOptions = cairo_font_options_create();
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_surface_get_font_options(target, options);
  const bool changed = !tc.context || !cairo_font_options_equal(options, tc.surfaceOptions);
  tc.target = target;
  if (changed) {
    cairo_font_options_destroy(tc.surfaceOptions);
    tc.surfaceOptions = cairo_font_options_copy(options);
    if (tilted) {
      cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
      cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    }
    if (!tc.context) tc.context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    pango_cairo_context_set_font_options(tc.context, options);
  }
  cairo_font_options_destroy(options);
}

// The context for text drawn on cr, brought up to date with cr's transformation and surface.
// Only a real change touches it: each change makes all of its layouts lay out again.
PangoContext* contextFor(cairo_t* cr, const cairo_matrix_t& m, bool tilted) {
  TextCache& cache = textCache();
  TextContext& tc = tilted ? cache.tilted : cache.straight;
  cairo_surface_t* target = cairo_get_target(cr);
  if (!tc.context || tc.target != target) mergeFontOptions(tc, target, tilted);
  PangoMatrix pm = PANGO_MATRIX_INIT;
  if (tilted) {
    // The lengths of the transformed unit vectors: the scale without the turn.
    pm.xx = std::hypot(m.xx, m.yx);
    pm.yy = std::hypot(m.xy, m.yy);
  } else {
    pm.xx = m.xx;
    pm.xy = m.xy;
    pm.yx = m.yx;
    pm.yy = m.yy;
  }
  const PangoMatrix* current = pango_context_get_matrix(tc.context);
  const PangoMatrix identity = PANGO_MATRIX_INIT;
  const PangoMatrix& now = current ? *current : identity;
  if (pm.xx != now.xx || pm.xy != now.xy || pm.yx != now.yx || pm.yy != now.yy)
    pango_context_set_matrix(tc.context, &pm);
  return tc.context;
}

PangoLayout* layoutFor(cairo_t* cr, const std::string& text, const TextStyle& style, double scale) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const bool tilted = m.xy != 0 || m.yx != 0;
  PangoContext* context = contextFor(cr, m, tilted);
  const char* font = style.font ? style.font : "monospace";
  // Animated texts change size every frame; each exact size makes pango and fontconfig build and
  // keep font data of its own. Quarter pixels cannot be seen and keep the set of sizes bounded.
  const double px = std::round(style.size * scale * 4) / 4;
  const std::size_t hash = std::hash<std::string>{}(text);

  TextCache& cache = textCache();
  ++cache.uses;
  LaidOutText* oldest = nullptr;
  for (LaidOutText& t : cache.texts) {
    if (t.hash == hash && t.px == px && t.tilted == tilted && t.bold == style.bold &&
        t.italic == style.italic && t.text == text && t.family == font) {
      t.lastUse = cache.uses;
      return t.layout;
    }
    if (!oldest || t.lastUse < oldest->lastUse) oldest = &t;
  }
  LaidOutText* slot = oldest;
  if (cache.texts.size() < kLaidOutTexts) {
    if (cache.texts.empty()) cache.texts.reserve(kLaidOutTexts);
    slot = &cache.texts.emplace_back();
  }
  if (slot->layout) g_object_unref(slot->layout);
  slot->layout = pango_layout_new(context);
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, font);
  pango_font_description_set_absolute_size(desc, px * PANGO_SCALE);
  pango_font_description_set_weight(desc, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(slot->layout, desc);
  pango_font_description_free(desc);
  pango_layout_set_text(slot->layout, text.data(), static_cast<int>(text.size()));
  slot->hash = hash;
  slot->text = text;
  slot->family = font;
  slot->px = px;
  slot->bold = style.bold;
  slot->italic = style.italic;
  slot->tilted = tilted;
  slot->lastUse = cache.uses;
  return slot->layout;
}

// The layout at its shrink-to-fit scale, with its logical size in whole pixels.
PangoLayout* fittedLayout(cairo_t* cr, const std::string& text, const TextStyle& style, int* w,
                          int* h) {
  double scale = 1;
  if (style.maxWidth > 0) {
    int w1 = 0;
    pango_layout_get_pixel_size(layoutFor(cr, text, style, 1), &w1, nullptr);
    if (w1 > style.maxWidth && w1 > 0) scale = std::max(style.maxWidth / w1, style.minScale);
  }
  PangoLayout* layout = layoutFor(cr, text, style, scale);
  pango_layout_get_pixel_size(layout, w, h);
  return layout;
}

void showAt(cairo_t* cr, PangoLayout* layout, double left, double top, const TextStyle& style) {
  setColor(cr, style.color, style.alpha);
  cairo_move_to(cr, left, top);
  pango_cairo_show_layout(cr, layout);
}

}  // namespace

TextStyle textStyle(double size, unsigned color, bool bold, int align) {
  TextStyle st;
  st.size = size;
  st.bold = bold;
  st.color = color;
  st.align = align;
  return st;
}

void setColor(cairo_t* cr, unsigned color, double alpha) {
  cairo_set_source_rgba(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                        (color & 0xFF) / 255.0, alpha);
}

void fillRect(cairo_t* cr, const Rect& r, unsigned color, double alpha) {
  setColor(cr, color, alpha);
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_fill(cr);
}

void roundedRectPath(cairo_t* cr, const Rect& r, double radius) {
  double rad = std::min(std::min(r.w, r.h) / 2, radius);
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.x + r.w - rad, r.y + rad, rad, -std::numbers::pi / 2, 0);
  cairo_arc(cr, r.x + r.w - rad, r.y + r.h - rad, rad, 0, std::numbers::pi / 2);
  cairo_arc(cr, r.x + rad, r.y + r.h - rad, rad, std::numbers::pi / 2, std::numbers::pi);
  cairo_arc(cr, r.x + rad, r.y + rad, rad, std::numbers::pi, 3 * std::numbers::pi / 2);
  cairo_close_path(cr);
}

void fillRoundedRect(cairo_t* cr, const Rect& r, double radius, unsigned color, double alpha) {
  roundedRectPath(cr, r, radius);
  setColor(cr, color, alpha);
  cairo_fill(cr);
}

void strokeRoundedRect(cairo_t* cr, const Rect& r, double radius, double lineWidth, unsigned color,
                       double alpha) {
  roundedRectPath(cr, r, radius);
  setColor(cr, color, alpha);
  cairo_set_line_width(cr, lineWidth);
  cairo_stroke(cr);
}

void fillCircle(cairo_t* cr, double cx, double cy, double r, unsigned color, double alpha) {
  setColor(cr, color, alpha);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * std::numbers::pi);
  cairo_fill(cr);
}

void strokeCircle(cairo_t* cr, double cx, double cy, double r, double lineWidth, unsigned color,
                  double alpha) {
  setColor(cr, color, alpha);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * std::numbers::pi);
  cairo_set_line_width(cr, lineWidth);
  cairo_stroke(cr);
}

void drawLine(cairo_t* cr, double x1, double y1, double x2, double y2, double lineWidth,
              unsigned color, double alpha) {
  setColor(cr, color, alpha);
  cairo_set_line_width(cr, lineWidth);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_stroke(cr);
}

void measureText(cairo_t* cr, const std::string& text, const TextStyle& style, double* w, double* h) {
  int iw = 0, ih = 0;
  fittedLayout(cr, text, style, &iw, &ih);
  *w = iw;
  *h = ih;
}

void drawText(cairo_t* cr, double x, double y, const std::string& text, const TextStyle& style) {
  if (text.empty()) return;
  int w = 0, h = 0;
  PangoLayout* layout = fittedLayout(cr, text, style, &w, &h);
  double left = style.align == 1 ? x - w / 2.0 : style.align == 2 ? x - w : x;
  showAt(cr, layout, left, y, style);
}

void drawTextCentered(cairo_t* cr, double cx, double cy, const std::string& text,
                      const TextStyle& style) {
  if (text.empty()) return;
  int w = 0, h = 0;
  PangoLayout* layout = fittedLayout(cr, text, style, &w, &h);
  showAt(cr, layout, cx - w / 2.0, cy - h / 2.0, style);
}

Rect textInkBounds(cairo_t* cr, double cx, double cy, const std::string& text,
                   const TextStyle& style) {
  if (text.empty()) return {cx, cy, 0, 0};
  int w = 0, h = 0;
  PangoLayout* layout = fittedLayout(cr, text, style, &w, &h);
  PangoRectangle ink;
  pango_layout_get_pixel_extents(layout, &ink, nullptr);
  double left = cx - w / 2.0, top = cy - h / 2.0;
  return {left + ink.x, top + ink.y, double(ink.width), double(ink.height)};
}

unsigned rainbow(double t, double s) {
  double hue = std::fmod(40 * t, 360.0);
  if (hue < 0) hue += 360;
  if (hue >= 360) hue = 0;
  double hp = hue / 60;
  double x = s * (1 - std::fabs(std::fmod(hp, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(hp)) {
    case 0: r = s, g = x; break;
    case 1: r = x, g = s; break;
    case 2: g = s, b = x; break;
    case 3: g = x, b = s; break;
    case 4: r = x, b = s; break;
    default: r = s, b = x; break;
  }
  double m = 1 - s;
  auto ch = [m](double v) {
    v = std::clamp(v + m, 0.0, 1.0);
    return static_cast<unsigned>(v * 255);
  };
  return (ch(r) << 16) | (ch(g) << 8) | ch(b);
}

}  // namespace ui
