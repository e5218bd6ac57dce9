// Fuzzes the level progress loader: any file gives a bounded maximum and its checkpoints, and
// saving that maximum into an empty folder loads it back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/loader_fuzz.h"
#include "store/storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzstore::putFile("progress.json", data, size);
  const int m = store::loadMaxLevel();
  if (m < 1 || m > store::kMaxStoredLevel) fuzzstore::fail("maximum level out of range");
  const std::vector<int> c = store::checkpoints();
  if (c.size() != 1 + static_cast<size_t>(m / 10) || c.front() != 1 || c.back() > m)
    fuzzstore::fail("checkpoints do not follow the maximum");
  fuzzstore::removeFile("progress.json");
  store::saveMaxLevel(m);
  if (store::loadMaxLevel() != m) fuzzstore::fail("saved maximum loads differently");
  return 0;
}
