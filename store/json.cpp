// The JSON library: document value, parser, compact writer and atomic file writes.
#include "store/json.h"

#include <fcntl.h>
#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace doc {

const Value kNull;

// [SECTION] Value

// Children are dismantled through an explicit list rather than by recursion, so even a tree that a
// caller nested by hand far beyond kMaxDepth cannot overflow the stack on its way out. Leaves and
// flat containers (almost every value) never touch the list, and an empty list allocates nothing.
Value::~Value() {
  if (items.empty() && members.empty()) return;
  std::vector<Value> pending;
  auto adoptGrandchildren = [&pending](Value& v) {
    for (Value& c : v.items)
      if (!c.items.empty() || !c.members.empty()) pending.push_back(std::move(c));
    for (auto& [key, c] : v.members)
      if (!c.items.empty() || !c.members.empty()) pending.push_back(std::move(c));
  };
  adoptGrandchildren(*this);
  while (!pending.empty()) {
    Value v = std::move(pending.back());
    pending.pop_back();
    adoptGrandchildren(v);
  }
}

const Value& Value::operator[](const std::string& key) const {
  if (kind != Object) return kNull;
  auto it = members.find(key);
  return it == members.end() ? kNull : it->second;
}

const Value& Value::operator[](size_t index) const {
  if (kind != Array || index >= items.size()) return kNull;
  return items[index];
}

size_t Value::size() const {
  if (kind == Array) return items.size();
  if (kind == Object) return members.size();
  return 0;
}

bool Value::has(const std::string& key) const {
  return kind == Object && members.count(key) != 0;
}

int Value::asInt(int def) const {
  if (kind != Number || std::isnan(number)) return def;
  double r = std::floor(number + 0.5);
  // Compare in double before converting: an out-of-range conversion is undefined.
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(r);
}

// [SECTION] Parser

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;  // a stray byte in a \u escape counts as 0 rather than failing the file
}

void appendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

struct Parser {
  const std::string& text;
  size_t pos = 0;
  bool ok = true;
  int depth = 0;

  bool atEnd() const { return pos >= text.size(); }
  void skipSpace() {
    while (!atEnd() && isSpace(text[pos])) ++pos;
  }
  void fail() { ok = false; }

  unsigned readHex4(size_t at) const {
    unsigned u = 0;
    for (size_t i = 0; i < 4; ++i) u = (u << 4) | static_cast<unsigned>(hexDigit(text[at + i]));
    return u;
  }

  std::string parseString() {
    std::string out;
    skipSpace();
    if (atEnd() || text[pos] != '"') {
      fail();
      return out;
    }
    ++pos;
    while (true) {
      if (atEnd()) {
        fail();
        return out;
      }
      char c = text[pos++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (atEnd()) {
        fail();
        return out;
      }
      char e = text[pos++];
      switch (e) {
        case '"': case '\\': case '/': out += e; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          if (text.size() - pos < 4) {
            fail();
            return out;
          }
          unsigned u = readHex4(pos);
          pos += 4;
          if (u >= 0xD800 && u <= 0xDBFF && text.size() - pos >= 6 && text[pos] == '\\' &&
              text[pos + 1] == 'u') {
            unsigned l = readHex4(pos + 2);
            if (l >= 0xDC00 && l <= 0xDFFF) {
              pos += 6;
              appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (l - 0xDC00));
              break;
            }
          }
          appendUtf8(out, u);
          break;
        }
        default:
          fail();
          return out;
      }
    }
  }

  bool literal(const char* word) {
    size_t n = std::char_traits<char>::length(word);
    if (text.compare(pos, n, word) != 0) return false;
    pos += n;
    return true;
  }

  // Each level of arrays and objects recurses once; the limit keeps a damaged file from
  // exhausting the stack.
  bool enter() {
    if (++depth > kMaxDepth) {
      fail();
      return false;
    }
    return true;
  }

  Value parseArray() {
    Value v;
    v.kind = Value::Array;
    ++pos;  // '['
    skipSpace();
    if (!atEnd() && text[pos] == ']') {
      ++pos;
      return v;
    }
    while (ok) {
      v.items.push_back(parseValue());
      skipSpace();
      if (atEnd()) {
        fail();
        break;
      }
      if (text[pos] == ',') {
        ++pos;
        continue;
      }
      if (text[pos] == ']') {
        ++pos;
        break;
      }
      fail();
    }
    return v;
  }

  Value parseObject() {
    Value v;
    v.kind = Value::Object;
    ++pos;  // '{'
    skipSpace();
    if (!atEnd() && text[pos] == '}') {
      ++pos;
      return v;
    }
    while (ok) {
      std::string key = parseString();
      if (!ok) break;
      skipSpace();
      if (atEnd() || text[pos] != ':') {
        fail();
        break;
      }
      ++pos;
      Value member = parseValue();
      if (!ok) break;
      v.members.insert_or_assign(std::move(key), std::move(member));
      skipSpace();
      if (!atEnd() && text[pos] == ',') {
        ++pos;
        continue;
      }
      if (!atEnd() && text[pos] == '}') {
        ++pos;
        break;
      }
      fail();
    }
    return v;
  }

  Value parseNumber() {
    Value v;
    // strtod would skip vertical tab and form feed itself; they are no whitespace here.
    char c = text[pos];
    if (c == '\v' || c == '\f') {
      fail();
      return v;
    }
    // The text's terminating zero stops strtod at the end of the string. The C locale keeps the
    // decimal point a point whatever locale a library may set for the process.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    const char* start = text.c_str() + pos;
    char* end = nullptr;
    double d = strtod_l(start, &end, cLocale);
    if (end == start) {
      fail();
      return v;
    }
    pos += static_cast<size_t>(end - start);
    v.kind = Value::Number;
    v.number = d;
    return v;
  }

  Value parseValue() {
    Value v;
    skipSpace();
    if (atEnd()) {
      fail();
      return v;
    }
    switch (text[pos]) {
      case '"':
        v.kind = Value::String;
        v.text = parseString();
        return v;
      case '[':
      case '{': {
        if (!enter()) return v;
        v = text[pos] == '[' ? parseArray() : parseObject();
        --depth;
        return v;
      }
      case 't':
      case 'f':
      case 'n':
        if (literal("true")) {
          v.kind = Value::Bool;
          v.boolean = true;
        } else if (literal("false")) {
          v.kind = Value::Bool;
        } else if (!literal("null")) {
          fail();
        }
        return v;
      default:
        return parseNumber();
    }
  }
};

}  // namespace

Value parse(const std::string& text) {
  Parser p{text};
  Value v = p.parseValue();
  if (!p.ok) return Value();
  return v;
}

bool parseFile(const std::string& path, Value* out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string text;
  char buf[8192];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  bool readOk = !std::ferror(f);
  std::fclose(f);
  if (!readOk) return false;
  Value v = parse(text);
  if (v.kind == Value::Null) return false;
  *out = std::move(v);
  return true;
}

// [SECTION] Writer

namespace {

void dumpNumber(std::string& out, double x) {
  char buf[40];
  if (!std::isfinite(x)) {
    // printf would give "inf" or "nan", which no reader takes back; null reads as a missing value.
    out += "null";
    return;
  }
  // to_chars formats as printf's %lld and %.17g do in the C locale, whatever the process's locale.
  std::to_chars_result r;
  if (std::floor(x) == x && std::fabs(x) < 1e15)
    r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(x));
  else
    r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 17);
  out.append(buf, r.ptr);
}

void dumpString(std::string& out, const std::string& s) {
  out += '"';
  for (char c : s) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// False for a tree nested deeper than the parser accepts: what cannot be read back is not written.
bool dumpValue(std::string& out, const Value& v, int depth) {
  switch (v.kind) {
    case Value::Null: out += "null"; return true;
    case Value::Bool: out += v.boolean ? "true" : "false"; return true;
    case Value::Number: dumpNumber(out, v.number); return true;
    case Value::String: dumpString(out, v.text); return true;
    case Value::Array: {
      if (depth >= kMaxDepth) return false;
      out += '[';
      bool first = true;
      for (const Value& item : v.items) {
        if (!first) out += ',';
        first = false;
        if (!dumpValue(out, item, depth + 1)) return false;
      }
      out += ']';
      return true;
    }
    case Value::Object: {
      if (depth >= kMaxDepth) return false;
      out += '{';
      bool first = true;
      for (const auto& [key, member] : v.members) {
        if (!first) out += ',';
        first = false;
        dumpString(out, key);
        out += ':';
        if (!dumpValue(out, member, depth + 1)) return false;
      }
      out += '}';
      return true;
    }
  }
  out += "null";  // a kind outside the enumeration
  return true;
}

bool dumpTo(std::string& out, const Value& v) {
  out.clear();
  if (dumpValue(out, v, 0)) return true;
  out.clear();
  return false;
}

bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable. Best effort: by now the new file has replaced the old one, so
// a failure here is no reason to report the write as failed.
void syncFolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string Value::dump() const {
  std::string out;
  dumpTo(out, *this);
  return out;
}

bool writeFileAtomic(const std::string& path, const Value& v, Durability durability) {
  std::string data;
  if (!dumpTo(data, v)) return false;
  return writeTextAtomic(path, data, durability);
}

bool writeTextAtomic(const std::string& path, const std::string& data, Durability durability) {
  const std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = writeAll(fd, data);
  if (ok && durability == Durability::Synced) ok = ::fsync(fd) == 0;
  // close can be where a delayed write error surfaces.
  if (::close(fd) != 0) ok = false;
  // rename replaces the target in one step: at every moment either the old or the new file exists.
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (durability == Durability::Synced) syncFolderOf(path);
  return true;
}

Value number(double x) {
  Value v;
  v.kind = Value::Number;
  v.number = x;
  return v;
}

Value boolean(bool b) {
  Value v;
  v.kind = Value::Bool;
  v.boolean = b;
  return v;
}

Value string(const std::string& s) {
  Value v;
  v.kind = Value::String;
  v.text = s;
  return v;
}

Value array() {
  Value v;
  v.kind = Value::Array;
  return v;
}

Value object() {
  Value v;
  v.kind = Value::Object;
  return v;
}

}  // namespace doc
