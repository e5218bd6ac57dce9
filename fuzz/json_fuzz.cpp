// Fuzzes the JSON parser and writer: whatever parses is written as text that parses to itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "store/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const doc::Value first = doc::parse(text);
  const std::string dump1 = first.dump();
  // The writer refuses only trees deeper than the parser builds.
  if (dump1.empty()) {
    std::fprintf(stderr, "a parsed document cannot be written\n");
    std::abort();
  }
  const std::string dump2 = doc::parse(dump1).dump();
  if (dump1 != dump2) {
    std::fprintf(stderr, "round trip differs:\n%s\n%s\n", dump1.c_str(), dump2.c_str());
    std::abort();
  }
  return 0;
}
