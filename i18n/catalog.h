// The text catalogue: twenty languages, each a table of key and text pairs sorted by key.
#pragma once

#include <cstddef>

namespace i18n_data {

// Constant text tables for the language code, which picks a language by its index in kCatalogs and
// copies its entries into a map on first lookup, so a repeated key keeps its last text.
struct Entry {
  const char* key;
  const char* text;
};

struct Catalog {
  // Detection folds locale names to lower case and compares exactly, so a code with capitals would
  // never be detected.
  const char* code;
  const char* nativeName;
  const char* englishName;
  int rtl;
  const Entry* entries;
  size_t count;
};

constexpr size_t kLanguageCount = 20;
// Shared by every table: a shorter initializer leaves null keys at the end, which cannot become
// map strings.
constexpr size_t kEntryCount = 164;

// The order matters: index 1 must stay English, the default and fallback.
extern const Catalog kCatalogs[kLanguageCount];

extern const Entry kEntries_de[kEntryCount];
extern const Entry kEntries_en[kEntryCount];
extern const Entry kEntries_fr[kEntryCount];
extern const Entry kEntries_es[kEntryCount];
extern const Entry kEntries_it[kEntryCount];
extern const Entry kEntries_pt[kEntryCount];
extern const Entry kEntries_nl[kEntryCount];
extern const Entry kEntries_pl[kEntryCount];
extern const Entry kEntries_cs[kEntryCount];
extern const Entry kEntries_hu[kEntryCount];
extern const Entry kEntries_ro[kEntryCount];
extern const Entry kEntries_sv[kEntryCount];
extern const Entry kEntries_da[kEntryCount];
extern const Entry kEntries_fi[kEntryCount];
extern const Entry kEntries_el[kEntryCount];
extern const Entry kEntries_tr[kEntryCount];
extern const Entry kEntries_ru[kEntryCount];
extern const Entry kEntries_ja[kEntryCount];
extern const Entry kEntries_zh[kEntryCount];
extern const Entry kEntries_ko[kEntryCount];

}  // namespace i18n_data
