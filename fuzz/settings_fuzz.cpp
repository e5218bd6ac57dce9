// Fuzzes the settings loader: any file loads as a sound record, and saving it loads it back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "fuzz/loader_fuzz.h"
#include "store/storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzstore::putFile("settings.json", data, size);
  const store::Settings s = store::loadSettings();
  if (s.windowW < 640 || s.windowH < 480) fuzzstore::fail("window smaller than the least size");
  if (!std::isfinite(s.musicVolume) || !std::isfinite(s.sfxVolume)) fuzzstore::fail("volume not finite");
  // Saving indexes the name tables by these: one outside them would read past the end.
  if (static_cast<size_t>(s.motion) >= std::size(store::kMotionNames) ||
      static_cast<size_t>(s.contrast) >= std::size(store::kContrastNames))
    fuzzstore::fail("motion or contrast outside its choices");
  store::saveSettings(s);
  if (!(store::loadSettings() == s)) fuzzstore::fail("saved settings load differently");
  return 0;
}
