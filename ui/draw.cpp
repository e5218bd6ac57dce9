// Drawing primitives and single-line text on cairo, with the program's colour convention.
#include "ui/draw.h"

#include <pango/pangocairo.h>

#include <cmath>

namespace ui {

namespace {

// One layout serves every text call; it is rebuilt only when drawing moves to another context
// and its font only when family, applied size or weight/style change.
struct TextCache {
  PangoLayout* layout = nullptr;
  cairo_t* cr = nullptr;
  PangoFontDescription* desc = nullptr;
  std::string family;
  double px = -1;
  bool bold = false, italic = false;
  int tilted = -1;  // hinting mode last given to the layout's context: -1 none yet
};

TextCache& textCache() {
  static TextCache cache;
  return cache;
}

PangoLayout* layoutFor(cairo_t* cr, const std::string& text, const TextStyle& style, double scale) {
  TextCache& tc = textCache();
  if (!tc.layout || tc.cr != cr) {
    if (tc.layout) g_object_unref(tc.layout);
    tc.layout = pango_cairo_create_layout(cr);
    tc.cr = cr;
    tc.px = -1;  // forces the font onto the new layout
    tc.tilted = -1;
  } else {
    // The frame loop makes a new context every frame, and the allocator often hands back the
    // same address: the pointer alone cannot tell a new context with another transformation
    // from the old one. Updating is cheap when nothing changed.
    pango_cairo_update_layout(cr, tc.layout);
  }
  // Hinting snaps glyphs to the pixel grid, which a tilted line of text does not have; it only
  // makes every new angle run the font's hinting program again, each frame, for swaying labels.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const int tilted = (m.xy != 0 || m.yx != 0) ? 1 : 0;
  if (tilted != tc.tilted) {
    cairo_font_options_t* options = cairo_font_options_create();
    if (tilted) {
      cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
      cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    }
    pango_cairo_context_set_font_options(pango_layout_get_context(tc.layout), options);
    cairo_font_options_destroy(options);
    pango_layout_context_changed(tc.layout);
    tc.tilted = tilted;
  }
  const char* font = style.font ? style.font : "monospace";
  // Animated texts change size every frame; each exact size makes pango and fontconfig build and
  // keep font data of its own. Quarter pixels cannot be seen and keep the set of sizes bounded.
  const double px = std::round(style.size * scale * 4) / 4;
  if (!tc.desc || tc.px != px || tc.family != font || tc.bold != style.bold ||
      tc.italic != style.italic) {
    if (tc.desc) pango_font_description_free(tc.desc);
    tc.desc = pango_font_description_new();
    pango_font_description_set_family(tc.desc, font);
    pango_font_description_set_absolute_size(tc.desc, px * PANGO_SCALE);
    pango_font_description_set_weight(tc.desc, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(tc.desc, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    tc.family = font;
    tc.px = px;
    tc.bold = style.bold;
    tc.italic = style.italic;
    pango_layout_set_font_description(tc.layout, tc.desc);
  }
  pango_layout_set_text(tc.layout, text.data(), static_cast<int>(text.size()));
  return tc.layout;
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
  cairo_arc(cr, r.x + r.w - rad, r.y + rad, rad, -M_PI / 2, 0);
  cairo_arc(cr, r.x + r.w - rad, r.y + r.h - rad, rad, 0, M_PI / 2);
  cairo_arc(cr, r.x + rad, r.y + r.h - rad, rad, M_PI / 2, M_PI);
  cairo_arc(cr, r.x + rad, r.y + rad, rad, M_PI, 3 * M_PI / 2);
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
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);
}

void strokeCircle(cairo_t* cr, double cx, double cy, double r, double lineWidth, unsigned color,
                  double alpha) {
  setColor(cr, color, alpha);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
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

}  // namespace ui
