// The screens that dim their backdrop fold the veil into the fill, the stones and the fireworks
// beneath it: on the software renderer the picture must be the one the window-sized veil quad laid
// over them gives, but for the outlines of the tilted stones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/screens/veil_fixture.h"
#include "ui/background.h"
#include "ui/gpu.h"

namespace screentest {
namespace {

// The software renderer filters straight colours: where a tilted stone's outline meets its
// transparent surround, the plain picture mixes its colour with black before the veil lifts the
// mix, the dimmed one after. The outline can come out darker by up to a quarter of the lift
// (1 − k)·V times the stone's alpha; everywhere else the pictures stay within 2 levels.
TEST_F(Veil, FoldedOnTheSoftwareRendererOnlyStoneOutlinesDarkenALittle) {
  for (bool portrait : {false, true}) {
    if (portrait) resize(720, 1280);
    for (const Screen& s : kScreens) {
      const std::string name = std::string(s.name) + (portrait ? "-portrait" : "");
      SCOPED_TRACE(name);
      prepare(s);
      const Shot quad = softwareShot(s.draw, false);
      const Shot folded = softwareShot(s.draw, true);
      savePicture("veil-" + name);
      ASSERT_EQ(quad.pixels.size(), folded.pixels.size());
      const Difference d = compare(quad, folded, harness->deviceWidth());
      const unsigned V = s.veil.colour;
      const int lift = std::max({V >> 16, (V >> 8) & 0xffu, V & 0xffu});
      const double fringe = ui::veilLevel(s.veil) / 255.0 * lift * (85 / 255.0) / 4;
      EXPECT_LE(d.worst, 2 + static_cast<int>(std::ceil(fringe))) << describe(d);
      EXPECT_LE(d.beyond2, static_cast<int>(quad.pixels.size() / 10000)) << describe(d);
      EXPECT_EQ(folded.calls, quad.calls - 1);
      keepPictureOnFailure("veil-" + name);
    }
  }
}

// A screen's dimmed pictures are painted a few a frame; until all are there it lays the veil as a
// quad, so its first frame neither paints them all at once nor shows a half-dimmed backdrop.
TEST_F(Veil, AScreenFoldsItsVeilOnlyOnceItsDimmedPicturesArePainted) {
  const Screen& s = kScreens[0];
  prepare(s);
  const Shot quad = softwareShot(s.draw, false);
  const int cached = ui::gpuCacheSize();
  const Shot first = softwareShot(s.draw, true);  // warm frames: folded by now
  ASSERT_EQ(first.calls, quad.calls - 1);
  const int dimmed = ui::gpuCacheSize() - cached;
  ASSERT_GT(dimmed, 6);

  resize(W + 2, H);  // new sizes: every picture to paint anew
  prepare(s);
  const int plainCalls = softwareShot(s.draw, false).calls;  // the plain pictures painted
  const int before = ui::gpuCacheSize();
  drawOnly(s.draw);
  EXPECT_EQ(ui::gpuDrawCalls(), plainCalls);           // the veil still laid as a quad
  EXPECT_LT(ui::gpuCacheSize() - before, dimmed / 2);  // a few dimmed ones painted, not all
}

}  // namespace
}  // namespace screentest
