// The table of catalogues: German first, English second, then the other eighteen.
#include "i18n/catalog.h"

namespace i18n_data {

// Rows pair each language's code and names with its text table, and a row's index identifies the
// language everywhere: setLanguage() finds it by comparing codes, and the lookup cache and
// languages() follow the same order. English must stay at index 1, where i18n.cpp's kEnglish
// expects the default and the fallback. Detection cuts a locale at its separator and lower-cases
// it before comparing, so "zh_CN.UTF-8" becomes "zh" and selects index 18.
const Catalog kCatalogs[kLanguageCount] = {
    {"de", "Deutsch", "German", 0, kEntries_de, kEntryCount},
    {"en", "English", "English", 0, kEntries_en, kEntryCount},
    {"fr", "Français", "French", 0, kEntries_fr, kEntryCount},
    {"es", "Español", "Spanish", 0, kEntries_es, kEntryCount},
    {"it", "Italiano", "Italian", 0, kEntries_it, kEntryCount},
    {"pt", "Português", "Portuguese", 0, kEntries_pt, kEntryCount},
    {"nl", "Nederlands", "Dutch", 0, kEntries_nl, kEntryCount},
    {"pl", "Polski", "Polish", 0, kEntries_pl, kEntryCount},
    {"cs", "Čeština", "Czech", 0, kEntries_cs, kEntryCount},
    {"hu", "Magyar", "Hungarian", 0, kEntries_hu, kEntryCount},
    {"ro", "Română", "Romanian", 0, kEntries_ro, kEntryCount},
    {"sv", "Svenska", "Swedish", 0, kEntries_sv, kEntryCount},
    {"da", "Dansk", "Danish", 0, kEntries_da, kEntryCount},
    {"fi", "Suomi", "Finnish", 0, kEntries_fi, kEntryCount},
    {"el", "Ελληνικά", "Greek", 0, kEntries_el, kEntryCount},
    {"tr", "Türkçe", "Turkish", 0, kEntries_tr, kEntryCount},
    {"ru", "Русский", "Russian", 0, kEntries_ru, kEntryCount},
    {"ja", "日本語", "Japanese", 0, kEntries_ja, kEntryCount},
    {"zh", "中文", "Chinese (Simplified)", 0, kEntries_zh, kEntryCount},
    {"ko", "한국어", "Korean", 0, kEntries_ko, kEntryCount},
};

}  // namespace i18n_data
