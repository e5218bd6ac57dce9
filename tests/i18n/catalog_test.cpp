// The catalogue: its twenty records, identical sorted key sets, and texts that keep what the
// screens rely on (placeholders, prices, symbols, capitals, well-formed UTF-8).
#include "i18n/catalog.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <iterator>
#include <locale.h>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/i18n/text_util.h"

namespace {

using i18n_data::Catalog;
using i18n_data::kCatalogs;
using i18n_data::kEntryCount;
using i18n_data::kLanguageCount;

const Catalog& english() { return kCatalogs[1]; }

// Calls f(catalogue, entry index) for every text of every language.
template <typename F>
void forEachText(F&& f) {
  for (const Catalog& cat : kCatalogs) {
    for (size_t i = 0; i < cat.count; ++i) f(cat, i);
  }
}

std::string textOf(const Catalog& cat, const char* key) {
  for (size_t i = 0; i < cat.count; ++i) {
    if (std::strcmp(cat.entries[i].key, key) == 0) return cat.entries[i].text;
  }
  return {};
}

std::string where(const Catalog& cat, size_t i) {
  return std::string(cat.code) + " " + cat.entries[i].key + " = \"" + cat.entries[i].text + "\"";
}

TEST(Catalog, TwentyRecordsInOrder) {
  struct Expected {
    const char* code;
    const char* nativeName;
    const char* englishName;
  } const expected[] = {
      {"de", "Deutsch", "German"},       {"en", "English", "English"},
      {"fr", "Français", "French"},      {"es", "Español", "Spanish"},
      {"it", "Italiano", "Italian"},     {"pt", "Português", "Portuguese"},
      {"nl", "Nederlands", "Dutch"},     {"pl", "Polski", "Polish"},
      {"cs", "Čeština", "Czech"},        {"hu", "Magyar", "Hungarian"},
      {"ro", "Română", "Romanian"},      {"sv", "Svenska", "Swedish"},
      {"da", "Dansk", "Danish"},         {"fi", "Suomi", "Finnish"},
      {"el", "Ελληνικά", "Greek"},       {"tr", "Türkçe", "Turkish"},
      {"ru", "Русский", "Russian"},      {"ja", "日本語", "Japanese"},
      {"zh", "中文", "Chinese (Simplified)"}, {"ko", "한국어", "Korean"},
  };
  static_assert(std::size(expected) == kLanguageCount);
  for (size_t i = 0; i < kLanguageCount; ++i) {
    const Catalog& cat = kCatalogs[i];
    EXPECT_STREQ(cat.code, expected[i].code) << i;
    EXPECT_STREQ(cat.nativeName, expected[i].nativeName) << i;
    EXPECT_STREQ(cat.englishName, expected[i].englishName) << i;
    EXPECT_EQ(cat.rtl, 0) << cat.code;
    EXPECT_NE(cat.entries, nullptr) << cat.code;
    EXPECT_EQ(cat.count, kEntryCount) << cat.code;
  }
  // Each record must point at its own language's table, not a neighbour's copy.
  for (size_t i = 0; i < kLanguageCount; ++i) {
    for (size_t j = i + 1; j < kLanguageCount; ++j) {
      EXPECT_NE(kCatalogs[i].entries, kCatalogs[j].entries) << kCatalogs[i].code << " " << kCatalogs[j].code;
    }
  }
}

TEST(Catalog, SameKeysInBytewiseOrder) {
  for (const Catalog& cat : kCatalogs) {
    ASSERT_EQ(cat.count, kEntryCount) << cat.code;
    for (size_t i = 0; i < cat.count; ++i) {
      ASSERT_NE(cat.entries[i].key, nullptr) << cat.code << " #" << i;
      ASSERT_NE(cat.entries[i].text, nullptr) << cat.code << " " << cat.entries[i].key;
      EXPECT_STREQ(cat.entries[i].key, english().entries[i].key) << cat.code << " #" << i;
      // strcmp compares as unsigned char, which is the bytewise order tables are kept in.
      if (i > 0) {
        EXPECT_LT(std::strcmp(cat.entries[i - 1].key, cat.entries[i].key), 0) << where(cat, i);
      }
    }
  }
}

TEST(Catalog, PlaceholdersAsTheKeysPromise) {
  // The screens fill exactly these; any other English text must have none.
  const std::map<std::string, std::vector<std::string>> expected = {
      {"highscores.dateFormat", {"{{d}}", "{{m}}", "{{y}}"}},
      {"hud.levelFormat", {"{{a}}", "{{b}}", "{{c}}"}},
      {"hud.movesFormat", {"{{a}}", "{{b}}", "{{c}}"}},
      {"trophies.continueFormat", {"{{a}}"}},
      {"trophies.levelShortFormat", {"{{a}}"}},
      {"trophies.maxLevelFormat", {"{{a}}"}},
      {"won.inMovesFormat", {"{{a}}"}},
      {"won.levelFormat", {"{{a}}"}},
      {"won.pointsFormat", {"{{a}}"}},
  };
  for (size_t i = 0; i < kEntryCount; ++i) {
    const auto it = expected.find(english().entries[i].key);
    const std::vector<std::string> want = it == expected.end() ? std::vector<std::string>{} : it->second;
    EXPECT_EQ(i18ntest::placeholders(english().entries[i].text), want) << where(english(), i);
  }
  forEachText([](const Catalog& cat, size_t i) {
    const std::string text = cat.entries[i].text;
    EXPECT_EQ(i18ntest::placeholders(text), i18ntest::placeholders(english().entries[i].text)) << where(cat, i);
    // A mangled placeholder such as "{a}" or "{{ a }}" would be drawn literally.
    const std::string rest = i18ntest::withoutPlaceholders(text);
    EXPECT_EQ(rest.find_first_of("{}"), std::string::npos) << where(cat, i);
  });
}

TEST(Catalog, TextsAreRealText) {
  forEachText([](const Catalog& cat, size_t i) {
    const std::string key = cat.entries[i].key, text = cat.entries[i].text;
    EXPECT_NE(text, key) << where(cat, i);
    if (text.empty()) {
      ADD_FAILURE() << "empty: " << where(cat, i);
      return;
    }
    EXPECT_TRUE(i18ntest::decodeUtf8(text).has_value()) << where(cat, i);
    // Texts are single lines, and the screens centre them, so a stray edge space would shift one.
    EXPECT_EQ(text.find_first_of("\n\r\t"), std::string::npos) << where(cat, i);
    if (key == "help.special.dynamiteHint") {
      // The two leading spaces indent the line under the dynamite entry it explains.
      EXPECT_EQ(text.rfind("  ", 0), 0u) << where(cat, i);
      EXPECT_NE(text[2], ' ') << where(cat, i);
    } else {
      EXPECT_NE(text.front(), ' ') << where(cat, i);
    }
    EXPECT_NE(text.back(), ' ') << where(cat, i);
  });
}

// A button that does something else says something else: UNDO once read as the word every BACK
// button shows.
TEST(Catalog, ButtonsThatDoDifferentThingsReadDifferently) {
  const char* const buttons[] = {"common.back",   "hud.undo",      "hud.retry",   "hud.hint",
                                 "hud.time",      "hud.water",     "hud.auto",    "menu.continue",
                                 "menu.newGame",  "menu.records",  "menu.trophies", "menu.help",
                                 "won.nextLevel", "won.restart",   "pause.quit",  "gameover.backToStart"};
  for (const Catalog& cat : kCatalogs)
    for (size_t i = 0; i < std::size(buttons); ++i)
      for (size_t j = i + 1; j < std::size(buttons); ++j)
        EXPECT_NE(textOf(cat, buttons[i]), textOf(cat, buttons[j]))
            << cat.code << ": " << buttons[i] << " and " << buttons[j];
}

TEST(Catalog, CopyrightAndCreditsNameTheDevelopers) {
  for (const Catalog& cat : kCatalogs) {
    EXPECT_EQ(textOf(cat, "menu.copyright"), "© 2026 Mirelto developers") << cat.code;
    const std::string credits = textOf(cat, "menu.credits");
    EXPECT_NE(credits.find("Mirelto developers"), std::string::npos) << cat.code << " " << credits;
  }
  EXPECT_EQ(textOf(kCatalogs[0], "menu.credits"), "by Mirelto developers");
  EXPECT_EQ(textOf(kCatalogs[1], "menu.credits"), "by Mirelto developers");
}

TEST(Catalog, CostTextsNameTheHelpPrices) {
  // The prices the help actions charge; +10s buys ten seconds, which the time text names twice.
  const std::map<std::string, std::vector<std::string>> prices = {
      {"help.cost.undo", {"50"}},          {"help.cost.hint", {"250"}},
      {"help.cost.retry", {"100"}},        {"help.cost.time", {"10", "10", "500"}},
      {"help.cost.water", {"250"}},        {"help.cost.auto", {"1000"}},
  };
  for (const Catalog& cat : kCatalogs) {
    for (const auto& [key, want] : prices) {
      std::vector<std::string> got = i18ntest::numbers(textOf(cat, key.c_str()));
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, want) << cat.code << " " << key << " = \"" << textOf(cat, key.c_str()) << '"';
    }
  }
}

TEST(Catalog, TranslationsKeepNumbersArrowsAndSigns) {
  const char* const signs[] = {"→", "·", "=", "+", "/", "#", "%"};
  auto count = [](const std::string& text, const std::string& sign) {
    size_t n = 0;
    for (size_t at = text.find(sign); at != std::string::npos; at = text.find(sign, at + sign.size())) ++n;
    return n;
  };
  forEachText([&](const Catalog& cat, size_t i) {
    const std::string text = cat.entries[i].text, en = english().entries[i].text;
    std::vector<std::string> got = i18ntest::numbers(text), want = i18ntest::numbers(en);
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << where(cat, i);
    // A short date's separators are the language's own.
    if (std::string(cat.entries[i].key) == "highscores.dateFormat") return;
    for (const char* sign : signs) EXPECT_EQ(count(text, sign), count(en, sign)) << sign << " in " << where(cat, i);
  });
}

TEST(Catalog, CapitalsWhereEnglishHasCapitals) {
  // Classify code points without touching the process locale; C.UTF-8 is built into glibc.
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  ASSERT_NE(utf8, static_cast<locale_t>(0));
  auto letters = [&](const std::string& s, bool* anyLower, bool* anyUpper) {
    *anyLower = *anyUpper = false;
    const auto cps = i18ntest::decodeUtf8(i18ntest::withoutPlaceholders(s));
    if (!cps) return;
    for (char32_t c : *cps) {
      *anyLower |= iswlower_l(static_cast<wint_t>(c), utf8) != 0;
      *anyUpper |= iswupper_l(static_cast<wint_t>(c), utf8) != 0;
    }
  };
  size_t capitalised = 0;
  for (size_t i = 0; i < kEntryCount; ++i) {
    bool lower, upper;
    letters(english().entries[i].text, &lower, &upper);
    if (lower || !upper) continue;
    ++capitalised;
    for (const Catalog& cat : kCatalogs) {
      letters(cat.entries[i].text, &lower, &upper);
      EXPECT_FALSE(lower) << where(cat, i);
    }
  }
  // Titles and buttons: a classifier that saw no capitals at all would make this test vacuous.
  EXPECT_GT(capitalised, 30u);
  freelocale(utf8);
}

}  // namespace
