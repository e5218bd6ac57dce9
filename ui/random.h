// The small fixed-seed generator behind every look that must repeat exactly.
#pragma once

#include <cstdint>

namespace ui {

// The fixed-seed generator behind every look that must repeat exactly.
struct XorShift {
  uint32_t x;
  explicit XorShift(uint32_t seed) : x(seed) {}
  double next() {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return (x & 0xFFFFFF) / 16777216.0;
  }
};

}  // namespace ui
