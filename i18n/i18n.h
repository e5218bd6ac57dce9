// Languages, detection of the user's language and text lookup with placeholders.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace i18n {

struct Language {
  std::string code;
  std::string nativeName;
  std::string englishName;
  bool rtl = false;
};

// The first catalogue code named by LANGUAGE, LC_ALL, LC_MESSAGES or LANG, else "en".
std::string detectSystemLanguage();

// The twenty languages in catalogue order.
const std::vector<Language>& languages();

const std::string& currentLanguage();
bool currentIsRtl();

// An empty code asks the environment; a code no catalogue has exactly (case counts) selects English.
void setLanguage(const std::string& code);

// The text of the key in the current language, or the key itself when there is none. Screens look
// texts up every frame, so the lookup copies nothing; the text stays valid until the program ends,
// across language changes too.
const std::string& tr(std::string_view key);

// tr(key) with every "{{name}}" replaced by its value, pair by pair in order.
std::string tr(std::string_view key,
               std::initializer_list<std::pair<const char*, std::string>> pairs);

}  // namespace i18n
