// Every text of every language, and every language's own name, can be drawn in the game's
// "monospace" family with the installed fonts: pango finds a glyph for each character.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>

#include <gtest/gtest.h>

#include "i18n/catalog.h"

namespace {

// Pango keeps its font map until exit; handing it back lets the leak checker of the sanitizer build
// see only what this program itself forgot. Fontconfig's own caches are on the leak list: FcFini
// would assert while pango still holds fonts from them.
class ReleaseFonts : public ::testing::Environment {
 public:
  void TearDown() override { pango_cairo_font_map_set_default(nullptr); }
};
const auto* const g_releaseFonts = ::testing::AddGlobalTestEnvironment(new ReleaseFonts);

class Glyphs : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    cr_ = cairo_create(surface_);
    layout_ = pango_cairo_create_layout(cr_);
  }
  void TearDown() override {
    g_object_unref(layout_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }

  // Unknown glyphs when the text is laid out as the game lays out its texts.
  int unknownGlyphs(const char* text, bool bold) {
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, "monospace");
    pango_font_description_set_absolute_size(font, 24.0 * PANGO_SCALE);
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout_, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout_, text, -1);
    return pango_layout_get_unknown_glyphs_count(layout_);
  }

  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  PangoLayout* layout_ = nullptr;
};

TEST_F(Glyphs, EveryTextHasAGlyphForEachCharacter) {
  for (const i18n_data::Catalog& cat : i18n_data::kCatalogs) {
    for (size_t i = 0; i < cat.count; ++i) {
      for (bool bold : {false, true}) {
        EXPECT_EQ(unknownGlyphs(cat.entries[i].text, bold), 0)
            << cat.code << " " << cat.entries[i].key << (bold ? " bold" : "") << ": " << cat.entries[i].text;
      }
    }
  }
}

TEST_F(Glyphs, EveryLanguageNameHasAGlyphForEachCharacter) {
  // The settings screen lists each language under its own name.
  for (const i18n_data::Catalog& cat : i18n_data::kCatalogs) {
    for (bool bold : {false, true}) EXPECT_EQ(unknownGlyphs(cat.nativeName, bold), 0) << cat.code << ": " << cat.nativeName;
  }
}

TEST_F(Glyphs, MissingGlyphsAreCounted) {
  // A private-use character no installed font covers: proves the count above can fail.
  EXPECT_GT(unknownGlyphs("A\xF4\x8F\xBF\xBD" "B", false), 0);
}

}  // namespace
