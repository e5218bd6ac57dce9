// Build tool: fills the desktop entry and the software-centre listing with texts from the catalogue.
//
// Usage: fill_translations <template> <output>
//
// The template is copied line by line; a line whose first non-blank text is a directive is
// replaced, keeping its indentation:
//   @entry Key key        desktop entry: "Key=<English>", then "Key[locale]=<text>" per language
//   @element name key     XML: "<name>English</name>", then one xml:lang element per language
//   @languages            XML: one "<lang>locale</lang>" per language of the catalogue
// A translation equal to the English text is left out, so the English line stands for it.
// An unknown key or directive fails the build, so a renamed catalogue key cannot slip through.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "i18n/catalog.h"

namespace {

const char* lookup(const i18n_data::Catalog& catalog, const std::string& key) {
  for (size_t i = 0; i < catalog.count; ++i) {
    if (key == catalog.entries[i].key) return catalog.entries[i].text;
  }
  return nullptr;
}

const i18n_data::Catalog& english() {
  for (const i18n_data::Catalog& c : i18n_data::kCatalogs) {
    if (std::strcmp(c.code, "en") == 0) return c;
  }
  return i18n_data::kCatalogs[0];
}

// Desktop files and AppStream both name Simplified Chinese by its country; a bare "zh" would
// also be shown to readers of Traditional Chinese.
std::string locale(const char* code) {
  if (std::strcmp(code, "zh") == 0) return "zh_CN";
  return code;
}

// Desktop entry values escape backslash and control characters; a catalogue text has none of
// the latter, but a stray one must not break the file.
std::string desktopValue(const std::string& text) {
  std::string out;
  for (char ch : text) {
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += ch;
    }
  }
  return out;
}

std::string xmlText(const std::string& text) {
  std::string out;
  for (char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += ch;
    }
  }
  return out;
}

// Writes the lines of one directive; false when the directive or its key is unknown.
bool expand(const std::string& indent, const std::string& directive, std::ostream& out) {
  std::istringstream words(directive);
  std::string verb, name, key;
  words >> verb >> name >> key;

  if (verb == "@languages") {
    for (const i18n_data::Catalog& c : i18n_data::kCatalogs) {
      out << indent << "<lang>" << locale(c.code) << "</lang>\n";
    }
    return true;
  }
  if ((verb != "@entry" && verb != "@element") || name.empty() || key.empty()) return false;

  const char* base = lookup(english(), key);
  if (!base) return false;
  const bool desktop = verb == "@entry";
  if (desktop) {
    out << indent << name << '=' << desktopValue(base) << '\n';
  } else {
    out << indent << '<' << name << '>' << xmlText(base) << "</" << name << ">\n";
  }
  for (const i18n_data::Catalog& c : i18n_data::kCatalogs) {
    const char* text = lookup(c, key);
    if (!text) return false;
    if (&c == &english() || std::strcmp(text, base) == 0) continue;
    if (desktop) {
      out << indent << name << '[' << locale(c.code) << "]=" << desktopValue(text) << '\n';
    } else {
      out << indent << '<' << name << " xml:lang=\"" << locale(c.code) << "\">" << xmlText(text)
          << "</" << name << ">\n";
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <template> <output>\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  std::ostringstream out;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] != '@') {
      out << line << '\n';
      continue;
    }
    if (!expand(line.substr(0, start), line.substr(start), out)) {
      std::fprintf(stderr, "%s:%d: unknown directive or catalogue key: %s\n", argv[1], number,
                   line.c_str() + start);
      return 1;
    }
  }
  // Written only once complete, so a failed run leaves no half file for the next build to trust.
  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file << out.str();
  file.close();
  if (!file) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}
