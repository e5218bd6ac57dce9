// Language choice, environment detection and text lookup over the constant catalogue.
#include "i18n/i18n.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "i18n/catalog.h"

namespace i18n {

namespace {

constexpr size_t kEnglish = 1;

// std::less<> lets tr() search with the caller's key without building a string of it.
using Lookup = std::map<std::string, std::string, std::less<>>;

struct State {
  size_t current = kEnglish;
  std::string code = i18n_data::kCatalogs[kEnglish].code;
  // One table per language, built on first use and kept: a text handed out by tr() must outlive
  // a change of language in the middle of the frame that drew it.
  Lookup lookups[i18n_data::kLanguageCount];
  // Keys that have no text, kept so tr() can hand out the key itself by reference.
  std::set<std::string, std::less<>> missing;
};

State& state() {
  static State s;
  return s;
}

const Lookup& currentLookup(State& s) {
  Lookup& lookup = s.lookups[s.current];
  if (lookup.empty()) {
    const i18n_data::Catalog& cat = i18n_data::kCatalogs[s.current];
    for (size_t i = 0; i < cat.count; ++i)
      lookup.insert_or_assign(cat.entries[i].key, cat.entries[i].text);
  }
  return lookup;
}

// Catalogue index of a code, compared exactly, or -1.
int catalogIndex(const std::string& code) {
  for (size_t i = 0; i < i18n_data::kLanguageCount; ++i) {
    if (code == i18n_data::kCatalogs[i].code) return static_cast<int>(i);
  }
  return -1;
}

// "de_DE.UTF-8" -> "de". Only ASCII is folded: locale names are ASCII, and the C library's
// tolower() would depend on the very locale we are trying to read.
std::string languagePart(const std::string& segment) {
  std::string out;
  for (char c : segment) {
    if (c == '-' || c == '.' || c == '@' || c == '_') break;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

}  // namespace

std::string detectSystemLanguage() {
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* raw = std::getenv(var);
    if (raw == nullptr || *raw == '\0') continue;
    const std::string value = raw;
    size_t start = 0;
    while (start <= value.size()) {
      size_t end = value.find(':', start);
      if (end == std::string::npos) end = value.size();
      const std::string code = languagePart(value.substr(start, end - start));
      if (!code.empty() && catalogIndex(code) >= 0) return code;
      start = end + 1;
    }
  }
  return "en";
}

const std::vector<Language>& languages() {
  static const std::vector<Language> list = [] {
    std::vector<Language> v;
    v.reserve(i18n_data::kLanguageCount);
    for (const i18n_data::Catalog& c : i18n_data::kCatalogs) {
      v.push_back({c.code, c.nativeName, c.englishName, c.rtl != 0});
    }
    return v;
  }();
  return list;
}

const std::string& currentLanguage() { return state().code; }

bool currentIsRtl() { return i18n_data::kCatalogs[state().current].rtl != 0; }

void setLanguage(const std::string& code) {
  State& s = state();
  const int index = catalogIndex(code.empty() ? detectSystemLanguage() : code);
  s.current = index >= 0 ? static_cast<size_t>(index) : kEnglish;
  s.code = i18n_data::kCatalogs[s.current].code;
}

const std::string& tr(std::string_view key) {
  State& s = state();
  const Lookup& lookup = currentLookup(s);
  if (const auto it = lookup.find(key); it != lookup.end()) return it->second;
  if (const auto it = s.missing.find(key); it != s.missing.end()) return *it;
  return *s.missing.emplace(key).first;
}

std::string tr(std::string_view key,
               std::initializer_list<std::pair<const char*, std::string>> pairs) {
  std::string text = tr(key);
  for (const auto& [name, value] : pairs) {
    if (name == nullptr) continue;
    const std::string pattern = std::string("{{") + name + "}}";
    // Searching on after the inserted value keeps a value that contains its own pattern from
    // being expanded again, which would otherwise never end.
    for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at)) {
      text.replace(at, pattern.size(), value);
      at += value.size();
    }
  }
  return text;
}

}  // namespace i18n
