// Language detection from the environment, language choice and lookup with placeholders.
#include "i18n/i18n.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "i18n/catalog.h"

namespace {

const char* const kLocaleVars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Clears the four locale variables for a test and puts the caller's values back afterwards.
class LocaleEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    for (size_t i = 0; i < std::size(kLocaleVars); ++i) {
      const char* v = std::getenv(kLocaleVars[i]);
      saved_[i] = v ? std::optional<std::string>(v) : std::nullopt;
      unsetenv(kLocaleVars[i]);
    }
  }
  void TearDown() override {
    for (size_t i = 0; i < std::size(kLocaleVars); ++i) {
      if (saved_[i]) {
        setenv(kLocaleVars[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kLocaleVars[i]);
      }
    }
    i18n::setLanguage("en");
  }
  // nullptr leaves a variable unset.
  static void set(const char* language, const char* lcAll, const char* lcMessages, const char* lang) {
    const char* values[] = {language, lcAll, lcMessages, lang};
    for (size_t i = 0; i < std::size(kLocaleVars); ++i) {
      if (values[i]) {
        setenv(kLocaleVars[i], values[i], 1);
      } else {
        unsetenv(kLocaleVars[i]);
      }
    }
  }

 private:
  std::optional<std::string> saved_[std::size(kLocaleVars)];
};

using Detect = LocaleEnv;

TEST_F(Detect, EnvironmentCases) {
  struct Case {
    const char *language, *lcAll, *lcMessages, *lang;
    const char* expected;
  } const cases[] = {
      {nullptr, nullptr, nullptr, nullptr, "en"},
      {"fr:de", nullptr, nullptr, nullptr, "fr"},
      {"xx:es_ES", nullptr, nullptr, nullptr, "es"},
      {"::da", nullptr, nullptr, nullptr, "da"},             // empty segments are skipped
      {":", nullptr, nullptr, "C", "en"},
      {"", nullptr, nullptr, "ru_RU.UTF-8", "ru"},           // empty variables are skipped
      {nullptr, "POSIX", nullptr, "sv_SE.UTF-8", "sv"},
      {nullptr, "C.UTF-8", nullptr, "tr_TR", "tr"},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", "de"},
      {nullptr, nullptr, nullptr, "pt_BR", "pt"},
      {nullptr, nullptr, nullptr, "zh-Hans", "zh"},
      {nullptr, nullptr, nullptr, "nl_NL@euro", "nl"},
      {nullptr, nullptr, nullptr, "el.UTF-8", "el"},
      {nullptr, nullptr, nullptr, "FI_fi", "fi"},            // the language part is folded to lower case
      {nullptr, nullptr, nullptr, "ca_ES@valencia", "en"},   // no catalogue
      {nullptr, nullptr, nullptr, "english", "en"},          // a name, not a code
      {nullptr, nullptr, nullptr, "_de", "en"},              // nothing before the separator
      {nullptr, nullptr, "ja_JP.UTF-8", "de_DE.UTF-8", "ja"},  // LC_MESSAGES before LANG
      {nullptr, "it_IT", "ja_JP", "de_DE", "it"},            // LC_ALL before both
      {"ko", "it_IT", "ja_JP", "de_DE", "ko"},               // LANGUAGE first of all
      {"xx:yy", "POSIX", "cs_CZ", nullptr, "cs"},            // nothing in LANGUAGE or LC_ALL
  };
  for (const Case& c : cases) {
    set(c.language, c.lcAll, c.lcMessages, c.lang);
    EXPECT_EQ(i18n::detectSystemLanguage(), c.expected)
        << "LANGUAGE=" << (c.language ? c.language : "(unset)") << " LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)")
        << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "(unset)") << " LANG=" << (c.lang ? c.lang : "(unset)");
  }
}

using Choice = LocaleEnv;

TEST_F(Choice, CodesAreComparedExactly) {
  set(nullptr, nullptr, nullptr, "ko_KR.UTF-8");
  struct Case {
    const char* code;
    const char* expected;
  } const cases[] = {
      {"", "ko"},     // empty asks the environment
      {"de", "de"},   {"ja", "ja"},
      {"DE", "en"},   // wrong case
      {"de_DE", "en"},  // setLanguage does not parse locale names
      {" de", "en"},  {"xx", "en"},
      {"en", "en"},
  };
  for (const Case& c : cases) {
    i18n::setLanguage("fr");  // start from a language that no case expects
    i18n::setLanguage(c.code);
    EXPECT_EQ(i18n::currentLanguage(), c.expected) << '"' << c.code << '"';
    EXPECT_FALSE(i18n::currentIsRtl()) << c.code;
  }
}

TEST_F(Choice, LookupFollowsTheCurrentLanguage) {
  for (const i18n_data::Catalog& cat : i18n_data::kCatalogs) {
    i18n::setLanguage(cat.code);
    ASSERT_EQ(i18n::currentLanguage(), cat.code);
    for (size_t i = 0; i < cat.count; ++i) EXPECT_EQ(i18n::tr(cat.entries[i].key), cat.entries[i].text) << cat.code;
  }
  // A text fetched earlier is a copy and keeps its language.
  i18n::setLanguage("de");
  const std::string back = i18n::tr("common.back");
  i18n::setLanguage("en");
  EXPECT_EQ(back, "ZURÜCK");
  EXPECT_EQ(i18n::tr("common.back"), "BACK");
}

TEST(FreshStart, EnglishBeforeAnyChoice) {
  // Must run in a fresh process: other tests in this one have already chosen languages.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const bool ok = i18n::currentLanguage() == "en" && i18n::tr("hud.undo") == "UNDO" &&
                        i18n::tr("won.levelFormat", {{"a", "3"}}) == "LEVEL 3";
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Languages, TwentyInCatalogueOrder) {
  const std::vector<i18n::Language>& langs = i18n::languages();
  ASSERT_EQ(langs.size(), i18n_data::kLanguageCount);
  EXPECT_EQ(langs[0].code, "de");
  EXPECT_EQ(langs[0].nativeName, "Deutsch");
  EXPECT_EQ(langs[0].englishName, "German");
  for (size_t i = 0; i < langs.size(); ++i) {
    const i18n_data::Catalog& cat = i18n_data::kCatalogs[i];
    EXPECT_EQ(langs[i].code, cat.code);
    EXPECT_EQ(langs[i].nativeName, cat.nativeName);
    EXPECT_EQ(langs[i].englishName, cat.englishName);
    EXPECT_EQ(langs[i].rtl, cat.rtl != 0);
  }
  EXPECT_EQ(&i18n::languages(), &langs);  // built once; the settings screen keeps the reference
}

TEST(Lookup, Placeholders) {
  i18n::setLanguage("en");
  // A key that no catalogue has comes back as itself, which lets a test write its own template.
  struct Case {
    const char* key;
    std::initializer_list<std::pair<const char*, std::string>> pairs;
    const char* expected;
  } const cases[] = {
      {"no.such.key", {}, "no.such.key"},
      {"", {}, ""},
      {"hud.movesFormat", {{"a", "12"}, {"b", "3"}, {"c", "9"}}, "Moves 12 (3/9)"},
      {"hud.levelFormat", {{"c", "9"}, {"a", "4"}, {"b", "1"}}, "Level 4 1/9"},  // pair order is free
      {"hud.levelFormat", {{"a", "5"}}, "Level 5 {{b}}/{{c}}"},                  // missing pairs
      {"won.pointsFormat", {{"x", "1"}, {"a", "70"}}, "70 points"},              // unknown name
      {"won.pointsFormat", {{nullptr, "1"}, {"a", "70"}}, "70 points"},          // no name at all
      {"{{a}}-{{a}}-{{a}}", {{"a", "7"}}, "7-7-7"},                              // repeated
      {"{{a}}{{a}}", {{"a", ""}}, ""},
      {"{{{a}}}", {{"a", "x"}}, "{x}"},
      {"trophies.levelShortFormat", {{"a", "{{a}}"}}, "Lv {{a}}"},              // refers to itself
      {"{{a}}-{{a}}", {{"a", "{{a}}{{a}}"}}, "{{a}}{{a}}-{{a}}{{a}}"},
      {"{{a}}", {{"a", "{{b}}"}, {"b", "B"}}, "B"},                             // later pairs see it
      {"{{a}}{{b}}", {{"a", "A"}, {"b", "{{a}}"}}, "A{{a}}"},                   // earlier ones do not
      {"{{a}}", {{"a", "1"}, {"a", "2"}}, "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(i18n::tr(c.key, c.pairs), c.expected) << '"' << c.key << '"';

  i18n::setLanguage("de");
  EXPECT_EQ(i18n::tr("hud.movesFormat", {{"a", "12"}, {"b", "3"}, {"c", "9"}}), "Züge 12 (3/9)");
  EXPECT_EQ(i18n::tr("no.such.key"), "no.such.key");
  i18n::setLanguage("en");
}

}  // namespace
