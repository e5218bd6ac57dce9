// Small text helpers shared by the catalogue tests: UTF-8 decoding and placeholder extraction.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace i18ntest {

// The code points of a UTF-8 text, or nothing when the bytes are not well-formed UTF-8
// (overlong forms, surrogates and values past U+10FFFF count as malformed).
std::optional<std::u32string> decodeUtf8(const std::string& s);

// Every "{{...}}" in the text, sorted, duplicates kept.
std::vector<std::string> placeholders(const std::string& s);

// The text with every "{{...}}" removed.
std::string withoutPlaceholders(const std::string& s);

// Every maximal run of ASCII digits, in order of appearance.
std::vector<std::string> numbers(const std::string& s);

}  // namespace i18ntest
