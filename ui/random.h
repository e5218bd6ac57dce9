// The small fixed-seed generator behind every look that must repeat exactly: the rough stone's
// edge, the rocks and the level decoration, none of which may draw on the game's engine.
#pragma once

#include <cstdint>

namespace ui {

struct XorShift {
  uint32_t x;
  // A zero state would stay zero for good.
  explicit XorShift(uint32_t seed) : x(seed == 0 ? 1 : seed) {}
  // In [0, 1), in steps of 2^-24.
  double next() {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return (x & 0xFFFFFF) / 16777216.0;
  }
};

}  // namespace ui
