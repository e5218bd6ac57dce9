// Small text helpers shared by the catalogue tests.
#include "tests/i18n/text_util.h"

#include <algorithm>

namespace i18ntest {

// Breaks a text into parts that can be compared: code points, placeholders, the text around them
// and digit runs. Listing and removing placeholders share one scanner, so both agree on what a
// placeholder is.
std::optional<std::u32string> decodeUtf8(const std::string& s) {
  std::u32string out;
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    size_t len;
    char32_t cp;
    char32_t min;
    if (b < 0x80) {
      len = 1, cp = b, min = 0;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4, cp = b & 0x07, min = 0x10000;
    } else {
      return std::nullopt;
    }
    // Keeps s[i + k] below inside the string when the text ends in mid-sequence.
    if (i + len > s.size()) return std::nullopt;
    for (size_t k = 1; k < len; ++k) {
      const unsigned char c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (c & 0x3F);
    }
    // min is the smallest value that needs len bytes: C0 80 decodes to 0, below 0x80, and is
    // refused.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    out += cp;
    i += len;
  }
  return out;
}

namespace {

template <typename F>
void forEachPlaceholder(const std::string& s, F&& f) {
  size_t at = 0;
  while ((at = s.find("{{", at)) != std::string::npos) {
    const size_t end = s.find("}}", at + 2);
    // An opening without a closing stays ordinary text.
    if (end == std::string::npos) return;
    f(at, end + 2 - at);
    // Matches never overlap: "{{{a}}}" gives "{{{a}}" and leaves "}".
    at = end + 2;
  }
}

}  // namespace

std::vector<std::string> placeholders(const std::string& s) {
  std::vector<std::string> out;
  forEachPlaceholder(s, [&](size_t at, size_t len) { out.push_back(s.substr(at, len)); });
  // Makes the result independent of word order.
  std::sort(out.begin(), out.end());
  return out;
}

std::string withoutPlaceholders(const std::string& s) {
  std::string out;
  size_t from = 0;
  forEachPlaceholder(s, [&](size_t at, size_t len) {
    out += s.substr(from, at - from);
    from = at + len;
  });
  // from is at most s.size(), where substr gives an empty string.
  return out + s.substr(from);
}

std::vector<std::string> numbers(const std::string& s) {
  std::vector<std::string> out;
  std::string run;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      run += c;
    } else if (!run.empty()) {
      out.push_back(run);
      run.clear();
    }
  }
  // Without this, "3/12" would lose its "12".
  if (!run.empty()) out.push_back(run);
  return out;
}

}  // namespace i18ntest
