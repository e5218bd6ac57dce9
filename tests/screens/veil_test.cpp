// The screens that dim their backdrop lay the veil over its ground, stones and fireworks: on the
// software renderer the picture must be the plain backdrop with the veil mixed in, and each screen
// must show that backdrop wherever it draws nothing of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/screens/veil_fixture.h"
#include "ui/background.h"

namespace screentest {
namespace {

// The bounds the veiled screens have been held to since their veil was first folded into the
// stones' pictures, kept so that a cheaper veil must meet them too: within 2 levels, where a tilted
// stone's outline meets its transparent surround up to a quarter of the veil's lift (1 − k)·V
// times the stone's alpha more, and no more than one pixel in 10,000 beyond 2 levels.
TEST_F(Veil, OnTheSoftwareRendererTheBackdropShowsAsThePlainOneUnderTheVeil) {
  for (bool portrait : {false, true}) {
    if (portrait) resize(720, 1280);
    for (const Screen& s : kScreens) {
      const std::string name = std::string(s.name) + (portrait ? "-portrait" : "");
      SCOPED_TRACE(name);
      prepare(s);
      const Shot reference = veiled(softwareShot(plainBackdrop(s)), s.veil);
      const Shot backdrop = softwareShot(veiledBackdrop(s));
      ASSERT_EQ(backdrop.pixels.size(), reference.pixels.size());
      const Difference d = compare(backdrop, reference, harness->deviceWidth());
      const unsigned V = s.veil.colour;
      const int lift = std::max({V >> 16, (V >> 8) & 0xffu, V & 0xffu});
      const double fringe = std::lround(s.veil.alpha * 255) / 255.0 * lift * (85 / 255.0) / 4;
      EXPECT_LE(d.worst, 2 + static_cast<int>(std::ceil(fringe))) << describe(d);
      EXPECT_LE(d.beyond2, static_cast<int>(reference.pixels.size() / 10000)) << describe(d);

      const Shot screen = softwareShot(s.draw);
      savePicture("veil-" + name);
      EXPECT_GT(alike(screen, backdrop), static_cast<int>(screen.pixels.size() / 2))
          << "the screen shows its veiled backdrop around what it draws";
      keepPictureOnFailure("veil-" + name);
    }
  }
}

}  // namespace
}  // namespace screentest
