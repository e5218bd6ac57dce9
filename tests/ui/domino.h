// A two-pip stone for the ui tests.
#pragma once

#include "core/stone.h"

namespace uitest {

inline mi::Stone domino(int a, int b, int rotation) {
  mi::Stone s;
  s.pips = {a, b};
  s.rotation = rotation;
  return s;
}

}  // namespace uitest
