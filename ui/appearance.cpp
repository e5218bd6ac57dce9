// The effective motion and contrast the drawing reads, installed by the front end.
#include "ui/appearance.h"

namespace ui {

namespace {

// Full motion and normal contrast until told otherwise: a start without a desktop to ask, and every
// test that draws without setting it, look as they always have.
Appearance& current() {
  static Appearance a;
  return a;
}

}  // namespace

const Appearance& appearance() { return current(); }

void setAppearance(const Appearance& a) { current() = a; }

}  // namespace ui
