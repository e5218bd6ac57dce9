// A small JSON library: one plain document value, a parser, a compact writer and atomic file writes.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace doc {

// Every kind of payload sits side by side; only the one matching `kind` is meaningful.
struct Value {
  enum Kind : int { Null = 0, Bool = 1, Number = 2, String = 3, Array = 4, Object = 5 };

  Kind kind = Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Value> items;
  std::map<std::string, Value> members;  // ascending bytewise key order

  Value() = default;
  Value(const Value&) = default;
  Value(Value&&) noexcept = default;
  Value& operator=(const Value&) = default;
  Value& operator=(Value&&) noexcept = default;
  // Not recursive: a tree nested by hand however deep is taken apart without growing the stack.
  ~Value();

  // Lookups that find nothing return kNull, so they chain without checks.
  const Value& operator[](const std::string& key) const;
  const Value& operator[](size_t index) const;
  size_t size() const;
  bool has(const std::string& key) const;
  // floor(number + 0.5) clamped to the int range; NaN and non-numbers give def.
  int asInt(int def) const;
  // Compact text, keys sorted. Empty for a tree nested deeper than kMaxDepth, which parse would
  // refuse; non-finite numbers are written as null so that the text always reads back.
  std::string dump() const;
};

extern const Value kNull;

// Values of one kind, for building documents.
Value number(double x);
Value boolean(bool b);
Value string(const std::string& s);
Value array();
Value object();

// Documents nested deeper than this are rejected as malformed; the game's own files nest three.
constexpr int kMaxDepth = 64;

// Parses one value from the start of the text; Null on any error.
Value parse(const std::string& text);
// False (and *out untouched) for a missing file, a parse error or a document that is only null.
bool parseFile(const std::string& path, Value* out);

enum class Durability { Fast, Synced };
// Writes path + ".tmp" and renames it over path. Synced flushes the data to disk before the
// rename and the folder after it, for files whose loss costs the player; Fast leaves that to the
// system, for files saved while a slider moves. On failure (including a tree too deep to write)
// the temporary file is removed and the old file stays byte-identical.
bool writeFileAtomic(const std::string& path, const Value& v, Durability durability = Durability::Fast);
// The same for a document already written as text.
bool writeTextAtomic(const std::string& path, const std::string& text, Durability durability);

}  // namespace doc
